#include "vision/MarkModels.h"

#include "platform/vision/NccMatcher.h"
#include "platform/vision/RegionOps.h"
#include "platform/vision/VisionError.h"
#include "vision/VisionWrapper.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace VisionLib;

namespace {

constexpr double kDeg = std::numbers::pi / 180;

Bitmap24 Filled(int width, int height, int grey)
{
    return Bitmap24(cv::Mat(height, width, CV_8UC3, cv::Scalar::all(grey)));
}

void PaintRect(Bitmap24 &bitmap, int x, int y, int width, int height, int grey)
{
    bitmap.View()(cv::Rect(x, y, width, height)).setTo(cv::Scalar::all(grey));
}

bool IsMagenta(const uint8_t *p)
{
    return p[0] == 255 && p[1] == 0 && p[2] == 255;
}

bool IsBlack(const uint8_t *p)
{
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

// A bright plus sign with a notch on one arm (so that half turns differ), turned by angle degrees
// counter-clockwise as displayed about centre, on a noisy dark ground.
void DrawCross(cv::Mat &image, cv::Point2d centre, double angle)
{
    const double a = angle * kDeg, c = std::cos(a), s = std::sin(a);
    auto place = [&](std::initializer_list<cv::Point2d> corners) {
        std::vector<cv::Point> points;
        for (const cv::Point2d &p : corners)
            points.emplace_back(int(std::lround((centre.x + c * p.x + s * p.y) * 16)),
                                int(std::lround((centre.y - s * p.x + c * p.y) * 16)));
        cv::fillConvexPoly(image, points, cv::Scalar::all(220), cv::LINE_AA, 4);
    };
    place({{-45, -7}, {45, -7}, {45, 7}, {-45, 7}});
    place({{-7, -45}, {7, -45}, {7, 45}, {-7, 45}});
    place({{33, 7}, {45, 7}, {45, 21}, {33, 21}});
}

Bitmap24 NoisyPicture(int width, int height, int seed)
{
    cv::Mat grey(height, width, CV_8UC1, cv::Scalar(40));
    cv::Mat noise(height, width, CV_8UC1);
    cv::RNG rng(seed);
    rng.fill(noise, cv::RNG::NORMAL, 0, 10);
    grey += noise;
    cv::Mat bgr;
    cv::cvtColor(grey, bgr, cv::COLOR_GRAY2BGR);
    return Bitmap24(bgr);
}

void DrawCross(Bitmap24 &bitmap, cv::Point2d centre, double angle)
{
    DrawCross(bitmap.View(), centre, angle);
}

Bitmap24 CrossTemplate()
{
    Bitmap24 templ = Filled(121, 121, 40);
    DrawCross(templ, {60, 60}, 0);
    return templ;
}

} // namespace

// Grey values at and beyond the limits: Round((B + G + R) / 3) inside low..high becomes magenta,
// everything else black.
TEST(MarkModelsTest, BinariseByGreyRange)
{
    const struct
    {
        uint8_t b, g, r;
        bool inside;
    } cases[] = {
        {100, 100, 100, true}, {99, 100, 100, true}, // 99.67 rounds to 100
        {98, 100, 100, false},                       // 99.33 rounds to 99
        {150, 150, 150, true}, {151, 151, 151, false}, {0, 0, 255, false}, {255, 0, 255, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.b));
        Bitmap24 bitmap(1, 1);
        uint8_t *p = bitmap.Pixel(0, 0);
        p[0] = c.b, p[1] = c.g, p[2] = c.r;
        BinariseByGreyRange(bitmap, 100, 150);
        EXPECT_EQ(IsMagenta(p), c.inside);
        EXPECT_EQ(IsBlack(p), !c.inside);
    }
}

