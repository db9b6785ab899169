/*
 * Turns a section of the settings file into an ODBC connection string, opens the central (Hqm) and
 * the SPC database with it, and brings their tables up to date. ReadConnectionSettings fills the
 * settings, ConnStringOf builds the string, and OpenWithSchemaStep opens the named connection and
 * runs the schema step, closing it again if the step fails. An empty string stands for "not set
 * up": ConnectHqm then shows the registered set-up window, ConnectSpc falls back to a local
 * server. The HqmSchema steps check for each object before creating it and write the version
 * number last, so an interrupted upgrade can be run again.
 */
#include "foundation/HqmConnection.h"

#include "foundation/PublicFunc.h"
#include "foundation/SchemaUpgrades.h"
#include "foundation/SqlConnection.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/core/Paths.h"
#include "foundation/store/DM.h"
#include "platform/ini/IniFile.h"
#include "platform/protect/DataProtection.h"

#include <QDate>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcSql)

using SqlConnection::Count;
using SqlConnection::Dialect;
using SqlConnection::Run;

namespace {

// The port as a number 1..65535; 0 when the text is not one.
int PortNumber(const QString &port)
{
    // toInt clears ok for empty text, letters and overflow, so " 1433 " gives 1433, while "70000",
    // "-1" and "abc" give 0.
    bool ok = false;
    const int n = port.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 65535 ? n : 0;
}

} // namespace

QString ConnStringOf(const ConnectionSettings &settings)
{
    // A ConFashion of 2, which ReadConnectionSettings supplies when the key is missing, ends here.
    // The empty result is how callers recognise a section that has not been set up.
    if (settings.conFashion != 0 && settings.conFashion != 1)
        return QString();
    QString text;
    bool freeTds = false;
    const QString dataSource = settings.dataSource.trimmed();
    if (!dataSource.isEmpty()) {
        // A data source name takes precedence: the server, port and driver settings are then left
        // out of the string, because the data source defines them itself.
        text = QStringLiteral("DSN=") + (SqlConnection::IsPlainDataSourceName(dataSource)
                                             ? dataSource
                                             : SqlConnection::QuoteValue(dataSource));
        // A catalog that was merely filled in by default (catalogGiven false) is not written, so
        // the database configured in the data source stays in force.
        if (settings.catalogGiven && !settings.catalog.isEmpty())
            text += QStringLiteral(";DATABASE=") + SqlConnection::QuoteValue(settings.catalog);
    } else {
        QString server = settings.server.isEmpty() ? QStringLiteral(".") : settings.server;
        const int port = PortNumber(settings.port);
        // The port is joined to the server with a comma: server "HOST1" and port "1433" give
        // "HOST1,1433". A server that IsLocalServer accepts gets no port, and neither does one
        // whose port text is unusable.
        if (port > 0 && !SqlConnection::IsLocalServer(server))
            server += QLatin1Char(',') + QString::number(port);
        const QString driver =
            settings.driver.trimmed().isEmpty() ? kDefaultOdbcDriver : settings.driver.trimmed();
        // Kept for the end of the string, where the ClientCharset keyword is added for the default
        // driver alone. The data source branch leaves this false, so no character set is added
        // there.
        freeTds = driver.compare(kDefaultOdbcDriver, Qt::CaseInsensitive) == 0;
        text = QStringLiteral("DRIVER=") + SqlConnection::QuoteValue(driver) + QStringLiteral(";SERVER=") +
               SqlConnection::QuoteValue(server) + QStringLiteral(";DATABASE=") +
               SqlConnection::QuoteValue(settings.catalog);
    }
    // conFashion is 0 or 1 at this point, so the else branch is the login with user and password.
    // Both values go through QuoteValue, because a bare semicolon in a password would end the
    // value and start a new keyword.
    if (settings.conFashion == 0)
        text += QStringLiteral(";Trusted_Connection=Yes");
    else
        text += QStringLiteral(";UID=") + SqlConnection::QuoteValue(settings.user) + QStringLiteral(";PWD=") +
                SqlConnection::QuoteValue(settings.password);
    if (freeTds)
        text += QStringLiteral(";ClientCharset=UTF-8");
    return text;
}

QString SettingsRefusal(const ConnectionSettings &settings)
{
    // An empty port is accepted as "none given". For "70000" or "abc" the message quotes the text
    // as entered; ConnStringOf merely leaves such a port out, so the string alone does not reveal
    // the mistake.
    if (!settings.port.trimmed().isEmpty() && PortNumber(settings.port) == 0)
        return FormatMessage(SqlConnection::DbText("D0006"), {settings.port});
    return QString();
}

