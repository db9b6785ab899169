#include "foundation/ImageHelpers.h"
#include "foundation/PublicFunc.h"
#include "foundation/StartupData.h"
#include "vision/BitmapFilters.h"
#include "vision/BitmapStatistics.h"
#include "vision/ColorModes.h"
#include "vision/InspectLimit.h"
#include "vision/TemplateSearch.h"

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

#include <cmath>

#include <cstdint>
#include <vector>

namespace {
// A picture whose every pixel differs from its neighbours, so any misplaced pixel shows.
Bitmap24 Pattern(int width, int height, int seed = 1)
{
    Bitmap24 picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t *p = picture.Pixel(x, y);
            p[0] = static_cast<uint8_t>(seed * 17 + x * 7 + y * 3);
            p[1] = static_cast<uint8_t>(seed * 5 + x * 13 + y * 29);
            p[2] = static_cast<uint8_t>(seed * 3 + x * y + 11 * y);
        }
    return picture;
}

bool SamePixels(const Bitmap24 &a, const cv::Mat &b)
{
    if (a.Width() != b.cols || a.Height() != b.rows)
        return false;
    return cv::norm(a.View(), b, cv::NORM_INF) == 0;
}

class ScopedShortNeedStudy
{
public:
    explicit ScopedShortNeedStudy(bool on) : m_old(gShortNeedStudy.load()) { gShortNeedStudy = on; }
    ~ScopedShortNeedStudy() { gShortNeedStudy = m_old; }

private:
    bool m_old;
};
} // namespace

// A picture smaller than the control in both directions is copied unchanged; one as large in any
// direction is scaled by the smaller ratio, so it never leaves the control.
TEST(FitBitmap, ScalesOnlyWhenNotSmaller)
{
    const struct
    {
        int controlW, controlH, pictureW, pictureH, expectedW, expectedH;
    } cases[] = {
        {100, 100, 40, 30, 40, 30},   // smaller in both: unchanged
        {100, 30, 100, 40, 75, 30},   // exactly as wide: factor 1 in x, 0.75 in y
        {100, 200, 100, 50, 100, 50}, // exactly as wide, plenty of height: factor 1
        {50, 50, 200, 100, 50, 25},   // larger: by the width
        {60, 10, 30, 40, 8, 10},      // taller: by the height (7.5 to even)
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.pictureW << "x" << c.pictureH << " in " << c.controlW << "x" << c.controlH);
        const Bitmap24 picture = Pattern(c.pictureW, c.pictureH);
        Bitmap24 target;
        gPublicFunc.FitBitmap(c.controlW, c.controlH, picture, target);
        EXPECT_EQ(target.Width(), c.expectedW);
        EXPECT_EQ(target.Height(), c.expectedH);
        if (c.expectedW == c.pictureW && c.expectedH == c.pictureH) {
            EXPECT_EQ(target, picture);
        }
    }
}

// An empty picture leaves the target as it was.
TEST(FitBitmap, EmptyPictureLeavesTarget)
{
    Bitmap24 target = Pattern(5, 4);
    const Bitmap24 before = target;
    gPublicFunc.FitBitmap(100, 100, Bitmap24(), target);
    EXPECT_EQ(target, before);
}

// Equal pixel sizes, or an old size that is not above 0, leave the bitmap untouched; otherwise it
// is resampled to round(new x size / old).
TEST(RescaleBitmap, NoOpCasesAndResample)
{
    const struct
    {
        double newPpm, oldPpm;
        int expectedW, expectedH;
        bool unchanged;
    } cases[] = {
        {50, 50, 10, 6, true},    {100, 0, 10, 6, true}, {100, -50, 10, 6, true},
        {100, 50, 20, 12, false}, {25, 50, 5, 3, false}, {62.5, 50, 12, 8, false}, // 12.5 and 7.5 to even
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.newPpm << " from " << c.oldPpm);
        Bitmap24 bitmap = Pattern(10, 6);
        const Bitmap24 before = bitmap;
        gPublicFunc.RescaleBitmap(bitmap, c.newPpm, c.oldPpm);
        EXPECT_EQ(bitmap.Width(), c.expectedW);
        EXPECT_EQ(bitmap.Height(), c.expectedH);
        if (c.unchanged) {
            EXPECT_EQ(bitmap, before);
        }
    }
}

