#include "foundation/SchemaUpgrades.h"

#include "foundation/HqmConnection.h"
#include "foundation/NetHelpers.h"
#include "foundation/PublicFunc.h"
#include "foundation/SqlConnection.h"
#include "foundation/core/Paths.h"
#include "foundation/store/DM.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QSqlQuery>
#include <QVariant>
#include <gtest/gtest.h>

namespace {

// The SPC tables as an installation of version 0 has them (only the columns the steps touch or the
// totals read).
const char *const kSpcVersion0[] = {
    "CREATE TABLE Configure (DBVer int)",
    "CREATE TABLE PcbInfoM (PCBID datetime, MachineID varchar(30), PcbBarcode varchar(60), progName "
    "varchar(100), PcbSide varchar(1), SpcName varchar(50), AOIName varchar(50), CompQty int, NgSum int, "
    "OKNgSum int)",
    "CREATE TABLE PcbinfoD (PCBID datetime, YJID int, YJIDD int, NgName varchar(30))",
    "CREATE INDEX IX_PcbInfoM ON PcbInfoM (PCBID)",
    "CREATE TABLE LeveLStucrtD (LevelID int)",
    "CREATE TABLE Operator (OperID int, OperName varchar(30), CanEdit bit)",
    "INSERT INTO Operator (OperID, OperName, CanEdit) VALUES (1, 'admin', 1)",
    "CREATE TABLE NgName (NgName varchar(30))",
    "INSERT INTO NgName (NgName) VALUES ('Missing')",
};

// What versions 1 to 3 add, for a database that starts at version 4.
const char *const kSpcVersion4Extra[] = {
    "ALTER TABLE PcbinfoD ADD COLUMN MachineID varchar(30)",
    "ALTER TABLE LeveLStucrtD ADD COLUMN BeginDate datetime",
    "ALTER TABLE LeveLStucrtD ADD COLUMN EndDate datetime",
    "CREATE TABLE ModulePrivilege (ModuleID int NOT NULL PRIMARY KEY, ModuleName varchar(60))",
    "ALTER TABLE PcbInfoM ADD COLUMN WorkingPaper varchar(50)",
    "ALTER TABLE PcbInfoM ADD COLUMN RepairFlag bit",
    "ALTER TABLE Operator ADD COLUMN OperNameChn varchar(30)",
};

class SchemaUpgradesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedAppPath = gAppPath;
        m_savedCwd = QDir::currentPath();
        m_savedComputer = gComputerName;
        gAppPath = dir.path();
        QDir::setCurrent(dir.path());
        gComputerName = QStringLiteral("ST1");
        ASSERT_TRUE(SqlConnection::Open(TheDM().AC, QStringLiteral("SERVER=.;DATABASE=Spc")));
        ASSERT_TRUE(SqlConnection::Open(TheDM().ConnHqm, QStringLiteral("SERVER=.;DATABASE=Hqm")));
        QSqlDatabase hqm = Hqm();
        ASSERT_TRUE(HqmSchema::CreateBaseTables(hqm));
    }
    void TearDown() override
    {
        SqlConnection::Close(TheDM().AC);
        SqlConnection::Close(TheDM().ConnHqm);
        gComputerName = m_savedComputer;
        QDir::setCurrent(m_savedCwd);
        gAppPath = m_savedAppPath;
    }
    static QSqlDatabase Spc() { return SqlConnection::Database(TheDM().AC); }
    static QSqlDatabase Hqm() { return SqlConnection::Database(TheDM().ConnHqm); }

    static void Exec(QSqlDatabase db, const QString &statement, const QVariantList &values = {})
    {
        QSqlQuery query(db);
        ASSERT_TRUE(query.prepare(statement)) << statement.toStdString();
        for (const QVariant &v : values)
            query.addBindValue(v);
        ASSERT_TRUE(query.exec()) << statement.toStdString();
    }
    static QVariant Scalar(QSqlDatabase db, const QString &statement)
    {
        QSqlQuery query(db);
        if (!query.exec(statement) || !query.next())
            return QVariant();
        return query.value(0);
    }
    static bool HasColumn(QSqlDatabase db, const QString &table, const QString &column)
    {
        QSqlQuery query(db);
        query.prepare(
            QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"));
        query.addBindValue(table);
        query.addBindValue(column);
        return query.exec() && query.next() && query.value(0).toInt() == 1;
    }
    void MakeSpc(int version)
    {
        for (const char *s : kSpcVersion0)
            Exec(Spc(), QString::fromLatin1(s));
        if (version >= 4)
            for (const char *s : kSpcVersion4Extra)
                Exec(Spc(), QString::fromLatin1(s));
        Exec(Spc(), QStringLiteral("INSERT INTO Configure (DBVer) VALUES (?)"), {version});
    }
    int TimedMessages(const QString &text) const
    {
        int n = 0;
        for (const auto &call : dialogs.Calls())
            n += call.what == ScriptedDialogs::What::TimedMessage && call.text == text;
        return n;
    }
    void AddBoard(const QDateTime &time, const QString &machine, const QString &barcode,
                  const QString &spcName, int compQty, int ngSum, int okNgSum)
    {
        Exec(Spc(),
             QStringLiteral(
                 "INSERT INTO PcbInfoM (PCBID, MachineID, PcbBarcode, progName, PcbSide, SpcName, "
                 "AOIName, CompQty, NgSum, OKNgSum) VALUES (?, ?, ?, 'P1', 'T', ?, 'AOI-A', ?, ?, ?)"),
             {time, machine, barcode, spcName, compQty, ngSum, okNgSum});
    }

    TempFolder dir;
    ScriptedDialogs dialogs;

private:
    QString m_savedAppPath;
    QString m_savedCwd;
    QString m_savedComputer;
};

} // namespace