// Grey limits outside 0..255 are cut to it; a high limit below the low one becomes the low one.
TEST(MarkModelsTest, LocateMarkBlobClampsTheGreyRange)
{
    const struct
    {
        int low, high;
        int grey;
        bool magenta;
    } cases[] = {
        {-5, 300, 0, true},     {-5, 300, 255, true},   {200, 100, 200, true},
        {200, 100, 201, false}, {200, 100, 199, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.grey);
        const Bitmap24 taught = Filled(20, 20, c.grey);
        Bitmap24 search = Filled(40, 30, c.grey);
        double x = 0, y = 0, deviation = 0;
        LocateMarkBlob(taught, search, c.low, c.high, 20, 20, 10, x, y, deviation);
        EXPECT_EQ(IsMagenta(search.Pixel(5, 5)), c.magenta);
        EXPECT_EQ(IsMagenta(search.Pixel(39, 29)), c.magenta);
    }
}

// One blob of the taught area gives deviation 0 at the blob's centre shifted by the taught blob's
// offset from the taught picture's centre; the caller's picture is left binarised.
TEST(MarkModelsTest, LocateMarkBlobSingleBlob)
{
    Bitmap24 taught = Filled(60, 50, 30);
    cv::circle(taught.View(), cv::Point(24, 30), 16, cv::Scalar::all(210), cv::FILLED);
    // The taught blob becomes its ellipse; a search blob painted from that ellipse has its area.
    cv::Mat grey;
    BitmapToGreyImage(taught, grey);
    const Region ellipse = ShapeTransEllipse(Threshold(grey, 128, 255));
    const AreaCentre taughtBlob = AreaCenter(ellipse);
    ASSERT_GT(taughtBlob.area, 0);

    const struct
    {
        int offsetX, offsetY;
    } cases[] = {{100, 70}, {3, 5}, {230, 140}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.offsetX);
        Bitmap24 search = Filled(300, 200, 30);
        cv::Mat painted = search.View()(cv::Rect(c.offsetX, c.offsetY, 60, 50));
        PaintRegion(ellipse, painted, cv::Scalar::all(210));
        double x = 0, y = 0, deviation = 50;
        LocateMarkBlob(taught, search, 128, 255, 60, 50, 10, x, y, deviation);
        EXPECT_NEAR(deviation, 0, 1e-9);
        EXPECT_NEAR(x, c.offsetX + 30, 1e-9);
        EXPECT_NEAR(y, c.offsetY + 25, 1e-9);
        EXPECT_TRUE(IsMagenta(search.Pixel(c.offsetX + 24, c.offsetY + 30)));
        EXPECT_TRUE(IsBlack(search.Pixel(0, 199)) || c.offsetX == 0);
    }
}

// Of several blobs within the limits the one closest in area wins (strictly better only); blobs
// beyond the size limits are not counted.
TEST(MarkModelsTest, LocateMarkBlobSeveralBlobs)
{
    Bitmap24 taught = Filled(40, 40, 20);
    PaintRect(taught, 10, 10, 20, 20, 230);
    const double a1 = double(AreaCenter(ShapeTransEllipse(Region::Rectangle(10, 10, 29, 29))).area);
    // The taught square's centre (19.5, 19.5) lies half a pixel before the picture's (20, 20).
    Bitmap24 search = Filled(400, 300, 20);
    PaintRect(search, 20, 20, 19, 29, 230);   // about 130 % of the taught area
    PaintRect(search, 200, 150, 19, 20, 230); // about 90 %
    PaintRect(search, 300, 30, 45, 10, 230);  // wider than the width limit
    PaintRect(search, 300, 200, 3, 3, 230);   // too small
    double x = 0, y = 0, deviation = 0;
    LocateMarkBlob(taught, search, 128, 255, 40, 40, 10, x, y, deviation);
    EXPECT_NEAR(deviation, std::abs(1 - 19 * 20 / a1) * 100, 1e-9);
    EXPECT_NEAR(deviation, 10, 1);
    EXPECT_NEAR(x, 209 + 0.5, 1e-9);
    EXPECT_NEAR(y, 159.5 + 0.5, 1e-9);
}

