/*
 * Checks the table of result windows and the table of field pictures by writing a row, posting it
 * and reading it back. Numbers and texts must return as written, up to the four decimals that XA
 * and XB keep, while pictures pass through a JPEG encoder and are compared by size or by their
 * encoded bytes. Some tests go past the accessors and use fields by name, which ties a getter or
 * setter to the field it really uses. One test loads a layout with a field left out, built from
 * the definitions in the shared data module.
 */
#include "foundation/store/dsFrameNG.h"
#include "foundation/store/DM.h"
#include "foundation/store/dsJtImg.h"
#include "vision/PictureCodecs.h"

#include <gtest/gtest.h>

namespace {
// Fills only the middle channel with a slope that the seed shifts, so different seeds give
// different pictures. The cast keeps the low 8 bits: for 48 x 36 and seed 7 the last pixel is 47 *
// 5 + 35 * 3 + 7 = 347, stored as 91.
Bitmap24 Pattern(int width, int height, int seed)
{
    Bitmap24 picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.Pixel(x, y)[1] = uint8_t(x * 5 + y * 3 + seed);
    return picture;
}
} // namespace

// XA and XB are exact decimals: values with up to four digits after the point come back exactly,
// further digits are rounded away, and the stored value is the exact decimal.
TEST(FrameNG, BcdRoundTrip)
{
    // The scaled column is the value times 10000 as an integer: 12.3456 is 123456, and 2.71828
    // rounds to 27183 and reads back as 2.7183. The case 1234567891234 doesn't fit in 32 bits,
    // hence int64_t.
    const struct
    {
        double written;
        double read;
        int64_t scaled;
    } cases[] = {
        {12.3456, 12.3456, 123456},
        {0.0001, 0.0001, 1},
        {-7.5, -7.5, -75000},
        {0.1, 0.1, 1000},
        {2.71828, 2.7183, 27183},
        {123456789.1234, 123456789.1234, 1234567891234},
        {0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.written);
        TdsFrameNG frame;
        ASSERT_TRUE(frame.CreateTable());
        frame.Append();
        // XB gets the negated value, so each nonzero case covers both signs.
        ASSERT_TRUE(frame.SetNaNbXaXb(3, 4, c.written, -c.written));
        ASSERT_TRUE(frame.Post());
        int na = 0, nb = 0;
        // No case expects 99, so an output that the getter left alone would fail.
        double xa = 99, xb = 99;
        ASSERT_TRUE(frame.GetNaNbXaXb(na, nb, xa, xb));
        EXPECT_EQ(na, 3);
        EXPECT_EQ(nb, 4);
        // EXPECT_EQ allows no tolerance here: the getter must return the very double that the
        // literal stands for.
        EXPECT_EQ(xa, c.read);
        EXPECT_EQ(xb, -c.read);
        EXPECT_EQ(frame.DataSet().FieldByName(QStringLiteral("XA"))->AsBCD(), c.scaled);
        EXPECT_EQ(frame.DataSet().FieldByName(QStringLiteral("XB"))->AsBCD(), -c.scaled);
    }
}

// The measured counts and values of an older result file: outputs untouched, result true.
TEST(FrameNG, NaNbXaXbToleratesOlderLayout)
{
    // The older layout is the current one without XB; all other fields keep their name, type and
    // size, so XB alone is missing.
    TClientDataSet old;
    for (const TFieldDef &def : TheDM().CdsFrameNG.FieldDefs().Items())
        if (def.Name != QLatin1String("XB"))
            old.FieldDefs().Add(def.Name, def.DataType, def.Size);
    ASSERT_TRUE(old.CreateDataSet());
    old.Append();
    old.FieldByName(QStringLiteral("NA"))->SetAsInteger(8);
    old.Post();
    TdsFrameNG frame;
    ASSERT_TRUE(frame.LoadFromClientDataSet(old));
    int na = 1, nb = 2;
    double xa = 3, xb = 4;
    EXPECT_TRUE(frame.GetNaNbXaXb(na, nb, xa, xb));
    // The row holds NA = 8, yet na stays 1: a single missing field keeps the getter from filling
    // even the outputs whose fields exist.
    EXPECT_EQ(na, 1);
    EXPECT_DOUBLE_EQ(xb, 4);
}

