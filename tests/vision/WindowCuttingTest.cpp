#include "vision/WindowCutting.h"

#include "tests/support/RandomPicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

// A picture whose every pixel differs from its neighbours, so a shifted window shows.
Bitmap24 Pattern(int w, int h)
{
    Bitmap24 b(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t *p = b.Pixel(x, y);
            p[0] = static_cast<uint8_t>(x * 7 + y * 3);
            p[1] = static_cast<uint8_t>(x * 5 + y * 11);
            p[2] = static_cast<uint8_t>((x ^ y) * 13);
        }
    }
    return b;
}

// Rows of '#' (white) and '.' (black).
Bitmap24 FromArt(const std::vector<std::string> &rows)
{
    Bitmap24 b(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
            const uint8_t v = rows[y][x] == '#' ? 255 : 0;
            b.Pixel(x, y)[0] = b.Pixel(x, y)[1] = b.Pixel(x, y)[2] = v;
        }
    }
    return b;
}

std::vector<std::string> ToArt(const Bitmap24 &b)
{
    std::vector<std::string> rows;
    for (int y = 0; y < b.Height(); ++y) {
        std::string row;
        for (int x = 0; x < b.Width(); ++x)
            row += b.Pixel(x, y)[0] > 127 ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

void CopyToField(const Bitmap24 &part, Bitmap24 &field, int x, int y)
{
    part.View().copyTo(field.View()(cv::Rect(x, y, part.Width(), part.Height())));
}

bool SamePixel(const Bitmap24 &a, int ax, int ay, const Bitmap24 &b, int bx, int by)
{
    return std::equal(a.Pixel(ax, ay), a.Pixel(ax, ay) + 3, b.Pixel(bx, by));
}

// The walk written out pixel by pixel: single-precision sine and cosine (times 1024), the offset
// from the centre started once in double and rounded to single, stepped by single-precision
// products; the centre added in double at the rounding to 1/1024 pixels, halves to even; bilinear
// inside, the nearest border pixel outside.
Bitmap24 ReferenceCut(const Bitmap24 &src, int w, double cx, double cy, double angle, double stepX,
                      double stepY, int h)
{
    const double t = angle * std::numbers::pi / 180;
    const float s = static_cast<float>(std::sin(t) * 1024), c = static_cast<float>(std::cos(t) * 1024);
    const double u0 = -w / 2.0, v0 = h / 2.0;
    float rowX = static_cast<float>(stepX * (u0 * c - v0 * s));
    float rowY = static_cast<float>(-stepY * (v0 * c + u0 * s));
    const float alongX = static_cast<float>(stepX * c), alongY = static_cast<float>(-stepY * s);
    const float downX = static_cast<float>(stepX * s), downY = static_cast<float>(stepY * c);
    Bitmap24 out(w, h);
    for (int j = 0; j < h; ++j) {
        float x = rowX, y = rowY;
        for (int i = 0; i < w; ++i) {
            const int X = static_cast<int>(std::nearbyint(1024.0 * cx + x));
            const int Y = static_cast<int>(std::nearbyint(1024.0 * cy + y));
            const int r = X >> 10, k = Y >> 10;
            uint8_t *o = out.Pixel(i, j);
            if (X >= 0 && Y >= 0 && r < src.Width() - 1 && k < src.Height() - 1) {
                const unsigned fx = X & 1023, fy = Y & 1023;
                for (int b = 0; b < 3; ++b) {
                    const unsigned top = src.Pixel(r, k)[b] * (1024 - fx) + src.Pixel(r + 1, k)[b] * fx;
                    const unsigned bottom =
                        src.Pixel(r, k + 1)[b] * (1024 - fx) + src.Pixel(r + 1, k + 1)[b] * fx;
                    o[b] = static_cast<uint8_t>(((top >> 10) * (1024 - fy) + (bottom >> 10) * fy) >> 10);
                }
            } else {
                const int row = Y < 0 ? 0 : std::min(k, src.Height() - 1);
                const int col = X < 0 ? 0 : std::min(r, src.Width() - 1);
                std::copy(src.Pixel(col, row), src.Pixel(col, row) + 3, o);
            }
            x += alongX;
            y += alongY;
        }
        rowX += downX;
        rowY += downY;
    }
    return out;
}

} // namespace

// Width and height grow by the margin on each side at the window's resolution; the sign of a
// margin does not matter.
TEST(WindowCuttingTest, ComponentWindowSizes)
{
    const Bitmap24 field = Pattern(400, 300);
    const struct
    {
        const char *name;
        double width, height, marginX, marginY, ppm;
        int w, h;
    } cases[] = {
        {"margins 1 and 1.5 mm at 40 px/mm", 100, 50, 1, 1.5, 40, 180, 170},
        {"negative margins", 100, 50, -1, -1.5, 40, 180, 170},
        {"one negative margin", 100, 50, -1, 1.5, 40, 180, 170},
        {"no margin", 100, 50, 0, 0, 40, 100, 50},
        {"half pixel rounds to even", 100.5, 51.5, 0, 0, 40, 100, 52},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap24 out;
        CutComponentWindow(field, out, 0, c.width, c.height, 200, 150, c.marginX, c.marginY, c.ppm, c.ppm,
                           c.ppm);
        EXPECT_EQ(out.Width(), c.w);
        EXPECT_EQ(out.Height(), c.h);
    }
}

// At angle 0 and steps 1 the window is the picture's block around the centre, pixel for pixel.
TEST(WindowCuttingTest, UnturnedCutIsBlockCopy)
{
    const Bitmap24 field = Pattern(64, 48);
    const struct
    {
        int w, h, cx, cy;
    } cases[] = {{10, 10, 20, 20}, {16, 6, 32, 24}, {2, 2, 1, 1}, {20, 30, 40, 15}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.cx << "," << c.cy);
        Bitmap24 out;
        CutRotatedWindow(field, out, c.w, c.cx, c.cy, 0, 1, 1, c.h);
        ASSERT_EQ(out.Width(), c.w);
        ASSERT_EQ(out.Height(), c.h);
        for (int j = 0; j < c.h; ++j) {
            for (int i = 0; i < c.w; ++i)
                ASSERT_TRUE(SamePixel(out, i, j, field, c.cx - c.w / 2 + i, c.cy - c.h / 2 + j))
                    << i << "," << j;
        }
    }
}

