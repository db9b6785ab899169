/*
 * Checks the board record of a result file, both in the current layout and in one that lacks some
 * fields. Accessors for the later fields tolerate a missing column: the call succeeds, nothing is
 * read or written, and the caller's value stays. An empty table is a different case and makes the
 * getters return false. The last test sends a full record through the MQNG stream of a file and
 * reads it with a second table and container.
 */
#include "foundation/store/dsMarkQuoteNG.h"
#include "foundation/store/DM.h"
#include "foundation/store/MulFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {
// A board record table of an older result file: the current layout without the named fields,
// one row.
void LoadOlderLayout(TDataSetRW &table, const QStringList &missing)
{
    TClientDataSet old;
    for (const TFieldDef &def : TheDM().CdsMarkQuoteNG.FieldDefs().Items())
        if (!missing.contains(def.Name))
            old.FieldDefs().Add(def.Name, def.DataType, def.Size);
    ASSERT_TRUE(old.CreateDataSet());
    old.Append();
    // SID gets a value because the test later changes it, to show that fields which do exist can
    // still be written.
    old.FieldByName(QStringLiteral("SID"))->SetAsInteger(5);
    old.Post();
    ASSERT_TRUE(table.LoadFromClientDataSet(old));
}
} // namespace

// The tolerant accessors of a result file written before their field existed: the getter keeps
// the caller's value and returns true (the table has rows), the setter writes nothing.
TEST(MarkQuoteNG, TolerantAccessorsOnOlderLayout)
{
    TdsMarkQuoteNG mq;
    // Each missing field belongs to one of the tolerant getters called below. RelateCodeType is
    // only one of the three values that GetRelateCode returns.
    LoadOlderLayout(mq, {QStringLiteral("TestTime"), QStringLiteral("AppliModelID"),
                         QStringLiteral("NotSaveToDB"), QStringLiteral("RepairQty"),
                         QStringLiteral("RelateCodeType")});
    // None of the starting values is zero, false or empty, so a getter that wrote a default would
    // be noticed.
    double testTime = 1.25;
    int model = 3, repair = 4, relateType = 6;
    bool notSave = true;
    QString big = QStringLiteral("big"), relate = QStringLiteral("rel");
    EXPECT_TRUE(mq.GetTestTime(testTime));
    EXPECT_TRUE(mq.GetAppliModelID(model));
    EXPECT_TRUE(mq.GetNotSaveToDB(notSave));
    EXPECT_TRUE(mq.GetRepairQty(repair));
    // One missing field is enough to leave the group unread: both texts keep the caller's values
    // along with the type.
    EXPECT_TRUE(mq.GetRelateCode(big, relate, relateType));
    EXPECT_DOUBLE_EQ(testTime, 1.25);
    EXPECT_EQ(model, 3);
    EXPECT_TRUE(notSave);
    EXPECT_EQ(repair, 4);
    EXPECT_EQ(big, QStringLiteral("big"));
    EXPECT_EQ(relate, QStringLiteral("rel"));
    EXPECT_EQ(relateType, 6);

    ASSERT_TRUE(mq.Edit());
    // The setters return true although there is nowhere to store the value, so their result
    // doesn't tell a caller that it was kept.
    EXPECT_TRUE(mq.SetTestTime(9.5));
    EXPECT_TRUE(mq.SetAppliModelID(2));
    EXPECT_TRUE(mq.SetNotSaveToDB(false));
    EXPECT_TRUE(mq.SetRepairQty(1));
    // A normal field is changed in the same edit, which shows that the row could be written and
    // that only the missing columns were skipped.
    EXPECT_TRUE(mq.SetSID(8));
    ASSERT_TRUE(mq.Post());
    int sid = 0;
    ASSERT_TRUE(mq.GetSID(sid));
    EXPECT_EQ(sid, 8);
    // The setter must not add the column it could not find.
    EXPECT_FALSE(mq.FieldExists(QStringLiteral("TestTime")));
}

