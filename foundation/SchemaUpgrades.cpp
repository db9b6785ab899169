/*
 * Raises the SPC database and the central database to the version the program works with, and
 * copies SPC results to the central one. On the SPC side the steps run in order from the version
 * stored in Configure.DBVer, through a Schema object that looks for each object before and after
 * making it. A version is written after the objects it stands for, so an interrupted upgrade can
 * be taken up again. On a new database CreateSpcBaseTables has to come before the steps, and
 * CompleteEmbeddedSpcSchema after them, as it fills a column that StepUpTo8 adds.
 */
#include "foundation/SchemaUpgrades.h"

#include "foundation/HqmConnection.h"
#include "foundation/HqmSqlLog.h"
#include "foundation/NetHelpers.h"
#include "foundation/PublicFunc.h"
#include "foundation/SqlConnection.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/DM.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <functional>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcSql)

using SqlConnection::Count;
using SqlConnection::Dialect;
using SqlConnection::Run;

namespace SchemaUpgrades {

namespace {

// Gives back false in every case, so a caller can store the reason and leave in one return
// statement. error may be null; the reason is then dropped.
bool Fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// The schema steps of one database: every object a step makes is checked after its statement, so
// an error of a statement whose object exists anyway (made earlier, or by another station at the
// same time) does not stop the step, and a step whose object is missing stops the upgrade before
// the version is raised.
class Schema
{
public:
    // The dialect is read once here and decides the form of the statements built below. db and
    // error are not copied, so both must outlive the object.
    Schema(QSqlDatabase &db, QString *error)
        : m_db(db), m_sqlServer(SqlConnection::DialectOf(db) == Dialect::SqlServer), m_error(error)
    {
    }

    bool SqlServer() const { return m_sqlServer; }

