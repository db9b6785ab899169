/*
 * Checks what SpcStore writes to and reads from the SPC tables, in two ways. The parameterised
 * tests run against a real database and mostly read the tables back with their own SQL, so a wrong
 * row shows even where the store itself would not notice it. The plain SpcStore tests at the end
 * give the store a RecordingSql and compare statement texts and bound values, which needs no
 * server. The row builders supply fixed values that the expectations repeat, so a changed default
 * there must be followed through the tests.
 */
#include "results/SpcStore.h"

#include "foundation/SqlConnection.h"
#include "foundation/store/DM.h"
#include "tests/results/SpcSqlFakes.h"
#include "tests/support/ReviewFixtures.h"

#include <QLocale>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

// The review's SPC statements on a fresh embedded database (through QSQLITE and through QODBC on
// the SQLite ODBC driver), and the SQL Server statements on a recording stand-in.

namespace {

using reviewfixture::SpcDatabaseScope;

using spcfake::FailingSql;
using spcfake::RecordingSql;

// Builds a row for RecordingSql::answer. Names and values are paired by index, so values must be
// at least as long as names.
QSqlRecord Record(const QStringList &names, const QVariantList &values)
{
    QSqlRecord record;
    for (int i = 0; i < names.size(); ++i) {
        // The field takes its type from the value, as a driver would report a typed column.
        QSqlField field(names.at(i), values.at(i).metaType());
        field.setValue(values.at(i));
        record.append(field);
    }
    return record;
}

// okNgSum is the value by which the tests tell one save of a board from another. It must stay
// within 0 to 3, the fixed ngSum.
SpcBoardRow Board(const QString &pcbId, const QString &machineId, const QString &barcode, int okNgSum = 0)
{
    SpcBoardRow row;
    row.pcbId = pcbId;
    row.progName = QStringLiteral("BOARD1");
    row.machineId = machineId;
    row.pcbBarcode = barcode;
    row.ngSum = 3;
    row.okNgSum = okNgSum;
    // Keeps okNgSum + wpNgSum equal to ngSum: 2 gives 1, the default 0 gives 3.
    row.wpNgSum = 3 - okNgSum;
    row.userId = QStringLiteral("Admin");
    row.classId = QStringLiteral("Day");
    row.lineId = QStringLiteral("L1");
    row.compQty = 10;
    row.frameQty = 20;
    row.spcName = QStringLiteral("SPC-PC");
    row.pcbSide = QStringLiteral("T");
    row.markQuoteLineId = 1;
    row.aoiName = QStringLiteral("AOI-1");
    // 1.25 has an exact binary form, so it comes back from the database unchanged.
    row.aoiTestTime = 1.25;
    row.imgPath = QStringLiteral("PANEL-1");
    return row;
}

// The coordinates carry more than four decimals on purpose: the store rounds them to four, and the
// tests expect 12.3457, 0, 0.1234 and 1.0001 for xmm, ymm, dx and dy.
SpcComponentRow Component(const QString &pcbId, const QString &machineId, int yjid)
{
    SpcComponentRow row;
    row.pcbId = pcbId;
    row.machineId = machineId;
    row.yjid = yjid;
    row.yjidd = 1;
    row.ngName = QStringLiteral("错件");
    row.xmm = 12.34567;
    row.ymm = -0.00004;
    row.angle = 90;
    // yjid 7, which most tests use, gives the location R7.
    row.loc = QStringLiteral("R%1").arg(yjid);
    row.pcbBarcode = QStringLiteral("SN1");
    row.dx = 0.12345;
    row.dy = 1.00005;
    row.rtName = QStringLiteral("Wrong part");
    return row;
}

// A board key as read back: the driver may give a date-time or the stored text.
QString PcbIdOf(const QVariant &value)
{
    // Both forms end as text in the format of kP and kQ, so one comparison serves both drivers.
    return value.metaType().id() == QMetaType::QDateTime ? PcbIdText(value.toDateTime()) : value.toString();
}

// Two board keys 45 seconds apart. With the year first and fixed widths, they sort by time also
// when compared as text, which the ORDER BY checks need.
const QString kP = QStringLiteral("2026-05-02 09:30:15.010");
const QString kQ = QStringLiteral("2026-05-02 09:31:00.010");

// The parameter picks the driver: false is the embedded one, true is ODBC. Each TEST_P therefore
// runs twice and may not expect anything that only one driver delivers.
class SpcStoreTest : public ::testing::TestWithParam<bool>
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so a database that does not open
    // gives one clear failure instead of many.
    void SetUp() override { ASSERT_TRUE(db.Connected()); }