bool ReadConnectionSettings(const QString &iniName, const QString &section, const QString &defaultCatalog,
                            ConnectionSettings &settings)
{
    const QString fileName = AppFile(iniName);
    // A missing file is the one case that returns false, and settings then keeps its former
    // content. A missing section or key still returns true, with the default values used below.
    if (!QFileInfo::exists(fileName))
        return false;
    const TIniFile ini(fileName);
    ConnectionSettings read;
    read.server = ini.ReadString(section, QStringLiteral("ServerName"), QString());
    read.catalog = ini.ReadString(section, QStringLiteral("DataBaseName"), QString());
    read.user = ini.ReadString(section, QStringLiteral("UserName"), QString());
    // The default 2 is neither of the two valid kinds, so a section without this key yields an
    // empty connection string instead of a guess at the authentication.
    read.conFashion = ini.ReadInteger(section, QStringLiteral("ConFashion"), 2);
    read.dataSource = ini.ReadString(section, QStringLiteral("DataSourceName"), QString()).trimmed();
    read.driver = ini.ReadString(section, QStringLiteral("DriverName"), QString()).trimmed();
    read.port = ini.ReadString(section, QStringLiteral("ServerPort"), QString()).trimmed();
    const QString stored = ini.ReadString(section, QStringLiteral("PassWord"), QString());
    // A password that cannot be unprotected does not stop the reading. It becomes empty, which
    // matters only for conFashion 1, since the Windows authentication string carries no password.
    if (!DataProtection::Unprotect(stored, read.password)) {
        qCWarning(lcSql).noquote() << "the password of section" << section << "cannot be unprotected here";
        read.password.clear();
    }
    if (read.server.isEmpty())
        read.server = QStringLiteral(".");
    // catalogGiven records that the name is the caller's default and not from the file;
    // ConnStringOf needs the difference when a data source is used.
    if (read.catalog.isEmpty()) {
        read.catalog = defaultCatalog;
        read.catalogGiven = false;
    }
    if (read.driver.isEmpty())
        read.driver = kDefaultOdbcDriver;
    settings = read;
    return true;
}

namespace {
// Not owned: nothing here deletes the registered object, so it must outlive every call that may
// show the window. Null means that no window is registered, and ConnectHqm then goes on without
// one.
IRemoteSetup *gRemoteSetup = nullptr;
}

IRemoteSetup *TheRemoteSetup()
{
    return gRemoteSetup;
}

void SetRemoteSetup(IRemoteSetup *setup)
{
    gRemoteSetup = setup;
}

