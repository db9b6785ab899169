#pragma once
// Value conversions of the helper object: rounding through decimal text, defaults for null values,
// Y/N flags, angles, bits, result-file stamp names, contrast scroll positions and point-in-polygon.
// All without side effects; TPublicFunc forwards to them.

#include "foundation/core/DateTime.h"

#include <QPoint>
#include <QString>
#include <QVariant>
#include <vector>

namespace Conversions {

// X rounded to digits decimals (at most 25) through its decimal text, halves away from zero as
// the decimal text rounds: RoundDecimals(2, 3.14159) = 3.14, RoundDecimals(0, 7.4) = 7.
double RoundDecimals(int digits, double x);
int VarToIntDef(const QVariant &v, int fallback);
double VarToFloatDef(const QVariant &v, double fallback);
QString VarToStrDef(const QVariant &v, const QString &fallback);
// True only for exactly "Y".
bool IsYes(const QString &text);
inline int MinInt(int a, int b) { return a < b ? a : b; }
inline int MaxInt(int a, int b) { return a > b ? a : b; }
inline void SwapInt(int &a, int &b)
{
    const int t = a;
    a = b;
    b = t;
}
// An integer angle in degrees brought to 0..359: (a + 3600) mod 360 from -3600 upwards, and the
// same residue for every other int (no overflow near either end of the range).
int NormAngle(int a);
// a - b reduced by the nearest multiple of 360 (full) or 180 (not full), halves to even.
double AngleDiff(bool full, double a, double b);
// The larger of x and y for kind "MAX", the smaller for "MIN" (any case), otherwise x.
double MinMax(const QString &kind, double x, double y);
// Bit n of value counted from 1; the bit number wraps modulo 32.
bool TestBit(int value, int n);
// "<length of text>_<text>_<dd hhnnsszzz of time>": the name of a board's result file.
QString MakeStampName(const QString &text, TDateTime time);
int ContrastFromScroll(int position);
int ContrastToScroll(double contrast);
// True when the point lies inside the closed polygon (even-odd rule, half-open edge ranges).
bool PointInPolygon(const QPoint &point, const std::vector<QPoint> &vertices);
// True when name holds one of \ / : * ? " < > | ' (an empty name gives false).
bool HasBadFileChars(const QString &name);
// Text up to and including the last ch; empty when ch does not occur.
QString CutAfterLast(const QString &text, QChar ch);
// Splits a rights-tree node text "caption\0id"; both stay unchanged when there is no \0.
void SplitTreeNodeText(const QString &text, QString &id, QString &caption);

} // namespace Conversions

// "Y" for true, "N" for false.
QString BoolToYN(bool value);