// From version 4 the steps up to 4 to up to 9 run: every column they add exists, the updates hold,
// DBVer ends at 10 and S3003 is shown once.
TEST_F(SchemaUpgradesTest, SpcVersion4ReachesVersion10)
{
    MakeSpc(4);
    QString why;
    ASSERT_TRUE(SchemaUpgrades::UpgradeSpcDatabase(&why)) << why.toStdString();
    EXPECT_EQ(Scalar(Spc(), QStringLiteral("SELECT DBVer FROM Configure")).toInt(), 10);
    const struct
    {
        const char *table;
        const char *column;
    } added[] = {{"PcbinfoD", "PcbBarcode"},  {"NgName", "SID"},
                 {"PcbInfoM", "AoiTestTime"}, {"PcbInfoM", "UploadFlag"},
                 {"NgName", "ApplyFashion"},  {"PcbinfoD", "RtName"},
                 {"PcbInfoM", "SmallPcbQty"}, {"PcbInfoM", "SmallPcbNGQty"}};
    for (const auto &c : added) {
        SCOPED_TRACE(c.column);
        EXPECT_TRUE(HasColumn(Spc(), QString::fromLatin1(c.table), QString::fromLatin1(c.column)));
    }
    EXPECT_EQ(Scalar(Spc(), QStringLiteral("SELECT ApplyFashion FROM NgName")).toString(),
              QStringLiteral("YYNYY"));
    EXPECT_EQ(TimedMessages(gPublicFunc.GetMsgText(QStringLiteral("S3003"))), 1);
}

// From version 0 every step runs, the old index is made again on its new columns and the operator
// 1 gets its Chinese name.
TEST_F(SchemaUpgradesTest, SpcVersion0RunsEveryStep)
{
    MakeSpc(0);
    AddBoard(QDateTime(QDate(2024, 3, 5), QTime(8, 0)), QStringLiteral("1"), QStringLiteral("B1"),
             QStringLiteral("ST1"), 10, 0, 0);
    QString why;
    ASSERT_TRUE(SchemaUpgrades::UpgradeSpcDatabase(&why)) << why.toStdString();
    EXPECT_EQ(Scalar(Spc(), QStringLiteral("SELECT DBVer FROM Configure")).toInt(), 10);
    EXPECT_EQ(Scalar(Spc(), QStringLiteral("SELECT COUNT(*) FROM pragma_index_info('IX_PcbInfoM')")).toInt(),
              2);
    EXPECT_EQ(Scalar(Spc(), QStringLiteral("SELECT COUNT(*) FROM pragma_index_info('IX_PcbinfoD')")).toInt(),
              4);
    EXPECT_EQ(Scalar(Spc(), QStringLiteral("SELECT OperNameChn FROM Operator WHERE OperID = 1")).toString(),
              QStringLiteral("Admin"));
    EXPECT_EQ(Scalar(Spc(), QStringLiteral("SELECT SmallPcbQty FROM PcbInfoM")).toInt(), 1);
    EXPECT_EQ(Scalar(Spc(), QStringLiteral("SELECT SmallPcbNGQty FROM PcbInfoM")).toInt(), 0);
    EXPECT_TRUE(HasColumn(Spc(), QStringLiteral("LeveLStucrtD"), QStringLiteral("EndDate")));
}