namespace HqmConnection {

void BuildConnString(const QString &iniName, const QString &section, const QString &defaultCatalog,
                     QString &connString)
{
    ConnectionSettings settings;
    // Without a file or a valid ConFashion, connString is left untouched, so the caller can preset
    // a fallback string. SectionString differs in this: it clears its results first.
    if (!ReadConnectionSettings(iniName, section, defaultCatalog, settings))
        return;
    const QString built = ConnStringOf(settings);
    if (!built.isEmpty())
        connString = built;
}

namespace {

// The connection string of a section and the reason its settings are refused (both empty when the
// file or a usable ConFashion is missing).
void SectionString(const QString &section, const QString &defaultCatalog, QString &connString,
                   QString &refusal)
{
    // Cleared first because ConnectHqm calls this twice with the same variables; a failed second
    // reading must not leave results of the first.
    connString.clear();
    refusal.clear();
    ConnectionSettings settings;
    if (!ReadConnectionSettings(kSettingsFile, section, defaultCatalog, settings))
        return;
    connString = ConnStringOf(settings);
    // The refusal is looked up only for a usable string, so an empty string comes with an empty
    // refusal. ConnectSpc relies on this when it puts its own local string in place.
    if (!connString.isEmpty())
        refusal = SettingsRefusal(settings);
}

// Opens the connection and runs its schema step. Whatever fails closes the connection and is shown
// as a warning: cannotLink (with the reason when there was a string to try), or schemaFailed with
// the reason of the step.
bool OpenWithSchemaStep(const QString &name, const QString &connString, QString refusal,
                        const std::function<bool(QSqlDatabase &, QString *)> &schemaStep,
                        const QString &cannotLink, const QString &schemaFailed)
{
    // A refusal known beforehand skips the attempt to open. The parameter is a copy of the
    // caller's text and also takes the reason from Open, so the log and the warning below read the
    // same variable for both cases.
    const bool open = refusal.isEmpty() && SqlConnection::Open(name, connString, &refusal);
    if (!open) {
        qCWarning(lcSql).noquote() << name << "not connected:" << refusal;
        gPublicFunc.ShowDialog(connString.isEmpty() ? cannotLink : cannotLink + QLatin1Char('\n') + refusal,
                               kDialogWarning);
        return false;
    }
    // An empty function means that the caller wants the connection without a schema step; it
    // counts as success and stays open.
    if (!schemaStep)
        return true;
    QSqlDatabase db = SqlConnection::Database(name);
    QString why;
    if (schemaStep(db, &why))
        return true;
    // QSqlDatabase is a handle that shares the connection. Qt expects no handle to be in use when
    // a connection is removed, so this one is released before Close.
    db = QSqlDatabase();
    SqlConnection::Close(name);
    qCWarning(lcSql).noquote() << name << "schema step failed, connection closed:" << why;
    gPublicFunc.ShowDialog(schemaFailed + QLatin1Char('\n') + why, kDialogWarning);
    return false;
}

} // namespace

bool ConnectHqm()
{
    const QString name = TheDM().ConnHqm;
    // Closed before the settings are read, so a failed attempt leaves no earlier connection open
    // under this name.
    SqlConnection::Close(name);
    QString connString;
    QString refusal;
    SectionString(kHqmSection, kHqmDefaultCatalog, connString, refusal);
    // The window appears only when no string could be built. A refused port or an unreachable
    // server goes straight to the warning in OpenWithSchemaStep.
    if (connString.isEmpty()) {
        if (IRemoteSetup *setup = TheRemoteSetup())
            setup->ShowRemoteSetup(gPublicFunc.GetMsgText(QStringLiteral("S3007")), kSettingsFile,
                                   kHqmSection);
        SqlConnection::Close(name);
        // The settings are read again whatever the window returned: what counts is the content of
        // the file. If the string is still empty, the user gets the plain warning without a
        // reason.
        SectionString(kHqmSection, kHqmDefaultCatalog, connString, refusal);
    }
    return OpenWithSchemaStep(
        name, connString, refusal,
        [](QSqlDatabase &db, QString *why) {
            // The tables come first, because Upgrade alters PubStandardDImg and reads
            // PubStandardM. The && skips the upgrade when a table could not be created, and why
            // then holds that error.
            return HqmSchema::CreateBaseTables(db, why) && HqmSchema::Upgrade(db, why);
        },
        gPublicFunc.GetMsgText(QStringLiteral("S3011")), SqlConnection::DbText("D0007"));
}

bool HqmConnected()
{
    return SqlConnection::IsOpen(TheDM().ConnHqm);
}

} // namespace HqmConnection

namespace SpcConnection {

bool ConnectSpc(bool runSchemaStep)
{
    const QString name = TheDM().AC;
    SqlConnection::Close(name);
    QString connString;
    QString refusal;
    HqmConnection::SectionString(kSpcSection, kSpcDefaultCatalog, connString, refusal);
    if (connString.isEmpty()) {
        // No set-up window here: a section that is not set up means the default server and catalog
        // of the data module with Windows authentication (conFashion 0). The refusal is empty in
        // this case, so the local string is tried.
        ConnectionSettings local;
        local.server = TheDM().AcDefaultServer;
        local.catalog = TheDM().AcDefaultCatalog;
        local.conFashion = 0;
        connString = ConnStringOf(local);
    }
    // Left empty when runSchemaStep is false, which OpenWithSchemaStep takes as "open only".
    // Otherwise the three steps run in order and the first failure closes the connection.
    std::function<bool(QSqlDatabase &, QString *)> schemaStep;
    if (runSchemaStep)
        schemaStep = [](QSqlDatabase &db, QString *why) {
            return SchemaUpgrades::CreateSpcBaseTables(db, why) && SchemaUpgrades::UpgradeSpcDatabase(why) &&
                   SchemaUpgrades::CompleteEmbeddedSpcSchema(db, why);
        };
    return HqmConnection::OpenWithSchemaStep(name, connString, refusal, schemaStep,
                                             SqlConnection::DbText("D0008"), SqlConnection::DbText("D0009"));
}

bool SpcConnected()
{
    return SqlConnection::IsOpen(TheDM().AC);
}

} // namespace SpcConnection

