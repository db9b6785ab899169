#include "vision/BitmapPrimitives.h"

#include "tests/support/RandomPicture.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace {

using Px = std::array<int, 3>;

Bitmap24 Pattern(int w, int h)
{
    Bitmap24 bm(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t *p = bm.Pixel(x, y);
            p[0] = static_cast<uint8_t>(x * 17 + y * 3 + 1);
            p[1] = static_cast<uint8_t>(y * 29 + x + 2);
            p[2] = static_cast<uint8_t>((x * 7) ^ (y * 11));
        }
    return bm;
}

Px At(const Bitmap24 &bm, int x, int y)
{
    const uint8_t *p = bm.Pixel(x, y);
    return {p[0], p[1], p[2]};
}

bool IsBlack(const Bitmap24 &bm, int x, int y)
{
    return At(bm, x, y) == Px{0, 0, 0};
}

} // namespace

// The stride of a bitmap's own stream is 3 x width rounded up to 4 bytes, stepping down (negative);
// the padding per row is width mod 4 bytes.
TEST(BitmapPrimitivesTest, RowStride)
{
    const struct
    {
        int width, stride, padding;
    } cases[] = {
        {1, -4, 1}, {2, -8, 2}, {3, -12, 3}, {4, -12, 0}, {5, -16, 1}, {8, -24, 0}, {4097, -12292, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(RowStride24(c.width), c.stride);
        EXPECT_EQ(-RowStride24(c.width) - 3 * c.width, c.padding);
    }
}

// The row table gives row y at entry y, 3 x width bytes long; writes through it reach the picture.
TEST(BitmapPrimitivesTest, RowTableAddressesRows)
{
    Bitmap24 bm = Pattern(5, 4);
    RowTable rows = RowTableOf(bm);
    ASSERT_EQ(rows.size(), 4u);
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(rows[y].data(), bm.Row(y));
        EXPECT_EQ(rows[y].size(), 15u);
    }
    rows[3][14] = 99;
    EXPECT_EQ(bm.Pixel(4, 3)[2], 99);
    Bitmap24 empty;
    EXPECT_TRUE(RowTableOf(empty).empty());
}