// A 10 x 10 window centred on the top-left pixel: its upper-left quarter repeats that pixel, its
// lower-right quarter is the picture's top-left 5 x 5 block.
TEST(WindowCuttingTest, WindowPastTheCornerRepeatsBorder)
{
    const Bitmap24 field = Pattern(30, 20);
    Bitmap24 out;
    CutRotatedWindow(field, out, 10, 0, 0, 0, 1, 1, 10);
    for (int j = 0; j < 5; ++j) {
        for (int i = 0; i < 5; ++i) {
            EXPECT_TRUE(SamePixel(out, i, j, field, 0, 0));
            EXPECT_TRUE(SamePixel(out, i + 5, j + 5, field, i, j));
        }
    }
    // Below and right of the picture the last row and column repeat, never black.
    CutRotatedWindow(field, out, 10, 29, 19, 0, 1, 1, 10);
    for (int j = 5; j < 10; ++j) {
        for (int i = 5; i < 10; ++i)
            EXPECT_TRUE(SamePixel(out, i, j, field, 29, 19));
    }
}

// The unturned cut takes a faster road but gives the pictures of the walk itself, also at
// fractional centres, odd sizes, other steps and past the borders; turned cuts follow the walk too.
TEST(WindowCuttingTest, CutsFollowTheWalk)
{
    const Bitmap24 field = Pattern(97, 71);
    const struct
    {
        int w, h;
        double cx, cy, angle, sx, sy;
    } cases[] = {
        {11, 7, 40.3, 30.7, 0, 1, 1},   {35, 33, 48, 35, 0, 1, 1},
        {20, 20, 48.5, 35.25, 0, 1, 1}, {40, 30, 10, 5, 0, 0.75, 1.25},
        {25, 25, 96, 70, 0, 1, 1},      {50, 40, -3.6, 80.2, 0, 1.5, 0.5},
        {35, 33, 48, 35, 7.3, 1, 1},    {30, 20, 50.2, 30.9, -12, 1.1, 0.9},
        {40, 40, 5, 5, 135, 1, 1},      {21, 13, 48, 35, 90, 1, 1},
        {21, 13, 48, 35, 270, 1, 1},    {64, 64, 48, 35, 33, 2, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.cx << "," << c.cy << " angle "
                                        << c.angle << " steps " << c.sx << "," << c.sy);
        Bitmap24 out;
        CutRotatedWindow(field, out, c.w, c.cx, c.cy, c.angle, c.sx, c.sy, c.h);
        EXPECT_EQ(out, ReferenceCut(field, c.w, c.cx, c.cy, c.angle, c.sx, c.sy, c.h));
    }
}