namespace HqmSchema {

namespace {

// Columns of the public library's image table, in order, without the learned picture ImgD.
const char *const kDImgColumns[] = {
    "CustomerNo",  "PcbKind",     "Item",   "StandardIdd", "StandardId",
    "ImgId",       "ImgName",     "IsBody", "InspectKind", "IcInspectLength",
    "NeedInspect", "NGType",      "GP",     "PS",          "NA",
    "NB",          "Dx",          "Dy",     "Width1",      "Height1",
    "StudyQty",    "Dp",          "DDP",    "DPXS",        "tyfz",
    "pjhd",        "BGjz",        "BGfc",   "GRjz",        "GRfc",
    "RectArea",    "OverflowLen", "SnId",   "R1",          "R2",
    "G1",          "G2",          "B1",     "B2",          "XA",
    "XB",          "TBN",         "JX",     "JDYZ",        "ShortFx",
    "ShortFz",     "DwkYn",       "DwkL",   "DwkT",        "DwkW",
    "DwkH",        "IsPublic",    "JD",     "EzImg",       "img",
};

QString DImgColumnList()
{
    // Joins the names to "CustomerNo, PcbKind, ..., img" for the view VWPubStandardDImg. A column
    // added to the table reaches the view only through this list, and a view that already exists
    // is not rebuilt by Ensure.
    QStringList names;
    for (const char *name : kDImgColumns)
        names << QString::fromLatin1(name);
    return names.join(QStringLiteral(", "));
}

// The tables of a fresh central database, written for both dialects (SqlConnection::TableDefinition):
// key texts compare without case, pictures are blobs.
const char *const kBaseTables[][2] = {
    {"CustomerInfo", "CREATE TABLE CustomerInfo (CustomerNo varchar(20) COLLATE NOCASE NOT NULL PRIMARY KEY, "
                     "CustomerName varchar(50), CreateDate varchar(10), Comment varchar(100))"},
    {"PubStandardM",
     "CREATE TABLE PubStandardM (CustomerNo varchar(20) COLLATE NOCASE NOT NULL, PcbKind varchar(12) COLLATE "
     "NOCASE NOT NULL, Item varchar(50) COLLATE NOCASE NOT NULL, mmvsp1 float, StandardId int, CompTypeId "
     "varchar(10), BmpId int, CompGP int, CompPS varchar(10), IsPublic varchar(1), CompName varchar(30), "
     "Width int, Height int, DwByBody varchar(1), CompTypeName varchar(20), PublicStandardId int, "
     "CompCategory int, Cost float, CreateTime varchar(10), Img blob, PRIMARY KEY (CustomerNo, PcbKind, "
     "Item))"},
    {"PubStandardD",
     "CREATE TABLE PubStandardD (CustomerNo varchar(20) COLLATE NOCASE NOT NULL, PcbKind varchar(12) COLLATE "
     "NOCASE NOT NULL, Item varchar(50) COLLATE NOCASE NOT NULL, StandardIdd int, StandardId int, ImgId int, "
     "CompDName varchar(20), DLeft int, DTop int, Jd int, StandardOrLink varchar(60), GP int, DeriveFlag "
     "int, CreateTime varchar(10))"},
    {"PubStandardDImg",
     "CREATE TABLE PubStandardDImg (CustomerNo varchar(20) COLLATE NOCASE NOT NULL, PcbKind varchar(12) "
     "COLLATE NOCASE NOT NULL, Item varchar(50) COLLATE NOCASE NOT NULL, StandardIdd int, StandardId int, "
     "ImgId int, ImgName varchar(20), IsBody varchar(1), InspectKind varchar(10), IcInspectLength int, "
     "NeedInspect varchar(1), NGType varchar(30), GP int, PS varchar(10), NA int, NB int, Dx float, Dy "
     "float, Width1 int, Height1 int, StudyQty int, Dp float, DDP float, DPXS float, tyfz float, pjhd float, "
     "BGjz float, BGfc float, GRjz float, GRfc float, RectArea int, OverflowLen int, SnId int, R1 float, R2 "
     "float, G1 float, G2 float, B1 float, B2 float, XA float, XB float, TBN int, JX varchar(1), JDYZ "
     "varchar(1), ShortFx int, ShortFz int, DwkYn varchar(1), DwkL int, DwkT int, DwkW int, DwkH int, "
     "IsPublic varchar(1), JD float, EzImg blob, img blob)"},
    {"CompType", "CREATE TABLE CompType (CompTypeId varchar(10) COLLATE NOCASE NOT NULL PRIMARY KEY, "
                 "CompTypeName varchar(50), ParentTypeId varchar(10), PreChar varchar(10), SortId float)"},
    {"SPCtotal", "CREATE TABLE SPCtotal (TestDate varchar(10), MachineID varchar(30), ProgName varchar(100), "
                 "SpcName varchar(50), PcbQty int, PassPcbQty int, OkPcbQty int, SmallPcbQty int, "
                 "SmallPassPcbQty int, SmallOkPcbQty int, CompQty int, TestNgCompQty int, OkNgCompQty int)"},
    {"HQMMachineInfo",
     "CREATE TABLE HQMMachineInfo (MachineNo varchar(30) COLLATE NOCASE NOT NULL PRIMARY KEY, MachineIP "
     "varchar(40), Ver varchar(30), ResolvingPower varchar(10), AoiName varchar(50), MachineType "
     "varchar(30), "
     "Calibrationed varchar(1), Lastadjust varchar(10))"},
};

// Style 112 writes the date as yyyymmdd and char(6) keeps yyyymm, so the table is named PCB plus
// year and month. A table name cannot be a variable in CREATE TABLE, hence the statement is put
// together as text with QUOTENAME and executed. NOCOUNT keeps row counts out of the way of the
// final SELECT, whose single row CheckMonthTable reads.
const char kCheckMonthTableProcedure[] =
    "CREATE PROCEDURE CheckMonthTable AS\n"
    "BEGIN\n"
    "  SET NOCOUNT ON;\n"
    "  DECLARE @name sysname = N'PCB' + CONVERT(char(6), GETDATE(), 112);\n"
    "  IF OBJECT_ID(@name, N'U') IS NULL\n"
    "  BEGIN\n"
    "    DECLARE @sql nvarchar(max) = N'CREATE TABLE ' + QUOTENAME(@name) + N' (PCBID datetime NULL, "
    "AOIName varchar(50) COLLATE Chinese_PRC_CI_AS NULL, SPCName varchar(50) COLLATE Chinese_PRC_CI_AS NULL, "
    "ProgName varchar(100) COLLATE Chinese_PRC_CI_AS NULL, PcbBarcode varchar(60) COLLATE Chinese_PRC_CI_AS "
    "NULL, MachineID int NULL, Ngsum int NULL, OkNgSum int NULL); CREATE INDEX ' + QUOTENAME(N'IX_' + @name) "
    "+ N' ON ' + QUOTENAME(@name) + N' (PcbBarcode); CREATE INDEX ' + QUOTENAME(N'IX_' + @name + N'_1') + N' "
    "ON ' + QUOTENAME(@name) + N' (PCBID, SPCName, ProgName, PcbBarcode);';\n"
    "    EXEC sp_executesql @sql;\n"
    "  END\n"
    "  SELECT @name AS TableName;\n"
    "END";

// The result is false in every case, so callers can store the reason and leave with one return
// statement. A null error pointer is allowed and drops the text.
bool Fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// kind: "U" table, "V" view, "P" procedure, "F" foreign key.
bool ObjectExists(QSqlDatabase &db, const QString &name, const QString &kind)
{
    if (SqlConnection::DialectOf(db) == Dialect::SqlServer)
        return Count(db, QStringLiteral("SELECT COUNT(*) FROM sys.objects WHERE name = ? AND type = ?"),
                     {name, kind}) > 0;
    // SQLite has no stored procedures, and its foreign keys are not listed in sqlite_master, so
    // "P" and "F" are answered with false without a query.
    const QString type = kind == QLatin1String("V") ? QStringLiteral("view") : QStringLiteral("table");
    if (kind != QLatin1String("U") && kind != QLatin1String("V"))
        return false;
    return Count(db,
                 QStringLiteral(
                     "SELECT COUNT(*) FROM sqlite_master WHERE type = ? AND name = ? COLLATE NOCASE"),
                 {type, name}) > 0;
}

bool ColumnExists(QSqlDatabase &db, const QString &table, const QString &column)
{
    if (SqlConnection::DialectOf(db) == Dialect::SqlServer)
        return Count(db,
                     QStringLiteral(
                         "SELECT COUNT(*) FROM sys.columns WHERE object_id = OBJECT_ID(?) AND name = ?"),
                     {table, column}) > 0;
    return Count(db,
                 QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"),
                 {table, column}) > 0;
}

bool PrimaryKeyExists(QSqlDatabase &db, const QString &table)
{
    if (SqlConnection::DialectOf(db) == Dialect::SqlServer)
        return Count(db,
                     QStringLiteral("SELECT COUNT(*) FROM sys.key_constraints WHERE type = 'PK' AND "
                                    "parent_object_id = OBJECT_ID(?)"),
                     {table}) > 0;
    return Count(db, QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(?) WHERE pk > 0"), {table}) > 0;
}

// One object of a step: done when it exists already; otherwise the statement runs and the object
// must exist afterwards (an "already exists" error of a concurrent creation counts as done).
bool Ensure(QSqlDatabase &db, const std::function<bool()> &exists, const QString &statement, QString *error)
{
    if (exists())
        return true;
    QString why;
    const bool ran = Run(db, statement, &why);
    // The existence check decides, not the result of the statement: an error is ignored if the
    // object is there now, and a statement that ran without producing the object still fails, with
    // its text as the reason.
    if (exists())
        return true;
    return Fail(error, ran ? QStringLiteral("not created by: ") + statement : why);
}

bool SetVersion(QSqlDatabase &db, int version, QString *error)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("UPDATE Configure SET DBVer = ?"));
    query.addBindValue(version);
    if (!query.exec())
        return Fail(error, query.lastError().text());
    // The UPDATE has no WHERE and sets every row. No affected row means that Configure is empty,
    // so the version is inserted instead.
    if (query.numRowsAffected() > 0)
        return true;
    return Run(db, QStringLiteral("INSERT INTO Configure (DBVer) VALUES (?)"), error, {version});
}

} // namespace