    // Returns the single number that the statement selects. Most callers pass a COUNT(*), but with
    // SELECT OkNgSum the result is the stored value and not a number of rows.
    int Rows(const QString &statement, const QVariantList &values = {})
    {
        // A copied QSqlDatabase still refers to the same connection.
        QSqlDatabase base = db.Database();
        return SqlConnection::Count(base, statement, values);
    }
    // For preparing data. A failing statement is reported with the driver's text, but ASSERT_TRUE
    // leaves only this helper; the calling test goes on.
    void Exec(const QString &statement, const QVariantList &values = {})
    {
        QSqlDatabase base = db.Database();
        QString why;
        ASSERT_TRUE(SqlConnection::Run(base, statement, &why, values)) << why.toStdString();
    }

    // Declared before store, so it is constructed first and destroyed last: the store never
    // outlives the database scope.
    SpcDatabaseScope db{GetParam()};
    SpcStore store;
};

// The last argument names the runs, so that a failure reads /Embedded or /Odbc instead of /0 or
// /1.
INSTANTIATE_TEST_SUITE_P(Backends, SpcStoreTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Odbc" : "Embedded"; });

// A new database carries the NG names of the inspection and the false call, once.
TEST_P(SpcStoreTest, NewDatabaseHasTheNgNames)
{
    const std::vector<QSqlRecord> names = store.ngNames();
    // Fatal, because front(), back() and at(8) below need the rows to be there.
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(names.front().value(QStringLiteral("NGName")).toString(), QStringLiteral("错件"));
    EXPECT_EQ(names.front().value(QStringLiteral("NGNameEn")).toString(), QStringLiteral("Wrong part"));
    EXPECT_EQ(names.at(8).value(QStringLiteral("NGNameEn")).toString(), QStringLiteral("Hole"));
    EXPECT_EQ(names.back().value(QStringLiteral("NgID")).toInt(), 15);
    EXPECT_EQ(names.back().value(QStringLiteral("NGName")).toString(), QStringLiteral("误判"));
    for (const QSqlRecord &name : names)
        EXPECT_EQ(name.value(QStringLiteral("ApplyFashion")).toString(), QStringLiteral("YYNYY"));

    // Connected again: the names are not added twice, and names of the site stay as they are.
    Exec(QStringLiteral("DELETE FROM NgName WHERE NgID <> 15"));
    // One of the ten rows is left. A fill that looked for single missing names would bring the
    // count back to 10; the 1 below shows that a table which already has rows is left alone.
    ASSERT_TRUE(SpcConnection::ConnectSpc(true));
    EXPECT_EQ(SpcStore().ngNames().size(), 1u);
}

// Without a machine id every row of the board goes; with one, only that machine's. Component rows
// go only with a board row, as the procedure does; other boards stay.
TEST_P(SpcStoreTest, DeleteBoardWithAndWithoutMachineId)
{
    // An empty machine stands for a delete without machine id; the two numbers are the rows left
    // in the whole tables.
    struct Case
    {
        const char *machine;
        int boardsLeft, componentsLeft;
    };
    // Each round starts with three boards: kP of machine 1, kP of machine 2 and kQ of machine 1.
    // Deleting kP with "1" takes the first and leaves 2; without an id it takes the first two and
    // leaves 1.
    for (const Case &c : {Case{"1", 2, 2}, Case{"", 1, 1}}) {
        // Both rounds use the same database, so the rows of the round before must go first.
        Exec(QStringLiteral("DELETE FROM PCBInfoM"));
        Exec(QStringLiteral("DELETE FROM PCBInfoD"));
        for (const char *machine : {"1", "2"}) {
            ASSERT_TRUE(store.insertBoard(Board(kP, QString::fromLatin1(machine), QStringLiteral("SN1"))));
            ASSERT_TRUE(store.insertComponent(Component(kP, QString::fromLatin1(machine), 7)));
        }
        ASSERT_TRUE(store.insertBoard(Board(kQ, QStringLiteral("1"), QStringLiteral("SN2"))));
        ASSERT_TRUE(store.insertComponent(Component(kQ, QStringLiteral("1"), 7)));

        EXPECT_TRUE(store.deleteBoard(kP, QString::fromLatin1(c.machine))) << store.LastError().toStdString();
        EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PCBInfoM")), c.boardsLeft) << c.machine;
        EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PCBInfoD")), c.componentsLeft) << c.machine;
        EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PCBInfoM WHERE PCBID = ?"), {kQ}), 1);
        // Only a delete with a machine id spares machine 2; without one its component row is gone
        // too, so there is nothing to look for.
        if (*c.machine) {
            EXPECT_EQ(
                Rows(QStringLiteral("SELECT COUNT(*) FROM PCBInfoD WHERE PCBID = ? AND MachineID = '2'"),
                     {kP}),
                1);
        }
    }

    // A component row without its board row stays, as with the procedure.
    Exec(QStringLiteral("DELETE FROM PCBInfoM"));
    Exec(QStringLiteral("DELETE FROM PCBInfoD"));
    ASSERT_TRUE(store.insertComponent(Component(kP, QStringLiteral("1"), 7)));
    // A null id here and the empty one in the loop above both mean no machine id. Both calls
    // return true although no board matches: finding nothing to delete is not an error.
    EXPECT_TRUE(store.deleteBoard(kP, QString()));
    EXPECT_TRUE(store.deleteBoard(kP, QStringLiteral("1")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PCBInfoD")), 1);
}

// A save again of a board that fails part way is rolled back: the rows of the earlier save stay.
TEST_P(SpcStoreTest, FailedResaveKeepsTheEarlierRows)
{
    // The store is a parameter so that the same save can run on the working store and on the
    // failing ones. The && chain stops at the first failure, and the false it returns makes
    // inTransaction roll back.
    const auto save = [&](SpcStore &on, int okNgSum) {
        return on.inTransaction([&] {
            return on.deleteBoard(kP, QStringLiteral("1")) &&
                   on.insertComponent(Component(kP, QStringLiteral("1"), 7)) &&
                   on.insertComponent(Component(kP, QStringLiteral("1"), 8)) &&
                   on.insertBoard(Board(kP, QStringLiteral("1"), QStringLiteral("SN1"), okNgSum));
        });
    };
    ASSERT_TRUE(save(store, 2));
    // The statements of a save: the two deletes, two components, the board. Each place fails once.
    for (int failAt = 1; failAt <= 5; ++failAt) {
        // The statements before failAt really run on the open connection, so there is something to
        // undo. With failAt 4, for example, both deletes and the first insert are done: without
        // the rollback one component and no board would be left. A new FailingSql in each round
        // starts the count at 1 again; Begin, Commit and Rollback are not counted.
        SpcStore failing(std::make_shared<FailingSql>(std::make_shared<DatabaseSpcSql>(TheDM().AC), failAt));
        // Saves with okNgSum 1 while the stored board has 2, so the check of OkNgSum below can
        // tell the old row from a new one.
        EXPECT_FALSE(save(failing, 1)) << failAt;
        // The error of the failed statement must still be there after the rollback.
        EXPECT_EQ(failing.LastError(), QStringLiteral("injected failure"));
        EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PCBInfoD WHERE PCBID = ?"), {kP}), 2) << failAt;
        EXPECT_EQ(Rows(QStringLiteral("SELECT OkNgSum FROM PCBInfoM WHERE PCBID = ?"), {kP}), 2) << failAt;
        EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PCBInfoM")), 1) << failAt;
    }
    // The connection still takes a full save after five rollbacks. The components stay at 2, not
    // 4, because the save deletes the old ones first.
    ASSERT_TRUE(save(store, 1));
    EXPECT_EQ(Rows(QStringLiteral("SELECT OkNgSum FROM PCBInfoM WHERE PCBID = ?"), {kP}), 1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PCBInfoD")), 2);
}

// A barcode with a quote and Chinese text is found whatever the case of its Latin letters, by
// barcode and by panel code, ordered by board time.
TEST_P(SpcStoreTest, BarcodeWithQuoteAndCjkFoundInAnyCase)
{
    const QString code = QStringLiteral("ab'C-条码-Ü1");
    SpcBoardRow later = Board(kQ, QStringLiteral("1"), code);
    later.imgPath = code;
    // The later board goes in first, so rows in insertion order would fail the ordering checks
    // below.
    ASSERT_TRUE(store.insertBoard(later));
    ASSERT_TRUE(store.insertBoard(Board(kP, QStringLiteral("1"), code)));
    // Its barcode is only the beginning of the one asked for and must not be found.
    ASSERT_TRUE(store.insertBoard(Board(kP, QStringLiteral("2"), QStringLiteral("ab'C"))));

    // SQLite's built-in case folding covers ASCII letters only, so the Ü keeps its case in each
    // spelling.
    for (const QString &asked : {code, QStringLiteral("AB'c-条码-Ü1"), QStringLiteral("aB'C-条码-Ü1")}) {
        const std::vector<QSqlRecord> rows = store.boardsByBarcode(asked);
        ASSERT_EQ(rows.size(), 2u) << asked.toStdString();
        EXPECT_EQ(PcbIdOf(rows.front().value(QStringLiteral("PCBID"))), kP);
        EXPECT_EQ(PcbIdOf(rows.back().value(QStringLiteral("PCBID"))), kQ);
        EXPECT_EQ(rows.front().value(QStringLiteral("PcbBarcode")).toString(), code);
        const std::vector<QSqlRecord> panels = store.boardsByImgPath(asked);
        // Only the later board has the code as its imgPath; the other two keep PANEL-1 from the
        // builder.
        ASSERT_EQ(panels.size(), 1u);
        EXPECT_EQ(panels.front().value(QStringLiteral("MachineID")).toString(), QStringLiteral("1"));
    }
    // One character short finds nothing, so the comparison is on the whole barcode.
    EXPECT_TRUE(store.boardsByBarcode(QStringLiteral("ab'C-条码-Ü")).empty());
    // Pasted into the statement, this text would make the condition true for each row; bound as a
    // value it is just a barcode that no board has.
    EXPECT_TRUE(store.boardsByBarcode(QStringLiteral("' OR '1'='1")).empty());
}

// Values from a result file of any machine stay values: a machine id that reads as SQL is stored as
// text, and numbers keep their decimal point whatever the locale.
TEST_P(SpcStoreTest, OutsideValuesAreStoredAsValues)
{
    // A default-constructed QLocale is a copy of the current default, kept here to be set back
    // after the inserts.
    const QLocale saved;
    // German writes a decimal comma: 12.3457 turned into text by locale would read 12,3457, which
    // is two values in an SQL list.
    QLocale::setDefault(QLocale(QLocale::German));
    const QString machine = QStringLiteral("1,0);drop table x;--");
    // The table that the machine id names has to exist, or a drop carried out by mistake would go
    // unnoticed.
    Exec(QStringLiteral("CREATE TABLE x (a int)"));
    ASSERT_TRUE(store.insertBoard(Board(kP, machine, QStringLiteral("SN1"))));
    ASSERT_TRUE(store.insertComponent(Component(kP, machine, 7)));
    QLocale::setDefault(saved);

    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM x")), 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PCBInfoM WHERE MachineID = ?"), {machine}), 1);
    QSqlQuery query(db.Database());
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT MachineID, xmm, ymm, dx, dy FROM PCBInfoD")));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), machine);
    EXPECT_DOUBLE_EQ(query.value(1).toDouble(), 12.3457);
    // -0.00004 is less than half of the last kept decimal and becomes zero.
    EXPECT_DOUBLE_EQ(query.value(2).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(query.value(3).toDouble(), 0.1234); // half to even
    // 1.00005 goes up while 0.12345 above goes down, so replacing the rounding can change one of
    // them and not the other.
    EXPECT_DOUBLE_EQ(query.value(4).toDouble(), 1.0001);
    QSqlQuery board(db.Database());
    ASSERT_TRUE(board.exec(QStringLiteral("SELECT AoiTestTime, FDateTime, ImgPath FROM PCBInfoM")));
    ASSERT_TRUE(board.next());
    EXPECT_DOUBLE_EQ(board.value(0).toDouble(), 1.25);
    // insertBoard got no time here, so the value differs from run to run and only its presence can
    // be checked.
    EXPECT_FALSE(board.value(1).toString().isEmpty());
    EXPECT_EQ(board.value(2).toString(), QStringLiteral("PANEL-1"));

    // The delete has to bind the machine id as well, or it would not find the rows just stored.
    EXPECT_TRUE(store.deleteBoard(kP, machine));
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PCBInfoM")), 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PCBInfoD")), 0);
}

