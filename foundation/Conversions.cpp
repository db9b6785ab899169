/*
 * Converts values without keeping state: decimal rounding through text, variants with a fallback,
 * angles, bits, scroll positions and small text jobs. Null or invalid variants yield the caller's
 * fallback instead of an error. The two scroll functions undo each other up to rounding.
 */
#include "foundation/Conversions.h"

#include "foundation/core/Geometry.h"
#include "foundation/core/NumberText.h"
#include "foundation/core/Rounding.h"

#include <cmath>

namespace Conversions {

double RoundDecimals(int digits, double x)
{
    digits = qBound(0, digits, 25);
    if (!std::isfinite(x))
        return x;
    // The value's decimal text with 18 significant digits, rounded half away from zero at the
    // wanted decimal, then read back.
    const QString text = QString::number(std::fabs(x), 'e', 17);
    const int ePos = text.indexOf(QLatin1Char('e'));
    QString mantissa = text.left(ePos);
    mantissa.remove(QLatin1Char('.'));
    // Counts the leading digits to keep: exponent plus one before the point, plus the decimals.
    // For 3.14159 and 2 digits keep is 3, 314 stays, the next digit 1 does not round up, and the
    // point goes back in as 3.14.
    const int keep = text.mid(ePos + 1).toInt() + 1 + digits;
    if (keep >= mantissa.size())
        return x;
    if (keep < 0)
        return 0.0;
    // keep is at most 17 here, which fits a qint64. At 0 the first digit alone decides: 0.07 at 1
    // digit keeps nothing, its 7 rounds up to 1, which is padded to 01 and read as 0.1.
    qint64 kept = keep == 0 ? 0 : mantissa.left(keep).toLongLong();
    if (mantissa[keep] >= QLatin1Char('5'))
        ++kept;
    QString fixed = QString::number(kept).rightJustified(digits + 1, QLatin1Char('0'));
    if (digits > 0)
        fixed.insert(fixed.size() - digits, QLatin1Char('.'));
    const double result = TextToFloatDef(fixed, 0.0);
    return x < 0 ? -result : result;
}

int VarToIntDef(const QVariant &v, int fallback)
{
    if (v.isNull() || !v.isValid())
        return fallback;
    bool ok = false;
    if (v.typeId() == QMetaType::Double)
        return RoundHalfEven(v.toDouble());
    const int value = v.toInt(&ok);
    return ok ? value : fallback;
}

double VarToFloatDef(const QVariant &v, double fallback)
{
    if (v.isNull() || !v.isValid())
        return fallback;
    bool ok = false;
    const double value = v.toDouble(&ok);
    return ok ? value : fallback;
}

QString VarToStrDef(const QVariant &v, const QString &fallback)
{
    if (v.isNull() || !v.isValid())
        return fallback;
    if (v.typeId() == QMetaType::Double)
        return FloatToText(v.toDouble());
    return v.toString();
}

bool IsYes(const QString &text)
{
    return text == QLatin1String("Y");
}

int NormAngle(int a)
{
    // The remainder takes the sign of a: -90 stays -90 and becomes 270.
    const int r = a % 360;
    return r < 0 ? r + 360 : r;
}

double AngleDiff(bool full, double a, double b)
{
    const double period = full ? 360.0 : 180.0;
    const double d = a - b;
    // Full circle, 350 - 10 = 340: 340 / 360 rounds to 1, leaving -20.
    return d - period * std::nearbyint(d / period);
}

double MinMax(const QString &kind, double x, double y)
{
    if (kind.compare(QLatin1String("MAX"), Qt::CaseInsensitive) == 0)
        return x > y ? x : y;
    if (kind.compare(QLatin1String("MIN"), Qt::CaseInsensitive) == 0)
        return x < y ? x : y;
    return x;
}

bool TestBit(int value, int n)
{
    // Bit 33 wraps to bit 1, and 0 to bit 32.
    const unsigned shift = static_cast<unsigned>(n - 1) & 31u;
    return ((static_cast<unsigned>(value) >> shift) & 1u) != 0;
}

QString MakeStampName(const QString &text, TDateTime time)
{
    return QString::number(text.size()) + QLatin1Char('_') + text + QLatin1Char('_') +
           FormatDateTime(QStringLiteral("dd hhnnsszzz"), time);
}

int ContrastFromScroll(int position)
{
    // Below zero ten steps make one unit, above it one step does: -500 gives 50, 20 gives 120, and
    // both branches meet at 100.
    if (position < 0)
        return RoundHalfEven((position + 1000) / 10.0);
    return position + 100;
}

int ContrastToScroll(double contrast)
{
    if (contrast >= 100)
        return RoundHalfEven(contrast - 100);
    return RoundHalfEven(contrast * 10 - 1000);
}

bool PointInPolygon(const QPoint &point, const std::vector<QPoint> &vertices)
{
    // The leading :: reaches the global function; without it this one would call itself.
    return ::PointInPolygon(point, vertices);
}

bool HasBadFileChars(const QString &name)
{
    static const QString bad = QStringLiteral("\\/:*?\"<>|'");
    for (const QChar c : name)
        if (bad.contains(c))
            return true;
    return false;
}

QString CutAfterLast(const QString &text, QChar ch)
{
    const int pos = text.lastIndexOf(ch);
    return pos < 0 ? QString() : text.left(pos + 1);
}

void SplitTreeNodeText(const QString &text, QString &id, QString &caption)
{
    const int pos = text.indexOf(QChar(0));
    if (pos < 0)
        return;
    caption = text.left(pos);
    id = text.mid(pos + 1);
}

} // namespace Conversions

QString BoolToYN(bool value)
{
    return value ? QStringLiteral("Y") : QStringLiteral("N");
}
