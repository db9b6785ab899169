/*
 * Exercises four table classes, TdsJtData, TdsBlock, TdsShield and TdsSnPara, by storing one row
 * and reading it back through their getters. A test first gives the table its fields, by
 * CreateTable or by loading a dataset, then calls Append, the setters and Post before it reads.
 * Where a plain round trip would hide a mistake, the raw field is written or read by name as well.
 * The field layouts come from the shared TheDM() object, which the two helpers only read.
 */
#include "foundation/store/dsJtData.h"
#include "foundation/store/DM.h"
#include "foundation/store/dsBlock.h"
#include "foundation/store/dsShield.h"
#include "foundation/store/dsSnPara.h"

#include <gtest/gtest.h>

namespace {
// A table loaded from a file of an older layout: the current layout without the named fields, one row.
void LoadOlderLayout(TDataSetRW &table, const TClientDataSet &layout, const QStringList &missing)
{
    // Name, type and size are copied for the kept fields, so the missing columns are the only
    // difference a getter can meet.
    TClientDataSet old;
    for (const TFieldDef &def : layout.FieldDefs().Items())
        if (!missing.contains(def.Name))
            old.FieldDefs().Add(def.Name, def.DataType, def.Size);
    // ASSERT_TRUE ends only this helper, which must return void for it to compile. The calling
    // test carries on with the failure recorded.
    ASSERT_TRUE(old.CreateDataSet());
    // The row is posted with all fields null. It has to exist, because the case under test is a
    // missing field and not an empty table.
    old.Append();
    old.Post();
    ASSERT_TRUE(table.LoadFromClientDataSet(old));
}

// Shield has no create operation of its own: its table comes from the layout.
void CreateShield(TdsShield &shield)
{
    TClientDataSet empty;
    // Only the field definitions are copied, no rows, so the shield table starts empty. The Shield
    // test relies on that for its first read.
    empty.FieldDefs() = TheDM().CDSShield.FieldDefs();
    ASSERT_TRUE(empty.CreateDataSet());
    ASSERT_TRUE(shield.LoadFromClientDataSet(empty));
}
} // namespace

// Contrast and brightness are floats read as integers, halves to the even neighbour.
TEST(JtData, MarkLimitsRoundHalfToEven)
{
    const struct
    {
        double stored;
        // 100.5 and 101.5 are exact ties and go to 100 and 102, the even neighbours, and -0.5 goes
        // to 0. 2.4999 and 99.5000001 lie just off a tie and go to the nearest integer, 2 and 100.
        int expected;
    } cases[] = {{100.5, 100}, {101.5, 102}, {-0.5, 0}, {2.4999, 2}, {99.5000001, 100}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        TdsJtData jt;
        ASSERT_TRUE(jt.CreateTable());
        jt.Append();
        // The two zeros are placeholders. The raw writes below replace them, so the fraction
        // reaches the table without passing through SetMarkLimits.
        ASSERT_TRUE(jt.SetMarkLimits(20, 0, 0, 7, 1));
        jt.SetFieldValue(QStringLiteral("MxaNew"), c.stored);
        jt.SetFieldValue(QStringLiteral("MxbNew"), c.stored);
        ASSERT_TRUE(jt.Post());
        double dmp = 0;
        int mxa = 0, mxb = 0, mna = 0, mnb = 0;
        ASSERT_TRUE(jt.GetMarkLimits(dmp, mxa, mxb, mna, mnb));
        // The three values that were not overwritten show that the raw writes touched only their
        // own fields.
        EXPECT_DOUBLE_EQ(dmp, 20);
        EXPECT_EQ(mxa, c.expected);
        EXPECT_EQ(mxb, c.expected);
        EXPECT_EQ(mna, 7);
        EXPECT_EQ(mnb, 1);
    }
}

// The side name getter empties its output first, so an empty table gives an empty text.
TEST(JtData, SideNameEmptiedFirst)
{
    TdsJtData jt;
    ASSERT_TRUE(jt.CreateTable());
    // Starts non-empty, otherwise an untouched output would look the same as an emptied one.
    QString side = QStringLiteral("A");
    jt.GetSideName(side);
    EXPECT_TRUE(side.isEmpty());
    jt.Append();
    ASSERT_TRUE(jt.SetSideName(QStringLiteral("C")));
    ASSERT_TRUE(jt.Post());
    jt.GetSideName(side);
    EXPECT_EQ(side, QStringLiteral("C"));
}