// Version 0 stands for a missing Configure table as well as for an empty one; only the return
// value tells them apart. The upgrade steps ignore that value, because a new database has no
// Configure table yet and must start from 0.
bool ReadVersion(QSqlDatabase &db, int &version)
{
    version = 0;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT DBVer FROM Configure")))
        return false;
    if (query.next())
        version = query.value(0).toInt();
    return true;
}

// Gives the same statements that CreateBaseTables runs, but without a connection; the view is not
// among them.
QStringList BaseTableDefinitions(Dialect dialect)
{
    QStringList definitions;
    for (const auto &table : kBaseTables)
        definitions << SqlConnection::TableDefinition(QString::fromLatin1(table[1]), dialect);
    return definitions;
}

bool CreateBaseTables(QSqlDatabase &db, QString *error)
{
    // An existing table is recognised by its name alone. Its columns are not compared, so a change
    // to kBaseTables reaches new databases only; existing ones need an upgrade step.
    const Dialect dialect = SqlConnection::DialectOf(db);
    for (const auto &table : kBaseTables) {
        const QString name = QString::fromLatin1(table[0]);
        if (!Ensure(
                db, [&] { return ObjectExists(db, name, QStringLiteral("U")); },
                SqlConnection::TableDefinition(QString::fromLatin1(table[1]), dialect), error))
            return false;
    }
    // The standard list of the public library windows; SelectFlag is the windows' own mark.
    return Ensure(
        db, [&] { return ObjectExists(db, QStringLiteral("vwPubStandardM"), QStringLiteral("V")); },
        QStringLiteral("CREATE VIEW vwPubStandardM AS SELECT CustomerNo, PcbKind, Item, mmvsp1, StandardId, "
                       "CompTypeId, BmpId, CompGP, CompPS, IsPublic, CompName, Width, Height, DwByBody, "
                       "CompTypeName, PublicStandardId, CAST(0 AS int) AS SelectFlag, CompCategory, Cost, "
                       "CreateTime, Img FROM PubStandardM"),
        error);
}

