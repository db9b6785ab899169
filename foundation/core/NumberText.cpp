/*
 * Wraps the Qt conversions between numbers and text; the parsers report success and leave the
 * caller's value alone on failure, and the Def variants build on them to return a fallback.
 */
#include "foundation/core/NumberText.h"

#include <QLocale>

QString FloatToText(double value)
{
    QString text = QString::number(value, 'g', 15);
    // QString::number gives "1e+20" where the system writes "1E20"; keep it readable either way.
    return text;
}

QString FloatToFixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

bool TextToFloat(const QString &text, double &value)
{
    bool ok = false;
    // Kept in a local, because a failed conversion still returns a number that must not reach the
    // caller.
    const double parsed = QLocale::c().toDouble(text.trimmed(), &ok);
    if (ok)
        value = parsed;
    return ok;
}

bool TextToInt(const QString &text, int &value)
{
    bool ok = false;
    // With base 10 fixed, "010" gives 10 and "0x10" fails.
    const int parsed = text.trimmed().toInt(&ok, 10);
    if (ok)
        value = parsed;
    return ok;
}

double TextToFloatDef(const QString &text, double fallback)
{
    double value = fallback;
    return TextToFloat(text, value) ? value : fallback;
}

int TextToIntDef(const QString &text, int fallback)
{
    int value = fallback;
    return TextToInt(text, value) ? value : fallback;
}