// The barcode, machine and name columns of a new database compare without case, as on SQL Server.
TEST_P(SpcStoreTest, TextColumnsCompareWithoutCase)
{
    SpcComponentRow row = Component(kP, QStringLiteral("m1"), 7);
    row.item = QStringLiteral("Item-a");
    ASSERT_TRUE(store.insertComponent(row));
    const struct
    {
        // Each value differs from the stored one only in case, except 错件, which has no case and
        // must still match itself.
        const char *column, *value;
    } cases[] = {{"PcbBarcode", "sn1"},    {"MachineID", "M1"}, {"NGname", "错件"},
                 {"RtName", "WRONG PART"}, {"Loc", "r7"},       {"Item", "ITEM-A"}};
    // The column name is put into the text because a placeholder can stand only for a value; the
    // value itself is bound.
    for (const auto &c : cases)
        EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM PCBInfoD WHERE %1 = ?")
                           .arg(QString::fromLatin1(c.column)),
                       {QString::fromUtf8(c.value)}),
                  1)
            << c.column;
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM NgName WHERE NGNameEn = ?"),
                   {QStringLiteral("WRONG PART")}),
              1);
}

// Day and night shift, the night one across midnight; the bounds themselves belong to neither.
TEST_P(SpcStoreTest, ShiftOfTheTimeOfDay)
{
    // The bounds are stored with or without a date, and the dates differ between rows. Only the
    // time of day may count.
    Exec(QStringLiteral("INSERT INTO LeveLStucrtD (LeveLID, CbName, BeginDate, EndDate) VALUES (?, ?, ?, ?)"),
         {QStringLiteral("Class"), QStringLiteral("Day"), QStringLiteral("1899-12-30 08:00:00"),
          QStringLiteral("1899-12-30 20:00:00")});
    Exec(QStringLiteral("INSERT INTO LeveLStucrtD (LeveLID, CbName, BeginDate, EndDate) VALUES (?, ?, ?, ?)"),
         {QStringLiteral("Class"), QStringLiteral("Night"), QStringLiteral("20:00:00"),
          QStringLiteral("1900-01-01 08:00:00")});
    // Covers nearly the whole day, so if rows other than those of Class were read, it would turn
    // up at 08:00, where no shift is expected.
    Exec(QStringLiteral("INSERT INTO LeveLStucrtD (LeveLID, CbName, BeginDate, EndDate) VALUES (?, ?, ?, ?)"),
         {QStringLiteral("Line"), QStringLiteral("NotAShift"), QStringLiteral("00:00:00"),
          QStringLiteral("23:59:59")});
    const struct
    {
        // Night runs from 20:00 to 08:00, so its end lies before its begin: 23:30 is inside
        // because it is after 20:00, 00:00 and 07:59 because they are before 08:00. At exactly
        // 08:00 and 20:00 the answer is an empty name.
        QTime now;
        const char *shift;
    } cases[] = {{QTime(7, 59), "Night"}, {QTime(8, 0), ""},        {QTime(12, 0), "Day"},
                 {QTime(20, 0), ""},      {QTime(23, 30), "Night"}, {QTime(0, 0), "Night"}};
    for (const auto &c : cases)
        EXPECT_EQ(store.shiftAt(c.now), QString::fromLatin1(c.shift)) << c.now.toString().toStdString();
}

