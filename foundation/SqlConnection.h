#pragma once
// The database layer under the central library and SPC connections, on Qt Sql. A connection string
// is in ODBC form (KEY=value pairs separated by ";", a value in braces may hold any character, "}"
// doubled inside). A SERVER of "." or "(local)" (any case) opens the embedded SQLite database
// <program folder>/SqlData/<DATABASE>.sqlite, created on first use; any other string goes to QODBC
// as it stands (FreeTDS for SQL Server). Statements take outside values as bound parameters only.
// User-interface thread only.

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace SqlConnection {

enum class Dialect { SQLite, SqlServer };

using KeyValues = QList<QPair<QString, QString>>;

// Value quoted so that no character of it can end the value or start another key: always in braces,
// "}" doubled.
QString QuoteValue(const QString &value);
// Splits an ODBC connection string into its pairs (keys trimmed, values of braces unquoted). False
// with the reason for an unterminated brace value, a pair without "=" or an empty key.
bool Parse(const QString &connString, KeyValues &pairs, QString *error = nullptr);
// The value of a key (case-insensitive) of a parsed string; empty when absent.
QString ValueOf(const KeyValues &pairs, const QString &key);

bool IsLocalServer(const QString &server);
// Folder of the embedded databases: <gAppPath>/SqlData.
QString EmbeddedFolder();
// A catalog is a plain file name for the embedded database: letters, digits, blank, "_", "-", "."
// (not first); false for anything that could name another folder.
bool IsSafeCatalogName(const QString &catalog);

// (Re)opens the connection of that name for the string. On failure the connection is closed and
// error holds the reason (never a password).
bool Open(const QString &connectionName, const QString &connString, QString *error = nullptr);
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
// The first column of the first row of a query as an integer; -1 when it fails.
int Count(QSqlDatabase &db, const QString &statement, const QVariantList &values);

} // namespace SqlConnection