// Both window pictures are needed: either one missing makes the getter false with that one empty.
TEST(FrameNG, ImagesNeedBothPictures)
{
    const struct
    {
        bool standard, board;
        bool expected;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.standard);
        SCOPED_TRACE(c.board);
        // The two sizes differ, so swapped pictures would show in the widths below.
        const Bitmap24 standard = Pattern(20, 14, 1), board = Pattern(22, 16, 2);
        TdsFrameNG frame;
        ASSERT_TRUE(frame.CreateTable());
        frame.Append();
        // An empty Bitmap24 stands for a missing picture; the setter accepts it and still returns
        // true.
        ASSERT_TRUE(frame.SetImages(c.standard ? standard : Bitmap24(), c.board ? board : Bitmap24()));
        ASSERT_TRUE(frame.Post());
        // Both start as 2 x 2, so a width of 0 proves that the getter emptied the picture. With
        // only the standard one stored, the widths are 20 and 0 and the result is false, so the
        // picture that exists is still delivered.
        Bitmap24 readStandard(2, 2), readBoard(2, 2);
        EXPECT_EQ(frame.GetImages(readStandard, readBoard), c.expected);
        EXPECT_EQ(readStandard.Width(), c.standard ? 20 : 0);
        EXPECT_EQ(readBoard.Width(), c.board ? 22 : 0);
        if (c.standard) {
            // BzImg holds the standard picture as the plain output of the encoder at quality 50,
            // with no bytes added. The comparison relies on the encoder giving the same bytes for
            // the same picture.
            EXPECT_EQ(frame.GetFieldValue(QStringLiteral("BzImg")).toByteArray(), EncodeJpeg(standard, 50));
        }
    }
}

// The field position reads JtPx into the first output and JtPy into the second.
TEST(FrameNG, JtPxPyOrder)
{
    TdsFrameNG frame;
    ASSERT_TRUE(frame.CreateTable());
    frame.Append();
    // Written by field name and not through SetJtPxPy, since a swap made in both setter and getter
    // would cancel out and go unseen.
    frame.SetFieldValue(QStringLiteral("JtPx"), 11.5);
    frame.SetFieldValue(QStringLiteral("JtPy"), 22.5);
    ASSERT_TRUE(frame.Post());
    double first = 0, second = 0;
    ASSERT_TRUE(frame.GetJtPxPy(first, second));
    EXPECT_DOUBLE_EQ(first, 11.5);
    EXPECT_DOUBLE_EQ(second, 22.5);
}