// Operators: names only in the list; a name in another case is found, a password must match exactly.
TEST_P(SpcStoreTest, CheckOperator)
{
    // The second operator is stored with a null password and may sign in with an empty one, while
    // an empty password for Admin is refused.
    Exec(QStringLiteral("INSERT INTO Operator (OperID, OperName, Psw) VALUES (1, ?, ?), (2, ?, ?)"),
         {QStringLiteral("Admin"), QStringLiteral("Se'cret"), QStringLiteral("张三"), QString()});
    EXPECT_EQ(store.operatorNames(), (QStringList{QStringLiteral("Admin"), QStringLiteral("张三")}));
    const struct
    {
        const char *name, *password;
        bool ok;
    } cases[] = {{"Admin", "Se'cret", true},  {"aDMIN", "Se'cret", true}, {"Admin", "se'cret", false},
                 {"Admin", "SE'CRET", false}, {"Admin", "", false},       {"Nobody", "Se'cret", false},
                 {"张三", "", true},          {"' OR '1'='1", "", false}, {"", "", false}};
    for (const auto &c : cases) {
        QString stored;
        EXPECT_EQ(store.checkOperator(QString::fromUtf8(c.name), QString::fromUtf8(c.password), &stored),
                  c.ok)
            << c.name << " / " << c.password;
        if (c.ok) {
            // The name typed may differ in case from the one in the table, as with aDMIN, hence
            // the comparison in lower case.
            EXPECT_EQ(stored.toLower(), QString::fromUtf8(c.name).toLower());
        }
    }
}

