#pragma once
// Numbers as text, always in the C locale (a "." decimal point), whatever the user's locale is.

#include <QString>

// Shortest text that reads back to the same value with up to 15 significant digits ("1.5", "2", "0.1").
QString FloatToText(double value);
// Fixed number of decimals: FloatToFixed(1.005, 2) = "1.00" (the binary value is below 1.005).
QString FloatToFixed(double value, int decimals);
// Parses a C-locale number; surrounding blanks allowed. False, and value untouched, on anything else.
bool TextToFloat(const QString &text, double &value);
bool TextToInt(const QString &text, int &value);
double TextToFloatDef(const QString &text, double fallback);
int TextToIntDef(const QString &text, int fallback);