// A quarter turn of a drawn L shows it turned clockwise on the screen (the window is turned counter-
// clockwise on the board). The walk starts half a pixel off the block's corner, so the rows it reads
// are one lower than those of the unturned 6 x 6 block around the centre.
TEST(WindowCuttingTest, QuarterTurnOfAnL)
{
    const Bitmap24 field = FromArt({
        "............", //
        "............", //
        "............", //
        "............", //
        "....#.......", //
        "....#.......", //
        "....#.......", //
        "....#.......", //
        "....####....", //
        "............", //
        "............", //
        "............", //
    });
    Bitmap24 out;
    CutRotatedWindow(field, out, 6, 6, 6, 90, 1, 1, 6);
    const std::vector<std::string> expected = {
        "......", //
        ".#####", //
        ".#....", //
        ".#....", //
        ".#....", //
        "......", //
    };
    EXPECT_EQ(ToArt(out), expected);
    // Pixel for pixel: output (i, j) is source (3 + j, 9 - i).
    const Bitmap24 pattern = Pattern(12, 12);
    CutRotatedWindow(pattern, out, 6, 6, 6, 90, 1, 1, 6);
    for (int j = 0; j < 6; ++j) {
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(SamePixel(out, i, j, pattern, 3 + j, 9 - i)) << i << "," << j;
    }
}

// Steps scale the window: step 2 reads every second source pixel.
TEST(WindowCuttingTest, StepsScaleTheWindow)
{
    const Bitmap24 field = Pattern(80, 60);
    Bitmap24 out;
    // Window pixels at 20 px/mm out of a 40 px/mm picture: two source pixels per window pixel.
    CutComponentWindow(field, out, 0, 10, 8, 40, 30, 0, 0, 20, 40, 40);
    ASSERT_EQ(out.Width(), 10);
    ASSERT_EQ(out.Height(), 8);
    for (int j = 0; j < 8; ++j) {
        for (int i = 0; i < 10; ++i)
            EXPECT_TRUE(SamePixel(out, i, j, field, 40 - 10 + 2 * i, 30 - 8 + 2 * j));
    }
}

// Nothing is cut from an empty picture or into a window smaller than one pixel; the destination is
// left as it was.
TEST(WindowCuttingTest, NothingToCut)
{
    const Bitmap24 field = Pattern(20, 20);
    const Bitmap24 before = Pattern(3, 4);
    const struct
    {
        const char *name;
        std::function<void(Bitmap24 &)> cut;
    } cases[] = {
        {"empty source", [](Bitmap24 &d) { CutRotatedWindow(Bitmap24(), d, 5, 1, 1, 0, 1, 1, 5); }},
        {"zero width", [&](Bitmap24 &d) { CutRotatedWindow(field, d, 0, 10, 10, 0, 1, 1, 5); }},
        {"negative height", [&](Bitmap24 &d) { CutRotatedWindow(field, d, 5, 10, 10, 0, 1, 1, -2); }},
        {"size not a number",
         [&](Bitmap24 &d) { CutComponentWindow(field, d, 0, NAN, 5, 10, 10, 0, 0, 40, 40, 40); }},
        {"resample empty source", [](Bitmap24 &d) { ResampleBitmap(Bitmap24(), d); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap24 d = before;
        c.cut(d);
        EXPECT_EQ(d, before);
    }
}

// Centres and steps that are not numbers or far outside the picture repeat border pixels instead
// of reading outside it.
TEST(WindowCuttingTest, WildPositionsStayInsideThePicture)
{
    const Bitmap24 field = Pattern(20, 20);
    const struct
    {
        double cx, cy, angle, sx, sy;
    } cases[] = {{NAN, 5, 0, 1, 1},
                 {5, INFINITY, 10, 1, 1},
                 {1e30, -1e30, 0, 1, 1},
                 {10, 10, 45, 1e20, NAN},
                 {10, 10, NAN, 1, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.cx << "," << c.cy << " " << c.angle);
        Bitmap24 out;
        CutRotatedWindow(field, out, 8, c.cx, c.cy, c.angle, c.sx, c.sy, 8);
        EXPECT_EQ(out.Width(), 8);
        EXPECT_EQ(out.Height(), 8);
    }
}

// The same component cut at the same angle gives the same bytes wherever it lies in the field: the
// position far from the origin must not coarsen the walk's sums.
TEST(WindowCuttingTest, SameContentSameBytesAtAnyShift)
{
    std::mt19937 rng(44);
    const Bitmap24 part = RandomPicture(rng, 200, 160);
    const int shifts[] = {0, 100, 1000, 4000, 16000};
    const struct
    {
        double angle, step;
    } cuts[] = {{15, 1}, {33, 1}, {135, 1}, {15, 1.25}, {33, 0.8}, {135, 1.5}};
    for (const auto &c : cuts) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " step " << c.step);
        Bitmap24 first;
        for (int shift : shifts) {
            SCOPED_TRACE(shift);
            Bitmap24 field(shift + 300, 220);
            CopyToField(part, field, shift + 50, 30);
            Bitmap24 out, scalar;
            CutRotatedWindow(field, out, 40, shift + 150.25, 110.5, c.angle, c.step, c.step, 30);
            CutRotatedWindowScalar(field, scalar, 40, shift + 150.25, 110.5, c.angle, c.step, c.step, 30);
            EXPECT_EQ(out, scalar);
            if (shift == 0)
                first = out;
            else
                EXPECT_EQ(out, first);
        }
    }
}

