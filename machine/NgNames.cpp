/*
 * Turns a window's check result into one of nine ranked kinds, and the kind into its message text.
 * The enum value is the index into both the id table and the loaded names, so all three must keep
 * one order. FirstNgName uses that order as the ranking.
 */
#include "machine/NgNames.h"

#include "foundation/core/MessageTable.h"

const std::array<const char *, kNgKindCount> kNgNameIds = {"S3022", "S3029", "S3024", "S3026", "S3023",
                                                           "S3025", "S3027", "S3060", "S3028"};

bool NgKindOfResult(const QString &resultText, double errorRange, double realDifference,
                    const QString &windowName, NgKind &kind)
{
    const QString text = resultText.toUpper();
    if (text == QLatin1String("OK"))
        return false;
    // The measured value decides here: with a limit of 5, a value of 3 or 5 gives Offset and 7
    // gives WrongPart.
    if (text == QLatin1String("SILK NG") || text == QLatin1String("OCV NG"))
        kind = errorRange >= realDifference ? NgKind::Offset : NgKind::WrongPart;
    else if (text == QLatin1String("OFFSET NG"))
        kind = NgKind::Offset;
    else if (text == QLatin1String("BODY NG"))
        kind = NgKind::WrongPart;
    else if (text == QLatin1String("POLARITY NG"))
        kind = NgKind::Polarity;
    else if (text == QLatin1String("SHORT NG") || text == QLatin1String("SHORT2 NG"))
        kind = NgKind::Short;
    else if (text == QLatin1String("RGLUE NG"))
        kind = NgKind::ResinFlow;
    else if (text == QLatin1String("IC NG"))
        kind = NgKind::Insufficient;
    else if (text == QLatin1String("OTHER NG"))
        kind = windowName == QLatin1String("Item0Body") ? NgKind::WrongPart : NgKind::Insufficient;
    else if (text == QLatin1String("HOLE NG"))
        kind = NgKind::Missing;
    else if (text == QLatin1String("CREST NG")) {
        double v = realDifference;
        if (v >= 18) {
            kind = NgKind::Insufficient;
        } else {
            // Both reductions can apply in turn: 15 becomes 11 and gives Hole, while 16 becomes
            // 12, then 10, and gives Other.
            if (v >= 14)
                v -= 4;
            if (v >= 12)
                v -= 2;
            kind = v >= 11 ? NgKind::Hole : NgKind::Other;
        }
    } else
        kind = NgKind::Other;
    return true;
}

TNgNames::TNgNames()
{
    for (int i = 0; i < kNgKindCount; ++i)
        m_names[i] = TheMessageTable().Text(QString::fromLatin1(kNgNameIds[i]));
}

QString TNgNames::WindowNgName(const QString &resultText, double errorRange, double realDifference,
                               const QString &windowName) const
{
    NgKind kind = NgKind::Other;
    if (!NgKindOfResult(resultText, errorRange, realDifference, windowName, kind))
        return QStringLiteral("OK");
    return Name(kind);
}

QString TNgNames::FirstNgName(const QStringList &windowNgNames) const
{
    // The outer loop follows the ranking, so the order of the windows does not matter. Empty names
    // are skipped, else a missing text would match a window without a name.
    for (const QString &name : m_names)
        if (!name.isEmpty() && windowNgNames.contains(name))
            return name;
    return QString();
}