// The crop holds the source region at (left, top); what lies beyond the source is black.
TEST(CropBitmap, RegionAndBlackBeyond)
{
    const Bitmap24 source = Pattern(12, 9);
    Bitmap24 target;
    gPublicFunc.CropBitmap(source, 3, 2, 5, 4, target);
    ASSERT_EQ(target.Width(), 5);
    ASSERT_EQ(target.Height(), 4);
    EXPECT_TRUE(SamePixels(target, source.View()(cv::Rect(3, 2, 5, 4))));

    gPublicFunc.CropBitmap(source, 10, -1, 4, 3, target);
    ASSERT_EQ(target.Width(), 4);
    ASSERT_EQ(target.Height(), 3);
    EXPECT_EQ(target.Pixel(0, 1)[0], source.Pixel(10, 0)[0]);
    EXPECT_EQ(target.Pixel(3, 0)[1], 0); // above and right of the source
    EXPECT_EQ(target.Pixel(2, 2)[2], 0);
}

// At 90 degrees the crop is height x width and is turned by 270 (a quarter turn clockwise as
// displayed); at 180 it keeps its size and is turned half way; at 0 it is the plain crop.
TEST(CropRotatedBitmap, QuarterAndHalfTurns)
{
    const Bitmap24 source = Pattern(20, 16);
    const struct
    {
        int angle;
        int cropW, cropH; // the region actually cut
        int rotate;       // cv::rotate code of the expected turn, -1 none
    } cases[] = {
        {90, 3, 7, cv::ROTATE_90_CLOCKWISE},
        {-270, 3, 7, cv::ROTATE_90_CLOCKWISE},
        {270, 3, 7, cv::ROTATE_90_COUNTERCLOCKWISE},
        {180, 7, 3, cv::ROTATE_180},
        {0, 7, 3, -1},
        {360, 7, 3, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.angle);
        Bitmap24 target;
        gPublicFunc.CropRotatedBitmap(source, 4, 5, 7, 3, c.angle, target);
        cv::Mat expected = source.View()(cv::Rect(4, 5, c.cropW, c.cropH)).clone();
        if (c.rotate >= 0)
            cv::rotate(expected, expected, c.rotate);
        EXPECT_TRUE(SamePixels(target, expected));
    }
}