bool UpgradeToVersion1(QSqlDatabase &db, QString *error)
{
    int version = 0;
    // Each step reads the version itself, so it can be called directly and does nothing on a
    // database that already has it.
    ReadVersion(db, version);
    if (version >= 1)
        return true;
    const bool sqlServer = SqlConnection::DialectOf(db) == Dialect::SqlServer;

    if (!Ensure(
            db, [&] { return ObjectExists(db, QStringLiteral("Configure"), QStringLiteral("U")); },
            QStringLiteral("CREATE TABLE Configure (DBVer int)"), error))
        return false;
    // Puts in the single row with version 0, so a run that stops further down leaves a database
    // that still counts as not upgraded. A row that is already there is kept.
    if (Count(db, QStringLiteral("SELECT COUNT(*) FROM Configure"), {}) == 0 &&
        !Run(db, QStringLiteral("INSERT INTO Configure (DBVer) VALUES (0)"), error))
        return false;

    if (sqlServer) {
        // Replaced whole, so an older procedure of that name gives way to this one.
        QString why;
        // Without the DROP, Ensure would find the old procedure and keep it. The pair runs only
        // below version 1, so a later change to the procedure text does not reach upgraded
        // databases.
        if (ObjectExists(db, QStringLiteral("CheckMonthTable"), QStringLiteral("P")) &&
            !Run(db, QStringLiteral("DROP PROCEDURE CheckMonthTable"), &why))
            return Fail(error, why);
        if (!Ensure(
                db, [&] { return ObjectExists(db, QStringLiteral("CheckMonthTable"), QStringLiteral("P")); },
                QString::fromLatin1(kCheckMonthTableProcedure), error))
            return false;
    }

    // SQL Server's ALTER TABLE takes ADD without the word COLUMN. ImgD is not in kBaseTables, so
    // fresh databases get it from this step too.
    const QString addImgD = sqlServer ? QStringLiteral("ALTER TABLE PubStandardDImg ADD ImgD image NULL")
                                      : QStringLiteral("ALTER TABLE PubStandardDImg ADD COLUMN ImgD blob");
    if (!Ensure(
            db, [&] { return ColumnExists(db, QStringLiteral("PubStandardDImg"), QStringLiteral("ImgD")); },
            addImgD, error))
        return false;
    if (!Ensure(
            db, [&] { return ObjectExists(db, QStringLiteral("VWPubStandardDImg"), QStringLiteral("V")); },
            QStringLiteral("CREATE VIEW VWPubStandardDImg AS SELECT ") + DImgColumnList() +
                QStringLiteral(" FROM PubStandardDImg"),
            error))
        return false;
    // Written last: if anything above fails, the version stays below 1 and the next connect
    // repeats the step, passing over what already exists.
    return SetVersion(db, 1, error);
}

