#pragma once
// The database layer under the central library and SPC connections, on Qt Sql. A connection string
// is in ODBC form (KEY=value pairs separated by ";", a value in braces may hold any character, "}"
// doubled inside). A SERVER of "." or "(local)" (any case) opens the embedded SQLite database
// <program folder>/SqlData/<DATABASE>.sqlite, created on first use; any other string goes to QODBC
// (FreeTDS or another driver for SQL Server, or a data source of odbc.ini) and reaches the driver
// manager unchanged, once it names a known data source (unbraced) or a known driver. Statements
// take outside values as bound parameters only. User-interface thread only.

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace SqlConnection {

enum class Dialect { SQLite, SqlServer };

using KeyValues = QList<QPair<QString, QString>>;

// Value quoted so that no character of it can end the value or start another key: always in braces,
// "}" doubled.
QString QuoteValue(const QString &value);
// Splits an ODBC connection string into its pairs (keys trimmed, values of braces unquoted). False
// with the reason for an unterminated brace value, a pair without "=" or an empty key. bracedKeys,
// when given, gets the keys whose value was written in braces.
bool Parse(const QString &connString, KeyValues &pairs, QString *error = nullptr,
           QStringList *bracedKeys = nullptr);
// The value of a key (case-insensitive) of a parsed string; empty when absent.
QString ValueOf(const KeyValues &pairs, const QString &key);

bool IsLocalServer(const QString &server);

// A data source name that the driver manager takes unbraced: no blank at either end and none of
// the characters []{}(),;?*=!@\ (ODBC's rule for DSN names).
bool IsPlainDataSourceName(const QString &name);
// The data sources (user and system) and the drivers the ODBC driver manager knows, by name.
QStringList OdbcDataSources();
QStringList OdbcDrivers();
// Why an ODBC connection string cannot be handed to the driver manager, in the user's language;
// empty when it can. Refused: a data source name in braces (the driver would look for a data source
// of that spelling and open a throwaway database), one not among dataSources, a driver not among
// drivers, a string naming neither, and ".dsn" anywhere (Qt would make it a file data source).
// Names compare without case, as the driver manager does.
QString OdbcRefusal(const QString &connString, const QStringList &dataSources, const QStringList &drivers);
// The database name to give QODBC so that it hands the driver manager the same pairs as
// connString: Qt puts "DSN=" before a name that holds neither "DRIVER=" nor "SERVER=".
QString QtOdbcDatabaseName(const QString &connString);
// The database layer's own message texts (data/messages/DbTexts.tsv), in the interface language.
QString DbText(const char *id);
// Folder of the embedded databases: <gAppPath>/SqlData.
QString EmbeddedFolder();
// A catalog is a plain file name for the embedded database: letters, digits, blank, "_", "-", "."
// (not first); false for anything that could name another folder.
bool IsSafeCatalogName(const QString &catalog);

// Seconds an ODBC connection may take to log in (SQL_ATTR_LOGIN_TIMEOUT), and the time a SQL Server
// named for FreeTDS has to answer the check before it.
inline constexpr int kLoginTimeoutSeconds = 15;
// The ODBC driver name under which FreeTDS is named directly.
inline const QString kFreeTdsDriver = QStringLiteral("FreeTDS");

// (Re)opens the connection of that name for the string. On failure the connection is closed and
// error holds the reason (never a password): OdbcRefusal's text, D0010 when a server named for
// FreeTDS directly (not through a data source) does not answer a TDS pre-login within the login
// timeout, or the driver's.
bool Open(const QString &connectionName, const QString &connString, QString *error = nullptr,
          int loginTimeoutSeconds = kLoginTimeoutSeconds);
// Closes the connection and removes it from Qt Sql.
void Close(const QString &connectionName);
bool IsOpen(const QString &connectionName);
// The connection of that name (invalid when it was never opened).
QSqlDatabase Database(const QString &connectionName);
// The SQL dialect behind an open connection: QSQLITE and ODBC drivers over SQLite speak SQLite,
// everything else SQL Server's.
Dialect DialectOf(const QSqlDatabase &db);
// Identifier checked as a plain SQL name ([A-Za-z_][A-Za-z0-9_]*) and quoted for the dialect;
// empty when it is not a plain name.
QString QuoteName(const QString &name, Dialect dialect);

// Runs one statement with its values bound in order; false and the reason (with the statement) in
// error when it fails.
bool Run(QSqlDatabase &db, const QString &statement, QString *error, const QVariantList &values = {});
// A table definition written once for both dialects (text keys "COLLATE NOCASE", pictures "blob")
// in the dialect's words: SQL Server compares those texts with Chinese_PRC_CI_AS and keeps
// pictures as image.
QString TableDefinition(const QString &definition, Dialect dialect);
// The first column of the first row of a query as an integer; -1 when it fails.
int Count(QSqlDatabase &db, const QString &statement, const QVariantList &values);

} // namespace SqlConnection
