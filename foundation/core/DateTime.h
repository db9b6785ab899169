#pragma once
// Date-time values as the system stores them: days since 1899-12-30 with the time of day as the
// fraction (2000-01-01 00:00 = 36526.0, 06:00 = .25), local time. Formatting follows the patterns
// the system writes: yyyy yy mm dd hh nn ss zzz (nn minutes, zzz milliseconds), m d h n s without
// padding, and text in '' or "" copied as it is.

#include <QDateTime>
#include <QString>

using TDateTime = double;

TDateTime DateTimeFromQt(const QDateTime &value);
QDateTime DateTimeToQt(TDateTime value);
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec = 0);
QString FormatDateTime(const QString &pattern, TDateTime value);
QString FormatDateTime(const QString &pattern, const QDateTime &value);
// Reads "yyyy-mm-dd", "yyyy-mm-dd hh:nn" or "yyyy-mm-dd hh:nn:ss" (the system's own date texts).
bool TextToDateTime(const QString &text, TDateTime &value);

// The system's fixed date and time texts, whatever the process locale: "yyyy-mm-dd", "hh:nn:ss"
// and both joined by a blank (FullDateTimeText).
QString DateText(TDateTime value);
QString TimeText(TDateTime value);
QString FullDateTimeText(TDateTime value);