// The machines whose boards this station receives, in table order.
TEST_P(SpcStoreTest, MachinesReceiving)
{
    // D has NULL in RcvAoiData and counts as not receiving, like B with 0.
    Exec(QStringLiteral("INSERT INTO MachineInfo (AoiName, MacIP, RcvAoiData) VALUES ('A', '10.0.0.2', 1), "
                        "('B', '10.0.0.3', 0), ('C', '10.0.0.4', 1), ('D', '10.0.0.5', NULL)"));
    EXPECT_EQ(store.machinesReceiving(),
              (QStringList{QStringLiteral("10.0.0.2"), QStringLiteral("10.0.0.4")}));
}

// The embedded database has no program-change procedure: nothing runs and nothing fails.
TEST_P(SpcStoreTest, ProgramChangedDoesNothingEmbedded)
{
    EXPECT_TRUE(store.programChanged(QStringLiteral("BOARD1"), QStringLiteral("1"), QStringLiteral("L1")));
    EXPECT_TRUE(store.LastError().isEmpty());
}

// A bound may come as a date-time, as ISO text or as a bare time with a one-digit hour. Whatever
// cannot be read gives an invalid QTime and not midnight, which would be a real bound.
TEST(SpcShift, BoundsOfStoredValues)
{
    EXPECT_EQ(ShiftBoundTime(QDateTime(QDate(1900, 1, 1), QTime(20, 0))), QTime(20, 0));
    EXPECT_EQ(ShiftBoundTime(QStringLiteral("1899-12-30T08:30:00.000")), QTime(8, 30));
    EXPECT_EQ(ShiftBoundTime(QStringLiteral("7:05")), QTime(7, 5));
    EXPECT_FALSE(ShiftBoundTime(QStringLiteral("late")).isValid());
    EXPECT_FALSE(ShiftBoundTime(QVariant()).isValid());
    // Equal or missing bounds hold no time.
    EXPECT_FALSE(ShiftHolds(QTime(8, 0), QTime(8, 0), QTime(12, 0)));
    // With a missing begin, 07:00 is not held although it lies before the end.
    EXPECT_FALSE(ShiftHolds(QTime(), QTime(8, 0), QTime(7, 0)));
}

