#include "vision/BitmapStatistics.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace {

Bitmap24 Uniform(int w, int h, int b, int g, int r)
{
    Bitmap24 bm(w, h);
    bm.View().setTo(cv::Scalar(b, g, r));
    return bm;
}

Bitmap24 Pattern(int w, int h)
{
    Bitmap24 bm(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t *p = bm.Pixel(x, y);
            p[0] = static_cast<uint8_t>(x * 31 + y);
            p[1] = static_cast<uint8_t>(y * 13 + 5);
            p[2] = static_cast<uint8_t>(x * y);
        }
    return bm;
}

} // namespace

// The difference is taken at a's size on a copy: b's overlap at the top left, black beyond; neither
// picture is changed, so a shared standard picture stays as it was.
TEST(BitmapStatisticsTest, MeanAbsDifference)
{
    const Bitmap24 a = Uniform(4, 2, 10, 20, 30);
    const struct
    {
        const char *what;
        Bitmap24 b;
        double expected;
    } cases[] = {
        {"same", Uniform(4, 2, 10, 20, 30), 0.0},
        {"brighter", Uniform(4, 2, 13, 23, 33), 3.0},
        {"mixed signs", Uniform(4, 2, 0, 30, 30), 20.0 / 3.0},
        {"larger b", Uniform(9, 9, 13, 23, 33), 3.0},
        {"smaller b", Uniform(2, 2, 10, 20, 30), 10.0}, // half the pixels compare against black
        {"empty b", Bitmap24(), 20.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Bitmap24 before = c.b;
        EXPECT_DOUBLE_EQ(MeanAbsDifference(a, c.b), c.expected);
        EXPECT_EQ(c.b, before);
    }
    EXPECT_EQ(a, Uniform(4, 2, 10, 20, 30));
    EXPECT_EQ(MeanAbsDifference(Bitmap24(), a), 0.0);
}

// Means of bytes and of B + G + R per pixel; an empty picture gives 0.
TEST(BitmapStatisticsTest, Means)
{
    Bitmap24 bm = Uniform(2, 1, 10, 20, 30);
    bm.Pixel(1, 0)[0] = 100; // pixel sums 60 and 150
    EXPECT_DOUBLE_EQ(MeanBrightness(bm), 105.0);
    EXPECT_DOUBLE_EQ(MeanByteValue(bm), 35.0);
    double r, g, b;
    ChannelMeans(bm, r, g, b);
    EXPECT_DOUBLE_EQ(r, 30.0);
    EXPECT_DOUBLE_EQ(g, 20.0);
    EXPECT_DOUBLE_EQ(b, 55.0);
    EXPECT_EQ(MeanBrightness(Bitmap24()), 0.0);
    EXPECT_EQ(MeanByteValue(Bitmap24()), 0.0);
    ChannelMeans(Bitmap24(), r, g, b);
    EXPECT_EQ(r + g + b, 0.0);
}

// Means and deviations from histograms: uniform pictures give deviation exactly 0 (never the root of
// a negative rounding residue), two equal levels give half their distance.
TEST(BitmapStatisticsTest, MeanAndDeviation)
{
    const struct
    {
        int w, h, v;
    } uniform[] = {{1, 1, 0}, {3, 7, 255}, {13, 11, 171}, {101, 3, 33}};
    for (const auto &c : uniform) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " " << c.v);
        const Bitmap24 bm = Uniform(c.w, c.h, c.v, c.v, c.v);
        double mean = -1, deviation = -1;
        BrightnessMeanStdDev(bm, mean, deviation);
        EXPECT_NEAR(mean, 3.0 * c.v, 1e-9);
        EXPECT_EQ(deviation, 0.0);
        double mr, dr, mg, dg, mb, db;
        ChannelMeanStdDev(bm, mr, dr, mg, dg, mb, db);
        EXPECT_NEAR(mr, c.v, 1e-9);
        EXPECT_EQ(dr, 0.0);
        EXPECT_EQ(dg, 0.0);
        EXPECT_EQ(db, 0.0);
    }

    Bitmap24 two(2, 2);
    two.View().setTo(cv::Scalar(100, 0, 40));
    two.Pixel(1, 0)[0] = two.Pixel(1, 1)[0] = 200; // blue 100, 200; green 0; red 40
    double mean, deviation;
    BrightnessMeanStdDev(two, mean, deviation);
    EXPECT_NEAR(mean, 190.0, 1e-9);
    EXPECT_NEAR(deviation, 50.0, 1e-9);
    double mr, dr, mg, dg, mb, db;
    ChannelMeanStdDev(two, mr, dr, mg, dg, mb, db);
    EXPECT_NEAR(mb, 150.0, 1e-9);
    EXPECT_NEAR(db, 50.0, 1e-9);
    EXPECT_NEAR(mg, 0.0, 1e-9);
    EXPECT_NEAR(mr, 40.0, 1e-9);
    EXPECT_EQ(dr, 0.0);

    BrightnessMeanStdDev(Bitmap24(), mean, deviation);
    EXPECT_EQ(mean + deviation, 0.0);
    ChannelMeanStdDev(Bitmap24(), mr, dr, mg, dg, mb, db);
    EXPECT_EQ(mr + dr + mg + dg + mb + db, 0.0);
}

