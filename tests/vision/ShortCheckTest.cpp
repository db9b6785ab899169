#include "vision/ShortCheck.h"

#include "vision/BitmapPrimitives.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

namespace {

const cv::Scalar kLead(200, 200, 200);
const cv::Scalar kGap(20, 20, 20);

// 60 x 48 lead row picture: leads at rows 0-5, 14-19, 28-33 and 42-47, gaps of 8 rows between.
Bitmap24 LeadRows()
{
    Bitmap24 picture(60, 48);
    picture.View().setTo(kGap);
    for (int top : {0, 14, 28, 42})
        cv::rectangle(picture.View(), cv::Rect(0, top, 60, 6), kLead, cv::FILLED);
    return picture;
}

Bitmap24 Flat(int width, int height, const cv::Scalar &color)
{
    Bitmap24 picture(width, height);
    picture.View().setTo(color);
    return picture;
}

bool PixelIs(const Bitmap24 &picture, int x, int y, int b, int g, int r)
{
    const uint8_t *p = picture.Pixel(x, y);
    return p[0] == b && p[1] == g && p[2] == r;
}

int RunShort(Bitmap24 standard, const Bitmap24 &deviation, Bitmap24 &test, int samples, int direction,
             int limit)
{
    int threshold = 0;
    return InspectShort(standard, deviation, test, 0, 0, true, samples, direction, limit, threshold);
}

} // namespace

// A test picture equal to the standard leaves every gap open (green) and counts no bridge.
TEST(ShortCheck, EqualPictureHasNoBridge)
{
    Bitmap24 test = LeadRows();
    EXPECT_EQ(RunShort(LeadRows(), Flat(60, 48, kGap), test, 1, 1, 50), 0);
    EXPECT_TRUE(PixelIs(test, 0, 10, 0, 128, 0));
    EXPECT_TRUE(PixelIs(test, 59, 24, 0, 128, 0));
    EXPECT_TRUE(PixelIs(test, 30, 2, 255, 255, 255));
}

// A bright streak across one gap, from its upper lead to its lower lead, is one bridge; the gap's
// part left of it is red, the other gaps stay green.
TEST(ShortCheck, StreakAcrossGapIsOneBridge)
{
    const struct
    {
        int direction;
    } cases[] = {{1}, {2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.direction);
        Bitmap24 standard = LeadRows();
        Bitmap24 test = LeadRows();
        cv::rectangle(test.View(), cv::Rect(30, 20, 3, 8), cv::Scalar(255, 255, 255), cv::FILLED);
        Bitmap24 deviation = Flat(60, 48, kGap);
        if (c.direction == 2) {
            RotateBy90(standard, 270);
            RotateBy90(test, 270);
            RotateBy90(deviation, 270);
        }
        const Bitmap24 standardIn = standard;
        EXPECT_EQ(RunShort(standard, deviation, test, 1, c.direction, 50), 1);
        EXPECT_EQ(test.Width(), standardIn.Width());
        EXPECT_EQ(test.Height(), standardIn.Height());
        if (c.direction == 2)
            RotateBy90(test, 90);
        EXPECT_TRUE(PixelIs(test, 5, 24, 0, 0, 255));
        EXPECT_TRUE(PixelIs(test, 5, 10, 0, 128, 0));
        EXPECT_TRUE(PixelIs(test, 5, 38, 0, 128, 0));
    }
}

// With direction 2 the standard and test come back in their input orientation.
TEST(ShortCheck, TurnedPicturesComeBackInInputOrientation)
{
    Bitmap24 standard = LeadRows();
    RotateBy90(standard, 270);
    Bitmap24 test = standard;
    int threshold = 0;
    InspectShort(standard, Bitmap24(), test, 0, 0, true, 1, 2, 50, threshold);
    EXPECT_EQ(standard.Width(), 48);
    EXPECT_EQ(standard.Height(), 60);
    // Lead columns of the stripe mask are white, the middle of a gap is black.
    EXPECT_TRUE(PixelIs(standard, 2, 30, 255, 255, 255));
    EXPECT_TRUE(PixelIs(standard, 10, 30, 0, 0, 0));
}

// The difference is normalised by the deviation only with more than one sample.
TEST(ShortCheck, NormalisationOnlyAboveOneSample)
{
    const struct
    {
        int samples;
        int bridges;
    } cases[] = {{1, 1}, {5, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.samples);
        Bitmap24 test = LeadRows();
        // 20 brighter than the standard: above limit 15 as it is, 12 after normalising by 100.
        cv::rectangle(test.View(), cv::Rect(30, 20, 3, 8), cv::Scalar(40, 40, 40), cv::FILLED);
        EXPECT_EQ(RunShort(LeadRows(), Flat(60, 48, cv::Scalar(100, 100, 100)), test, c.samples, 1, 15),
                  c.bridges);
    }
}