// The SQL Server statements: procedures, the server's clock, and every value bound in order.
TEST(SpcStoreSqlServer, StatementsAndValues)
{
    // The test shares the recorder with the store and so can read the statements after the calls.
    auto sql = std::make_shared<RecordingSql>(SqlConnection::Dialect::SqlServer);
    SpcStore store(sql);
    const QString machine = QStringLiteral("1,0);drop table x;--");

    ASSERT_TRUE(store.deleteBoard(kP, machine));
    ASSERT_TRUE(store.deleteBoard(kP, QString()));
    ASSERT_TRUE(store.insertComponent(Component(kP, machine, 7)));
    // The time passed here must not show up among the values: on SQL Server the statement takes
    // GetDate() instead.
    ASSERT_TRUE(store.insertBoard(Board(kP, machine, QStringLiteral("ab'C")),
                                  QDateTime(QDate(2026, 5, 2), QTime(9, 31))));
    ASSERT_TRUE(store.programChanged(QStringLiteral("P'1"), machine, QStringLiteral("L1")));
    // One statement per call. The delete is a single procedure call here, while the embedded
    // database needs two deletes.
    ASSERT_EQ(sql->statements.size(), 5u);

    EXPECT_EQ(sql->statements[0].text, QStringLiteral("EXEC SP_DeletePcbInfo ?, ?"));
    EXPECT_EQ(sql->statements[0].values, (QVariantList{kP, machine}));
    // Without a machine id the second argument is left out, not passed as an empty text.
    EXPECT_EQ(sql->statements[1].text, QStringLiteral("EXEC SP_DeletePcbInfo ?"));
    EXPECT_EQ(sql->statements[1].values, (QVariantList{kP}));

    const RecordingSql::Statement &component = sql->statements[2];
    EXPECT_TRUE(
        component.text.startsWith(QStringLiteral("INSERT INTO PCBInfoD (PCBID, MachineID, YJID, YJIDD, "
                                                 "BZname, NGname, xmm, ymm, Angle, Loc, Item, CompName, "
                                                 "PcbBarcode, dx, dy, RtName, Location)")));
    EXPECT_EQ(component.text.count(QLatin1Char('?')), 17);
    // The numbers are already rounded when they are bound, so the server gets the same values as
    // the embedded database.
    EXPECT_EQ(component.values,
              (QVariantList{kP, machine, 7, 1, QString(), QStringLiteral("错件"), 12.3457, 0.0, 90.0,
                            QStringLiteral("R7"), QString(), QString(), QStringLiteral("SN1"), 0.1234, 1.0001,
                            QStringLiteral("Wrong part"), QString()}));

    const RecordingSql::Statement &board = sql->statements[3];
    EXPECT_TRUE(board.text.contains(QStringLiteral("AOIName, FDateTime, WorkingPaper")));
    EXPECT_TRUE(board.text.contains(QStringLiteral("?, GetDate(), ?")));
    // One less than the columns, since FDateTime is filled by GetDate() and has no placeholder.
    EXPECT_EQ(board.text.count(QLatin1Char('?')), 23);
    ASSERT_EQ(board.values.size(), 23);
    EXPECT_EQ(board.values.mid(0, 4),
              (QVariantList{kP, QStringLiteral("BOARD1"), machine, QStringLiteral("ab'C")}));
    EXPECT_EQ(board.values.at(15), QVariant(QStringLiteral("AOI-1")));
    // Index 15 is AOIName and index 16 already WorkingPaper: no value is bound for the time
    // between them.
    EXPECT_EQ(board.values.mid(16), (QVariantList{QString(), 1.25, 0, 0, QStringLiteral("PANEL-1"), 1, 0}));

    EXPECT_EQ(sql->statements[4].text, QStringLiteral("EXEC SP_AddCb ?, ?, ?"));
    EXPECT_EQ(sql->statements[4].values,
              (QVariantList{QStringLiteral("P'1"), machine, QStringLiteral("L1")}));

    // The queries bind what they look for.
    sql->statements.clear();
    // RecordingSql gives this row to each query, whatever it asks. The board, machine and shift
    // queries below get it too, so only their statements are checked, not their results.
    sql->answer = {Record({QStringLiteral("OperName"), QStringLiteral("Psw")},
                          {QStringLiteral("Admin"), QStringLiteral("pw")})};
    EXPECT_TRUE(store.checkOperator(QStringLiteral("admin"), QStringLiteral("pw")));
    // The same row comes back as for the call before, so the refusal is the store's own comparison
    // of the password and not the server's.
    EXPECT_FALSE(store.checkOperator(QStringLiteral("admin"), QStringLiteral("PW")));
    store.boardsByBarcode(QStringLiteral("ab'C"));
    store.boardsByImgPath(QStringLiteral("ab'C"));
    store.machinesReceiving();
    store.shiftAt(QTime(12, 0));
    // The two operator checks give statements 0 and 1, the other four calls one each.
    ASSERT_EQ(sql->statements.size(), 6u);
    EXPECT_EQ(sql->statements[0].text,
              QStringLiteral("SELECT OperName, Psw FROM Operator WHERE OperName = ?"));
    EXPECT_EQ(sql->statements[0].values, (QVariantList{QStringLiteral("admin")}));
    EXPECT_EQ(sql->statements[2].text,
              QStringLiteral("SELECT * FROM PcbInfoM WHERE PcbBarcode = ? ORDER BY PCBID"));
    EXPECT_EQ(sql->statements[2].values, (QVariantList{QStringLiteral("ab'C")}));
    EXPECT_EQ(sql->statements[3].text,
              QStringLiteral("SELECT * FROM PcbInfoM WHERE ImgPath = ? ORDER BY PCBID"));
    EXPECT_EQ(sql->statements[4].values, (QVariantList{1}));
    EXPECT_EQ(sql->statements[5].values, (QVariantList{QStringLiteral("Class")}));
    // The barcodes asked for contain a quote; none in the texts means that no value was written
    // into a statement as a literal.
    for (const auto &statement : sql->statements)
        EXPECT_FALSE(statement.text.contains(QLatin1Char('\'')));
}

