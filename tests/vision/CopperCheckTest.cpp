#include "vision/CopperCheck.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

namespace {

const cv::Scalar kWhite(255, 255, 255);
const cv::Scalar kBlack(0, 0, 0);

Bitmap24 Flat(int width, int height, const cv::Scalar &color)
{
    Bitmap24 picture(width, height);
    picture.View().setTo(color);
    return picture;
}

InspectionContext CopperContext()
{
    InspectionContext context;
    context.copperRef = {180, 120, 60, 20, 0}; // red share 0.5
    return context;
}

int Blue(const Bitmap24 &picture, int x, int y)
{
    return picture.Pixel(x, y)[0];
}

} // namespace

// Copper-coloured pixels become white, others black, and specks of a pixel or two vanish.
TEST(CopperCheck, SegmentsByRedAndShare)
{
    const struct
    {
        cv::Scalar color;
        bool copper;
    } cases[] = {{cv::Scalar(60, 120, 180), true},   // the reference
                 {cv::Scalar(70, 110, 200), true},   // red 200 within 20, share 0.526
                 {cv::Scalar(60, 120, 210), false},  // red 30 off
                 {cv::Scalar(150, 150, 180), false}, // share 0.375 beyond 0.1
                 {cv::Scalar(0, 0, 0), false}};      // red 0 is far from 180
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.color);
        Bitmap24 window = Flat(20, 20, c.color);
        EXPECT_TRUE(gCuFunc.SegmentCopper(CopperContext(), window, 0, 0));
        EXPECT_EQ(Blue(window, 10, 10), c.copper ? 255 : 0);
    }
    // A copper speck of 2 x 2 pixels on other ground is opened away; a 6 x 6 pad stays.
    Bitmap24 window = Flat(20, 20, cv::Scalar(255, 0, 0));
    cv::rectangle(window.View(), cv::Rect(3, 3, 2, 2), cv::Scalar(60, 120, 180), cv::FILLED);
    cv::rectangle(window.View(), cv::Rect(10, 10, 6, 6), cv::Scalar(60, 120, 180), cv::FILLED);
    gCuFunc.SegmentCopper(CopperContext(), window, 0, 0);
    EXPECT_EQ(Blue(window, 3, 3), 0);
    EXPECT_EQ(Blue(window, 12, 12), 255);
}

// Without a copper reference nothing is copper: the window turns black and the call says so.
TEST(CopperCheck, UnsetReferenceGivesBlackMask)
{
    Bitmap24 window = Flat(10, 10, cv::Scalar(60, 120, 180));
    EXPECT_FALSE(gCuFunc.SegmentCopper(InspectionContext(), window, 0, 0));
    EXPECT_EQ(window, Flat(10, 10, kBlack));
    Bitmap24 empty;
    EXPECT_TRUE(gCuFunc.SegmentCopper(InspectionContext(), empty, 0, 0));
}

// Impurity counting inside a 30 x 30 copper mask, with the allowed count 0.
TEST(CopperCheck, ImpurityCount)
{
    const struct
    {
        const char *name;
        cv::Rect dark;
        int found;
    } cases[] = {{"identical", cv::Rect(), 0},
                 {"single pixel", cv::Rect(15, 15, 1, 1), 0},
                 {"line of 4", cv::Rect(13, 15, 4, 1), 4},
                 {"line of 3", cv::Rect(13, 15, 3, 1), 0},
                 {"near the border", cv::Rect(0, 1, 30, 1), 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Bitmap24 standard = Flat(30, 30, kWhite);
        Bitmap24 test = standard;
        if (!c.dark.empty())
            cv::rectangle(test.View(), c.dark, kBlack, cv::FILLED);
        int count = 0;
        EXPECT_EQ(gCuFunc.CheckImpurity(standard, test, count), c.found == 0);
        EXPECT_EQ(count, c.found);
        count = 10;
        EXPECT_TRUE(gCuFunc.CheckImpurity(standard, test, count));
    }
}

// Dark pixels near the edge of the standard's copper are not counted (eroded twice).
TEST(CopperCheck, OnlyWellInsideCopperCounts)
{
    Bitmap24 standard = Flat(30, 30, kBlack);
    cv::rectangle(standard.View(), cv::Rect(5, 5, 20, 20), kWhite, cv::FILLED);
    Bitmap24 test = standard;
    cv::rectangle(test.View(), cv::Rect(5, 5, 1, 20), kBlack, cv::FILLED); // in the eroded rim
    cv::rectangle(test.View(), cv::Rect(10, 15, 5, 1), kBlack, cv::FILLED);
    int count = 0;
    gCuFunc.CheckImpurity(standard, test, count);
    EXPECT_EQ(count, 5);
}

// Masks of different sizes or an empty one give false and leave the count untouched.
TEST(CopperCheck, MismatchedMasksLeaveCount)
{
    const struct
    {
        Bitmap24 standard, test;
    } cases[] = {{Flat(10, 10, kWhite), Flat(10, 11, kWhite)},
                 {Bitmap24(), Flat(10, 10, kWhite)},
                 {Flat(10, 10, kWhite), Bitmap24()}};
    for (const auto &c : cases) {
        int count = 7;
        EXPECT_FALSE(gCuFunc.CheckImpurity(c.standard, c.test, count));
        EXPECT_EQ(count, 7);
    }
}

// Erosion removes white pixels without a full white neighbourhood; dilation whitens black pixels
// next to white ones; border pixels never change.
TEST(CopperCheck, ErodeAndDilate)
{
    Bitmap24 picture = Flat(7, 7, kBlack);
    cv::rectangle(picture.View(), cv::Rect(1, 1, 5, 5), kWhite, cv::FILLED);
    Erode3x3(picture);
    EXPECT_EQ(Blue(picture, 1, 1), 0);
    EXPECT_EQ(Blue(picture, 2, 2), 255);
    EXPECT_EQ(Blue(picture, 4, 4), 255);
    Dilate3x3(picture);
    EXPECT_EQ(Blue(picture, 1, 1), 255);
    EXPECT_EQ(Blue(picture, 0, 0), 0);
    Bitmap24 border = Flat(5, 5, kWhite);
    border.Pixel(2, 2)[0] = border.Pixel(2, 2)[1] = border.Pixel(2, 2)[2] = 0;
    Erode3x3(border);
    EXPECT_EQ(Blue(border, 0, 0), 255);
    EXPECT_EQ(Blue(border, 1, 1), 0);
}
