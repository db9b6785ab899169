#include "foundation/core/DateTime.h"

#include <QDate>
#include <QTime>
#include <cmath>

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;

int CountRun(const QString &pattern, int pos)
{
    const QChar c = pattern[pos].toLower();
    int n = 1;
    while (pos + n < pattern.size() && pattern[pos + n].toLower() == c)
        ++n;
    return n;
}

QString Padded(int value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}
} // namespace

TDateTime DateTimeFromQt(const QDateTime &value)
{
    const qint64 days = kEpoch.daysTo(value.date());
    const double fraction = value.time().msecsSinceStartOfDay() / kMsPerDay;
    // Before the epoch the fraction still counts forward in the day, as the stored format has it.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime DateTimeToQt(TDateTime value)
{
    const double whole = std::trunc(value);
    const double fraction = std::fabs(value - whole);
    qint64 ms = static_cast<qint64>(std::nearbyint(fraction * kMsPerDay));
    qint64 days = static_cast<qint64>(whole);
    if (ms >= static_cast<qint64>(kMsPerDay)) {
        ms -= static_cast<qint64>(kMsPerDay);
        days += value >= 0 ? 1 : -1;
    }
    return QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

TDateTime EncodeDate(int year, int month, int day)
{
    return static_cast<double>(kEpoch.daysTo(QDate(year, month, day)));
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec)
{
    return DateTimeFromQt(QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec)));
}

QString FormatDateTime(const QString &pattern, TDateTime value)
{
    return FormatDateTime(pattern, DateTimeToQt(value));
}

QString FormatDateTime(const QString &pattern, const QDateTime &value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    int i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = pattern.indexOf(c, i + 1);
            const int stop = end < 0 ? pattern.size() : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        const int n = CountRun(pattern, i);
        switch (c.toLower().unicode()) {
        case 'y': out += n <= 2 ? Padded(d.year() % 100, 2) : Padded(d.year(), 4); break;
        case 'm': out += n >= 2 ? Padded(d.month(), 2) : QString::number(d.month()); break;
        case 'd': out += n >= 2 ? Padded(d.day(), 2) : QString::number(d.day()); break;
        case 'h': out += n >= 2 ? Padded(t.hour(), 2) : QString::number(t.hour()); break;
        case 'n': out += n >= 2 ? Padded(t.minute(), 2) : QString::number(t.minute()); break;
        case 's': out += n >= 2 ? Padded(t.second(), 2) : QString::number(t.second()); break;
        case 'z': out += n >= 3 ? Padded(t.msec(), 3) : QString::number(t.msec()); break;
        default: out += pattern.mid(i, n); break;
        }
        i += n;
    }
    return out;
}

bool TextToDateTime(const QString &text, TDateTime &value)
{
    static const char *const formats[] = {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm",
                                          "yyyy-MM-dd", "yyyy-M-d H:m:s", "yyyy-M-d"};
    const QString trimmed = text.trimmed();
    for (const char *format : formats) {
        const QDateTime parsed = QDateTime::fromString(trimmed, QString::fromLatin1(format));
        if (parsed.isValid()) {
            value = DateTimeFromQt(parsed);
            return true;
        }
    }
    return false;
}

QString DateText(TDateTime value)
{
    return FormatDateTime(QStringLiteral("yyyy-mm-dd"), value);
}

QString TimeText(TDateTime value)
{
    return FormatDateTime(QStringLiteral("hh:nn:ss"), value);
}

QString FullDateTimeText(TDateTime value)
{
    return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), value);
}
