#pragma once
// How the program reaches the central library (and, by the same rule, the SPC database): the
// connection sections of the settings file, the connection string made from them, the connect at
// start-up with the set-up window when no usable setting exists, and the schema step that brings
// the central database to version 2 (through version 1 first).
//
// Connection strings are in ODBC form, in one of two shapes. With a data source name (key
// DataSourceName): "DSN=name" (unbraced, as the driver manager wants it), DATABASE only when the
// section names a catalog (the data source carries its own). Otherwise the driver (key DriverName,
// default FreeTDS) with the server and an optional port (key ServerPort, as "SERVER=host,port"):
// "DRIVER={..};SERVER={..};DATABASE={..}". Then Trusted_Connection=Yes (Windows authentication,
// Kerberos on this platform) or UID/PWD (SQL Server authentication), and ClientCharset=UTF-8 for
// FreeTDS. Every value but the data source name is quoted, so no setting can add a key; a data
// source name that cannot stand unbraced is passed braced and refused by the database layer. A
// local server ("." or "(local)") without a data source opens the embedded database of that catalog
// (foundation/SqlConnection.h).

#include "foundation/SqlConnection.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Sections and default catalogs of the settings file.
inline const QString kHqmSection = QStringLiteral("HQMConnect");
inline const QString kSpcSection = QStringLiteral("SPCConnect");
inline const QString kHqmDefaultCatalog = QStringLiteral("ZEPHQM");
inline const QString kSpcDefaultCatalog = QStringLiteral("ZEPSPCV1");
inline const QString kSettingsFile = QStringLiteral("SPCIni.ini");
inline const QString kDefaultOdbcDriver = SqlConnection::kFreeTdsDriver;

// The values of a connection section as the set-up window edits them; the password in clear, in
// memory only.
struct ConnectionSettings
{
    QString server;
    QString catalog;
    int conFashion = 2; // 0 Windows authentication, 1 SQL Server authentication, else unusable
    QString user;
    QString password;
    // False when DataBaseName was empty and catalog holds the section's default.
    bool catalogGiven = true;
    QString dataSource;                  // DataSourceName: an ODBC data source of odbc.ini
    QString driver = kDefaultOdbcDriver; // DriverName: the ODBC driver when no data source is named
    QString port;                        // ServerPort: empty for the driver's default
};

// The connection string of settings; empty when conFashion is neither 0 nor 1. An empty server is
// ".", an empty catalog stays empty (the caller puts its default in first). A port that is not a
// port number is left out (SettingsRefusal tells why).
QString ConnStringOf(const ConnectionSettings &settings);
// Why settings cannot make a connection, in the user's language; empty when they can. Refused: a
// server port that is not a whole number from 1 to 65535.
QString SettingsRefusal(const ConnectionSettings &settings);

// Reads a section of the settings file iniName in the program folder: server "." when empty,
// catalog defaultCatalog when empty, ConFashion 2 when missing, the password unprotected (a plain
// value of an older version is taken as it is), DataSourceName, DriverName (FreeTDS when empty) and
// ServerPort. False when the file does not exist.
bool ReadConnectionSettings(const QString &iniName, const QString &section, const QString &defaultCatalog,
                            ConnectionSettings &settings);

namespace HqmConnection {
// TPublicFunc.BuildConnString: connString from the section; unchanged when the file is missing or
// ConFashion is neither 0 nor 1.
void BuildConnString(const QString &iniName, const QString &section, const QString &defaultCatalog,
                     QString &connString);
// TPublicFunc.ConnectHqm: (re)connects the central library connection (TDM::ConnHqm) and runs the
// schema step (base tables of an empty database, then version 2). Without usable settings the
// set-up window comes up first. A failed connection shows S3011 as a warning, with the reason when
// there were settings; a failed schema step shows its reason the same way and closes the
// connection again, since the library cannot be used at a lower version. True when connected.
bool ConnectHqm();
bool HqmConnected();
} // namespace HqmConnection

namespace SpcConnection {
// The SPC connection TDM::AC as the review window's start-up builds it: from section SPCConnect of
// the settings file (default catalog ZEPSPCV1) by the central library's rules, else Windows
// authentication on the local server (the embedded database). With runSchemaStep the SPC schema
// step follows (base tables of an empty database, then UpgradeSpcDatabase). A failed connection or
// schema step is told to the user as a warning with its reason and leaves the connection closed.
// True when connected.
bool ConnectSpc(bool runSchemaStep);
bool SpcConnected();
} // namespace SpcConnection

// The server set-up window as ConnectHqm opens it: caption, settings file (relative to the program
// folder) and section; the window writes what the user confirms to that file. The forms library
// puts the window in place at start-up; tests put their own. Without one nothing is shown.
class IRemoteSetup
{
public:
    virtual ~IRemoteSetup() = default;
    // True when the user confirmed (the settings are written).
    virtual bool ShowRemoteSetup(const QString &caption, const QString &iniName, const QString &section) = 0;
};
IRemoteSetup *TheRemoteSetup();
// The caller keeps ownership; nullptr: no window.
void SetRemoteSetup(IRemoteSetup *setup);

// The schema of the central database.
namespace HqmSchema {
// DBVer of the first row of Configure; false (version 0) when it cannot be read.
bool ReadVersion(QSqlDatabase &db, int &version);
// The tables an installation of the central database starts with (customers, public library,
// component types, totals, machines) and the view vwPubStandardM of the standard list, each created
// when missing, in the connection's dialect.
bool CreateBaseTables(QSqlDatabase &db, QString *error = nullptr);
// Their definitions in a dialect, in creation order.
QStringList BaseTableDefinitions(SqlConnection::Dialect dialect);
// Version 1: Configure with its row, the monthly board table procedure (SQL Server), column ImgD of
// PubStandardDImg and view VWPubStandardDImg. Each object that already exists counts as done;
// DBVer becomes 1 only when all of them exist. Nothing at version 1 or higher.
bool UpgradeToVersion1(QSqlDatabase &db, QString *error = nullptr);
// Version 2: table PubStandardItem with its primary and foreign key and one alias row per library
// standard. Same rule. Nothing at version 2 or higher.
bool UpgradeToVersion2(QSqlDatabase &db, QString *error = nullptr);
// The schema step of the connection: version 1 first, then version 2; S3003 as a timed message when
// version 2 was reached by this call.
bool Upgrade(QSqlDatabase &db, QString *error = nullptr);
// The monthly board table of now ("PCB" + yyyymm), made when missing: CheckMonthTable on SQL
// Server, the same in code on SQLite. Empty on failure.
QString CheckMonthTable(QSqlDatabase &db, QString *error = nullptr);
} // namespace HqmSchema