// At version 10 nothing runs and nothing is shown, even though a column of a later step is missing.
TEST_F(SchemaUpgradesTest, SpcVersion10LeftAlone)
{
    MakeSpc(10);
    ASSERT_TRUE(SchemaUpgrades::UpgradeSpcDatabase());
    EXPECT_FALSE(HasColumn(Spc(), QStringLiteral("PcbInfoM"), QStringLiteral("UploadFlag")));
    EXPECT_EQ(Scalar(Spc(), QStringLiteral("SELECT DBVer FROM Configure")).toInt(), 10);
    EXPECT_TRUE(dialogs.Calls().empty());
}

// A step whose object cannot be made stops the upgrade with its reason and keeps the version of the
// last step that completed; the next run repeats from there and finishes.
TEST_F(SchemaUpgradesTest, FailedStepKeepsLastCompletedVersion)
{
    const struct
    {
        const char *name;
        int start;
        const char *drop;
        const char *restore;
        int kept;
    } cases[] = {
        {"no NgName table", 4, "DROP TABLE NgName", "CREATE TABLE NgName (NgName varchar(30))", 4},
        {"no LeveLStucrtD table", 0, "DROP TABLE LeveLStucrtD", "CREATE TABLE LeveLStucrtD (LevelID int)", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SqlConnection::Close(TheDM().AC);
        QFile::remove(dir.file(QStringLiteral("SqlData/Spc.sqlite")));
        ASSERT_TRUE(SqlConnection::Open(TheDM().AC, QStringLiteral("SERVER=.;DATABASE=Spc")));
        MakeSpc(c.start);
        Exec(Spc(), QString::fromLatin1(c.drop));
        QString why;
        EXPECT_FALSE(SchemaUpgrades::UpgradeSpcDatabase(&why));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_EQ(Scalar(Spc(), QStringLiteral("SELECT DBVer FROM Configure")).toInt(), c.kept);
        Exec(Spc(), QString::fromLatin1(c.restore));
        EXPECT_TRUE(SchemaUpgrades::UpgradeSpcDatabase(&why)) << why.toStdString();
        EXPECT_EQ(Scalar(Spc(), QStringLiteral("SELECT DBVer FROM Configure")).toInt(), 10);
    }
}

// A central database without Configure gets it and the version-1 objects, and "OK" is shown; a
// second run only reads the version.
TEST_F(SchemaUpgradesTest, HqmWithoutConfigureReachesVersion1)
{
    QString why;
    ASSERT_TRUE(SchemaUpgrades::UpgradeHqmDatabase(&why)) << why.toStdString();
    EXPECT_EQ(Scalar(Hqm(), QStringLiteral("SELECT DBVer FROM Configure")).toInt(), 1);
    EXPECT_TRUE(HasColumn(Hqm(), QStringLiteral("PubStandardDImg"), QStringLiteral("ImgD")));
    EXPECT_EQ(
        Scalar(Hqm(), QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'VWPubStandardDImg'"))
            .toInt(),
        1);
    EXPECT_EQ(TimedMessages(QStringLiteral("OK")), 1);
    ASSERT_TRUE(SchemaUpgrades::UpgradeHqmDatabase());
    EXPECT_EQ(TimedMessages(QStringLiteral("OK")), 1);
}

// A day of two panels of three sub-boards each, one sub-board NG: the station's totals row counts six
// sub-boards (five passed) and two boards (one passed). Boards of another station go to the monthly
// table but not into the totals; every sent board is flagged, so a second upload sends none again
// and replaces the day's totals instead of adding to them.
TEST_F(SchemaUpgradesTest, TotalsOfTwoPanelsWithOneNgSubBoard)
{
    MakeSpc(4);
    ASSERT_TRUE(SchemaUpgrades::UpgradeSpcDatabase());
    const QDate day(2024, 3, 5);
    const QDateTime panel1(day, QTime(9, 15, 30, 120));
    const QDateTime panel2(day, QTime(9, 16, 2, 40));
    for (int i = 0; i < 3; ++i) {
        AddBoard(panel1, QStringLiteral("7"), QStringLiteral("A-001"), QStringLiteral("ST1"), 20, 0, 0);
        AddBoard(panel2, QStringLiteral("7"), QStringLiteral("A-002'; DROP TABLE PcbInfoM; --"),
                 QStringLiteral("ST1"), 20, i == 1 ? 2 : 0, i == 1 ? 1 : 0);
    }
    AddBoard(QDateTime(day, QTime(10, 0)), QStringLiteral("12B"), QStringLiteral("X-1"),
             QStringLiteral("ST2"), 5, 0, 0);
    AddBoard(QDateTime(day.addDays(1), QTime(10, 0)), QStringLiteral("7"), QStringLiteral("late"),
             QStringLiteral("ST1"), 5, 0, 0);

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        QString why;
        ASSERT_TRUE(SchemaUpgrades::UploadSpcSummaryToHqm(day, day, &why)) << why.toStdString();
        QSqlQuery totals(Hqm());
        ASSERT_TRUE(totals.exec(QStringLiteral(
            "SELECT TestDate, MachineID, ProgName, SpcName, PcbQty, PassPcbQty, OkPcbQty, SmallPcbQty, "
            "SmallPassPcbQty, SmallOkPcbQty, CompQty, TestNgCompQty, OkNgCompQty FROM SPCtotal")));
        ASSERT_TRUE(totals.next());
        EXPECT_EQ(totals.value(0).toString(), QStringLiteral("2024-03-05"));
        EXPECT_EQ(totals.value(1).toString(), QStringLiteral("7"));
        EXPECT_EQ(totals.value(2).toString(), QStringLiteral("P1T"));
        EXPECT_EQ(totals.value(3).toString(), QStringLiteral("ST1"));
        EXPECT_EQ(totals.value(4).toInt(), 2);
        EXPECT_EQ(totals.value(5).toInt(), 1);
        EXPECT_EQ(totals.value(6).toInt(), 1);
        EXPECT_EQ(totals.value(7).toInt(), 6);
        EXPECT_EQ(totals.value(8).toInt(), 5);
        EXPECT_EQ(totals.value(9).toInt(), 5);
        EXPECT_EQ(totals.value(10).toInt(), 120);
        EXPECT_EQ(totals.value(11).toInt(), 2);
        EXPECT_EQ(totals.value(12).toInt(), 1);
        EXPECT_FALSE(totals.next());

        const QString month = QStringLiteral("PCB") + QDate::currentDate().toString(QStringLiteral("yyyyMM"));
        EXPECT_EQ(Scalar(Hqm(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(month)).toInt(), 7);
        EXPECT_EQ(Scalar(Hqm(), QStringLiteral("SELECT MachineID FROM %1 WHERE SPCName = 'ST2'").arg(month))
                      .toInt(),
                  12);
        EXPECT_EQ(
            Scalar(Hqm(), QStringLiteral("SELECT PCBID FROM %1 WHERE SPCName = 'ST2'").arg(month)).toString(),
            QStringLiteral("2024-03-05 10:00:00.000"));
        EXPECT_EQ(Scalar(Spc(), QStringLiteral("SELECT COUNT(*) FROM PcbInfoM WHERE UploadFlag = 1")).toInt(),
                  7);
        EXPECT_EQ(Scalar(Spc(), QStringLiteral("SELECT COUNT(*) FROM PcbInfoM")).toInt(), 8);
    }
}

// Nothing in the range: no central statement at all, not even the monthly table.
TEST_F(SchemaUpgradesTest, EmptyRangeWritesNothing)
{
    MakeSpc(4);
    ASSERT_TRUE(SchemaUpgrades::UpgradeSpcDatabase());
    ASSERT_TRUE(SchemaUpgrades::UploadSpcSummaryToHqm(QDate(2024, 1, 1), QDate(2024, 1, 2)));
    EXPECT_EQ(Scalar(Hqm(), QStringLiteral("SELECT COUNT(*) FROM SPCtotal")).toInt(), 0);
    EXPECT_EQ(
        Scalar(Hqm(), QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'PCB2%'")).toInt(),
        0);
}

// A board whose central insert fails keeps UploadFlag unset, and the upload reports the error.
TEST_F(SchemaUpgradesTest, FailedBoardInsertLeavesFlagUnset)
{
    MakeSpc(4);
    ASSERT_TRUE(SchemaUpgrades::UpgradeSpcDatabase());
    const QDate day(2024, 3, 5);
    AddBoard(QDateTime(day, QTime(9, 0)), QStringLiteral("7"), QStringLiteral("A"), QStringLiteral("ST2"), 1,
             0, 0);
    QSqlDatabase hqm = Hqm();
    const QString month = HqmSchema::CheckMonthTable(hqm);
    ASSERT_FALSE(month.isEmpty());
    Exec(Hqm(),
         QStringLiteral("CREATE TRIGGER NoBoards BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'full'); END")
             .arg(month));
    QString why;
    EXPECT_FALSE(SchemaUpgrades::UploadSpcSummaryToHqm(day, day, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("full")));
    EXPECT_EQ(Scalar(Spc(), QStringLiteral("SELECT COUNT(*) FROM PcbInfoM WHERE UploadFlag = 1")).toInt(), 0);
}