// The window, ids, deviations and texts come back as written.
TEST(FrameNG, FieldsRoundTrip)
{
    TdsFrameNG frame;
    ASSERT_TRUE(frame.CreateTable());
    // One Append opens the row, all setters below fill that same row, and the single Post stores
    // it. Each setter returns false without an open row, so none may move behind the Post.
    frame.Append();
    ASSERT_TRUE(frame.SetWindow(QStringLiteral("U3"), QStringLiteral("IC-001"), 40, 30, 90, 12.5, 13.5));
    ASSERT_TRUE(frame.SetIds(41, 410));
    ASSERT_TRUE(frame.SetMQJD(270));
    ASSERT_TRUE(frame.SetDeviation(0.5, -0.5, 1.5, 20));
    ASSERT_TRUE(frame.SetNGResult(QStringLiteral("偏移")));
    ASSERT_TRUE(frame.SetDeviation0(0.25, -0.25, 0.75, 33.5, QStringLiteral("OK")));
    ASSERT_TRUE(frame.SetJtPxPy(5, 6));
    ASSERT_TRUE(frame.SetOffsetPercent(25));
    ASSERT_TRUE(frame.Post());
    QString loc, name, result, type;
    int w = 0, h = 0, angle = 0, yjid = 0, yjidd = 0, mqjd = 0;
    // None of the expected numbers is 0, so an output that a getter failed to fill would be
    // noticed.
    double x = 0, y = 0, dx = 0, dy = 0, da = 0, wcfw = 0, dx0 = 0, dy0 = 0, da0 = 0, cy = 0;
    ASSERT_TRUE(frame.GetWindow(loc, name, w, h, angle, x, y));
    ASSERT_TRUE(frame.GetIds(yjid, yjidd));
    ASSERT_TRUE(frame.GetMQJD(mqjd));
    ASSERT_TRUE(frame.GetDeviation(dx, dy, da, wcfw));
    ASSERT_TRUE(frame.GetNGResult(result));
    ASSERT_TRUE(frame.GetDeviation0(dx0, dy0, da0, cy, type));
    EXPECT_EQ(loc + "|" + name, QStringLiteral("U3|IC-001"));
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    EXPECT_EQ(angle, 90);
    EXPECT_DOUBLE_EQ(x, 12.5);
    EXPECT_DOUBLE_EQ(y, 13.5);
    EXPECT_EQ(yjid, 41);
    EXPECT_EQ(yjidd, 410);
    EXPECT_EQ(mqjd, 270);
    EXPECT_DOUBLE_EQ(dx, 0.5);
    EXPECT_DOUBLE_EQ(dy, -0.5);
    EXPECT_DOUBLE_EQ(da, 1.5);
    EXPECT_DOUBLE_EQ(wcfw, 20);
    EXPECT_EQ(result, QStringLiteral("偏移"));
    EXPECT_DOUBLE_EQ(dx0, 0.25);
    EXPECT_DOUBLE_EQ(dy0, -0.25);
    EXPECT_DOUBLE_EQ(da0, 0.75);
    EXPECT_DOUBLE_EQ(cy, 33.5);
    EXPECT_EQ(type, QStringLiteral("OK"));
    EXPECT_EQ(frame.GetFieldValue(QStringLiteral("OffsetPercent")).toInt(), 25);
}

// A field picture of the result is stored at JPEG quality 50 and decodes to its size.
TEST(JtImg, FieldPicture)
{
    TdsJtImg jt;
    ASSERT_TRUE(jt.CreateTable());
    // On the empty table the getter returns false and leaves this 4 x 4 picture as it is, unlike
    // the case at the end, where a row exists but holds no picture.
    Bitmap24 picture(4, 4);
    EXPECT_FALSE(jt.GetJtImg(picture));
    EXPECT_EQ(picture.Width(), 4);
    jt.Append();
    const Bitmap24 field = Pattern(48, 36, 7);
    ASSERT_TRUE(jt.SetJtID(5));
    ASSERT_TRUE(jt.SetPosition(100.5, 50.25));
    ASSERT_TRUE(jt.SetJtImg(field));
    ASSERT_TRUE(jt.Post());
    EXPECT_EQ(jt.GetFieldValue(QStringLiteral("JtImg")).toByteArray(), EncodeJpeg(field, 50));
    ASSERT_TRUE(jt.GetJtImg(picture));
    EXPECT_EQ(picture.Width(), 48);
    EXPECT_EQ(picture.Height(), 36);
    EXPECT_EQ(jt.GetFieldValue(QStringLiteral("JtID")).toInt(), 5);
    EXPECT_DOUBLE_EQ(jt.GetFieldValue(QStringLiteral("Xmm")).toDouble(), 100.5);
    EXPECT_DOUBLE_EQ(jt.GetFieldValue(QStringLiteral("Ymm")).toDouble(), 50.25);

    ASSERT_TRUE(jt.Edit());
    // Ten bytes are the largest blob that still counts as no picture. The variable holds the 48 x
    // 36 picture from the read above, so finding it empty shows that the getter cleared it.
    jt.SetFieldValue(QStringLiteral("JtImg"), QByteArray(10, 'x'));
    ASSERT_TRUE(jt.Post());
    EXPECT_FALSE(jt.GetJtImg(picture));
    EXPECT_TRUE(picture.IsEmpty());
}
