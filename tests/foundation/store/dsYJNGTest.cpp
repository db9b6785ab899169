/*
 * Checks how TdsYJNG stores and returns pictures, texts, the repaired flag and numeric groups. A
 * record is opened with Append or Edit, filled by the setters and posted before the getters read
 * it. Pictures come from Pattern, and LoadOlderLayout provides a table that lacks chosen columns.
 * Output variables often start with a value the getter must replace or keep, so both clearing and
 * leaving alone can be seen.
 */
#include "foundation/store/dsYJNG.h"
#include "foundation/store/DM.h"
#include "vision/PictureCodecs.h"

#include <gtest/gtest.h>

namespace {
// Draws a gradient into the single channel seed % 3. Values wrap at 256: with 24 by 16 pixels and
// seed 4 the last pixel gives 23 * 9 + 15 * 4 + 4 = 271, stored as 15.
Bitmap24 Pattern(int width, int height, int seed)
{
    Bitmap24 picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.Pixel(x, y)[seed % 3] = uint8_t(x * 9 + y * 4 + seed);
    return picture;
}

// Copies the current field definitions except the missing names, so new columns follow without a
// change here. A failed ASSERT_TRUE leaves only this helper, and the calling test runs on.
void LoadOlderLayout(TDataSetRW &table, const QStringList &missing)
{
    TClientDataSet old;
    for (const TFieldDef &def : TheDM().CdsYJNG.FieldDefs().Items())
        if (!missing.contains(def.Name))
            old.FieldDefs().Add(def.Name, def.DataType, def.Size);
    ASSERT_TRUE(old.CreateDataSet());
    // The blank record gives the caller a row to open with Edit.
    old.Append();
    old.Post();
    ASSERT_TRUE(table.LoadFromClientDataSet(old));
}
} // namespace

// GetImages reports the standard picture alone: a missing board picture comes back empty and the
// result still follows the standard picture.
TEST(YJNG, ImagesResultFollowsStandardPicture)
{
    const struct
    {
        bool base, standard;
        bool expected;
    } cases[] = {{false, true, true}, {true, false, false}, {true, true, true}, {false, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.base);
        SCOPED_TRACE(c.standard);
        // The widths 20 and 16 differ, so swapped pictures would show.
        const Bitmap24 base = Pattern(20, 10, 1), standard = Pattern(16, 12, 2);
        TdsYJNG yj;
        ASSERT_TRUE(yj.CreateTable());
        yj.Append();
        // The board picture goes in as a bitmap, the standard one as encoded bytes; SetImages must
        // succeed even when both are empty.
        ASSERT_TRUE(
            yj.SetImages(c.base ? base : Bitmap24(), c.standard ? EncodeJpeg(standard, 80) : QByteArray()));
        ASSERT_TRUE(yj.Post());
        // Starting at 3 by 3 proves that a width of 0 comes from the getter.
        Bitmap24 readBase(3, 3), readStandard(3, 3);
        EXPECT_EQ(yj.GetImages(readBase, readStandard), c.expected);
        EXPECT_EQ(readBase.Width(), c.base ? 20 : 0);
        EXPECT_EQ(readStandard.Width(), c.standard ? 16 : 0);
    }
}

// The board picture is encoded at quality 50; the standard picture is kept as the JPEG given.
TEST(YJNG, ImageEncoding)
{
    const Bitmap24 base = Pattern(24, 16, 4);
    // Quality 95 is far from the board picture's 50, so encoding this picture again would change
    // its bytes.
    const QByteArray standard = EncodeJpeg(Pattern(8, 8, 5), 95);
    TdsYJNG yj;
    ASSERT_TRUE(yj.CreateTable());
    // No record is open before Append, so the setter must refuse.
    EXPECT_FALSE(yj.SetImages(base, standard));
    yj.Append();
    ASSERT_TRUE(yj.SetImages(base, standard));
    ASSERT_TRUE(yj.Post());
    QByteArray jpeg;
    ASSERT_TRUE(yj.GetBaseImgJpeg(jpeg));
    EXPECT_EQ(jpeg, EncodeJpeg(base, 50));
    EXPECT_EQ(yj.GetFieldValue(QStringLiteral("BZMImg")).toByteArray(), standard);
    Bitmap24 picture;
    ASSERT_TRUE(yj.GetBZMImg(picture));
    EXPECT_EQ(picture.Width(), 8);

    ASSERT_TRUE(yj.Edit());
    // Ten letters are not a JPEG; the getter must return false and also clear the caller's bytes.
    yj.SetFieldValue(QStringLiteral("BaseImg"), QByteArray(10, 'b'));
    ASSERT_TRUE(yj.Post());
    jpeg = "keep";
    EXPECT_FALSE(yj.GetBaseImgJpeg(jpeg));
    EXPECT_TRUE(jpeg.isEmpty());
}

