#include "vision/RedGlueCheck.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

namespace {

const cv::Scalar kGlue(20, 20, 120);

Bitmap24 Flat(int width, int height, const cv::Scalar &color)
{
    Bitmap24 picture(width, height);
    picture.View().setTo(color);
    return picture;
}

// A component window: bright body in columns 0-19, dark green board right of it, a red glue dot
// of radius 6 at (40, 15).
Bitmap24 GlueWindow()
{
    Bitmap24 window = Flat(60, 30, cv::Scalar(30, 60, 30));
    cv::rectangle(window.View(), cv::Rect(0, 0, 20, 30), cv::Scalar(200, 200, 200), cv::FILLED);
    cv::circle(window.View(), cv::Point(40, 15), 6, kGlue, cv::FILLED);
    return window;
}

int CountColor(const Bitmap24 &picture, const cv::Scalar &color)
{
    int n = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const uint8_t *p = picture.Pixel(x, y);
            n += p[0] == color[0] && p[1] == color[1] && p[2] == color[2] ? 1 : 0;
        }
    return n;
}

bool PixelIs(const Bitmap24 &picture, int x, int y, int b, int g, int r)
{
    const uint8_t *p = picture.Pixel(x, y);
    return p[0] == b && p[1] == g && p[2] == r;
}

} // namespace

// A drawn red glue dot right of the body edge is measured pixel for pixel.
TEST(RedGlueCheck, DrawnDotIsMeasured)
{
    Bitmap24 test = GlueWindow();
    const int dotPixels = CountColor(test, kGlue);
    int shift = 0;
    EXPECT_EQ(InspectRedGlue(GlueWindow(), test, 150, shift, 0, 0), dotPixels);
    EXPECT_TRUE(PixelIs(test, 40, 15, 0, 0, 0));      // counted
    EXPECT_TRUE(PixelIs(test, 50, 15, 255, 0, 0));    // board: red is not the largest
    EXPECT_TRUE(PixelIs(test, 5, 15, 128, 128, 128)); // left of the edge
    EXPECT_TRUE(PixelIs(test, 40, 0, 128, 128, 128)); // above the measured rows
    // With a limit below the glue's brightness the dot is bright red and nothing counts.
    Bitmap24 bright = GlueWindow();
    EXPECT_EQ(InspectRedGlue(GlueWindow(), bright, 100, shift, 0, 0), 0);
    EXPECT_TRUE(PixelIs(bright, 40, 15, 0, 0, 255));
}

// The edge is the strongest drop of the column profile, moved by shift - 3; the picture stays.
TEST(RedGlueCheck, EdgeFollowsTheDrop)
{
    const Bitmap24 window = GlueWindow();
    const struct
    {
        int shift;
        int column;
    } cases[] = {{0, 17}, {3, 20}, {-15, 2}, {50, 59}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shift);
        int column = -1;
        double mean = -1;
        FindGlueEdge(window, c.shift, 0, column, mean);
        EXPECT_EQ(column, c.column);
        EXPECT_GT(mean, 0);
    }
    EXPECT_EQ(window, GlueWindow());
    int column = -1;
    double mean = -1;
    FindGlueEdge(Flat(5, 10, cv::Scalar(9, 9, 9)), 0, 0, column, mean);
    EXPECT_EQ(column, 0);
    EXPECT_DOUBLE_EQ(mean, 9);
}

// A standard of another size gives 100; the shift is clamped to -15..15 and written back.
TEST(RedGlueCheck, SizeAndShift)
{
    const struct
    {
        int standardWidth;
        int shiftIn;
        int result;
        int shiftOut;
    } cases[] = {{61, 4, 100, 4}, {60, -40, 0, -15}, {60, 40, 0, 15}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.standardWidth);
        Bitmap24 test = Flat(60, 30, cv::Scalar(30, 60, 30)); // no red-dominant pixel
        int shift = c.shiftIn;
        EXPECT_EQ(InspectRedGlue(Flat(c.standardWidth, 30, cv::Scalar(1, 1, 1)), test, 150, shift, 0, 0),
                  c.result);
        EXPECT_EQ(shift, c.shiftOut);
    }
    Bitmap24 test = Flat(60, 30, cv::Scalar(1, 1, 1));
    int shift = 0;
    EXPECT_EQ(InspectRedGlue(Bitmap24(), test, 150, shift, 0, 0), 100);
}

// With the edge at column 10 of a 100-pixel-wide window, dark red pixels count in columns 10..71
// and are marked green in columns 72..99.
TEST(RedGlueCheck, CountedColumnsOfTheBand)
{
    Bitmap24 picture = Flat(100, 4, cv::Scalar(0, 0, 50));
    EXPECT_EQ(ClassifyGlueBand(picture, 10, 99, 0, 3, 150), 62 * 4);
    EXPECT_TRUE(PixelIs(picture, 9, 0, 128, 128, 128));
    EXPECT_TRUE(PixelIs(picture, 10, 0, 0, 0, 0));
    EXPECT_TRUE(PixelIs(picture, 71, 3, 0, 0, 0));
    EXPECT_TRUE(PixelIs(picture, 72, 3, 0, 255, 0));
    EXPECT_TRUE(PixelIs(picture, 99, 0, 0, 255, 0));
}

// The colour preview of the program settings.
TEST(RedGlueCheck, BinarizePreview)
{
    const struct
    {
        int b, g, r;
        int eb, eg, er;
    } cases[] = {
        {10, 10, 40, 0, 0, 0},        // dark, red above grey: black
        {40, 40, 10, 0, 255, 255},    // dark, red below grey: yellow
        {100, 50, 200, 0, 0, 255},    // red alone above grey, (B + G) / 2 >= a: red
        {20, 30, 250, 0, 0, 0},       // red alone above grey, (B + G) / 2 < a: black
        {200, 210, 220, 0, 255, 255}, // bytes against their grey
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.b << " " << c.g << " " << c.r);
        Bitmap24 picture = Flat(1, 1, cv::Scalar(c.b, c.g, c.r));
        BinarizeRedGlue(picture, 50, 200);
        EXPECT_TRUE(PixelIs(picture, 0, 0, c.eb, c.eg, c.er));
    }
}