bool UpgradeToVersion2(QSqlDatabase &db, QString *error)
{
    int version = 0;
    ReadVersion(db, version);
    if (version >= 2)
        return true;
    // Needs PubStandardM, which the foreign key and the final INSERT refer to, and Configure for
    // the version; so CreateBaseTables and UpgradeToVersion1 have to come before.
    const bool sqlServer = SqlConnection::DialectOf(db) == Dialect::SqlServer;
    auto tableExists = [&] {
        return ObjectExists(db, QStringLiteral("PubStandardItem"), QStringLiteral("U"));
    };

    if (sqlServer) {
        // On SQL Server the table, its primary key and its foreign key are separate statements,
        // each with its own check, so a table left without its keys by an interrupted run is
        // completed. SQLite cannot add such constraints to an existing table, so its branch
        // declares them all in CREATE TABLE.
        if (!Ensure(db, tableExists,
                    QStringLiteral(
                        "CREATE TABLE PubStandardItem (CustomerNo varchar(20) COLLATE Chinese_PRC_CI_AS "
                        "NOT NULL, PcbKind varchar(12) COLLATE Chinese_PRC_CI_AS NOT NULL, Item "
                        "varchar(50) COLLATE Chinese_PRC_CI_AS NOT NULL, NewItem varchar(50) COLLATE "
                        "Chinese_PRC_CI_AS NOT NULL)"),
                    error))
            return false;
        if (!Ensure(
                db, [&] { return PrimaryKeyExists(db, QStringLiteral("PubStandardItem")); },
                QStringLiteral("ALTER TABLE PubStandardItem ADD CONSTRAINT PK_PubStandardItem PRIMARY KEY "
                               "CLUSTERED (CustomerNo, PcbKind, Item, NewItem)"),
                error))
            return false;
        if (!Ensure(
                db,
                [&] {
                    return ObjectExists(db, QStringLiteral("FK_PubStandardItem_PubStandardM"),
                                        QStringLiteral("F"));
                },
                QStringLiteral("ALTER TABLE PubStandardItem WITH NOCHECK ADD CONSTRAINT "
                               "FK_PubStandardItem_PubStandardM FOREIGN KEY (CustomerNo, PcbKind, Item) "
                               "REFERENCES PubStandardM (CustomerNo, PcbKind, Item)"),
                error))
            return false;
        // WITH NOCHECK above spared existing rows from the check; this switches the constraint off
        // for new rows too. The relation stays recorded, but an alias without its row in
        // PubStandardM is accepted. Repeating the statement changes nothing.
        if (!Run(db,
                 QStringLiteral(
                     "ALTER TABLE PubStandardItem NOCHECK CONSTRAINT FK_PubStandardItem_PubStandardM"),
                 error))
            return false;
    } else if (!Ensure(db, tableExists,
                       QStringLiteral(
                           "CREATE TABLE PubStandardItem (CustomerNo varchar(20) NOT NULL COLLATE NOCASE, "
                           "PcbKind varchar(12) NOT NULL COLLATE NOCASE, Item varchar(50) NOT NULL "
                           "COLLATE NOCASE, NewItem varchar(50) NOT NULL COLLATE NOCASE, CONSTRAINT "
                           "PK_PubStandardItem PRIMARY KEY (CustomerNo, PcbKind, Item, NewItem), "
                           "CONSTRAINT FK_PubStandardItem_PubStandardM FOREIGN KEY (CustomerNo, "
                           "PcbKind, Item) REFERENCES PubStandardM (CustomerNo, PcbKind, Item))"),
                       error)) {
        return false;
    }
    // Every library standard becomes its own alias; rows already there are left alone, so a
    // repeated step adds nothing.
    if (!Run(db,
             QStringLiteral(
                 "INSERT INTO PubStandardItem (CustomerNo, PcbKind, Item, NewItem) SELECT DISTINCT "
                 "m.CustomerNo, m.PcbKind, m.Item, m.Item FROM PubStandardM m WHERE NOT EXISTS (SELECT 1 "
                 "FROM PubStandardItem i WHERE i.CustomerNo = m.CustomerNo AND i.PcbKind = m.PcbKind AND "
                 "i.Item = m.Item AND i.NewItem = m.Item)"),
             error))
        return false;
    // The version is raised after the aliases are in, so a failed INSERT makes the next connect
    // run this step again.
    return SetVersion(db, 2, error);
}