// The NG texts are cleared before reading; FirstNgName of an older file stays empty and true;
// Repaired of an older file is refused both ways.
TEST(YJNG, TextsAndOlderLayout)
{
    {
        TdsYJNG yj;
        ASSERT_TRUE(yj.CreateTable());
        QString result = QStringLiteral("old"), first = QStringLiteral("old");
        EXPECT_FALSE(yj.GetNGResult(result));
        EXPECT_FALSE(yj.GetFirstNGName(first));
        EXPECT_TRUE(result.isEmpty());
        EXPECT_TRUE(first.isEmpty());
    }
    {
        TdsYJNG yj;
        LoadOlderLayout(yj, {QStringLiteral("FirstNgName"), QStringLiteral("Repaired")});
        QString first = QStringLiteral("old");
        // A missing column counts as success with an empty text, whereas the empty table above,
        // which has the column, gives false.
        EXPECT_TRUE(yj.GetFirstNGName(first));
        EXPECT_TRUE(first.isEmpty());
        // Starts as true so that a getter writing false despite its refusal would be noticed.
        bool repaired = true;
        EXPECT_FALSE(yj.GetRepaired(repaired));
        EXPECT_TRUE(repaired);
        // With the record in edit state, only the missing column can make SetRepaired fail.
        ASSERT_TRUE(yj.Edit());
        EXPECT_FALSE(yj.SetRepaired(false));
        ASSERT_TRUE(yj.Post());
    }
    {
        TdsYJNG yj;
        ASSERT_TRUE(yj.CreateTable());
        yj.Append();
        ASSERT_TRUE(yj.SetNGResult(QStringLiteral("Missing")));
        ASSERT_TRUE(yj.SetFirstNGName(QStringLiteral("Shift")));
        ASSERT_TRUE(yj.SetRepaired(true));
        ASSERT_TRUE(yj.Post());
        QString result, first;
        bool repaired = false;
        ASSERT_TRUE(yj.GetNGResult(result));
        ASSERT_TRUE(yj.GetFirstNGName(first));
        ASSERT_TRUE(yj.GetRepaired(repaired));
        EXPECT_EQ(result, QStringLiteral("Missing"));
        EXPECT_EQ(first, QStringLiteral("Shift"));
        EXPECT_TRUE(repaired);
    }
}

// The component, position and picture geometry groups come back as written.
TEST(YJNG, FieldsRoundTrip)
{
    TdsYJNG yj;
    ASSERT_TRUE(yj.CreateTable());
    yj.Append();
    ASSERT_TRUE(
        yj.SetComponent(41, 7, 90, QStringLiteral("R12"), QStringLiteral("R0041"), QStringLiteral("PN-4")));
    // The first argument is the value GetJt returns; GetPosition gives back only the two
    // coordinates.
    ASSERT_TRUE(yj.SetPosition(6, 10.5, 20.25));
    ASSERT_TRUE(yj.SetMQJD(180));
    ASSERT_TRUE(yj.SetBlockID(2));
    ASSERT_TRUE(yj.SetJtPxPyDctJd(1.5, 2.5, 0.75));
    ASSERT_TRUE(yj.SetMmvsp4(49.9, 50.1));
    ASSERT_TRUE(yj.SetSize(64, 32));
    ASSERT_TRUE(yj.SetMmvsp1(50));
    ASSERT_TRUE(yj.Post());
    int yjid = 0, standard = 0, txJd = 0, jt = 0, mqjd = 0, w = 0, h = 0;
    QString loc, name, item;
    double x = 0, y = 0, px = 0, py = 0, dct = 0, m4x = 0, m4y = 0, m1 = 0;
    ASSERT_TRUE(yj.GetComponent(yjid, standard, txJd, loc, name, item));
    ASSERT_TRUE(yj.GetPosition(x, y));
    ASSERT_TRUE(yj.GetJt(jt));
    ASSERT_TRUE(yj.GetMQJD(mqjd));
    ASSERT_TRUE(yj.GetJtPxPyDctJd(px, py, dct));
    ASSERT_TRUE(yj.GetMmvsp4(m4x, m4y));
    ASSERT_TRUE(yj.GetSize(w, h));
    ASSERT_TRUE(yj.GetMmvsp1(m1));
    EXPECT_EQ(yjid, 41);
    EXPECT_EQ(standard, 7);
    EXPECT_EQ(txJd, 90);
    // Joining the three texts checks their order as well as their content.
    EXPECT_EQ(loc + name + item, QStringLiteral("R12R0041PN-4"));
    EXPECT_DOUBLE_EQ(x, 10.5);
    EXPECT_DOUBLE_EQ(y, 20.25);
    EXPECT_EQ(jt, 6);
    EXPECT_EQ(mqjd, 180);
    // BlockID is read directly from its column.
    EXPECT_EQ(yj.GetFieldValue(QStringLiteral("BlockID")).toInt(), 2);
    EXPECT_DOUBLE_EQ(px, 1.5);
    EXPECT_DOUBLE_EQ(py, 2.5);
    EXPECT_DOUBLE_EQ(dct, 0.75);
    EXPECT_DOUBLE_EQ(m4x, 49.9);
    EXPECT_DOUBLE_EQ(m4y, 50.1);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 32);
    EXPECT_DOUBLE_EQ(m1, 50);
}
