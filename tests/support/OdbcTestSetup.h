#pragma once
// The test programs' own ODBC configuration, so no test depends on the machine's /etc/odbcinst.ini
// or odbc.ini: the driver manager reads a private odbcinst.ini (ODBCSYSINI) that registers the SQLite
// ODBC driver as "SQLite3" and FreeTDS as "FreeTDS" by the library paths found at configure time,
// and a private odbc.ini for system and user data sources that tests add to.

#include <QString>

// Writes the private files and points the driver manager at them; the test main calls it once,
// before any test. False with the reason when a driver library was not found.
bool RegisterTestOdbcDrivers(QString *error = nullptr);
// Adds (or replaces) a data source of the SQLite ODBC driver on that database file.
void AddSqliteDataSource(const QString &name, const QString &databaseFile);
// The private configuration folder (ODBCSYSINI).
QString TestOdbcFolder();