// The fill takes the size and the colour, given as 0x00BBGGRR.
TEST(FillBitmap, SizeAndColour)
{
    Bitmap24 bitmap = Pattern(3, 3);
    gPublicFunc.FillBitmap(bitmap, 6, 4, 0x00102030);
    ASSERT_EQ(bitmap.Width(), 6);
    ASSERT_EQ(bitmap.Height(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const uint8_t *p = bitmap.Pixel(x, y);
            ASSERT_EQ(p[0], 0x10);
            ASSERT_EQ(p[1], 0x20);
            ASSERT_EQ(p[2], 0x30);
        }
}

// Ratio 0 gives a filled white ellipse; a ratio above 0.01 leaves a black hole in its middle.
TEST(DrawRingMask, FilledAndRing)
{
    const struct
    {
        double ratio;
        uint8_t centre;
    } cases[] = {{0, 255}, {0.005, 255}, {0.75, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ratio);
        Bitmap24 bitmap = Pattern(40, 30);
        gPublicFunc.DrawRingMask(bitmap, c.ratio);
        EXPECT_EQ(bitmap.Pixel(20, 15)[0], c.centre);
        EXPECT_EQ(bitmap.Pixel(0, 0)[0], 0);    // corner outside the ellipse
        EXPECT_EQ(bitmap.Pixel(2, 15)[1], 255); // on the ring near the left edge
        EXPECT_EQ(bitmap.Pixel(39, 29)[2], 0);
    }
}

// Contrast c = percent / 100 and brightness (1 - c) x mean + 3 x brightness, as the direct call.
TEST(ApplyContrastBrightness, SameAsDirectAdjustment)
{
    const struct
    {
        double contrast, brightness, mean;
    } cases[] = {{100, 0, 300}, {150, 10, 300}, {50, -20, 120}, {80, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.contrast << " " << c.brightness);
        Bitmap24 picture = Pattern(9, 7);
        Bitmap24 expected = picture;
        const double k = c.contrast / 100;
        AdjustBrightnessContrast(expected, k, (1 - k) * c.mean + 3 * c.brightness);
        gPublicFunc.ApplyContrastBrightness(c.contrast, c.brightness, picture, c.mean);
        EXPECT_EQ(picture, expected);
    }
}

// The template with the smallest score wins; on a tie the earlier one; without templates the
// score is the largest value and the rest 0; a template larger than the picture never wins.
TEST(MatchBestTemplate, BestTiesAndNone)
{
    const Bitmap24 picture = Pattern(40, 30, 3);
    Bitmap24 exact;
    gPublicFunc.CropBitmap(picture, 12, 9, 16, 12, exact);
    Bitmap24 other = Pattern(16, 12, 9);
    const Bitmap24 tooLarge = Pattern(41, 30, 3);

    const struct
    {
        const char *name;
        std::vector<Bitmap24> templates;
        int index;
        bool perfect;
    } cases[] = {
        {"exact second", {other, exact}, 1, true},
        {"tie keeps first", {exact, exact}, 0, true},
        {"tie after worse", {other, exact, exact}, 1, true},
        {"too large first", {tooLarge, exact}, 1, true},
        {"only too large", {tooLarge}, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int x = -1, y = -1, index = -1;
        uint32_t score = 7;
        gPublicFunc.MatchBestTemplate(picture, c.templates, x, y, score, index);
        EXPECT_EQ(index, c.index);
        if (c.perfect) {
            EXPECT_EQ(score, 0u);
            EXPECT_EQ(x, 12);
            EXPECT_EQ(y, 9);
        } else {
            EXPECT_EQ(score, kNoMatchDifferenceScore);
        }
    }

    int x = -1, y = -1, index = -1;
    uint32_t score = 0;
    gPublicFunc.MatchBestTemplate(picture, {}, x, y, score, index);
    EXPECT_EQ(score, UINT32_MAX);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(index, 0);
}

// The window picture gets colour mode, saturation, contrast and, but for "SILK" and "OCV", the
// smoothing; the mean is taken before the contrast; both bitmaps end alike with the statistics
// of the work bitmap.
TEST(PreprocessWindowImage, StepsByKind)
{
    const struct
    {
        const char *kind;
        int na, nb, tbn;
        double brightness, contrast;
        bool smoothed;
    } cases[] = {
        {"BODY", 0, 0, 0, 0, 100, true}, {"SILK", 0, 0, 0, 0, 100, false}, {"OCV", 3, 1, 0, 0, 100, false},
        {"IC", 2, 1, 3, 5, 120, true},   {"SOLDER", 0, 0, 2, 0, 80, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        const Bitmap24 source = Pattern(15, 11, 4);
        Bitmap24 expected = source;
        ApplyColorMode(expected, c.na, c.nb);
        if (c.tbn > 1)
            IncreaseSaturation(expected, c.tbn);
        const double mean = MeanBrightness(expected);
        if (c.contrast != 100 || c.brightness != 0) {
            const double k = c.contrast / 100;
            AdjustBrightnessContrast(expected, k, (1 - k) * mean + 3 * c.brightness);
        }
        if (c.smoothed)
            GaussianSmooth3x3(Bitmap24(expected), expected, c.nb == 0);
        ImageHelpers::ChannelStats want;
        ChannelMeanStdDev(expected, want.meanR, want.deviationR, want.meanG, want.deviationG, want.meanB,
                          want.deviationB);

        Bitmap24 work = source;
        Bitmap24 output;
        double gotMean = -1;
        ImageHelpers::ChannelStats got;
        gPublicFunc.PreprocessWindowImage(c.na, c.nb, output, work, gotMean, got, QString::fromLatin1(c.kind),
                                          c.brightness, c.contrast, c.tbn);
        EXPECT_DOUBLE_EQ(gotMean, mean);
        EXPECT_EQ(work, expected);
        EXPECT_EQ(output, expected);
        EXPECT_DOUBLE_EQ(got.meanR, want.meanR);
        EXPECT_DOUBLE_EQ(got.deviationG, want.deviationG);
        EXPECT_DOUBLE_EQ(got.meanB, want.meanB);
    }
}

// Body kinds are "BODY", "IC", "OTHER", and "SHORT" only while the short study switch is on.
TEST(IsBodyKind, KindsAndShortSwitch)
{
    const struct
    {
        const char *kind;
        bool off, on;
    } cases[] = {{"BODY", true, true},  {"IC", true, true},     {"OTHER", true, true}, {"SHORT", false, true},
                 {"OCV", false, false}, {"body", false, false}, {"", false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        {
            ScopedShortNeedStudy off(false);
            EXPECT_EQ(gPublicFunc.IsBodyKind(QString::fromLatin1(c.kind)), c.off);
        }
        ScopedShortNeedStudy on(true);
        EXPECT_EQ(gPublicFunc.IsBodyKind(QString::fromLatin1(c.kind)), c.on);
    }
}

// The limit of every kind: t times the kind's factor, the fixed limits, t x RedArea for red glue,
// t x (b + 5) for copper impurity, and for the body kinds the allowed error x 100 (one sample: that of
// one picture learned twice, both figures 1 / sqrt 2).
TEST(GetInspectLimit, EveryKind)
{
    const double b = 7, t = 1.5, d = 0.4, e = 0.2;
    const double bodyLimit = (3.2 * d + e) / 10 * 1.1 * t * 100;
    const double onePicture = std::sqrt(0.5) * 4.2 / 10 * 1.1 * t * 100;
    const struct
    {
        const char *kind;
        int samples;
        double threshold;
        double expected;
    } cases[] = {
        {"OCV", 5, t, 15},        {"EDGE", 5, t, 15},        {"OCR", 5, t, 22.5},
        {"SILK", 5, t, 19.5},     {"HOLE", 5, t, 19.5},      {"SHORT", 5, t, 0.1},
        {"SOLDER", 5, t, 0.1},    {"SOLDER2", 5, t, 0.1},    {"BGA", 5, t, 0.1},
        {"CuImpurity", 5, t, 18}, {"BADBLOCK", 5, t, 45},    {"CREST", 5, t, 10},
        {"CHIP", 5, t, 15},       {"BODY", 5, t, bodyLimit}, {"IC", 2, t, bodyLimit},
        {"OTHER", 1, t, onePicture}, {"BODY", 0, t, 0},         {"BODY", 5, -2, (3.2 * d + e) / 10 * 1.1 * 100},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.samples << " " << c.threshold);
        EXPECT_NEAR(gPublicFunc.GetInspectLimit(QString::fromLatin1(c.kind), c.samples, b, c.threshold, d, e),
                    c.expected, 1e-9);
    }
    // Red glue is judged against the current side's RedArea; without a program it is 0.
    EXPECT_DOUBLE_EQ(GetInspectLimit(QStringLiteral("RGLUE"), 5, b, t, d, e, 40), 60);
    EXPECT_DOUBLE_EQ(gPublicFunc.GetInspectLimit(QStringLiteral("RGLUE"), 5, b, t, d, e), 0);
}