// Failures: a search picture smaller than the taught one is left as it is and gives its centre with
// deviation 100; no blob in the search picture gives (0, 0); a taught picture without a blob gives
// deviation 100 at the search picture's centre instead of dividing by its zero area.
TEST(MarkModelsTest, LocateMarkBlobFailures)
{
    Bitmap24 taught = Filled(40, 40, 20);
    PaintRect(taught, 10, 10, 20, 20, 230);
    const struct
    {
        const char *name;
        Bitmap24 taught;
        Bitmap24 search;
        double x, y;
        bool binarised;
    } cases[] = {
        {"search smaller", taught, Filled(30, 60, 230), 15, 30, false},
        {"no blob in search", taught, Filled(101, 80, 20), 0, 0, true},
        {"no blob taught", Filled(40, 40, 20),
         [] {
             Bitmap24 s = Filled(101, 80, 20);
             PaintRect(s, 10, 10, 20, 20, 230);
             return s;
         }(),
         50.5, 40, true},
        {"empty taught", Bitmap24(), Filled(101, 80, 20), 50.5, 40, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap24 search = c.search;
        double x = -1, y = -1, deviation = 0;
        LocateMarkBlob(c.taught, search, 128, 255, 40, 40, 10, x, y, deviation);
        EXPECT_EQ(deviation, 100);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(search != c.search, c.binarised);
    }
}

// The angle range follows the tolerance: |t| + 6 degrees either side in sixths up to 20, the narrow
// ±1.5 degrees above.
TEST(MarkModelsTest, CreateNccModelAngleRange)
{
    const struct
    {
        double tolerance;
        double start, extent, step; // degrees
    } cases[] = {
        {0, -6, 12, 1},          {15, -21, 42, 3.5}, {-10, -16, 32, 16.0 / 6},
        {20, -26, 52, 26.0 / 6}, {21, -1.5, 3, 1.5}, {-40, -1.5, 3, 1.5},
    };
    cv::Mat grey;
    BitmapToGreyImage(CrossTemplate(), grey);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tolerance);
        int handle = -1;
        CreateNccModel(c.tolerance, grey, handle);
        ASSERT_GE(handle, 0);
        const NccModelParams params = GetNccModelParams(handle);
        EXPECT_NEAR(params.angleStart / kDeg, c.start, 1e-9);
        EXPECT_NEAR(params.angleExtent / kDeg, c.extent, 1e-9);
        EXPECT_NEAR(params.angleStep / kDeg, c.step, 1e-9);
        EXPECT_EQ(params.metric, NccMetric::UsePolarity);
        FreeVisionModel("Ncc", handle);
        EXPECT_FALSE(TheModelRegistry().Contains(handle));
    }
}