bool Upgrade(QSqlDatabase &db, QString *error)
{
    int version = 0;
    ReadVersion(db, version);
    // The usual case on later starts: the database is current, and neither a step nor the message
    // runs. From version 1, the first call below returns at once and only the second does work.
    if (version >= 2)
        return true;
    if (!UpgradeToVersion1(db, error) || !UpgradeToVersion2(db, error))
        return false;
    // Reached only after a real upgrade, so the user is told once and not at each connect.
    gPublicFunc.ShowTimedMessage(gPublicFunc.GetMsgText(QStringLiteral("S3003")));
    return true;
}

QString CheckMonthTable(QSqlDatabase &db, QString *error)
{
    // Returns the name of the current month's table, creating the table if needed; an empty string
    // means failure, with the reason in error. On SQL Server the procedure made by
    // UpgradeToVersion1 does the work, so that step must have run. The month comes from the
    // server's clock there, but from this computer's clock on SQLite.
    if (SqlConnection::DialectOf(db) == Dialect::SqlServer) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("EXEC CheckMonthTable")) || !query.next()) {
            Fail(error, query.lastError().text());
            return QString();
        }
        return query.value(0).toString();
    }
    // The name comes from the date alone, never from outside input.
    const QString name = QStringLiteral("PCB") + QDate::currentDate().toString(QStringLiteral("yyyyMM"));
    // IF NOT EXISTS lets this run repeatedly within a month. The && chain stops at the first
    // failure, so error keeps the reason of the statement that failed. arg() replaces each %1, so
    // one name fills both the index and the table: PCByyyyMM gets IX_PCByyyyMM and IX_PCByyyyMM_1.
    const bool ok =
        Run(db,
            QStringLiteral(
                "CREATE TABLE IF NOT EXISTS %1 (PCBID datetime, AOIName varchar(50) COLLATE NOCASE, "
                "SPCName varchar(50) COLLATE NOCASE, ProgName varchar(100) COLLATE NOCASE, PcbBarcode "
                "varchar(60) COLLATE NOCASE, MachineID int, Ngsum int, OkNgSum int)")
                .arg(name),
            error) &&
        Run(db, QStringLiteral("CREATE INDEX IF NOT EXISTS IX_%1 ON %1 (PcbBarcode)").arg(name), error) &&
        Run(db,
            QStringLiteral("CREATE INDEX IF NOT EXISTS IX_%1_1 ON %1 (PCBID, SPCName, ProgName, PcbBarcode)")
                .arg(name),
            error);
    return ok ? name : QString();
}

} // namespace HqmSchema
