#include "foundation/store/dsStdBitmap.h"
#include "vision/PictureCodecs.h"

#include <gtest/gtest.h>

namespace {
Bitmap24 Gradient(int width, int height)
{
    Bitmap24 picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t *p = picture.Pixel(x, y);
            p[0] = static_cast<uint8_t>(x * 9 + y);
            p[1] = static_cast<uint8_t>(y * 17);
            p[2] = static_cast<uint8_t>(x * y);
        }
    return picture;
}
} // namespace

// A blob of 10 bytes or less holds no picture; from 11 bytes on the data counts as stored.
TEST(StdBitmap, TenBytesAreNoPicture)
{
    const struct
    {
        int size;
        bool holds;
    } cases[] = {{0, false}, {10, false}, {11, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        TdsStdBitmap page;
        ASSERT_TRUE(page.CreateTable());
        page.Append();
        ASSERT_TRUE(page.SetImgJpeg(1, QByteArray(c.size, 'z')));
        page.Post();
        QByteArray jpeg("untouched");
        EXPECT_EQ(page.GetImgJpeg(jpeg), c.holds);
        EXPECT_EQ(jpeg, c.holds ? QByteArray(c.size, 'z') : QByteArray("untouched"));
        Bitmap24 picture(3, 3);
        EXPECT_FALSE(page.GetImg(picture)); // not a sound picture either way
        EXPECT_TRUE(picture.IsEmpty());
    }
}

// Rows keep the id, kind and both pictures; a packed row keeps every byte, a JPEG row the look.
TEST(StdBitmap, RowsKeepTheirPictures)
{
    TdsStdBitmap page;
    ASSERT_TRUE(page.CreateTable());
    const Bitmap24 packed = Gradient(32, 5);
    page.Append();
    ASSERT_TRUE(page.SetPackedRow(7, packed, QStringLiteral("BODY")));
    page.Post();
    page.Append();
    ASSERT_TRUE(page.SetRow(8, Gradient(16, 16), QStringLiteral("SOLDER")));
    ASSERT_TRUE(page.SetEzImg(Gradient(4, 4)));
    page.Post();

    page.First();
    int id = 0;
    QString kind;
    ASSERT_TRUE(page.GetImgIdKind(id, kind));
    EXPECT_EQ(id, 7);
    EXPECT_EQ(kind, QStringLiteral("BODY"));
    Bitmap24 picture;
    ASSERT_TRUE(page.GetImg(picture));
    EXPECT_EQ(picture, packed);
    EXPECT_FALSE(page.GetEzImg(picture));
    EXPECT_TRUE(picture.IsEmpty());

    page.Next();
    ASSERT_TRUE(page.GetImg(picture));
    EXPECT_EQ(picture.Width(), 16);
    ASSERT_TRUE(page.GetEzImg(picture));
    EXPECT_EQ(picture.Width(), 4);
}

// Stored pictures of either form decode; other bytes give an empty picture and false.
TEST(StdBitmap, DecodeStoredPictureReadsBothForms)
{
    const Bitmap24 picture = Gradient(10, 7);
    Bitmap24 out;
    ASSERT_TRUE(DecodeStoredPicture(EncodeBmp(picture), out));
    EXPECT_EQ(out, picture);
    ASSERT_TRUE(DecodeStoredPicture(EncodeJpeg(picture, 90), out));
    EXPECT_EQ(out.Width(), 10);
    QByteArray truncated = EncodeBmp(picture);
    truncated.chop(20);
    out = picture;
    EXPECT_FALSE(DecodeStoredPicture(truncated, out));
    EXPECT_TRUE(out.IsEmpty());
    out = picture;
    EXPECT_FALSE(DecodeStoredPicture(QByteArray("BMxxxxxxxxxxxxxxxxxxxx"), out));
    EXPECT_TRUE(out.IsEmpty());
}