// Models that cannot be made report -1; an empty bitmap leaves the handle as it was.
TEST(MarkModelsTest, CreateCorrelationModelFailures)
{
    const struct
    {
        const char *name;
        Bitmap24 bitmap;
        std::optional<ExclusionRect> exclusion;
        int expected;
    } cases[] = {
        {"empty bitmap", Bitmap24(), std::nullopt, 42},
        {"flat bitmap", Filled(50, 50, 99), std::nullopt, -1},
        {"everything excluded", CrossTemplate(), ExclusionRect{-1, -1, 200, 200}, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int handle = 42;
        CreateCorrelationModel(c.bitmap, 0, c.exclusion, handle);
        EXPECT_EQ(handle, c.expected);
    }
    cv::Mat grey;
    int handle = 42;
    CreateNccModel(0, grey, handle);
    EXPECT_EQ(handle, -1);
}

// A cross drawn at (613, 402) turned by 3 degrees is found within half a pixel and half a degree.
TEST(MarkModelsTest, FindCorrelationModelFindsTurnedCross)
{
    int handle = -1;
    CreateCorrelationModel(CrossTemplate(), 0, std::nullopt, handle);
    ASSERT_GE(handle, 0);
    Bitmap24 picture = NoisyPicture(1024, 768, 21);
    DrawCross(picture, {613, 402}, 3);
    double x = 0, y = 0, angle = 0;
    int deviation = 100;
    FindCorrelationModel(handle, true, picture, false, x, y, angle, deviation);
    EXPECT_NEAR(x, 613, 0.5);
    EXPECT_NEAR(y, 402, 0.5);
    EXPECT_NEAR(angle, 3, 0.5);
    EXPECT_LT(deviation, 10);
    FreeVisionModel("Ncc", handle);
}

// With an exclusion rectangle the excluded pixels do not count and the position still refers to the
// taught picture's centre.
TEST(MarkModelsTest, ExclusionRectangleKeepsThePictureCentre)
{
    Bitmap24 templ = CrossTemplate();
    PaintRect(templ, 80, 0, 41, 50, 255); // a label in the taught picture, absent in the field
    int handle = -1;
    CreateCorrelationModel(templ, 0, ExclusionRect{80, 0, 120, 49}, handle);
    ASSERT_GE(handle, 0);
    Bitmap24 picture = NoisyPicture(500, 400, 5);
    DrawCross(picture, {250, 180}, -2);
    double x = 0, y = 0, angle = 0;
    int deviation = 100;
    FindCorrelationModel(handle, true, picture, false, x, y, angle, deviation);
    EXPECT_NEAR(x, 250, 0.5);
    EXPECT_NEAR(y, 180, 0.5);
    EXPECT_NEAR(angle, -2, 0.5);
    EXPECT_LT(deviation, 10);
    FreeVisionModel("Ncc", handle);
}

// The half-turn retry runs unless the retry mode is on without its enable; a half-turned cross is
// then found at its place with 180 degrees added.
TEST(MarkModelsTest, FindCorrelationModelHalfTurnRetry)
{
    int handle = -1;
    CreateCorrelationModel(CrossTemplate(), 0, std::nullopt, handle);
    ASSERT_GE(handle, 0);
    Bitmap24 picture = NoisyPicture(600, 500, 8);
    DrawCross(picture, {280, 230}, 182);
    const struct
    {
        bool retryMode, retryEnable, retried;
    } cases[] = {{false, false, true}, {true, true, true}, {false, true, true}, {true, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.retryMode << c.retryEnable);
        double x = 0, y = 0, angle = 0;
        int deviation = 100;
        FindCorrelationModel(handle, c.retryMode, picture, c.retryEnable, x, y, angle, deviation);
        if (c.retried) {
            EXPECT_NEAR(x, 280, 0.75);
            EXPECT_NEAR(y, 230, 0.75);
            EXPECT_NEAR(angle, 182, 0.5);
            EXPECT_LT(deviation, 10);
        } else {
            // Only the unturned range is searched: at best the near-symmetric cross is taken as is.
            EXPECT_LE(std::abs(angle), 6 + 1e-9);
        }
    }
    FreeVisionModel("Ncc", handle);
}

// Nothing found, or no model: the picture's centre ((width - 1) / 2), angle 0, deviation 100; an
// unknown handle reaches the caller as an error.
TEST(MarkModelsTest, FindCorrelationModelWithoutResult)
{
    int handle = -1;
    CreateCorrelationModel(CrossTemplate(), 0, std::nullopt, handle);
    ASSERT_GE(handle, 0);
    const struct
    {
        const char *name;
        int handle;
        Bitmap24 picture;
    } cases[] = {
        {"no model", -1, Filled(101, 61, 40)},
        {"blank picture", handle, Filled(201, 161, 40)},
        {"empty picture", handle, Bitmap24()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        double x = 7, y = 7, angle = 7;
        int deviation = 0;
        FindCorrelationModel(c.handle, false, c.picture, true, x, y, angle, deviation);
        EXPECT_EQ(x, (c.picture.Width() - 1) * 0.5);
        EXPECT_EQ(y, (c.picture.Height() - 1) * 0.5);
        EXPECT_EQ(angle, 0);
        EXPECT_EQ(deviation, 100);
    }
    double x = 0, y = 0, angle = 0;
    int deviation = 0;
    EXPECT_EQ((101 - 1) * 0.5, 50);
    FreeVisionModel("Ncc", handle);
    EXPECT_THROW(FindCorrelationModel(handle, true, Filled(200, 200, 40), false, x, y, angle, deviation),
                 VisionError);
}