// On the embedded dialect the board row carries the client's time and no procedure is called.
TEST(SpcStoreEmbedded, ClientTimeAndNoProcedures)
{
    auto sql = std::make_shared<RecordingSql>(SqlConnection::Dialect::SQLite);
    SpcStore store(sql);
    ASSERT_TRUE(store.insertBoard(Board(kP, QStringLiteral("1"), QStringLiteral("SN1")),
                                  QDateTime(QDate(2026, 5, 2), QTime(9, 31, 2, 5))));
    ASSERT_TRUE(store.programChanged(QStringLiteral("P"), QStringLiteral("1"), QStringLiteral("L1")));
    // The one statement is the board insert, so programChanged returned true without sending
    // anything.
    ASSERT_EQ(sql->statements.size(), 1u);
    EXPECT_FALSE(sql->statements[0].text.contains(QStringLiteral("GetDate")));
    // One value more than on SQL Server: the time is bound at index 16, just where the other
    // dialect has GetDate().
    ASSERT_EQ(sql->statements[0].values.size(), 24);
    // 2 seconds and 5 milliseconds are padded to 02.005, which keeps the stored texts in time
    // order.
    EXPECT_EQ(sql->statements[0].values.at(16), QVariant(QStringLiteral("2026-05-02 09:31:02.005")));
}

} // namespace
