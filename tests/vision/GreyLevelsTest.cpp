#include "vision/GreyLevels.h"

#include <gtest/gtest.h>

// The grey value is the sum of the three bytes divided by three, rounded to the nearest integer.
TEST(GreyLevelsTest, GreyOfPixel)
{
    const struct
    {
        int b, g, r, grey;
    } cases[] = {
        {255, 255, 255, 255}, {1, 1, 1, 1},     {0, 0, 1, 0},    {0, 1, 1, 1},
        {0, 0, 0, 0},         {10, 20, 31, 20}, {100, 0, 0, 33}, {200, 0, 0, 67},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.b << "," << c.g << "," << c.r);
        EXPECT_EQ(GreyOf(c.b, c.g, c.r), c.grey);
    }
}

// Every entry of the shared table agrees with the integer form of the same rounding.
TEST(GreyLevelsTest, TableMatchesIntegerForm)
{
    const auto &table = GreyOfSumTable();
    for (int s = 0; s < kGreySums; ++s)
        ASSERT_EQ(table[s], (s + 1) / 3) << s;
}

// The in-place conversion and the one-channel form give the same grey values; empty stays empty.
TEST(GreyLevelsTest, BitmapAndMatAgree)
{
    Bitmap24 bm(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            uint8_t *p = bm.Pixel(x, y);
            p[0] = static_cast<uint8_t>(40 * x + 7);
            p[1] = static_cast<uint8_t>(90 * y + 1);
            p[2] = static_cast<uint8_t>(x * y * 50);
        }
    const cv::Mat grey = GreyMat(bm);
    ASSERT_EQ(grey.type(), CV_8UC1);
    Bitmap24 converted = bm;
    BitmapToGray(converted);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const uint8_t *o = bm.Pixel(x, y);
            const uint8_t *p = converted.Pixel(x, y);
            EXPECT_EQ(p[0], GreyOf(o[0], o[1], o[2]));
            EXPECT_EQ(p[1], p[0]);
            EXPECT_EQ(p[2], p[0]);
            EXPECT_EQ(grey.at<uint8_t>(y, x), p[0]);
        }
    Bitmap24 empty;
    BitmapToGray(empty);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(GreyMat(empty).empty());
}

namespace {

Bitmap24 BlueLevels(std::initializer_list<int> values)
{
    Bitmap24 bm(static_cast<int>(values.size()), 1);
    int x = 0;
    for (int v : values) {
        bm.Pixel(x, 0)[0] = static_cast<uint8_t>(v);
        bm.Pixel(x, 0)[2] = static_cast<uint8_t>(255 - v); // red must not matter
        ++x;
    }
    return bm;
}

} // namespace

// Otsu's threshold is the first t with the strictly greatest between-class figure; values <= t are
// dark. A two-level picture splits at its lower level; a uniform or empty picture gives 0.
TEST(GreyLevelsTest, OtsuThreshold)
{
    const struct
    {
        const char *what;
        Bitmap24 bm;
        int threshold;
    } cases[] = {
        {"10 and 200 equally", BlueLevels({10, 200, 10, 200, 200, 10}), 10},
        {"0 and 255", BlueLevels({0, 255}), 0},
        {"uniform", BlueLevels({77, 77, 77}), 0},
        {"three levels", BlueLevels({0, 0, 0, 100, 250, 250, 250}), 100},
        {"two levels, unequal", BlueLevels({20, 20, 20, 20, 20, 20, 20, 21}), 20},
        {"empty", Bitmap24(), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OtsuThreshold(c.bm), c.threshold);
    }
    Histogram256 none{};
    EXPECT_EQ(OtsuThreshold(none), 0);
    Histogram256 h{};
    h[30] = 5;
    h[31] = 5;
    h[140] = 10;
    EXPECT_EQ(OtsuThreshold(h), 31);
}

// Binarisation reads the blue byte: above the threshold is white with the flag, at or below is
// white without it.
TEST(GreyLevelsTest, ThresholdBitmap)
{
    const struct
    {
        int threshold;
        bool whiteAbove;
        int v0, v1, v2;
    } cases[] = {
        {100, true, 0, 0, 255}, {100, false, 255, 255, 0}, {255, false, 255, 255, 255},
        {255, true, 0, 0, 0},   {-1, true, 255, 255, 255}, {-1, false, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.threshold << " " << c.whiteAbove);
        Bitmap24 bm = BlueLevels({0, 100, 101});
        ThresholdBitmap(bm, c.threshold, c.whiteAbove);
        const int expected[3] = {c.v0, c.v1, c.v2};
        for (int x = 0; x < 3; ++x)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(bm.Pixel(x, 0)[k], expected[x]) << x;
    }
}