// A table of the wrong length writes no entry and reports false instead of showing any message
// (it runs on vision threads); debug builds stop at the assertion.
TEST(BitmapPrimitivesTest, RowTableOfWrongLengthWritesNothing)
{
    Bitmap24 bm = Pattern(3, 4);
    const struct
    {
        size_t length;
    } cases[] = {{3}, {5}, {0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        RowTable rows(c.length);
#ifdef NDEBUG
        EXPECT_FALSE(BuildRowTable(bm, rows));
        for (const auto &r : rows)
            EXPECT_EQ(r.data(), nullptr);
#else
        EXPECT_DEATH(BuildRowTable(bm, rows), "row table");
#endif
    }
}

// CopyBitmap24 gives an independent copy of the same size and pixels, empty for empty.
TEST(BitmapPrimitivesTest, CopyBitmap)
{
    const Bitmap24 source = Pattern(6, 3);
    Bitmap24 destination = Pattern(2, 9);
    CopyBitmap24(source, destination);
    EXPECT_EQ(destination, source);
    destination.Pixel(0, 0)[0] = 0;
    EXPECT_EQ(At(source, 0, 0)[0], 1);
    CopyBitmap24(Bitmap24(), destination);
    EXPECT_TRUE(destination.IsEmpty());
}

// Pasting clips to the destination: each destination pixel inside the placed source takes the
// source pixel under it, every other pixel keeps its value.
TEST(BitmapPrimitivesTest, PasteClipping)
{
    const Bitmap24 source = Pattern(10, 4); // w = 10, h = 4
    const int W = 8, H = 6;
    const struct
    {
        int x, y, copiedColumns, copiedRows;
    } cases[] = {
        {-3, 0, 7, 4}, {-10, 0, 0, 0},   {-9, 0, 1, 4}, {W - 1, 0, 1, 4}, {W, 0, 0, 0},   {0, -3, 8, 1},
        {0, -4, 0, 0}, {0, H - 1, 8, 1}, {0, H, 0, 0},  {2, 3, 6, 3},     {-3, -2, 7, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "x=" << c.x << " y=" << c.y);
        Bitmap24 destination(W, H);
        destination.View().setTo(cv::Scalar(5, 6, 7));
        CopyPicture24(source, destination, c.x, c.y);
        int copied = 0;
        for (int Y = 0; Y < H; ++Y)
            for (int X = 0; X < W; ++X) {
                const int u = X - c.x, v = Y - c.y;
                if (u >= 0 && u < 10 && v >= 0 && v < 4) {
                    EXPECT_EQ(At(destination, X, Y), At(source, u, v));
                    ++copied;
                } else {
                    EXPECT_EQ(At(destination, X, Y), (Px{5, 6, 7}));
                }
            }
        EXPECT_EQ(copied, c.copiedColumns * c.copiedRows);
    }
}

// With x = -3 the source columns 3..9 land in destination columns 0..6.
TEST(BitmapPrimitivesTest, PasteAtMinusThree)
{
    const Bitmap24 source = Pattern(10, 1);
    Bitmap24 destination(12, 1);
    CopyPicture24(source, destination, -3, 0);
    for (int x = 0; x <= 6; ++x)
        EXPECT_EQ(At(destination, x, 0), At(source, x + 3, 0)) << x;
    for (int x = 7; x < 12; ++x)
        EXPECT_TRUE(IsBlack(destination, x, 0)) << x;
}

// Resizing keeps the overlap at the top left, black beyond, and never touches the picture passed in.
TEST(BitmapPrimitivesTest, ResizedKeepingOverlapWorksOnACopy)
{
    const Bitmap24 original = Pattern(5, 4);
    const Bitmap24 before = original;
    const Bitmap24 larger = ResizedKeepingOverlap(original, 7, 6);
    const Bitmap24 smaller = ResizedKeepingOverlap(original, 3, 2);
    EXPECT_EQ(original, before);
    ASSERT_EQ(larger.Width(), 7);
    ASSERT_EQ(larger.Height(), 6);
    EXPECT_EQ(At(larger, 4, 3), At(original, 4, 3));
    EXPECT_TRUE(IsBlack(larger, 5, 0));
    EXPECT_TRUE(IsBlack(larger, 0, 4));
    ASSERT_EQ(smaller.Width(), 3);
    EXPECT_EQ(At(smaller, 2, 1), At(original, 2, 1));
    EXPECT_TRUE(ResizedKeepingOverlap(original, 0, 3).IsEmpty());
}

// Quarter and half turns follow their pixel rules exactly, for odd and even sizes.
TEST(BitmapPrimitivesTest, ExactTurns)
{
    const struct
    {
        int w, h;
    } sizes[] = {{1, 1}, {4, 3}, {5, 2}, {2, 7}};
    for (const auto &s : sizes) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        const Bitmap24 source = Pattern(s.w, s.h);
        Bitmap24 ccw = source, cw = source, half = source;
        RotateBy90(ccw, 90);
        RotateBy90(cw, 270);
        Rotate180(half);
        ASSERT_EQ(ccw.Width(), s.h);
        ASSERT_EQ(ccw.Height(), s.w);
        ASSERT_EQ(cw.Width(), s.h);
        ASSERT_EQ(half.Width(), s.w);
        for (int n = 0; n < s.w; ++n)
            for (int i = 0; i < s.h; ++i) {
                EXPECT_EQ(At(ccw, i, n), At(source, s.w - 1 - n, i));
                EXPECT_EQ(At(cw, i, n), At(source, n, s.h - 1 - i));
            }
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x)
                EXPECT_EQ(At(half, x, y), At(source, s.w - 1 - x, s.h - 1 - y));
    }
    Bitmap24 other = Pattern(4, 3), cw = other;
    RotateBy90(other, 45); // any code but 90 turns clockwise
    RotateBy90(cw, 270);
    EXPECT_EQ(other, cw);
}