// A 2 x 2 cut at 30 degrees around (5, 5) of a ramp (blue 20 x, green 20 y, red 100), by hand:
// s = 512, c = 886.81; pixel (0, 0) reads X = 5120 - 886.81 - 512 = 3721 (column 3 + 649/1024) and
// Y = 5120 - 886.81 + 512 = 4745 (row 4 + 649/1024): blue 60 + (20 x 649) >> 10 = 72, green
// 80 + 12 = 92. Pixel (1, 0): X = 4608, Y = 4233; (0, 1): X = 4233, Y = 5632; (1, 1) lands on (5, 5).
TEST(WindowCuttingTest, SmallTurnedCutByHand)
{
    Bitmap24 ramp(10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            uint8_t *p = ramp.Pixel(x, y);
            p[0] = static_cast<uint8_t>(20 * x);
            p[1] = static_cast<uint8_t>(20 * y);
            p[2] = 100;
        }
    Bitmap24 out;
    CutRotatedWindow(ramp, out, 2, 5, 5, 30, 1, 1, 2);
    ASSERT_EQ(out.Width(), 2);
    ASSERT_EQ(out.Height(), 2);
    const int expected[2][2][3] = {{{72, 92, 100}, {90, 82, 100}}, {{82, 110, 100}, {100, 100, 100}}};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
            for (int b = 0; b < 3; ++b)
                EXPECT_EQ(out.Pixel(i, j)[b], expected[j][i][b]) << i << "," << j << " byte " << b;
}

// The cut gives byte for byte what the pixel-by-pixel walk gives, over random pictures, angles,
// steps, centres (inside, on the border, outside) and sizes (rows in and beyond whole groups).
TEST(WindowCuttingTest, CutMatchesScalarWalk)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> angle(-360, 360), step(0.3, 2.5), unit(0, 1);
    std::uniform_int_distribution<int> side(1, 90);
    for (int n = 0; n < 300; ++n) {
        const int sw = n < 20 ? 1 + n % 4 : side(rng), sh = n < 20 ? 1 + n / 5 : side(rng);
        const Bitmap24 field = RandomPicture(rng, sw, sh);
        const int w = side(rng) / 2 + 1, h = side(rng) / 2 + 1;
        const double cx = (unit(rng) * 1.4 - 0.2) * sw, cy = (unit(rng) * 1.4 - 0.2) * sh;
        const double a = n % 10 == 0 ? 90.0 * (n / 10 % 4) : angle(rng);
        const double sx = step(rng), sy = n % 3 ? sx : step(rng);
        SCOPED_TRACE(testing::Message() << "field " << sw << "x" << sh << " cut " << w << "x" << h << " at "
                                        << cx << "," << cy << " angle " << a << " steps " << sx << "," << sy);
        Bitmap24 out, scalar;
        CutRotatedWindow(field, out, w, cx, cy, a, sx, sy, h);
        CutRotatedWindowScalar(field, scalar, w, cx, cy, a, sx, sy, h);
        ASSERT_EQ(out, scalar);
    }
}

// Cutting a picture into itself gives the same window as cutting from a copy.
TEST(WindowCuttingTest, CutIntoTheSourceItself)
{
    Bitmap24 field = Pattern(40, 30);
    const Bitmap24 copy = field;
    Bitmap24 expected;
    CutRotatedWindow(copy, expected, 12, 20, 15, 17, 1, 1, 9);
    CutRotatedWindow(field, field, 12, 20, 15, 17, 1, 1, 9);
    EXPECT_EQ(field, expected);
}

