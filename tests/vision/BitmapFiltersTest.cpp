#include "vision/BitmapFilters.h"
#include "vision/BitmapStatistics.h"

#include "tests/support/RandomPicture.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <array>
#include <random>

namespace {

using Px = std::array<int, 3>;

Px At(const Bitmap24 &bm, int x, int y)
{
    const uint8_t *p = bm.Pixel(x, y);
    return {p[0], p[1], p[2]};
}

Bitmap24 OnePixel(int b, int g, int r)
{
    Bitmap24 bm(1, 1);
    bm.View().setTo(cv::Scalar(b, g, r));
    return bm;
}

Bitmap24 Pattern(int w, int h)
{
    Bitmap24 bm(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t *p = bm.Pixel(x, y);
            p[0] = static_cast<uint8_t>(x * 37 + y * 11);
            p[1] = static_cast<uint8_t>(y * 53 + x);
            p[2] = static_cast<uint8_t>((x * 19) ^ (y * 7));
        }
    return bm;
}

} // namespace

// A single bright pixel in the middle of a 3 x 3 picture, worked by hand: the centre is
// 255 x 4 / 16 = 63.75, truncated to 63 (rounding filters give 64); edges 31, corners 15.
TEST(BitmapFiltersTest, GaussianHandChecked)
{
    Bitmap24 bm(3, 3);
    bm.Pixel(1, 1)[0] = 255;
    bm.Pixel(1, 1)[2] = 16; // red: 16 x 4 / 16 = 4, edges 2, corners 1
    Bitmap24 out;
    GaussianSmooth3x3(bm, out, true);
    const int blue[3][3] = {{15, 31, 15}, {31, 63, 31}, {15, 31, 15}};
    const int red[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(At(out, x, y), (Px{blue[y][x], 0, red[y][x]})) << x << "," << y;
        }
}

// Borders repeat the nearest row or column: a 1-pixel picture keeps its value, and a vertical edge
// 0 | 255 at the picture's side is smoothed with the border pixel counted twice.
TEST(BitmapFiltersTest, GaussianBorders)
{
    Bitmap24 one = OnePixel(7, 200, 255);
    GaussianSmooth3x3(one, one, true);
    EXPECT_EQ(At(one, 0, 0), (Px{7, 200, 255}));

    Bitmap24 edge(2, 2);
    edge.Pixel(1, 0)[1] = edge.Pixel(1, 1)[1] = 255;
    Bitmap24 out;
    GaussianSmooth3x3(edge, out, true);
    // column 0: (3 x 0 + 1 x 255) x 4 / 16 = 63.75 -> 63; column 1: 3 x 255 x 4 / 16 = 191.25 -> 191
    EXPECT_EQ(At(out, 0, 0)[1], 63);
    EXPECT_EQ(At(out, 1, 1)[1], 191);
}

// Without all channels only the blue byte is filtered and written to all three bytes; the result
// equals the exact integer form computed independently, in place or into another bitmap.
TEST(BitmapFiltersTest, GaussianMatchesExactForm)
{
    const Bitmap24 source = Pattern(9, 6);
    for (bool all : {true, false}) {
        SCOPED_TRACE(all);
        Bitmap24 out = Pattern(2, 2);
        GaussianSmooth3x3(source, out, all);
        Bitmap24 inPlace = source;
        GaussianSmooth3x3(inPlace, inPlace, all);
        EXPECT_EQ(inPlace, out);
        ASSERT_EQ(out.Width(), 9);
        ASSERT_EQ(out.Height(), 6);
        const int weights[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 9; ++x)
                for (int c = 0; c < 3; ++c) {
                    const int channel = all ? c : 0;
                    int sum = 0;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int sx = std::clamp(x + dx, 0, 8), sy = std::clamp(y + dy, 0, 5);
                            sum += weights[dy + 1][dx + 1] * source.Pixel(sx, sy)[channel];
                        }
                    ASSERT_EQ(out.Pixel(x, y)[c], sum >> 4) << x << "," << y << "," << c;
                }
    }
    Bitmap24 fromEmpty = Pattern(3, 3);
    GaussianSmooth3x3(Bitmap24(), fromEmpty, true);
    EXPECT_TRUE(fromEmpty.IsEmpty());
}

// The smoothing gives byte for byte what the one-byte-at-a-time form gives, for every width around
// the vector blocks, in both channel modes.
TEST(BitmapFiltersTest, GaussianMatchesScalarForm)
{
    std::mt19937 rng(9);
    std::uniform_int_distribution<int> side(1, 120);
    for (int n = 0; n < 150; ++n) {
        const int w = n < 40 ? n + 1 : side(rng), h = n < 40 ? 1 + n % 4 : side(rng);
        const Bitmap24 source = RandomPicture(rng, w, h);
        for (bool all : {true, false}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << " all channels " << all);
            Bitmap24 out, scalar;
            GaussianSmooth3x3(source, out, all);
            GaussianSmooth3x3Scalar(source, scalar, all);
            ASSERT_EQ(out, scalar);
        }
    }
}

