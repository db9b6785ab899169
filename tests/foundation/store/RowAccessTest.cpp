/*
 * Checks two helpers that work on the current row of a TDataSetRW: one fills in a machine-check
 * record, the other decodes a stored picture. Both tests build an empty table through CreateFrom,
 * append a row, and compare what was stored or decoded with the expected values.
 */
#include "foundation/store/RowAccess.h"
#include "foundation/store/DM.h"
#include "platform/dataset/FieldValues.h"
#include "vision/PictureCodecs.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {
double Now()
{
    // A single clock reading supplies both date and time, so the two cannot straddle midnight.
    const QDateTime now = QDateTime::currentDateTime();
    return DayNumber(now.date().year(), now.date().month(), now.date().day(),
                     now.time().msecsSinceStartOfDay());
}

// Gives the table the fields of defs but no rows, by loading it from an empty dataset.
void CreateFrom(TDataSetRW &table, const TFieldDefs &defs)
{
    TClientDataSet empty;
    empty.FieldDefs() = defs;
    ASSERT_TRUE(empty.CreateDataSet());
    ASSERT_TRUE(table.LoadFromClientDataSet(empty));
}
} // namespace

// A machine-check row gets its four values in parameter order and the current date and time.
TEST(MachineCheckRow, SetsValuesAndNow)
{
    TDataSetRW checks;
    CreateFrom(checks, TheDM().CDSMachineCheck.FieldDefs());
    // No row has been appended yet, so the call must report false.
    EXPECT_FALSE(SetMachineCheckRow(checks, 1, 2, QStringLiteral("x"), QStringLiteral("y")));
    checks.Append();
    // Clock readings on both sides of the call bound the stored time without a tolerance.
    const double before = Now();
    ASSERT_TRUE(SetMachineCheckRow(checks, 3, 17, QStringLiteral("Light"), QStringLiteral("OK")));
    const double after = Now();
    ASSERT_TRUE(checks.Post());
    EXPECT_EQ(checks.GetFieldValue(QStringLiteral("CheckTypeID")).toInt(), 3);
    EXPECT_EQ(checks.GetFieldValue(QStringLiteral("CheckID")).toInt(), 17);
    EXPECT_EQ(checks.GetFieldValue(QStringLiteral("CheckName")).toString(), QStringLiteral("Light"));
    EXPECT_EQ(checks.GetFieldValue(QStringLiteral("CheckValue")).toString(), QStringLiteral("OK"));
    const double date = checks.GetFieldValue(QStringLiteral("CheckDate")).toDouble();
    EXPECT_GE(date, before);
    EXPECT_LE(date, after);
}

// The learned picture of a library row: a blob of 10 bytes or less is no picture (0 x 0, false);
// a bitmap stream is read exactly.
TEST(ImgDBlob, ReadsLearnedPicture)
{
    Bitmap24 learned(7, 5);
    learned.Pixel(3, 2)[1] = 99;
    const struct
    {
        // The 40 bytes exceed the length limit but begin with "BB", not a bitmap's "BM", so
        // decoding itself must refuse them.
        QByteArray blob;
        bool expected;
    } cases[] = {{QByteArray(), false},
                 {QByteArray(10, 'B'), false},
                 {QByteArray(40, 'B'), false},
                 {EncodeBmp(learned), true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.blob.size());
        TDataSetRW rows;
        TFieldDefs defs;
        defs.Add(QStringLiteral("ImgId"), ftInteger);
        defs.Add(QStringLiteral("ImgD"), ftBlob);
        CreateFrom(rows, defs);
        rows.Append();
        rows.SetFieldValue(QStringLiteral("ImgD"), c.blob);
        ASSERT_TRUE(rows.Post());
        // Starts non-empty, so an empty result proves that a refused blob clears the caller's
        // picture.
        Bitmap24 picture(2, 2);
        EXPECT_EQ(ReadImgDBlob(rows, picture), c.expected);
        if (c.expected)
            EXPECT_EQ(picture, learned);
        else
            EXPECT_TRUE(picture.IsEmpty());
    }
}
