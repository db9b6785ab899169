#pragma once
// The error log of the central library access, "HQMSqlError.log" in the current working folder of
// the process: one appended line per error, "yyyy-mm-dd hh:nn:ss :  " and the error text. Line
// breaks inside the text become blanks, so every error stays on one line.

#include <QDateTime>
#include <QString>

// The line for an error at a time, with its line end.
QByteArray HqmSqlErrorLine(const QDateTime &time, const QString &text);
// The log file in the current working folder; empty when that folder is unknown.
QString HqmSqlErrorLogFile();
// Appends the line for now; nothing when the working folder is unknown. False when the file could
// not be written.
bool WriteHqmSqlError(const QString &text);