// ManualSet of a file made before the field existed: the caller's value stays, the result is true.
TEST(JtData, ManualSetOnOlderLayout)
{
    const struct
    {
        bool older;
        bool start;
        // Two older-layout rows start from true and from false, which rules out a getter that
        // writes a fixed default. In the third the field exists, so the stored false replaces the
        // caller's true.
        bool expected;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.older);
        TdsJtData jt;
        if (c.older) {
            LoadOlderLayout(jt, TheDM().CDSJTData, {QStringLiteral("ManualSet")});
        } else {
            ASSERT_TRUE(jt.CreateTable());
            jt.Append();
            ASSERT_TRUE(jt.SetManualSet(false));
            ASSERT_TRUE(jt.Post());
        }
        bool manual = c.start;
        // The result is true in every case, so a caller can't tell from it whether the field was
        // there.
        EXPECT_TRUE(jt.GetManualSet(manual));
        EXPECT_EQ(manual, c.expected);
    }
}

// Position, flag and picture of a camera position come back as written; the mask is "Y"/"N".
TEST(JtData, FieldsRoundTrip)
{
    TdsJtData jt;
    ASSERT_TRUE(jt.CreateTable());
    jt.Append();
    // Five pixels of three bytes make 15 bytes a row, not a multiple of four, so the comparison
    // below also covers any row padding.
    Bitmap24 flag(5, 3);
    // This is the last pixel of the last row, so a picture that came back cut short or shifted
    // would differ from the original.
    flag.Pixel(4, 2)[2] = 250;
    ASSERT_TRUE(jt.SetJt(3));
    ASSERT_TRUE(jt.SetXmmYmm(12.5, 7.25));
    ASSERT_TRUE(jt.SetInnerID(8));
    ASSERT_TRUE(jt.SetImg(flag));
    ASSERT_TRUE(jt.SetMarkPosition(1.25, 2.5, 1.5, true));
    ASSERT_TRUE(jt.SetCodeYJID(41));
    ASSERT_TRUE(jt.SetManualSet(true));
    ASSERT_TRUE(jt.Post());
    int number = 0, code = 0;
    double x = 0, y = 0, mx = 0, my = 0, range = 0;
    bool mask = false, manual = false;
    Bitmap24 img;
    ASSERT_TRUE(jt.GetJt(number));
    ASSERT_TRUE(jt.GetXmmYmm(x, y));
    ASSERT_TRUE(jt.GetImg(img));
    ASSERT_TRUE(jt.GetMarkPosition(mx, my, range, mask));
    ASSERT_TRUE(jt.GetCodeYJID(code));
    ASSERT_TRUE(jt.GetManualSet(manual));
    EXPECT_EQ(number, 3);
    EXPECT_DOUBLE_EQ(x, 12.5);
    EXPECT_DOUBLE_EQ(y, 7.25);
    EXPECT_EQ(img, flag);
    EXPECT_DOUBLE_EQ(mx, 1.25);
    EXPECT_DOUBLE_EQ(my, 2.5);
    EXPECT_DOUBLE_EQ(range, 1.5);
    EXPECT_TRUE(mask);
    // The bool getter alone would not show which letter is stored, so the field is read directly.
    EXPECT_EQ(jt.GetFieldValue(QStringLiteral("Mask")).toString(), QStringLiteral("Y"));
    EXPECT_EQ(code, 41);
    EXPECT_TRUE(manual);
    EXPECT_EQ(jt.GetFieldValue(QStringLiteral("InnerID")).toInt(), 8);
}

// The block rectangle is passed as x0, x1, y0, y1: both x values, then both y values.
TEST(Block, RectAngleArgumentOrder)
{
    TdsBlock block;
    ASSERT_TRUE(block.CreateTable());
    block.Append();
    // A setter that took its arguments as x0, y0, x1, y1 would put 90 in ZbY0 and 5 in ZbX1, and
    // the field checks below would fail.
    ASSERT_TRUE(block.SetRectAngle(10, 90, 5, 60, 180));
    ASSERT_TRUE(block.SetBlockID(2));
    ASSERT_TRUE(block.SetNgRateCompQty(15, 120));
    ASSERT_TRUE(block.SetSideName(QStringLiteral("A")));
    ASSERT_TRUE(block.SetWidth1Height1(80.5, 55.25));
    // SideStr gets a different letter from SideName, so a getter that read the other field would
    // be noticed.
    block.SetFieldValue(QStringLiteral("SideStr"), QStringLiteral("B"));
    ASSERT_TRUE(block.Post());

    // The fields are checked by name because a setter and a getter sharing the same wrong order
    // would still agree with each other.
    const struct
    {
        const char *field;
        double value;
    } cases[] = {{"ZbX0", 10}, {"ZbX1", 90}, {"ZbY0", 5}, {"ZbY1", 60}, {"Angle", 180}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_DOUBLE_EQ(block.GetFieldValue(QString::fromLatin1(c.field)).toDouble(), c.value);
    }
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0, w = 0, h = 0;
    int angle = 0, id = 0, rate = 0, qty = 0;
    QString side, sideStr;
    ASSERT_TRUE(block.GetRectAngle(x0, x1, y0, y1, angle));
    ASSERT_TRUE(block.GetBlockID(id));
    ASSERT_TRUE(block.GetNgRateCompQty(rate, qty));
    ASSERT_TRUE(block.GetSideName(side));
    ASSERT_TRUE(block.GetSideStr(sideStr));
    ASSERT_TRUE(block.GetWidth1Height1(w, h));
    EXPECT_DOUBLE_EQ(x0, 10);
    EXPECT_DOUBLE_EQ(x1, 90);
    EXPECT_DOUBLE_EQ(y0, 5);
    EXPECT_DOUBLE_EQ(y1, 60);
    EXPECT_EQ(angle, 180);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(rate, 15);
    EXPECT_EQ(qty, 120);
    EXPECT_EQ(side, QStringLiteral("A"));
    EXPECT_EQ(sideStr, QStringLiteral("B"));
    EXPECT_DOUBLE_EQ(w, 80.5);
    EXPECT_DOUBLE_EQ(h, 55.25);
}

