#include "vision/ColorModes.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Px = std::array<int, 3>;

Px Apply(void (*f)(Bitmap24 &, int, int), Px in, int mode, int subMode)
{
    Bitmap24 bm(1, 1);
    bm.View().setTo(cv::Scalar(in[0], in[1], in[2]));
    f(bm, mode, subMode);
    const uint8_t *p = bm.Pixel(0, 0);
    return {p[0], p[1], p[2]};
}

Px All(int v)
{
    return {v, v, v};
}

} // namespace

// Each mode and sub-mode on a pixel (B, G, R) = (10, 41, 200); modes outside 0..6 and sub-modes
// outside 0..2 count as 0, so mode 7 leaves the picture unchanged.
TEST(ColorModesTest, ApplyColorMode)
{
    const Px in{10, 41, 200};
    const struct
    {
        int mode, subMode;
        Px out;
    } cases[] = {
        {0, 0, in},           {7, 0, in},       {-1, 3, in},         {0, 1, All(84)},      {0, 2, All(200)},
        {1, 0, {10, 0, 0}},   {1, 1, All(10)},  {1, 2, All(10)},     {2, 0, {0, 41, 0}},   {2, 1, All(41)},
        {3, 0, {0, 0, 200}},  {3, 2, All(200)}, {4, 0, {10, 41, 0}}, {4, 1, All(26)},      {4, 2, All(41)},
        {5, 0, {10, 0, 200}}, {5, 1, All(105)}, {5, 2, All(200)},    {6, 0, {0, 41, 200}}, {6, 1, All(120)},
        {6, 2, All(200)},     {9, 2, All(200)}, {2, 7, {0, 41, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << "/" << c.subMode);
        EXPECT_EQ(Apply(ApplyColorMode, in, c.mode, c.subMode), c.out);
    }
}

// Pair means round half to even: (1 + 2) / 2 = 1.5 -> 2, (2 + 3) / 2 = 2.5 -> 2.
TEST(ColorModesTest, PairMeansRoundHalfToEven)
{
    EXPECT_EQ(Apply(ApplyColorMode, {1, 2, 0}, 4, 1), All(2));
    EXPECT_EQ(Apply(ApplyColorMode, {2, 3, 0}, 4, 1), All(2));
    EXPECT_EQ(Apply(ConvertChannels, {0, 3, 2}, 6, 1), All(2));
    EXPECT_EQ(Apply(ConvertChannels, {5, 0, 2}, 5, 1), All(4));
}

// The normalized form: sub-mode 0 raises saturation (a = 3) and takes the selected share of
// B + G + R scaled to 255; every result fills all three bytes and mode 0 / 0 is applied too.
TEST(ColorModesTest, ApplyColorModeNormalized)
{
    // (50, 100, 200) becomes (19, 80, 200) first; S = 299.
    const Px in{50, 100, 200};
    const struct
    {
        int mode, subMode;
        Px out;
    } cases[] = {
        {0, 0, All(171)}, {1, 0, All(16)},  {2, 0, All(68)},  {3, 0, All(171)}, {4, 0, All(68)},
        {5, 0, All(171)}, {6, 0, All(171)}, {8, 0, All(171)}, {0, 1, All(117)}, {0, 2, All(200)},
        {1, 1, All(50)},  {4, 1, All(75)},  {5, 2, All(200)}, {6, 1, All(150)}, {2, 2, All(100)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << "/" << c.subMode);
        EXPECT_EQ(Apply(ApplyColorModeNormalized, in, c.mode, c.subMode), c.out);
    }
    EXPECT_EQ(Apply(ApplyColorModeNormalized, {0, 0, 0}, 0, 0), All(0));
    EXPECT_EQ(Apply(ApplyColorModeNormalized, {30, 30, 30}, 1, 0), All(85));
}

// ConvertChannels: sub-mode 1 the mean, any other the maximum; type 0 and unknown types use all
// three channels, the mean as Round(S x 0.33333).
TEST(ColorModesTest, ConvertChannels)
{
    const struct
    {
        Px in;
        int type, subMode;
        Px out;
    } cases[] = {
        {{10, 41, 200}, 0, 0, All(200)}, {{255, 255, 255}, 0, 1, All(255)}, {{1, 1, 1}, 0, 1, All(1)},
        {{10, 41, 200}, 0, 1, All(84)},  {{10, 41, 200}, 9, 2, All(200)},   {{10, 41, 200}, -3, 1, All(84)},
        {{10, 41, 200}, 1, 1, All(10)},  {{10, 41, 200}, 1, 0, All(10)},    {{10, 41, 200}, 2, 5, All(41)},
        {{10, 41, 200}, 3, 1, All(200)}, {{10, 41, 200}, 4, 1, All(26)},    {{10, 41, 200}, 4, 0, All(41)},
        {{10, 41, 200}, 5, 1, All(105)}, {{10, 41, 200}, 5, 2, All(200)},   {{10, 41, 200}, 6, 1, All(120)},
        {{10, 41, 200}, 6, 0, All(200)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.subMode);
        EXPECT_EQ(Apply(ConvertChannels, c.in, c.type, c.subMode), c.out);
    }
}

// Empty pictures stay empty in every form.
TEST(ColorModesTest, EmptyStaysEmpty)
{
    Bitmap24 bm;
    ApplyColorMode(bm, 1, 1);
    ApplyColorModeNormalized(bm, 0, 0);
    ConvertChannels(bm, 0, 1);
    EXPECT_TRUE(bm.IsEmpty());
}
