#include "vision/PictureCodecs.h"

#include <gtest/gtest.h>

#include <QtEndian>

namespace {

Bitmap24 Pattern(int w, int h)
{
    Bitmap24 bm(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t *p = bm.Pixel(x, y);
            p[0] = static_cast<uint8_t>(x * 7 + y);
            p[1] = static_cast<uint8_t>(x + y * 13);
            p[2] = static_cast<uint8_t>((x ^ y) * 3);
        }
    return bm;
}

// A smooth picture, so that JPEG's loss stays small and measurable.
Bitmap24 Smooth(int w, int h)
{
    Bitmap24 bm(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t *p = bm.Pixel(x, y);
            p[0] = static_cast<uint8_t>(60 + (x % 64));
            p[1] = static_cast<uint8_t>(100 + (y % 32));
            p[2] = 150;
        }
    return bm;
}

double MaxMeanError(const Bitmap24 &a, const Bitmap24 &b)
{
    cv::Mat diff;
    cv::absdiff(a.View(), b.View(), diff);
    const cv::Scalar m = cv::mean(diff);
    return std::max({m[0], m[1], m[2]});
}

} // namespace

// BMP keeps every pixel, including sizes whose rows need 0..3 padding bytes and very wide rows.
TEST(PictureCodecsTest, BmpRoundTrip)
{
    const struct
    {
        int w, h;
    } cases[] = {{1, 1}, {2, 3}, {3, 2}, {4, 4}, {5, 7}, {4097, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const Bitmap24 original = Pattern(c.w, c.h);
        const QByteArray bytes = EncodeBmp(original);
        const int stride = (3 * c.w + 3) / 4 * 4;
        ASSERT_EQ(bytes.size(), 54 + stride * c.h);
        Bitmap24 back;
        ASSERT_TRUE(DecodeBmp(bytes, back));
        EXPECT_EQ(back, original);
    }
}

// The stream holds the bottom row first, each row padded with zeros to a multiple of 4 bytes.
TEST(PictureCodecsTest, BmpLayoutIsBottomUpAndPadded)
{
    Bitmap24 bm(1, 2);
    bm.Pixel(0, 0)[0] = 11; // top row
    bm.Pixel(0, 1)[2] = 22; // bottom row
    const QByteArray bytes = EncodeBmp(bm);
    ASSERT_EQ(bytes.size(), 54 + 2 * 4);
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    EXPECT_EQ(qFromLittleEndian<quint16>(p + 28), 24);
    EXPECT_EQ(qFromLittleEndian<qint32>(p + 22), 2);
    const QByteArray expected("\x00\x00\x16\x00\x0b\x00\x00\x00", 8);
    EXPECT_EQ(bytes.mid(54), expected);
}

// A top-down BMP (negative height) reads with its first stored row on top.
TEST(PictureCodecsTest, BmpTopDownIsRead)
{
    const Bitmap24 original = Pattern(3, 4);
    QByteArray bytes = EncodeBmp(original);
    auto *p = reinterpret_cast<uchar *>(bytes.data());
    qToLittleEndian<qint32>(-4, p + 22);
    Bitmap24 back;
    ASSERT_TRUE(DecodeBmp(bytes, back));
    Bitmap24 flipped(3, 4);
    cv::flip(original.View(), flipped.View(), 0);
    EXPECT_EQ(back, flipped);
}

// Damaged or foreign BMP streams are refused and the picture keeps its old content.
TEST(PictureCodecsTest, BmpDamageIsRefused)
{
    const QByteArray good = EncodeBmp(Pattern(5, 3));
    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    auto patched = [&](int offset, qint32 value) {
        QByteArray b = good;
        qToLittleEndian<qint32>(value, reinterpret_cast<uchar *>(b.data()) + offset);
        return b;
    };
    auto patched16 = [&](int offset, quint16 value) {
        QByteArray b = good;
        qToLittleEndian<quint16>(value, reinterpret_cast<uchar *>(b.data()) + offset);
        return b;
    };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"header only", good.left(54)},
        {"one byte short", good.left(good.size() - 1)},
        {"no magic", QByteArray("XX") + good.mid(2)},
        {"8 bits", patched16(28, 8)},
        {"32 bits", patched16(28, 32)},
        {"compressed", patched(30, 1)},
        {"zero width", patched(18, 0)},
        {"negative width", patched(18, -5)},
        {"zero height", patched(22, 0)},
        {"huge height", patched(22, 0x7fffffff)},
        {"huge width", patched(18, 0x7fffffff)},
        {"widest width, padded row past an int", patched(18, 715827882)},
        {"widest width, header only", patched(18, 715827882).left(54)},
        {"offset past end", patched(10, 100000)},
        {"offset inside header", patched(10, 20)},
        {"info header too short", patched(14, 12)},
        {"info header past end", patched(14, 0x7ffffff0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap24 bm = Pattern(2, 2);
        EXPECT_FALSE(DecodeBmp(c.bytes, bm));
        EXPECT_EQ(bm, Pattern(2, 2));
    }
}

// JPEG keeps size and, at high quality, the colours within a small error; wide and tiny pictures too.
TEST(PictureCodecsTest, JpegRoundTrip)
{
    const struct
    {
        int w, h, quality;
        double maxError;
    } cases[] = {
        {1, 1, 95, 3.0}, {16, 16, 95, 3.0}, {17, 9, 90, 4.0}, {4097, 3, 95, 3.0}, {64, 48, 50, 8.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " q" << c.quality);
        const Bitmap24 original = Smooth(c.w, c.h);
        const QByteArray bytes = EncodeJpeg(original, c.quality);
        ASSERT_GT(bytes.size(), 10);
        EXPECT_EQ(static_cast<uchar>(bytes[0]), 0xFF);
        EXPECT_EQ(static_cast<uchar>(bytes[1]), 0xD8);
        Bitmap24 back;
        ASSERT_TRUE(DecodeJpeg(bytes, back));
        ASSERT_EQ(back.Width(), c.w);
        ASSERT_EQ(back.Height(), c.h);
        EXPECT_LE(MaxMeanError(original, back), c.maxError);
    }
}

// Higher quality gives a larger stream; quality outside 1..100 is clamped, not refused.
TEST(PictureCodecsTest, JpegQualityMatters)
{
    const Bitmap24 picture = Pattern(64, 64);
    EXPECT_LT(EncodeJpeg(picture, 20).size(), EncodeJpeg(picture, 95).size());
    EXPECT_EQ(EncodeJpeg(picture, 0), EncodeJpeg(picture, 1));
    EXPECT_EQ(EncodeJpeg(picture, 250), EncodeJpeg(picture, 100));
    EXPECT_TRUE(EncodeJpeg(Bitmap24(), 90).isEmpty());
}

// A damaged JPEG is refused and the picture keeps its old content.
TEST(PictureCodecsTest, JpegDamageIsRefused)
{
    const QByteArray good = EncodeJpeg(Smooth(40, 40), 90);
    QByteArray flipped = good;
    for (int i = 0; i < 6; ++i)
        flipped[2 + i] = 0;
    const struct
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},        {"not a jpeg", QByteArray("hello world, no picture here")},
        {"header only", good.left(20)}, {"truncated", good.left(good.size() / 2)},
        {"broken segment", flipped},    {"a BMP", EncodeBmp(Smooth(4, 4))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap24 bm = Pattern(3, 3);
        EXPECT_FALSE(DecodeJpeg(c.bytes, bm));
        EXPECT_EQ(bm, Pattern(3, 3));
    }
}