// Shield rectangles, sides and numbers come back as written; nothing is read from an empty table.
TEST(Shield, FieldsRoundTrip)
{
    TdsShield shield;
    CreateShield(shield);
    // -1 is never stored here, so it shows that the failed read left its output alone.
    double x0 = -1, y0 = -1, x1 = -1, y1 = -1;
    EXPECT_FALSE(shield.GetRect(x0, y0, x1, y1));
    EXPECT_DOUBLE_EQ(x0, -1);
    shield.Append();
    // The order here is x0, y0, x1, y1, one corner after the other, unlike the block's rectangle.
    ASSERT_TRUE(shield.SetRect(1, 2, 3, 4));
    ASSERT_TRUE(shield.SetSideName(QStringLiteral("D")));
    ASSERT_TRUE(shield.SetSID(6));
    ASSERT_TRUE(shield.Post());
    QString side;
    int sid = 0;
    ASSERT_TRUE(shield.GetRect(x0, y0, x1, y1));
    ASSERT_TRUE(shield.GetSideName(side));
    ASSERT_TRUE(shield.GetSID(sid));
    EXPECT_DOUBLE_EQ(x0, 1);
    EXPECT_DOUBLE_EQ(y0, 2);
    EXPECT_DOUBLE_EQ(x1, 3);
    EXPECT_DOUBLE_EQ(y1, 4);
    EXPECT_EQ(side, QStringLiteral("D"));
    EXPECT_EQ(sid, 6);
}

// A colour-window picture blob of 10 bytes or less reads as a 0 x 0 picture and false; a stored
// picture comes back exactly.
TEST(SnPara, PictureAndRanges)
{
    const struct
    {
        // No bytes at all, and 10 bytes, the longest blob that still counts as no picture.
        int bytes;
    } shortBlobs[] = {{0}, {10}};
    for (const auto &c : shortBlobs) {
        SCOPED_TRACE(c.bytes);
        TdsSnPara sn;
        ASSERT_TRUE(sn.CreateTable());
        sn.Append();
        sn.SetFieldValue(QStringLiteral("Img"), QByteArray(c.bytes, 'B'));
        ASSERT_TRUE(sn.Post());
        // Starts at 8 x 8, so a size of 0 x 0 afterwards shows that the getter cleared the picture
        // and did not merely return false.
        Bitmap24 picture(8, 8);
        EXPECT_FALSE(sn.GetImg(picture));
        EXPECT_EQ(picture.Width(), 0);
        EXPECT_EQ(picture.Height(), 0);
    }

    TdsSnPara sn;
    ASSERT_TRUE(sn.CreateTable());
    sn.Append();
    Bitmap24 sample(4, 4);
    sample.Pixel(1, 1)[0] = 17;
    ASSERT_TRUE(sn.SetSnID(3));
    // The limits go in as a minimum and maximum pair for each channel, so the fourth argument, 40,
    // is gMax and the sixth, 60, is bMax.
    ASSERT_TRUE(sn.SetColorRange(10, 20, 30, 40, 50, 60));
    ASSERT_TRUE(sn.SetArea(0.75));
    ASSERT_TRUE(sn.SetImg(sample));
    ASSERT_TRUE(sn.Post());
    int id = 0;
    double rMin = 0, rMax = 0, gMin = 0, gMax = 0, bMin = 0, bMax = 0, area = 0;
    Bitmap24 picture;
    ASSERT_TRUE(sn.GetSnID(id));
    ASSERT_TRUE(sn.GetColorRange(rMin, rMax, gMin, gMax, bMin, bMax));
    ASSERT_TRUE(sn.GetArea(area));
    ASSERT_TRUE(sn.GetImg(picture));
    EXPECT_EQ(id, 3);
    EXPECT_DOUBLE_EQ(rMin, 10);
    EXPECT_DOUBLE_EQ(gMax, 40);
    EXPECT_DOUBLE_EQ(bMax, 60);
    EXPECT_DOUBLE_EQ(area, 0.75);
    EXPECT_EQ(picture, sample);
}
