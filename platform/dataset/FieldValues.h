#pragma once
// Conversions of stored values: texts of every type, day numbers, exact BCD, variants, and the
// comparison used by indexes, locate and master-detail ranges.

#include "platform/dataset/DataSetTypes.h"

#include <QString>
#include <QVariant>

// "yyyy-mm-dd hh:nn:ss"; the date alone at midnight, the time alone on day 0.
QString DateTimeText(double dayNumber);
// Reads "yyyy-mm-dd" or "yyyy/mm/dd" with an optional " hh:nn[:ss[.zzz]]", or a time alone.
bool ParseDateTimeText(const QString &text, double &dayNumber);
double DayNumber(int year, int month, int day, int msecOfDay);

QString BcdText(int64_t scaled);
// Exact for up to four decimals, halves to even beyond; false for anything but a decimal number.
bool ParseBcd(const QString &text, int64_t &scaled);
bool ParseInteger(const QString &text, int &value);
bool ParseFloat(const QString &text, double &value);
// Y/T/1 and N/F/0 by the first letter, in any case.
bool ParseBoolean(const QString &text, bool &value);
QString FloatText(double value);

QString ValueText(const FieldValue &value, TFieldType type);
QVariant ValueToVariant(const FieldValue &value, TFieldType type);
// Converts to the stored form of the type; texts are cut to size. False (with a reason) when the
// value does not convert.
bool VariantToValue(const QVariant &input, TFieldType type, int size, FieldValue &out,
                    QString *error = nullptr);
// Converts a stored value of one type into another (exact between equal types).
bool ConvertValue(const FieldValue &input, TFieldType from, TFieldType to, int size, FieldValue &out,
                  QString *error = nullptr);

// Total order for sorting: null first, NaN after every number.
int CompareValues(const FieldValue &a, const FieldValue &b, TFieldType type, bool caseInsensitive);
