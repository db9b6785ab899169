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