// Angles are reduced to [0, 360): multiples of 90 are the exact turns, 0 resamples to an identical
// picture.
TEST(BitmapPrimitivesTest, RotateAngleReduction)
{
    const Bitmap24 source = Pattern(7, 4);
    Bitmap24 ccw = source, cw = source, half = source;
    RotateBy90(ccw, 90);
    RotateBy90(cw, 270);
    Rotate180(half);
    const struct
    {
        double angle;
        const Bitmap24 *expected;
    } cases[] = {
        {90, &ccw},   {450, &ccw},   {-270, &ccw}, {270, &cw},   {-90, &cw},     {630, &cw},
        {180, &half}, {-180, &half}, {540, &half}, {0, &source}, {360, &source}, {-720, &source},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.angle);
        Bitmap24 bm = source;
        RotateBitmap(bm, c.angle);
        EXPECT_EQ(bm, *c.expected);
    }
}

// Resampling by 0 degrees is the identity for odd and even sizes, including one-pixel pictures.
TEST(BitmapPrimitivesTest, RotateByZeroIsIdentity)
{
    const struct
    {
        int w, h;
    } sizes[] = {{1, 1}, {1, 5}, {5, 1}, {2, 2}, {7, 3}, {64, 33}};
    for (const auto &s : sizes) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        Bitmap24 bm = Pattern(s.w, s.h);
        RotateBitmap(bm, 0);
        EXPECT_EQ(bm, Pattern(s.w, s.h));
    }
}

// 45 degrees of a 100 x 50 picture gives its 106 x 106 bounding box, black in the corners; a
// uniform picture keeps its value inside.
TEST(BitmapPrimitivesTest, RotateBy45)
{
    Bitmap24 bm(100, 50);
    bm.View().setTo(cv::Scalar(40, 120, 200));
    RotateBitmap(bm, 45);
    ASSERT_EQ(bm.Width(), 106);
    ASSERT_EQ(bm.Height(), 106);
    const struct
    {
        int x, y;
    } corners[] = {{0, 0}, {105, 0}, {0, 105}, {105, 105}, {10, 10}, {95, 95}};
    for (const auto &c : corners)
        EXPECT_TRUE(IsBlack(bm, c.x, c.y)) << c.x << "," << c.y;
    EXPECT_EQ(At(bm, 53, 53), (Px{40, 120, 200}));
    EXPECT_EQ(At(bm, 40, 60), (Px{40, 120, 200}));
}

// A 4 x 3 picture turned by 30 degrees: every pixel of the 5 x 5 result, checked by hand against
// the fixed-point walk (centre pixel: X = 1861, Y = 837, blue 119, green 101).
TEST(BitmapPrimitivesTest, RotateBy30HandChecked)
{
    Bitmap24 bm(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t *p = bm.Pixel(x, y);
            p[0] = static_cast<uint8_t>(x * 60 + 10);
            p[1] = static_cast<uint8_t>(y * 100 + 20);
            p[2] = static_cast<uint8_t>((x + y) * 30);
        }
    RotateBitmap(bm, 30);
    ASSERT_EQ(bm.Width(), 5);
    ASSERT_EQ(bm.Height(), 5);
    const Px expected[5][5] = {
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {190, 20, 90}, {0, 0, 0}},
        {{0, 0, 0}, {67, 51, 37}, {119, 101, 78}, {170, 151, 119}, {190, 120, 120}},
        {{0, 0, 0}, {37, 138, 48}, {89, 188, 89}, {130, 220, 120}, {190, 220, 150}},
        {{0, 0, 0}, {0, 0, 0}, {10, 220, 60}, {0, 0, 0}, {0, 0, 0}},
    };
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(At(bm, x, y), expected[y][x]) << x << "," << y;
}

// The rotation gives byte for byte what the pixel-by-pixel walk gives, over random pictures and
// angles, from one-pixel pictures to sizes beyond whole groups of rows.
TEST(BitmapPrimitivesTest, RotateMatchesScalarWalk)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> angle(-720, 720);
    std::uniform_int_distribution<int> side(1, 70);
    for (int n = 0; n < 200; ++n) {
        const int w = n < 16 ? 1 + n % 4 : side(rng), h = n < 16 ? 1 + n / 4 : side(rng);
        Bitmap24 bm = RandomPicture(rng, w, h);
        const double a = n % 7 == 0 ? 45.0 * (n / 7 % 8) + 0.0 : angle(rng);
        SCOPED_TRACE(testing::Message() << w << "x" << h << " by " << a);
        Bitmap24 scalar = bm;
        RotateBitmap(bm, a);
        RotateBitmapScalar(scalar, a);
        ASSERT_EQ(bm, scalar);
    }
}