// Histograms are cleared first, then count every byte of their channel.
TEST(BitmapStatisticsTest, ChannelHistograms)
{
    Histogram256 r, g, b;
    r.fill(7);
    g.fill(7);
    b.fill(7);
    const Bitmap24 bm = Pattern(5, 4);
    ChannelHistograms(bm, r, g, b);
    int total[3] = {0, 0, 0};
    for (int i = 0; i < 256; ++i) {
        total[0] += r[i];
        total[1] += g[i];
        total[2] += b[i];
    }
    EXPECT_EQ(total[0], 20);
    EXPECT_EQ(total[1], 20);
    EXPECT_EQ(total[2], 20);
    EXPECT_EQ(g[5], 5);  // row 0
    EXPECT_EQ(r[0], 8);  // x = 0 or y = 0
    EXPECT_EQ(b[31], 1); // (1, 0)
    ChannelHistograms(Bitmap24(), r, g, b);
    EXPECT_EQ(r[0] + g[5] + b[31], 0);
}

// The central mean colour leaves out the outer 1.5 % on each side: a one-pixel frame of another
// colour does not count on a 100-pixel picture; a 10-pixel picture keeps all its pixels.
TEST(BitmapStatisticsTest, CentralMeanColor)
{
    Bitmap24 framed = Uniform(100, 100, 50, 60, 70);
    cv::rectangle(framed.View(), cv::Rect(0, 0, 100, 100), cv::Scalar(255, 255, 255), 1);
    double r, g, b;
    CentralMeanColor(framed, r, g, b);
    EXPECT_DOUBLE_EQ(r, 70.0);
    EXPECT_DOUBLE_EQ(g, 60.0);
    EXPECT_DOUBLE_EQ(b, 50.0);

    Bitmap24 small = Uniform(10, 10, 0, 0, 0);
    small.Pixel(0, 0)[2] = 100;
    CentralMeanColor(small, r, g, b);
    EXPECT_DOUBLE_EQ(r, 1.0);

    CentralMeanColor(Bitmap24(), r, g, b);
    EXPECT_EQ(r + g + b, 0.0);
    CentralMeanColor(Uniform(1, 1, 9, 9, 9), r, g, b);
    EXPECT_DOUBLE_EQ(r, 9.0);
}

// Focus: a uniform picture has no edges (0); stripes of 200 in blue and green give 200 + 200;
// stripes in red only do not count; empty pictures and unusable scales give -1.
TEST(BitmapStatisticsTest, FocusValue)
{
    Bitmap24 stripes(100, 100), redStripes(100, 100);
    for (int x = 0; x < 100; x += 2) {
        cv::line(stripes.View(), {x, 0}, {x, 99}, cv::Scalar(200, 200, 200));
        cv::line(redStripes.View(), {x, 0}, {x, 99}, cv::Scalar(0, 0, 200));
    }
    const struct
    {
        const char *what;
        Bitmap24 bm;
        double pixelsPerMm;
        int focus;
    } cases[] = {
        {"uniform", Uniform(120, 80, 90, 120, 200), 50, 0},
        {"uniform at 25", Uniform(64, 64, 255, 255, 255), 25, 0},
        {"stripes", stripes, 25, 400},
        {"red stripes", redStripes, 25, 0},
        {"empty", Bitmap24(), 25, -1},
        {"zero scale", stripes, 0, -1},
        {"negative scale", stripes, -50, -1},
        {"nan scale", stripes, std::nan(""), -1},
        {"scaled to nothing", Uniform(3, 3, 1, 1, 1), 1000, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FocusValue(c.bm, c.pixelsPerMm), c.focus);
    }
}