// On an empty table the tolerant getters give false and keep their outputs, like every getter.
TEST(MarkQuoteNG, TolerantGettersOnEmptyTable)
{
    TdsMarkQuoteNG mq;
    // Here the fields exist but there is no row, so it is the row count that turns the result to
    // false.
    ASSERT_TRUE(mq.CreateTable());
    double testTime = 1.25;
    int repair = 4;
    EXPECT_FALSE(mq.GetTestTime(testTime));
    EXPECT_FALSE(mq.GetRepairQty(repair));
    EXPECT_DOUBLE_EQ(testTime, 1.25);
    EXPECT_EQ(repair, 4);
}

// The 1/0 flags read true only for a stored 1; their setters write 1 or 0.
TEST(MarkQuoteNG, OneZeroFlags)
{
    const struct
    {
        QVariant stored;
        // 2 and -1 read as false, so the test is for exactly 1 and not for any non-zero number. A
        // null field reads as false too.
        bool expected;
    } cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}, {QVariant(), false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        TdsMarkQuoteNG mq;
        ASSERT_TRUE(mq.CreateTable());
        mq.Append();
        mq.SetFieldValue(QStringLiteral("MQAngle"), c.stored);
        mq.SetFieldValue(QStringLiteral("HistoryRecord"), c.stored);
        ASSERT_TRUE(mq.Post());
        // Both outputs start as the opposite of the expected value, so the getter has to write
        // them to pass.
        bool angle = !c.expected, history = !c.expected;
        // The result is true even for a null field: it reports that there was a row, not that the
        // flag was set.
        ASSERT_TRUE(mq.GetMQAngle(angle));
        ASSERT_TRUE(mq.GetHistoryRecord(history));
        EXPECT_EQ(angle, c.expected);
        EXPECT_EQ(history, c.expected);
    }
    TdsMarkQuoteNG mq;
    ASSERT_TRUE(mq.CreateTable());
    mq.Append();
    ASSERT_TRUE(mq.SetMQAngle(true));
    ASSERT_TRUE(mq.SetHistoryRecord(false));
    ASSERT_TRUE(mq.Post());
    // The raw integers are checked because the getters alone would not tell a stored 0 from any
    // other number that is not 1.
    EXPECT_EQ(mq.GetFieldValue(QStringLiteral("MQAngle")).toInt(), 1);
    EXPECT_EQ(mq.GetFieldValue(QStringLiteral("HistoryRecord")).toInt(), 0);
}