// An empty bitmap stays empty under every rotation; a non-finite angle changes nothing.
TEST(BitmapPrimitivesTest, RotateEdgeInputs)
{
    for (double angle : {0.0, 30.0, 90.0, 180.0}) {
        Bitmap24 empty;
        RotateBitmap(empty, angle);
        EXPECT_TRUE(empty.IsEmpty());
    }
    Bitmap24 bm = Pattern(3, 3);
    RotateBitmap(bm, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(bm, Pattern(3, 3));
}

// Stretching keeps the destination's size, averages on the way down and blackens for an empty source.
TEST(BitmapPrimitivesTest, Stretch)
{
    Bitmap24 source(4, 2);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            source.Pixel(x, y)[1] = x < 2 ? 100 : 200;
    Bitmap24 destination = Pattern(2, 1);
    StretchBitmap(source, destination);
    ASSERT_EQ(destination.Width(), 2);
    ASSERT_EQ(destination.Height(), 1);
    EXPECT_EQ(At(destination, 0, 0), (Px{0, 100, 0}));
    EXPECT_EQ(At(destination, 1, 0), (Px{0, 200, 0}));

    Bitmap24 up(8, 4);
    StretchBitmap(source, up);
    EXPECT_EQ(At(up, 0, 0), (Px{0, 100, 0}));
    EXPECT_EQ(At(up, 7, 3), (Px{0, 200, 0}));

    Bitmap24 blackened = Pattern(3, 3);
    StretchBitmap(Bitmap24(), blackened);
    EXPECT_EQ(blackened, Bitmap24(3, 3));
}

// Inversion touches exactly the clipped inclusive rectangle, and twice restores the picture.
TEST(BitmapPrimitivesTest, InvertRect)
{
    const Bitmap24 source = Pattern(6, 5);
    const struct
    {
        int left, top, right, bottom;
        bool changes;
    } cases[] = {
        {0, 0, 5, 4, true},    {1, 1, 3, 2, true},  {-4, -4, 2, 1, true},
        {4, 3, 99, 99, true},  {2, 2, 2, 2, true},  {0, 3, 5, 2, false},
        {0, -3, 5, -1, false}, {3, 0, 2, 4, false}, {6, 0, 9, 4, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << "," << c.right << "," << c.bottom);
        Bitmap24 bm = source;
        InvertRect(bm, c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(bm != source, c.changes);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool inside = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
                const Px s = At(source, x, y);
                const Px expected = inside ? Px{255 - s[0], 255 - s[1], 255 - s[2]} : s;
                EXPECT_EQ(At(bm, x, y), expected);
            }
        InvertRect(bm, c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(bm, source);
    }
}

// ClearRect paints width + 1 by height + 1 pixels from (x, y), clipped to the picture.
TEST(BitmapPrimitivesTest, ClearRect)
{
    const struct
    {
        int x, y, w, h, left, top, right, bottom;
    } cases[] = {
        {0, 0, 3, 3, 0, 0, 3, 3},   {2, 1, 0, 0, 2, 1, 2, 1},  {-2, -2, 3, 3, 0, 0, 1, 1},
        {5, 4, 10, 10, 5, 4, 7, 5}, {8, 0, 2, 2, 1, 1, 0, 0},  {0, 6, 2, 2, 1, 1, 0, 0},
        {7, 5, 5, 5, 7, 5, 7, 5},   {-9, 0, 3, 3, 1, 1, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.w << "," << c.h);
        Bitmap24 bm(8, 6);
        bm.View().setTo(cv::Scalar(9, 9, 9));
        ClearRect(c.x, c.y, c.w, c.h, bm);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool inside = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
                EXPECT_EQ(IsBlack(bm, x, y), inside) << x << "," << y;
            }
    }
}