    bool TableExists(const QString &table)
    {
        if (m_sqlServer)
            return Count(m_db,
                         QStringLiteral("SELECT COUNT(*) FROM sys.objects WHERE name = ? AND type = 'U'"),
                         {table}) > 0;
        return Count(
                   m_db,
                   QStringLiteral(
                       "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                   {table}) > 0;
    }
    // Asks sys.objects only, which the embedded database does not have, so callers test
    // SqlServer() first.
    bool ProcedureExists(const QString &name)
    {
        return Count(m_db, QStringLiteral("SELECT COUNT(*) FROM sys.objects WHERE name = ? AND type = 'P'"),
                     {name}) > 0;
    }
    bool ColumnExists(const QString &table, const QString &column)
    {
        if (m_sqlServer)
            return Count(m_db,
                         QStringLiteral(
                             "SELECT COUNT(*) FROM sys.columns WHERE object_id = OBJECT_ID(?) AND name = ?"),
                         {table, column}) > 0;
        return Count(
                   m_db,
                   QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"),
                   {table, column}) > 0;
    }
    bool IndexExists(const QString &table, const QString &index)
    {
        if (m_sqlServer)
            return Count(m_db,
                         QStringLiteral(
                             "SELECT COUNT(*) FROM sys.indexes WHERE object_id = OBJECT_ID(?) AND name = ?"),
                         {table, index}) > 0;
        return Count(
                   m_db,
                   QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = ? "
                                  "COLLATE NOCASE AND name = ? COLLATE NOCASE"),
                   {table, index}) > 0;
    }

    // Runs the statement unless the object exists; true when it exists afterwards.
    bool Ensure(const std::function<bool()> &exists, const QString &statement)
    {
        // exists may test more than a name: StepUpTo3 passes a check of the column type, so a
        // column that is still bit is altered and one that is already int is left alone.
        if (exists())
            return true;
        QString why;
        const bool ran = Run(m_db, statement, &why);
        // The second look decides, not the result of the statement. If the object is still
        // missing, the database's error text is reported, or, when the statement gave no error,
        // the statement itself.
        if (exists())
            return true;
        return Fail(m_error, ran ? QStringLiteral("not made by: ") + statement : why);
    }
    // A text column type compared without case: as the site's collation gives on SQL Server,
    // NOCASE on the embedded database.
    QString Caseless(const QString &type) const
    {
        return m_sqlServer ? type : type + QStringLiteral(" COLLATE NOCASE");
    }
    bool AddColumn(const QString &table, const QString &column, const QString &type)
    {
        const QString statement =
            m_sqlServer ? QStringLiteral("ALTER TABLE %1 ADD %2 %3 NULL").arg(table, column, type)
                        : QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, column, type);
        return Ensure([&] { return ColumnExists(table, column); }, statement);
    }
    bool DropIndex(const QString &table, const QString &index)
    {
        // An index that is not there counts as dropped, so the step can run again. SQL Server
        // needs the table named in DROP INDEX; the embedded database finds an index by its name
        // alone.
        if (!IndexExists(table, index))
            return true;
        const QString statement = m_sqlServer ? QStringLiteral("DROP INDEX %1 ON %2").arg(index, table)
                                              : QStringLiteral("DROP INDEX %1").arg(index);
        QString why;
        Run(m_db, statement, &why);
        if (!IndexExists(table, index))
            return true;
        return Fail(m_error, why);
    }
    bool CreateIndex(const QString &table, const QString &index, const QString &columns)
    {
        // Ensure looks for the name only, so an index of this name on other columns would be kept
        // as it is. A changed column list therefore needs DropIndex first.
        return Ensure([&] { return IndexExists(table, index); },
                      QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(index, table, columns));
    }
    // A statement whose error ends the upgrade.
    bool Exec(const QString &statement, const QVariantList &values = {})
    {
        return Run(m_db, statement, m_error, values);
    }
    // A statement whose error is logged and let pass (it makes no object).
    void ExecGuarded(const QString &statement, const QVariantList &values = {})
    {
        QString why;
        if (!Run(m_db, statement, &why, values))
            qCWarning(lcSql).noquote() << "database update statement let pass:" << why;
    }
    bool EnsureConfigure()
    {
        // Configure must hold a row before a step ends, because SetVersion is an UPDATE, and an
        // UPDATE of an empty table succeeds without storing anything. The row starts at 0, the
        // same value ReadVersionOrZero gives when there is no table.
        if (!Ensure([&] { return TableExists(QStringLiteral("Configure")); },
                    QStringLiteral("CREATE TABLE Configure (DBVer int)")))
            return false;
        if (Count(m_db, QStringLiteral("SELECT COUNT(*) FROM Configure"), {}) == 0)
            return Exec(QStringLiteral("INSERT INTO Configure (DBVer) VALUES (0)"));
        return true;
    }
    bool SetVersion(int version) { return Exec(QStringLiteral("UPDATE Configure SET DBVer = ?"), {version}); }

private:
    QSqlDatabase &m_db;
    bool m_sqlServer;
    QString *m_error;
};

// A failed query, a table without rows and a NULL version all give 0, so a database without
// Configure goes through the steps from the first.
int ReadVersionOrZero(QSqlDatabase &db)
{
    int version = 0;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (query.exec(QStringLiteral("SELECT DBVer FROM Configure")) && query.next())
        version = query.value(0).toInt();
    return version;
}

// Without @MachineId the board is deleted for all machines, with it for that machine only. Detail
// rows go before their head row. The MachineID column of PCBInfoD that the second branch uses is
// added by StepUpTo1 before it creates the procedure.
const char kDeletePcbInfoProcedure[] =
    "CREATE PROCEDURE SP_DeletePcbInfo @PcbId varchar(60), @MachineId varchar(30) = NULL AS\n"
    "BEGIN\n"
    "  SET NOCOUNT ON;\n"
    "  IF @MachineId IS NULL\n"
    "  BEGIN\n"
    "    IF EXISTS (SELECT 1 FROM PCBInfoM WHERE PCBID = @PcbId)\n"
    "    BEGIN\n"
    "      DELETE FROM PCBInfoD WHERE PCBID = @PcbId;\n"
    "      DELETE FROM PCBInfoM WHERE PCBID = @PcbId;\n"
    "    END\n"
    "  END\n"
    "  ELSE IF EXISTS (SELECT 1 FROM PCBInfoM WHERE PCBID = @PcbId AND MachineID = @MachineId)\n"
    "  BEGIN\n"
    "    DELETE FROM PCBInfoD WHERE PCBID = @PcbId AND MachineID = @MachineId;\n"
    "    DELETE FROM PCBInfoM WHERE PCBID = @PcbId AND MachineID = @MachineId;\n"
    "  END\n"
    "END";

bool StepUpTo1(Schema &s)
{
    if (!s.AddColumn(QStringLiteral("PcbinfoD"), QStringLiteral("MachineID"),
                     s.Caseless(QStringLiteral("varchar(30)"))))
        return false;
    // The indexes are made again on their new columns.
    if (!s.DropIndex(QStringLiteral("PcbInfoM"), QStringLiteral("IX_PcbInfoM")) ||
        !s.DropIndex(QStringLiteral("PcbInfoM"), QStringLiteral("IX_PcbInfoM_1")) ||
        !s.DropIndex(QStringLiteral("PcbInfoD"), QStringLiteral("IX_PcbInfoD")))
        return false;
    if (!s.CreateIndex(QStringLiteral("PcbInfoM"), QStringLiteral("IX_PcbInfoM"),
                       QStringLiteral("MachineID, PCBID")) ||
        !s.CreateIndex(QStringLiteral("PcbInfoM"), QStringLiteral("IX_PcbInfoM_1"),
                       QStringLiteral("MachineID, PcbBarcode")) ||
        !s.CreateIndex(QStringLiteral("PcbinfoD"), QStringLiteral("IX_PcbinfoD"),
                       QStringLiteral("MachineID, PCBID, YJID, YJIDD")))
        return false;
    if (s.SqlServer()) {
        // A procedure under this name is dropped first, because Ensure would take it as already
        // made and keep its old body.
        if (s.ProcedureExists(QStringLiteral("SP_DeletePcbInfo")) &&
            !s.Exec(QStringLiteral("DROP PROCEDURE SP_DeletePcbInfo")))
            return false;
        if (!s.Ensure([&] { return s.ProcedureExists(QStringLiteral("SP_DeletePcbInfo")); },
                      QString::fromLatin1(kDeletePcbInfoProcedure)))
            return false;
    }
    return s.SetVersion(2);
}

bool StepUpTo2(Schema &s)
{
    return s.AddColumn(QStringLiteral("LeveLStucrtD"), QStringLiteral("BeginDate"),
                       QStringLiteral("datetime")) &&
           s.AddColumn(QStringLiteral("LeveLStucrtD"), QStringLiteral("EndDate"),
                       QStringLiteral("datetime")) &&
           s.SetVersion(3);
}

bool StepUpTo3(Schema &s, QSqlDatabase &db)
{
    const QString table =
        s.SqlServer()
            ? QStringLiteral(
                  "CREATE TABLE ModulePrivilege (ModuleID int NOT NULL, ModuleName varchar(60) NULL, "
                  "Operator bit NULL, Technician bit NULL, Engineer bit NULL, CONSTRAINT "
                  "PK_ModulePrivilege PRIMARY KEY CLUSTERED (ModuleID))")
            : QStringLiteral("CREATE TABLE ModulePrivilege (ModuleID int NOT NULL, ModuleName varchar(60), "
                             "Operator bit, Technician bit, Engineer bit, CONSTRAINT PK_ModulePrivilege "
                             "PRIMARY KEY (ModuleID))");
    if (!s.Ensure([&] { return s.TableExists(QStringLiteral("ModulePrivilege")); }, table))
        return false;
    if (!s.AddColumn(QStringLiteral("PcbinfoM"), QStringLiteral("WorkingPaper"),
                     QStringLiteral("varchar(50)")) ||
        !s.AddColumn(QStringLiteral("PcbinfoM"), QStringLiteral("RepairFlag"), QStringLiteral("bit")))
        return false;
    // The embedded database keeps any number in any column; only SQL Server needs the new type.
    if (s.SqlServer() &&
        !s.Ensure(
            [&] {
                return Count(db,
                             QStringLiteral(
                                 "SELECT COUNT(*) FROM sys.columns WHERE object_id = OBJECT_ID(?) AND "
                                 "name = ? AND TYPE_NAME(system_type_id) = 'int'"),
                             {QStringLiteral("Operator"), QStringLiteral("CanEdit")}) > 0;
            },
            QStringLiteral("ALTER TABLE Operator ALTER COLUMN CanEdit int")))
        return false;
    if (!s.AddColumn(QStringLiteral("Operator"), QStringLiteral("OperNameChn"),
                     QStringLiteral("varchar(30)")))
        return false;
    return s.Exec(QStringLiteral("UPDATE Operator SET OperNameChn = ? WHERE OperID = 1"),
                  {QStringLiteral("Admin")}) &&
           s.SetVersion(4);
}

// DBVer is not raised here; StepUpTo5 goes straight to 6. If that one fails, the stored version is
// still 4 and the next run comes through here again, where AddColumn finds the column and does
// nothing.
bool StepUpTo4(Schema &s)
{
    return s.AddColumn(QStringLiteral("PcbinfoD"), QStringLiteral("PcbBarcode"),
                       s.Caseless(QStringLiteral("varchar(60)")));
}

bool StepUpTo5(Schema &s)
{
    return s.AddColumn(QStringLiteral("NgName"), QStringLiteral("SID"), QStringLiteral("varchar(20)")) &&
           s.SetVersion(6);
}

bool StepUpTo6(Schema &s)
{
    return s.AddColumn(QStringLiteral("PcbInfoM"), QStringLiteral("AoiTestTime"),
                       QStringLiteral("numeric(12,2)")) &&
           s.SetVersion(7);
}

// UploadFlag is NULL in rows that were there before, which UploadSpcSummaryToHqm reads as not yet
// sent, just like 0.
bool StepUpTo7(Schema &s)
{
    return s.AddColumn(QStringLiteral("PcbInfoM"), QStringLiteral("UploadFlag"), QStringLiteral("int")) &&
           s.SetVersion(8);
}

// All rows of NgName get the same ApplyFashion. SetVersion(9) must follow the update, since a
// repeated step would overwrite values set in the meantime.
bool StepUpTo8(Schema &s)
{
    return s.AddColumn(QStringLiteral("NgName"), QStringLiteral("ApplyFashion"),
                       QStringLiteral("varchar(20)")) &&
           s.AddColumn(QStringLiteral("PcbinfoD"), QStringLiteral("RtName"),
                       s.Caseless(QStringLiteral("varchar(30)"))) &&
           s.Exec(QStringLiteral("UPDATE NgName SET ApplyFashion = ?"), {QStringLiteral("YYNYY")}) &&
           s.SetVersion(9);
}

bool StepUpTo9(Schema &s)
{
    if (!s.AddColumn(QStringLiteral("PcbInfoM"), QStringLiteral("SmallPcbQty"), QStringLiteral("int")) ||
        !s.AddColumn(QStringLiteral("PcbInfoM"), QStringLiteral("SmallPcbNGQty"), QStringLiteral("int")))
        return false;
    // Rows already stored get the values 1 and 0. If the update fails they keep NULL and the
    // version still becomes 10, so it is not tried again.
    s.ExecGuarded(QStringLiteral("UPDATE PcbInfoM SET SmallPcbQty = 1, SmallPcbNGQty = 0"));
    return s.SetVersion(10);
}

// The handle is returned even when the connection is closed, with the reason in error; callers
// must test isOpen before using it.
QSqlDatabase OpenConnection(const QString &name, QString *error)
{
    QSqlDatabase db = SqlConnection::Database(name);
    if (!db.isOpen())
        Fail(error, QStringLiteral("connection %1 is not open").arg(name));
    return db;
}

// Day, second and time-range expressions over PCBID in the dialect of the SPC database.
struct PcbIdSql
{
    QString day;
    QString second;
    QString inRange; // two parameters: the first and the last moment
    QString concat;  // joins two texts
    QVariant from;
    QVariant to;
};

PcbIdSql PcbIdSqlOf(bool sqlServer, const QDate &fromDate, const QDate &toDate)
{
    const QDateTime from(fromDate, QTime(0, 0));
    // The range covers whole days. SQL Server rounds a datetime to steps of about 3 milliseconds,
    // so an end of 23:59:59.999 would become midnight of the next day and take in a board of that
    // moment; .990 is kept as it is.
    const QDateTime to(toDate, QTime(23, 59, 59, 990));
    if (sqlServer)
        return {QStringLiteral("CONVERT(varchar(10), PCBID, 120)"),
                QStringLiteral("CONVERT(varchar(19), PCBID, 120)"),
                QStringLiteral("PCBID BETWEEN ? AND ?"),
                QStringLiteral("+"),
                from,
                to};
    // The embedded database keeps date-times as ISO texts; strftime reads both the "T" and the blank form.
    const QString pattern = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
    // Both sides of BETWEEN are texts here and compare character by character, which follows time
    // only while they have the same form. %f gives seconds with three decimals, such as 09.120,
    // matching ss.zzz in the pattern of the bounds.
    return {QStringLiteral("strftime('%Y-%m-%d', PCBID)"),
            QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', PCBID)"),
            QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', PCBID) BETWEEN ? AND ?"),
            QStringLiteral("||"),
            from.toString(pattern),
            to.toString(pattern)};
}

// Binds the values to the question marks in order and copies out all rows before it returns. No
// cursor stays open, so UploadSpcSummaryToHqm can update PcbInfoM on the same connection while it
// goes through the rows.
bool Select(QSqlDatabase &db, const QString &statement, const QVariantList &values,
            std::vector<QSqlRecord> &rows, QString *error)
{
    rows.clear();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        return Fail(error, query.lastError().text());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        return Fail(error, query.lastError().text());
    while (query.next())
        rows.push_back(query.record());
    return true;
}

// Takes a PCBID as either database gives it: a date-time value as it is, or a text in ISO form or
// with a blank, with or without milliseconds. NULL or other text ends as an invalid QDateTime,
// which the caller must test.
QDateTime DateTimeOf(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    const QString text = value.toString().trimmed();
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (!t.isValid())
        t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return t;
}

// Turns a machine id into a number: "12A" gives 12, "A12" gives 0, and so does a run of digits too
// large for int, such as 99999999999.
int LeadingNumber(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+"));
    const QRegularExpressionMatch match = digits.match(text.trimmed());
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    const int n = match.captured(0).toInt(&ok);
    return ok ? n : 0;
}

// The totals can hold NULL where SUM met only NULL values or where the LEFT JOIN found no partner;
// the central table gets 0 for these.
int IntOf(const QVariant &value)
{
    return value.isNull() ? 0 : value.toInt();
}

} // namespace

// These are the tables as they stand before StepUpTo1; columns such as UploadFlag or ApplyFashion
// are left out because the steps add them. A column needed later belongs in a new step, since
// tables that exist are skipped here and would not get it.
bool CreateSpcBaseTables(QSqlDatabase &db, QString *error)
{
    static const char *const tables[][2] = {
        {"PcbInfoM",
         "CREATE TABLE PcbInfoM (PCBID datetime, ProgName varchar(100) COLLATE NOCASE, MachineID varchar(30) "
         "COLLATE NOCASE, PcbBarcode varchar(60) COLLATE NOCASE, Ngsum int, WpNgsum int, OkNgSum int, UserID "
         "varchar(30), ClassID varchar(30), LineID varchar(30), CompQty int, FrameQty int, SpcName "
         "varchar(50) COLLATE NOCASE, PcbSide varchar(10), MarkQuoteLineID int, AOIName varchar(50) COLLATE "
         "NOCASE, FDateTime datetime, Inter int, ImgPath varchar(100) COLLATE NOCASE)"},
        {"PcbinfoD",
         "CREATE TABLE PcbinfoD (PCBID datetime, YJID int, YJIDD int, BZname varchar(30) COLLATE NOCASE, "
         "NGname varchar(30) COLLATE NOCASE, xmm float, ymm float, Angle float, Loc varchar(30) COLLATE "
         "NOCASE, Item varchar(50) COLLATE NOCASE, CompName varchar(50) COLLATE NOCASE, dx float, dy float, "
         "Location varchar(10))"},
        {"LeveLStucrtD", "CREATE TABLE LeveLStucrtD (LeveLID varchar(20) COLLATE NOCASE, CbName varchar(30) "
                         "COLLATE NOCASE)"},
        {"Operator",
         "CREATE TABLE Operator (OperID int, OperName varchar(30) COLLATE NOCASE, Psw varchar(30), "
         "CanEdit bit)"},
        {"NgName", "CREATE TABLE NgName (NgID int, NGName varchar(30) COLLATE NOCASE, NGNameEn varchar(30) "
                   "COLLATE NOCASE)"},
    };
    Schema s(db, error);
    const Dialect dialect = SqlConnection::DialectOf(db);
    for (const auto &table : tables) {
        const QString name = QString::fromLatin1(table[0]);
        if (!s.Ensure([&] { return s.TableExists(name); },
                      SqlConnection::TableDefinition(QString::fromLatin1(table[1]), dialect)))
            return false;
    }
    return true;
}

bool CompleteEmbeddedSpcSchema(QSqlDatabase &db, QString *error)
{
    if (SqlConnection::DialectOf(db) == Dialect::SqlServer)
        return true;
    Schema s(db, error);
    if (!s.Ensure(
            [&] { return s.TableExists(QStringLiteral("MachineInfo")); },
            QStringLiteral("CREATE TABLE MachineInfo (MachineID varchar(30) COLLATE NOCASE, AoiName "
                           "varchar(50) COLLATE NOCASE, MacIP varchar(40) COLLATE NOCASE, RcvAoiData int)")))
        return false;
    // Count is below 0 when the table cannot be read. A single row is enough to take the names as
    // present, and they are then left as they are.
    const int names = Count(db, QStringLiteral("SELECT COUNT(*) FROM NgName"), {});
    if (names < 0)
        return Fail(error, QStringLiteral("table NgName cannot be read"));
    if (names > 0)
        return true;
    // The classes the run engine gives (its message texts), then the false call.
    static const char *const kNgTexts[] = {"S3022", "S3023", "S3024", "S3025", "S3026",
                                           "S3027", "S3028", "S3029", "S3060"};
    const MessageTable &texts = TheMessageTable();
    struct Name
    {
        int id;
        QString chinese, english;
    };
    std::vector<Name> rows;
    // The nine message texts get the ids 1 to 9 by their position in kNgTexts, so an entry put in
    // between would shift the ones after it.
    int id = 1;
    for (const char *text : kNgTexts) {
        const QString key = QString::fromLatin1(text);
        rows.push_back({id++, texts.Cell(key, 1), texts.Cell(key, 2)});
    }
    rows.push_back({15, QStringLiteral("误判"), QStringLiteral("False call")});
    // All ten rows go in together or not at all. If only some stayed after a failure, the next
    // call would find names above 0 and take the table as complete.
    if (!db.transaction())
        return Fail(error, db.lastError().text());
    for (const Name &row : rows) {
        if (!Run(db,
                 QStringLiteral(
                     "INSERT INTO NgName (NgID, NGName, NGNameEn, ApplyFashion) VALUES (?, ?, ?, ?)"),
                 error, {row.id, row.chinese, row.english, QStringLiteral("YYNYY")})) {
            db.rollback();
            return false;
        }
    }
    if (db.commit())
        return true;
    const QString why = db.lastError().text();
    db.rollback();
    return Fail(error, why);
}

// A database at version 1 or above is left alone. The work itself is in
// HqmSchema::UpgradeToVersion1, and the message appears only when that was needed and succeeded.
bool UpgradeHqmDatabase(QString *error)
{
    QSqlDatabase db = OpenConnection(TheDM().ConnHqm, error);
    if (!db.isOpen())
        return false;
    if (ReadVersionOrZero(db) >= 1)
        return true;
    if (!HqmSchema::UpgradeToVersion1(db, error))
        return false;
    gPublicFunc.ShowTimedMessage(QStringLiteral("OK"));
    return true;
}

bool UpgradeSpcDatabaseOn(QSqlDatabase &db, QString *error)
{
    // The version is read once and not refreshed, so from the first step that applies all later
    // ones follow. At version 6, StepUpTo6 to StepUpTo9 run and store 7, 8, 9 and 10. Without
    // Configure the version is 0, EnsureConfigure creates the table, and all nine steps run.
    const int version = ReadVersionOrZero(db);
    if (version >= 10)
        return true;
    Schema s(db, error);
    if (!s.EnsureConfigure())
        return false;
    if (version <= 1 && !StepUpTo1(s))
        return false;
    if (version <= 2 && !StepUpTo2(s))
        return false;
    if (version <= 3 && !StepUpTo3(s, db))
        return false;
    if (version <= 4 && !StepUpTo4(s))
        return false;
    if (version <= 5 && !StepUpTo5(s))
        return false;
    if (version <= 6 && !StepUpTo6(s))
        return false;
    if (version <= 7 && !StepUpTo7(s))
        return false;
    if (version <= 8 && !StepUpTo8(s))
        return false;
    if (!StepUpTo9(s))
        return false;
    gPublicFunc.ShowTimedMessage(gPublicFunc.GetMsgText(QStringLiteral("S3003")));
    return true;
}

bool UpgradeSpcDatabase(QString *error)
{
    QSqlDatabase db = OpenConnection(TheDM().AC, error);
    return db.isOpen() && UpgradeSpcDatabaseOn(db, error);
}

// Sends two things for the given days: totals per day, program, machine and SPC name, and the
// single boards not yet flagged. Both are read from the SPC database first, and the central one is
// needed only when there is something to send. The totals are committed before the boards are
// sent, so a failure among the boards leaves the new totals in place.
bool UploadSpcSummaryToHqm(const QDate &fromDate, const QDate &toDate, QString *error)
{
    QSqlDatabase spc = OpenConnection(TheDM().AC, error);
    if (!spc.isOpen())
        return false;
    const PcbIdSql sql = PcbIdSqlOf(SqlConnection::DialectOf(spc) == Dialect::SqlServer, fromDate, toDate);
    // Program and board side form one name, so "P1" with side "TOP" is counted as "P1TOP", apart
    // from the other side. COALESCE keeps a NULL side from making the whole name NULL.
    const QString program = QStringLiteral("COALESCE(progName, '') %1 COALESCE(PcbSide, '')").arg(sql.concat);

    // Subquery a counts single rows, the small boards; b first joins the rows of one second into
    // one board and then counts those. Two rows of the same second with NgSum 0 and 3 give
    // SmallPcbQty 2 and SmallPassPcbQty 1, but PcbQty 1 and PassPcbQty 0, as the board's sum is 3.
    const QString totals =
        QStringLiteral(
            "SELECT a.TestTime, a.progName, a.MachineID, a.SpcName, b.PcbQty, b.PassPcbQty, b.OkPcbQty, "
            "a.SmallPcbQty, a.SmallPassPcbQty, a.SmallOkPcbQty, a.CompQty, a.TestNgCompQty, a.OkNgCompQty "
            "FROM "
            "(SELECT %1 AS TestTime, %3 AS progName, MachineID, SpcName, SUM(CompQty) AS CompQty, "
            "SUM(NgSum) AS TestNgCompQty, SUM(OKNgSum) AS OkNgCompQty, COUNT(*) AS SmallPcbQty, "
            "SUM(CASE WHEN COALESCE(NgSum, 0) = 0 THEN 1 ELSE 0 END) AS SmallPassPcbQty, "
            "SUM(CASE WHEN COALESCE(OKNgSum, 0) = 0 THEN 1 ELSE 0 END) AS SmallOkPcbQty "
            "FROM PcbInfoM WHERE %4 AND SpcName = ? GROUP BY %1, %3, MachineID, SpcName) a "
            "LEFT JOIN (SELECT TestTime, progName, MachineID, SpcName, COUNT(*) AS PcbQty, "
            "SUM(CASE WHEN NgSum = 0 THEN 1 ELSE 0 END) AS PassPcbQty, "
            "SUM(CASE WHEN OkNgSum = 0 THEN 1 ELSE 0 END) AS OkPcbQty FROM "
            "(SELECT %1 AS TestTime, %3 AS progName, MachineID, SpcName, %2 AS BoardTime, "
            "SUM(COALESCE(NgSum, 0)) AS NgSum, SUM(COALESCE(OKNgSum, 0)) AS OkNgSum FROM PcbInfoM "
            "WHERE %4 AND SpcName = ? GROUP BY %1, %3, MachineID, SpcName, %2) p "
            "GROUP BY TestTime, progName, MachineID, SpcName) b "
            "ON a.TestTime = b.TestTime AND a.progName = b.progName AND a.MachineID = b.MachineID AND "
            "a.SpcName = b.SpcName ORDER BY a.TestTime, a.progName")
            .arg(sql.day, sql.second, program, sql.inRange);
    std::vector<QSqlRecord> totalRows;
    if (!Select(spc, totals, {sql.from, sql.to, gComputerName, sql.from, sql.to, gComputerName}, totalRows,
                error))
        return false;

    std::vector<QSqlRecord> boards;
    // This list is not limited to gComputerName, as the totals are. Because of the PCBID order,
    // the boards left over after a failure are the later ones.
    if (!Select(
            spc,
            QStringLiteral("SELECT PCBID, AOIName, SpcName, ProgName, PcbBarcode, MachineID, Ngsum, OkNgSum "
                           "FROM PcbInfoM WHERE %1 AND (UploadFlag IS NULL OR UploadFlag = 0) ORDER BY PCBID")
                .arg(sql.inRange),
            {sql.from, sql.to}, boards, error))
        return false;
    if (totalRows.empty() && boards.empty())
        return true;

    if (!HqmConnection::HqmConnected() && !HqmConnection::ConnectHqm())
        return Fail(error, QStringLiteral("the central database cannot be reached"));
    QSqlDatabase hqm = OpenConnection(TheDM().ConnHqm, error);
    if (!hqm.isOpen())
        return false;

    if (!totalRows.empty()) {
        // The days' totals are replaced as a whole, so a failure keeps the old ones.
        if (!hqm.transaction())
            return Fail(error, hqm.lastError().text());
        const QString dayPattern = QStringLiteral("yyyy-MM-dd");
        // The days are compared as yyyy-MM-dd, the form in which the day expression gives
        // TestTime. The name from the first row serves for all, because the query took only rows
        // of one SpcName.
        bool ok = Run(
            hqm, QStringLiteral("DELETE FROM SPCtotal WHERE SpcName = ? AND TestDate BETWEEN ? AND ?"), error,
            {totalRows.front().value(QStringLiteral("SpcName")), fromDate.toString(dayPattern),
             toDate.toString(dayPattern)});
        for (const QSqlRecord &row : totalRows) {
            if (!ok)
                break;
            ok = Run(
                hqm,
                QStringLiteral("INSERT INTO SPCtotal (TestDate, MachineID, ProgName, SpcName, PcbQty, "
                               "PassPcbQty, OkPcbQty, SmallPcbQty, SmallPassPcbQty, SmallOkPcbQty, CompQty, "
                               "TestNgCompQty, OkNgCompQty) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                error,
                {row.value(QStringLiteral("TestTime")).toString(), row.value(QStringLiteral("MachineID")),
                 row.value(QStringLiteral("progName")), row.value(QStringLiteral("SpcName")),
                 IntOf(row.value(QStringLiteral("PcbQty"))), IntOf(row.value(QStringLiteral("PassPcbQty"))),
                 IntOf(row.value(QStringLiteral("OkPcbQty"))),
                 IntOf(row.value(QStringLiteral("SmallPcbQty"))),
                 IntOf(row.value(QStringLiteral("SmallPassPcbQty"))),
                 IntOf(row.value(QStringLiteral("SmallOkPcbQty"))),
                 IntOf(row.value(QStringLiteral("CompQty"))),
                 IntOf(row.value(QStringLiteral("TestNgCompQty"))),
                 IntOf(row.value(QStringLiteral("OkNgCompQty")))});
        }
        if (!ok) {
            hqm.rollback();
            WriteHqmSqlError(QStringLiteral("SPCtotal upload error:") + (error ? *error : QString()));
            return false;
        }
        if (!hqm.commit())
            return Fail(error, hqm.lastError().text());
    }

    if (boards.empty())
        return true;
    const QString table = HqmSchema::CheckMonthTable(hqm, error);
    if (table.isEmpty())
        return false;
    // The name comes from the server; it must be a plain name to enter the statement.
    const QString quoted = SqlConnection::QuoteName(table, SqlConnection::DialectOf(hqm));
    if (quoted.isEmpty())
        return Fail(error, QStringLiteral("monthly board table name refused: ") + table);
    const QString insert =
        QStringLiteral("INSERT INTO %1 (PCBID, AOIName, SPCName, ProgName, PcbBarcode, MachineID, "
                       "Ngsum, OkNgSum) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(quoted);
    // There is no transaction over these boards, as two databases are involved: each board is
    // inserted in the central table and then flagged in the SPC database. Boards done before a
    // failure stay done, and the next call takes up those without a flag. Flagging first would
    // lose a board whose insert fails.
    for (const QSqlRecord &board : boards) {
        const QVariant pcbId = board.value(QStringLiteral("PCBID"));
        const QVariant machine = board.value(QStringLiteral("MachineID"));
        const QVariant barcode = board.value(QStringLiteral("PcbBarcode"));
        const QDateTime time = DateTimeOf(pcbId);
        if (!time.isValid())
            return Fail(error, QStringLiteral("board time not readable: ") + pcbId.toString());
        if (!Run(hqm, insert, error,
                 {time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")),
                  board.value(QStringLiteral("AOIName")), board.value(QStringLiteral("SpcName")),
                  board.value(QStringLiteral("ProgName")), barcode, LeadingNumber(machine.toString()),
                  board.value(QStringLiteral("Ngsum")), board.value(QStringLiteral("OkNgSum"))}))
            return false;
        // PCBID is bound as it was read, not as the reformatted time, so that it equals the stored
        // value. machine and barcode are bound twice each, because = is never true for NULL and
        // the second test has to catch a row without one. Rows that share all three values are
        // flagged together by the first of them; the others are still inserted, as the list was
        // read before.
        if (!Run(spc,
                 QStringLiteral("UPDATE PcbInfoM SET UploadFlag = 1 WHERE PCBID = ? AND "
                                "(MachineID = ? OR (MachineID IS NULL AND ? IS NULL)) AND "
                                "(PcbBarcode = ? OR (PcbBarcode IS NULL AND ? IS NULL))"),
                 error, {pcbId, machine, machine, barcode, barcode}))
            return false;
    }
    return true;
}

} // namespace SchemaUpgrades