// Normalised bytes follow min(255, Round(30 g / (D / 2))), and 4 g when D is 0.
TEST(ShortCheck, DifferenceImageScaling)
{
    Bitmap24 standard = Flat(2, 1, cv::Scalar(10, 10, 10));
    Bitmap24 deviation = Flat(2, 1, cv::Scalar(100, 100, 100));
    deviation.Pixel(1, 0)[0] = 0;
    Bitmap24 test = Flat(2, 1, cv::Scalar(30, 5, 10));
    test.Pixel(1, 0)[0] = 12;
    DifferenceImage(standard, deviation, test, 3);
    EXPECT_EQ(test.Pixel(0, 0)[0], 12);  // g 20, q 0.4
    EXPECT_EQ(test.Pixel(0, 0)[1], 0);   // darker than the standard
    EXPECT_EQ(test.Pixel(1, 0)[0], 240); // g 2, q 8
}

// With channel type and sub-mode both 0 the stripe mask is built from max(B, G): leads that are
// bright only in green still count as leads.
TEST(ShortCheck, DefaultChannelsUseBrighterOfBlueAndGreen)
{
    Bitmap24 standard = LeadRows();
    for (int top : {0, 14, 28, 42})
        cv::rectangle(standard.View(), cv::Rect(0, top, 60, 6), cv::Scalar(0, 200, 0), cv::FILLED);
    Bitmap24 test = standard;
    int threshold = 0;
    EXPECT_EQ(InspectShort(standard, Bitmap24(), test, 0, 0, true, 1, 1, 50, threshold), 0);
    EXPECT_TRUE(PixelIs(standard, 10, 2, 255, 255, 255));
    EXPECT_TRUE(PixelIs(standard, 10, 10, 0, 0, 0));
    EXPECT_EQ(threshold, 32);
}

// A gap of a single row is skipped; a gap of two rows closed by a mark counts.
TEST(ShortCheck, SingleRowGapIsNeverCounted)
{
    const struct
    {
        int gapRows;
        int bridges;
    } cases[] = {{1, 0}, {2, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.gapRows);
        Bitmap24 mask = Flat(20, 10, cv::Scalar(255, 255, 255));
        cv::rectangle(mask.View(), cv::Rect(0, 4, 20, c.gapRows), cv::Scalar(0, 0, 0), cv::FILLED);
        Bitmap24 picture = mask;
        cv::rectangle(picture.View(), cv::Rect(10, 4, 1, c.gapRows), cv::Scalar(255, 255, 255), cv::FILLED);
        EXPECT_EQ(CountBridgeRegions(mask, picture, cv::Scalar(0, 128, 0)), c.bridges);
    }
}

// Dark bands touching the top or bottom edge are never gaps: only the inner bands count as leads.
TEST(ShortCheck, EdgeBandsAreNoGaps)
{
    Bitmap24 picture(60, 48);
    picture.View().setTo(kLead);
    for (int top : {0, 14, 28, 42})
        cv::rectangle(picture.View(), cv::Rect(0, top, 60, 6), kGap, cv::FILLED);
    const Bitmap24 before = picture;
    EXPECT_EQ(CountLeads(1, 0, 0, picture), 2);
    EXPECT_EQ(picture, before);
    EXPECT_EQ(CountLeads(1, 0, 0, LeadRows()), 3);
}

// Marks at the picture's edges widen inside the picture only.
TEST(ShortCheck, MarksAtTheEdgesStayInside)
{
    const struct
    {
        int x, y;
    } cases[] = {{0, 0}, {4, 3}, {4, 0}, {0, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Bitmap24 picture = Flat(5, 4, cv::Scalar(0, 0, 0));
        picture.Pixel(c.x, c.y)[2] = 90;
        MarkDifferencePixels(50, picture);
        int white = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                white += PixelIs(picture, x, y, 255, 255, 255) ? 1 : 0;
        EXPECT_EQ(white, 3);
        EXPECT_TRUE(PixelIs(picture, c.x, c.y, 255, 255, 255));
    }
}

// OrMask does nothing for pictures of different sizes.
TEST(ShortCheck, OrMaskNeedsOneSize)
{
    Bitmap24 picture = Flat(4, 4, cv::Scalar(1, 2, 3));
    const Bitmap24 before = picture;
    OrMask(Flat(4, 5, cv::Scalar(255, 255, 255)), picture);
    EXPECT_EQ(picture, before);
    OrMask(Flat(4, 4, cv::Scalar(4, 0, 0)), picture);
    EXPECT_TRUE(PixelIs(picture, 0, 0, 5, 2, 3));
}