// QImage conversion keeps every pixel both ways; the moving form shares the pixels, the copying
// form leaves the image unchanged when the bitmap changes later.
TEST(PictureCodecsTest, QImageRoundTrip)
{
    const Bitmap24 original = Pattern(7, 5);
    const QImage copied = ToQImage(original);
    ASSERT_EQ(copied.format(), QImage::Format_BGR888);
    EXPECT_EQ(copied.pixelColor(3, 2),
              QColor(original.Pixel(3, 2)[2], original.Pixel(3, 2)[1], original.Pixel(3, 2)[0]));
    EXPECT_EQ(FromQImage(copied), original);

    Bitmap24 moving = original;
    const uint8_t *pixels = moving.Row(0);
    const QImage moved = ToQImage(std::move(moving));
    EXPECT_EQ(moved.constBits(), pixels);
    EXPECT_EQ(FromQImage(moved), original);

    QImage rgb32(2, 1, QImage::Format_RGB32);
    rgb32.setPixel(0, 0, qRgb(10, 20, 30));
    rgb32.setPixel(1, 0, qRgb(200, 100, 0));
    const Bitmap24 fromRgb = FromQImage(rgb32);
    ASSERT_EQ(fromRgb.Width(), 2);
    EXPECT_EQ(fromRgb.Pixel(0, 0)[0], 30);
    EXPECT_EQ(fromRgb.Pixel(0, 0)[2], 10);
    EXPECT_EQ(fromRgb.Pixel(1, 0)[2], 200);
    EXPECT_TRUE(FromQImage(QImage()).IsEmpty());
    EXPECT_TRUE(ToQImage(Bitmap24()).isNull());
}