// Statistics within 1 of the references change nothing; otherwise each channel moves a limited step
// toward its reference mean and deviation.
TEST(BitmapFiltersTest, MatchColorStatistics)
{
    // blue: 90 / 110 (mean 100, deviation 10); green uniform 100; red uniform 50
    Bitmap24 bm(2, 1);
    bm.View().setTo(cv::Scalar(90, 100, 50));
    bm.Pixel(1, 0)[0] = 110;
    const Bitmap24 original = bm;

    Bitmap24 same = bm;
    MatchColorStatistics(same, 50.5, 0.4, 100.9, 0.9, 99.2, 10.6, 0.3, 0.25);
    EXPECT_EQ(same, original);

    // red mean 50 -> reference 150: step min(max(15, 45), 100) = 45, deviation 0 -> gain 0, offset 95;
    // green at its reference; blue deviation 10 -> 20 (step 10): gain 2, offset -100.
    Bitmap24 moved = bm;
    MatchColorStatistics(moved, 150, 0, 100, 0, 100, 20, 0.3, 0.25);
    EXPECT_EQ(At(moved, 0, 0), (Px{80, 100, 95}));
    EXPECT_EQ(At(moved, 1, 0), (Px{120, 100, 95}));

    // A negative reference counts by its absolute value; a small mean step still moves at least 15.
    Bitmap24 negative = bm;
    MatchColorStatistics(negative, -20, 0, 100, 0, 100, 10, 0.01, 0.25);
    EXPECT_EQ(At(negative, 0, 0)[2], 35);

    Bitmap24 empty;
    MatchColorStatistics(empty, 1, 1, 1, 1, 1, 1, 0.3, 0.25);
    EXPECT_TRUE(empty.IsEmpty());
}

// Brightness and contrast scale every byte by abs(contrast) + brightness / (B + G + R), rounded half to
// even and clamped; values near the identity change nothing, black stays black.
TEST(BitmapFiltersTest, AdjustBrightnessContrast)
{
    const struct
    {
        double contrast, brightness;
        Px in, out;
    } cases[] = {
        {-1.02, 0.5, {10, 20, 30}, {10, 20, 30}},
        {1.04, 1.0, {10, 20, 30}, {10, 20, 30}},
        {1, 30, {0, 0, 0}, {0, 0, 0}},
        {1, 30, {10, 20, 30}, {15, 30, 45}},
        {2, 0, {100, 150, 200}, {200, 255, 255}},
        {0.5, 0, {5, 7, 9}, {2, 4, 4}},
        {-0.5, 0, {5, 7, 9}, {2, 4, 4}},
        {1, -120, {10, 20, 30}, {0, 0, 0}},
        {1, 2, {1, 0, 0}, {3, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.contrast << " " << c.brightness);
        Bitmap24 bm = OnePixel(c.in[0], c.in[1], c.in[2]);
        AdjustBrightnessContrast(bm, c.contrast, c.brightness);
        EXPECT_EQ(At(bm, 0, 0), c.out);
    }
}

// Saturation up lowers all channels by e = min - min div a and stretches back to the largest byte;
// saturation down raises the smallest byte toward the largest. Grey pixels, pixels with a zero byte
// and a < 2 are left alone.
TEST(BitmapFiltersTest, Saturation)
{
    const struct
    {
        bool increase;
        int a;
        Px in, out;
    } cases[] = {
        {true, 3, {50, 100, 200}, {19, 80, 200}},   {true, 3, {200, 100, 50}, {200, 80, 19}},
        {true, 3, {80, 80, 80}, {80, 80, 80}},      {true, 3, {0, 100, 200}, {0, 100, 200}},
        {true, 1, {50, 100, 200}, {50, 100, 200}},  {true, 2, {10, 10, 20}, {7, 7, 20}},
        {true, 3, {200, 200, 100}, {200, 200, 50}}, {false, 3, {50, 100, 200}, {100, 134, 200}},
        {false, 3, {80, 80, 80}, {80, 80, 80}},     {false, 3, {0, 100, 200}, {0, 100, 200}},
        {false, 1, {50, 100, 200}, {50, 100, 200}}, {false, 2, {100, 200, 200}, {133, 200, 200}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.increase ? "up " : "down ") << c.a << " " << c.in[0] << ","
                                        << c.in[1] << "," << c.in[2]);
        Bitmap24 bm = OnePixel(c.in[0], c.in[1], c.in[2]);
        if (c.increase)
            IncreaseSaturation(bm, c.a);
        else
            ReduceSaturation(bm, c.a);
        EXPECT_EQ(At(bm, 0, 0), c.out);
    }
}
