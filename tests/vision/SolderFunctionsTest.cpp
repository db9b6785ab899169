#include "vision/SolderFunctions.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

namespace {

const cv::Scalar kSolder(200, 160, 120); // B >= G >= R, bright, B - G 40
const cv::Scalar kCopperColor(80, 150, 200);

Bitmap24 Flat(int width, int height, const cv::Scalar &color)
{
    Bitmap24 picture(width, height);
    picture.View().setTo(color);
    return picture;
}

InspectionContext Context()
{
    InspectionContext context;
    context.copperRef = {200, 150, 80, 10, 0};
    context.pixelsPerMm = 10;
    return context;
}

// The range of the solder colour above: B 200, g 40, r 80, each +- 10.
SolderColorRange SolderRange()
{
    return {70, 90, 30, 50, 190, 210};
}

bool PixelIs(const Bitmap24 &picture, int x, int y, int b, int g, int r)
{
    const uint8_t *p = picture.Pixel(x, y);
    return p[0] == b && p[1] == g && p[2] == r;
}

} // namespace

// Areas: solder pixels are white, copper pure red and counted in neither area.
TEST(SolderFunctions, MeasureAreas)
{
    const struct
    {
        const char *name;
        cv::Scalar color;
        double solder, other;
    } cases[] = {{"solder", kSolder, 4.0, 0.0},
                 {"copper", kCopperColor, 0.0, 0.0},
                 {"dark", cv::Scalar(20, 20, 20), 0.0, 4.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap24 destination;
        double solder = -1, other = -1;
        gSolderFunc.MeasureSolderArea(Context(), Flat(20, 20, c.color), destination, SolderRange(), solder,
                                      other);
        EXPECT_DOUBLE_EQ(solder, c.solder);
        EXPECT_DOUBLE_EQ(other, c.other);
    }
    InspectionContext noResolution = Context();
    noResolution.pixelsPerMm = 0;
    Bitmap24 destination;
    double solder = -1, other = -1;
    gSolderFunc.MeasureSolderArea(noResolution, Flat(20, 20, kSolder), destination, SolderRange(), solder,
                                  other);
    EXPECT_DOUBLE_EQ(solder, 0);
}

// A uniform sample gives zero-width ranges around its values.
TEST(SolderFunctions, SampleOfUniformPicture)
{
    SolderColorRange range;
    gSolderFunc.SampleColorRange(Flat(5, 5, kSolder), 3, range);
    EXPECT_DOUBLE_EQ(range.BMin, 200);
    EXPECT_DOUBLE_EQ(range.BMax, 200);
    EXPECT_DOUBLE_EQ(range.GMin, 40);
    EXPECT_DOUBLE_EQ(range.GMax, 40);
    EXPECT_DOUBLE_EQ(range.RMin, 80);
    EXPECT_DOUBLE_EQ(range.RMax, 80);
}

// Pads: a taught area of 0 always counts; more solder than taught never fails on area; too little
// fails beyond the limit; touching solder regions count the second pad with bridge marking.
TEST(SolderFunctions, PadAreas)
{
    Bitmap24 test = Flat(60, 20, cv::Scalar(20, 20, 20));
    cv::rectangle(test.View(), cv::Rect(2, 2, 16, 16), kSolder, cv::FILLED);
    cv::rectangle(test.View(), cv::Rect(22, 2, 16, 16), kSolder, cv::FILLED);
    cv::rectangle(test.View(), cv::Rect(17, 8, 6, 4), kSolder, cv::FILLED); // joins the first two
    const struct
    {
        const char *name;
        double taught;
        bool bridges;
        int ng;
    } cases[] = {{"taught 0", 0.0, false, 3},
                 {"more than taught", 0.5, false, 1},
                 {"too little", 10.0, false, 3},
                 {"bridged", 0.5, true, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SolderPad> pads = {{0, 0, 20, 20}, {20, 0, 20, 20}, {40, 0, 20, 20}};
        for (SolderPad &pad : pads)
            pad.solderArea = c.taught;
        if (c.taught == 0.5)
            pads[2].solderArea = 0; // the pad without solder, taught 0: counts once
        Bitmap24 window = test;
        Bitmap24 result;
        int ng = -1;
        gSolderFunc.InspectPadAreas(Context(), window, result, SolderRange(), 20, 1000, c.bridges, pads, 2,
                                    ng);
        EXPECT_EQ(ng, c.ng);
    }
}

// SOLDER2: a window entirely of solder colour passes with 0.10 for a positive copper factor; the
// shift is clamped to -20..20 and written back.
TEST(SolderFunctions, Solder2)
{
    const struct
    {
        int shiftIn;
        int shiftOut;
    } cases[] = {{35, 20}, {-35, -20}, {5, 5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shiftIn);
        int shift = c.shiftIn;
        Bitmap24 result;
        EXPECT_DOUBLE_EQ(gSolderFunc.InspectSolder2(Context(), Flat(40, 30, kSolder), Flat(40, 30, kSolder),
                                                    result, SolderRange(), 0, shift, 0, 10, 1),
                         0.10);
        EXPECT_EQ(shift, c.shiftOut);
    }
    int shift = 35;
    Bitmap24 result;
    EXPECT_DOUBLE_EQ(gSolderFunc.InspectSolder2(Context(), Bitmap24(), Flat(4, 4, kSolder), result,
                                                SolderRange(), 0, shift, 0, 10, 1),
                     0.10);
    EXPECT_EQ(shift, 35);
    // A dark window without solder falls short of it: +0.02.
    shift = 0;
    EXPECT_NEAR(gSolderFunc.InspectSolder2(Context(), Flat(40, 30, cv::Scalar(20, 20, 20)),
                                           Flat(40, 30, cv::Scalar(20, 20, 20)), result, SolderRange(), 0,
                                           shift, 0, 10, 1),
                0.12, 1e-12);
}

// Blobs: connected non-black regions holding a pixel with green 255.
TEST(SolderFunctions, CountBlobs)
{
    Bitmap24 picture(30, 10);
    cv::rectangle(picture.View(), cv::Rect(1, 1, 5, 5), cv::Scalar(0, 255, 0), cv::FILLED);
    cv::rectangle(picture.View(), cv::Rect(10, 1, 5, 5), cv::Scalar(0, 0, 255), cv::FILLED);
    cv::rectangle(picture.View(), cv::Rect(20, 1, 5, 5), cv::Scalar(0, 0, 255), cv::FILLED);
    picture.Pixel(22, 3)[1] = 255;
    EXPECT_EQ(gSolderFunc.CountBlobs(picture), 2);
}

// The solder mask keeps only solder-like colours; copper becomes pure red.
TEST(SolderFunctions, MaskBackground)
{
    Bitmap24 source = Flat(3, 1, kSolder);
    uint8_t *copper = source.Pixel(1, 0);
    copper[0] = 80, copper[1] = 150, copper[2] = 200;
    uint8_t *reddish = source.Pixel(2, 0);
    reddish[0] = 100, reddish[1] = 150, reddish[2] = 200; // G above B
    Bitmap24 destination;
    gSolderFunc.MaskBackground(Context(), source, destination);
    EXPECT_TRUE(PixelIs(destination, 0, 0, 200, 160, 120));
    EXPECT_TRUE(PixelIs(destination, 1, 0, 0, 0, 255));
    EXPECT_TRUE(PixelIs(destination, 2, 0, 0, 0, 0));
}
