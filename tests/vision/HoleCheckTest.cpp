#include "vision/HoleCheck.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

namespace {

Bitmap24 Flat(int width, int height, const cv::Scalar &color)
{
    Bitmap24 picture(width, height);
    picture.View().setTo(color);
    return picture;
}

InspectionContext Copper()
{
    InspectionContext context;
    context.copperRef = {200, 150, 80, 10, 0};
    return context;
}

bool PixelIs(const Bitmap24 &picture, int x, int y, int b, int g, int r)
{
    const uint8_t *p = picture.Pixel(x, y);
    return p[0] == b && p[1] == g && p[2] == r;
}

} // namespace

// The mask covers the whole picture: no pixel of the picture survives in its last row or column.
TEST(HoleCheck, MaskCoversLastRowAndColumn)
{
    Bitmap24 picture = Flat(21, 15, cv::Scalar(10, 77, 200));
    gHoleFunc.MakeEllipseMask(picture);
    for (int x = 0; x < 21; ++x)
        EXPECT_NE(picture.Pixel(x, 14)[1], 77);
    for (int y = 0; y < 15; ++y)
        EXPECT_NE(picture.Pixel(20, y)[1], 77);
    EXPECT_TRUE(PixelIs(picture, 0, 0, 0, 0, 0));
    EXPECT_TRUE(PixelIs(picture, 20, 14, 0, 0, 0));
    EXPECT_TRUE(PixelIs(picture, 10, 7, 255, 255, 255));
    EXPECT_TRUE(PixelIs(picture, 10, 14, 255, 255, 255)); // the ellipse reaches the bottom row
    // Symmetric about the centre.
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 21; ++x)
            EXPECT_EQ(picture.Pixel(x, y)[0], picture.Pixel(20 - x, 14 - y)[0]);
}

// A ring mask has a black inner ellipse; a fraction up to 0.01 draws none.
TEST(HoleCheck, RingMask)
{
    const struct
    {
        double fraction;
        bool centreWhite;
    } cases[] = {{0, true}, {0.01, true}, {0.7, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fraction);
        Bitmap24 picture(40, 40);
        DrawRingMask(picture, c.fraction);
        EXPECT_EQ(picture.Pixel(20, 20)[0] == 255, c.centreWhite);
        EXPECT_EQ(picture.Pixel(20, 3)[0], 255);
    }
}

// Drawn holes: a dark hole in a copper ring leaves the ring uncounted; grey dirt on the ring
// outside the hole is counted.
TEST(HoleCheck, DrawnHoles)
{
    const struct
    {
        const char *name;
        bool dirt;
        int expected;
    } cases[] = {{"clean ring", false, 0}, {"dirt on ring", true, 16}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap24 window = Flat(40, 40, cv::Scalar(80, 150, 200)); // copper
        cv::circle(window.View(), cv::Point(20, 20), 6, cv::Scalar(30, 30, 30), cv::FILLED);
        if (c.dirt)
            cv::rectangle(window.View(), cv::Rect(18, 4, 4, 4), cv::Scalar(120, 120, 120), cv::FILLED);
        Bitmap24 mask = window;
        gHoleFunc.MakeEllipseMask(mask);
        int count = -1;
        gHoleFunc.InspectHole(Copper(), window, mask, 0, 0, count);
        EXPECT_EQ(count, c.expected);
        EXPECT_TRUE(PixelIs(window, 30, 20, 0, 0, 255)); // copper marked red
        if (c.dirt) {
            EXPECT_TRUE(PixelIs(window, 19, 5, 255, 0, 0));
        }
    }
}

// Without copper inside the mask every mask pixel takes part: the chords are the mask's widest
// row and column, and the count covers the mask outside the circle of radius D / 2 + 5.
TEST(HoleCheck, NoCopperCountsMaskOutsideCircle)
{
    const struct
    {
        const char *name;
        cv::Rect maskBox;
        int expected;
    } cases[] = {
        // Rows of 12: the row chord (row 10, centre column 16), D 12, radius 11.
        {"square", cv::Rect(10, 10, 12, 12), 14},
        // Columns of 3 are more than 8 below rows of 40: the column chord (column 0, row 20),
        // D 3, radius 6.5; columns 7 to 39 of the bar lie outside.
        {"bar", cv::Rect(0, 19, 40, 3), 99},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap24 window = Flat(40, 40, cv::Scalar(100, 100, 100));
        Bitmap24 mask(40, 40);
        cv::rectangle(mask.View(), c.maskBox, cv::Scalar(255, 255, 255), cv::FILLED);
        int count = 0;
        gHoleFunc.InspectHole(Copper(), window, mask, 0, 0, count);
        EXPECT_EQ(count, c.expected);
    }
}

// A window all of a copper colour with red at least its grey turns red: nothing takes part and
// the count, also the retry about the centre, is 0.
TEST(HoleCheck, AllCopperCountsNothing)
{
    Bitmap24 window = Flat(20, 20, cv::Scalar(80, 150, 200));
    Bitmap24 mask = window;
    gHoleFunc.MakeEllipseMask(mask);
    int count = -1;
    gHoleFunc.InspectHole(Copper(), window, mask, 0, 5, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(window, Flat(20, 20, cv::Scalar(0, 0, 255)));
}

// A count below the limit is redone about the window centre; one equal to the limit is final.
TEST(HoleCheck, RetryAboutTheCentreBelowLimit)
{
    // Copper everywhere but a dark hole off-centre and grey dirt at the centre.
    Bitmap24 window = Flat(40, 40, cv::Scalar(80, 150, 200));
    cv::circle(window.View(), cv::Point(10, 20), 3, cv::Scalar(30, 30, 30), cv::FILLED);
    cv::rectangle(window.View(), cv::Rect(19, 19, 2, 2), cv::Scalar(120, 120, 120), cv::FILLED);
    Bitmap24 mask = window;
    gHoleFunc.MakeEllipseMask(mask);
    int first = 0;
    Bitmap24 once = window;
    gHoleFunc.InspectHole(Copper(), once, mask, 0, 0, first);
    int retried = 0;
    Bitmap24 twice = window;
    gHoleFunc.InspectHole(Copper(), twice, mask, 0, first + 1, retried);
    EXPECT_NE(first, retried);
    int atLimit = 0;
    Bitmap24 third = window;
    gHoleFunc.InspectHole(Copper(), third, mask, 0, first, atLimit);
    EXPECT_EQ(atLimit, first);
}