// A board record written to the MQNG stream of a result file comes back field group by group.
TEST(MarkQuoteNG, RecordSurvivesResultFile)
{
    TempFolder dir;
    const QString file = dir.file(QStringLiteral("20250101.NG"));
    {
        // The inner block destroys the table and then the container before the file is opened for
        // reading.
        TMulFile container(file, true);
        TdsMarkQuoteNG mq;
        mq.SetTableName(QStringLiteral("MQNG"));
        mq.SetContainer(&container);
        ASSERT_TRUE(mq.CreateTable());
        mq.Append();
        ASSERT_TRUE(mq.SetMachine(3, QStringLiteral("AOI-3"), QStringLiteral("L2")));
        // The fourth quantity is not returned by GetQuantities, so it is checked further down
        // through the NgFrameQty field.
        ASSERT_TRUE(mq.SetQuantities(120, 300, 4, 9));
        ASSERT_TRUE(mq.SetSideMMWidth(250.5));
        // The fraction .375 is exact in binary, so a loss of precision in the stream would show up
        // in the comparison.
        ASSERT_TRUE(mq.SetBoard(45678.375, QStringLiteral("B"), QStringLiteral("SN0001"), 7));
        // The first name is outside ASCII, which checks that the stream keeps such characters.
        ASSERT_TRUE(mq.SetProgram(QStringLiteral("客户"), QStringLiteral("Board-1")));
        ASSERT_TRUE(mq.SetArea(1, 2, 3, 4));
        ASSERT_TRUE(mq.SetMmvsp1(50));
        ASSERT_TRUE(mq.SetFlag(true));
        ASSERT_TRUE(mq.SetOkNgFrameQty(11));
        ASSERT_TRUE(mq.SetAoiIP(QStringLiteral("192.168.1.20")));
        ASSERT_TRUE(mq.SetRelateCode(QStringLiteral("PANEL1"), QStringLiteral("REL1"), 2));
        ASSERT_TRUE(mq.SetTestTime(12.75));
        ASSERT_TRUE(mq.SetAppliModelID(3));
        ASSERT_TRUE(mq.SetNotSaveToDB(true));
        ASSERT_TRUE(mq.SetRepairQty(2));
        ASSERT_TRUE(mq.Post());
        // Saved after Post, so that the finished row is what goes into the stream.
        mq.SaveToContainer();
    }
    TMulFile container(file, false);
    TdsMarkQuoteNG mq;
    // The name must match the one used for saving, because it selects the stream inside the
    // container.
    mq.SetTableName(QStringLiteral("MQNG"));
    mq.SetContainer(&container);
    mq.LoadFromContainer();
    int machine = 0, comp = 0, frame = 0, ngComp = 0, line = 0, okNg = 0, relateType = 0, model = 0,
        repair = 0;
    QString pc, lineId, side, barcode, type, name, ip, big, relate;
    double width = 0, pcbId = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0, mmvsp1 = 0, testTime = 0;
    // Both flags were stored as true and start here as false, so true can only come from the file.
    bool flag = false, notSave = false;
    ASSERT_TRUE(mq.GetMachine(machine, pc, lineId));
    ASSERT_TRUE(mq.GetQuantities(comp, frame, ngComp));
    ASSERT_TRUE(mq.GetSideMMWidth(width));
    ASSERT_TRUE(mq.GetBoard(pcbId, side, barcode, line));
    ASSERT_TRUE(mq.GetProgram(type, name));
    ASSERT_TRUE(mq.GetArea(x0, y0, x1, y1));
    ASSERT_TRUE(mq.GetMmvsp1(mmvsp1));
    ASSERT_TRUE(mq.GetFlag(flag));
    ASSERT_TRUE(mq.GetOkNgFrameQty(okNg));
    ASSERT_TRUE(mq.GetAoiIP(ip));
    ASSERT_TRUE(mq.GetRelateCode(big, relate, relateType));
    ASSERT_TRUE(mq.GetTestTime(testTime));
    ASSERT_TRUE(mq.GetAppliModelID(model));
    ASSERT_TRUE(mq.GetNotSaveToDB(notSave));
    ASSERT_TRUE(mq.GetRepairQty(repair));
    EXPECT_EQ(machine, 3);
    EXPECT_EQ(pc, QStringLiteral("AOI-3"));
    EXPECT_EQ(lineId, QStringLiteral("L2"));
    EXPECT_EQ(comp, 120);
    EXPECT_EQ(frame, 300);
    EXPECT_EQ(ngComp, 4);
    EXPECT_EQ(mq.GetFieldValue(QStringLiteral("NgFrameQty")).toInt(), 9);
    EXPECT_DOUBLE_EQ(width, 250.5);
    EXPECT_DOUBLE_EQ(pcbId, 45678.375);
    EXPECT_EQ(side, QStringLiteral("B"));
    EXPECT_EQ(barcode, QStringLiteral("SN0001"));
    EXPECT_EQ(line, 7);
    EXPECT_EQ(type, QStringLiteral("客户"));
    EXPECT_EQ(name, QStringLiteral("Board-1"));
    EXPECT_DOUBLE_EQ(x0, 1);
    EXPECT_DOUBLE_EQ(y0, 2);
    EXPECT_DOUBLE_EQ(x1, 3);
    EXPECT_DOUBLE_EQ(y1, 4);
    // Reading Zby0 directly confirms that the second argument of SetArea is y0: the order is x0,
    // y0, x1, y1.
    EXPECT_DOUBLE_EQ(mq.GetFieldValue(QStringLiteral("Zby0")).toDouble(), 2);
    EXPECT_DOUBLE_EQ(mmvsp1, 50);
    EXPECT_TRUE(flag);
    EXPECT_EQ(okNg, 11);
    EXPECT_EQ(ip, QStringLiteral("192.168.1.20"));
    EXPECT_EQ(big, QStringLiteral("PANEL1"));
    EXPECT_EQ(relate, QStringLiteral("REL1"));
    EXPECT_EQ(relateType, 2);
    EXPECT_DOUBLE_EQ(testTime, 12.75);
    EXPECT_EQ(model, 3);
    EXPECT_TRUE(notSave);
    EXPECT_EQ(repair, 2);
}