// Resampling onto the source's own size copies it exactly.
TEST(WindowCuttingTest, ResampleSameSizeIsCopy)
{
    for (const auto &size : {std::pair{1, 1}, {2, 2}, {17, 9}, {64, 48}}) {
        SCOPED_TRACE(testing::Message() << size.first << "x" << size.second);
        const Bitmap24 source = Pattern(size.first, size.second);
        Bitmap24 out(size.first, size.second);
        ResampleBitmap(source, out);
        EXPECT_EQ(out, source);
    }
}

// 2 x 2 onto 4 x 4: column 1 samples x = 0.5 (the blend), column 2 x = 1, the last column, copied;
// column 3 stays on the last column. At and past the last row or column nothing is blended.
TEST(WindowCuttingTest, ResampleTwoByTwoOntoFourByFour)
{
    Bitmap24 source(2, 2);
    for (int y = 0; y < 2; ++y) {
        source.Pixel(0, y)[0] = 0;
        source.Pixel(1, y)[0] = 200;
        source.Pixel(0, y)[1] = source.Pixel(1, y)[1] = static_cast<uint8_t>(y * 100);
    }
    Bitmap24 out(4, 4);
    ResampleBitmap(source, out);
    const int blue[4][4] = {{0, 100, 200, 200}, {0, 100, 200, 200}, {0, 0, 200, 200}, {0, 0, 200, 200}};
    const int green[4][4] = {{0, 0, 0, 0}, {50, 50, 0, 0}, {100, 100, 100, 100}, {100, 100, 100, 100}};
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << i << "," << j);
            EXPECT_EQ(out.Pixel(i, j)[0], blue[j][i]);
            EXPECT_EQ(out.Pixel(i, j)[1], green[j][i]);
        }
    }
}

// Shrinking keeps the destination's size and reads every second pixel at half size.
TEST(WindowCuttingTest, ResampleHalfSize)
{
    const Bitmap24 source = Pattern(20, 10);
    Bitmap24 out(10, 5);
    ResampleBitmap(source, out);
    ASSERT_EQ(out.Width(), 10);
    ASSERT_EQ(out.Height(), 5);
    for (int j = 0; j < 5; ++j) {
        for (int i = 0; i < 10; ++i)
            EXPECT_TRUE(SamePixel(out, i, j, source, 2 * i, 2 * j));
    }
}

// The smoothed cut recolours by the colour mode, then smooths 1-2-1 with a truncating shift.
TEST(WindowCuttingTest, SmoothedCutRecoloursAndSmooths)
{
    Bitmap24 field(40, 40);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            uint8_t *p = field.Pixel(x, y);
            p[0] = 10;
            p[1] = 20;
            p[2] = x < 20 ? 0 : 160;
        }
    }
    const struct
    {
        const char *name;
        int mode, subMode;
        uint8_t leftOfEdge[3], rightOfEdge[3], farLeft[3];
    } cases[] = {
        {"unchanged colours", 0, 0, {10, 20, 40}, {10, 20, 120}, {10, 20, 0}},
        {"red only", 3, 0, {0, 0, 40}, {0, 0, 120}, {0, 0, 0}},
        {"red in all bytes", 3, 1, {40, 40, 40}, {120, 120, 120}, {0, 0, 0}},
        {"blue in all bytes", 1, 2, {10, 10, 10}, {10, 10, 10}, {10, 10, 10}},
        {"mean of green and red", 6, 1, {30, 30, 30}, {70, 70, 70}, {10, 10, 10}},
        {"mode out of range counts as grey", 9, 0, {10, 20, 40}, {10, 20, 120}, {10, 20, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap24 out;
        // A 10 x 10 window centred on (20, 20): window column 4 is field column 19, column 5 is 20.
        CutComponentWindowSmoothed(field, out, c.mode, 0, 10, 10, 20, 20, 0, 0, 40, 40, 40, c.subMode);
        ASSERT_EQ(out.Width(), 10);
        ASSERT_EQ(out.Height(), 10);
        for (int b = 0; b < 3; ++b) {
            EXPECT_EQ(out.Pixel(4, 5)[b], c.leftOfEdge[b]) << b;
            EXPECT_EQ(out.Pixel(5, 5)[b], c.rightOfEdge[b]) << b;
            EXPECT_EQ(out.Pixel(0, 0)[b], c.farLeft[b]) << b;
        }
    }
}
