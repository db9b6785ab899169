/*
 * Converts field values between their stored form, texts and variants, and orders them for
 * sorting. A null is held as std::monostate and passes through the conversions as null, or as an
 * empty text in ValueText. ConvertValue handles the pairs that must stay exact itself and sends
 * the others through ValueText or ValueToVariant into VariantToValue, which does the range checks,
 * rounding and cutting. BCD values are integers scaled by kBcdScale, and dates are day numbers in
 * a double. The type passed along with a stored value must be the one it was stored under, since
 * std::get throws on a mismatch.
 */
#include "platform/dataset/FieldValues.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <limits>

namespace {
// Day 0 of the stored dates, so 1899-12-31 is day 1.
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;

// Fills with zeros on the left and does not cut longer numbers: 7 at width 2 gives "07", 123 stays
// "123".
QString Padded(int value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

// Reads digits at pos; false when there are none or more than maxDigits.
bool ReadNumber(const QString &text, int &pos, int maxDigits, int &value)
{
    const int start = pos;
    value = 0;
    // isDigit also accepts digits of other scripts, for which subtracting '0' would give a wrong
    // value; the test against 128 keeps to ASCII.
    while (pos < text.size() && text[pos].isDigit() && text[pos].unicode() < 128) {
        // One digit too many is a failure, not a stopping point, so "123" does not read as a
        // two-digit 12 with a rest.
        if (pos - start >= maxDigits)
            return false;
        value = value * 10 + (text[pos].unicode() - '0');
        ++pos;
    }
    return pos > start;
}

// Needs hours and minutes; seconds and a fraction are optional. It stops after the last character
// it understands, so the caller has to check that this is the end of the text. msec is written
// only on success.
bool ReadTime(const QString &text, int &pos, int &msec)
{
    int hour = 0, minute = 0, second = 0, milli = 0;
    if (!ReadNumber(text, pos, 2, hour) || pos >= text.size() || text[pos] != QLatin1Char(':'))
        return false;
    ++pos;
    if (!ReadNumber(text, pos, 2, minute))
        return false;
    if (pos < text.size() && text[pos] == QLatin1Char(':')) {
        ++pos;
        if (!ReadNumber(text, pos, 2, second))
            return false;
        if (pos < text.size() && text[pos] == QLatin1Char('.')) {
            ++pos;
            const int start = pos;
            if (!ReadNumber(text, pos, 3, milli))
                return false;
            // The digits are a decimal fraction, so missing places are filled up: ".5" becomes 500
            // ms and ".05" becomes 50 ms.
            for (int i = pos - start; i < 3; ++i)
                milli *= 10;
        }
    }
    if (hour > 23 || minute > 59 || second > 59)
        return false;
    // For 12:30:00 this gives 45000000.
    msec = ((hour * 60 + minute) * 60 + second) * 1000 + milli;
    return true;
}

// The result stays scaled: 1.5 gives 15000. Halves go to even under the default rounding mode.
double Round4(double value)
{
    return std::nearbyint(value * kBcdScale);
}

// The bounds lie slightly inside the range of int64_t, so a later cast is defined even after
// rounding; NaN and the infinities fail.
bool FitsInt64(double value)
{
    return std::isfinite(value) && value >= -9.2e18 && value <= 9.2e18;
}

bool DoubleToInt(double value, int &out)
{
    const double r = std::nearbyint(value);
    if (!std::isfinite(r) || r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(r);
    return true;
}

// Exact scaled-to-integer with halves to even.
int64_t BcdToIntegerHalfEven(int64_t scaled)
{
    int64_t q = scaled / kBcdScale;
    const int64_t r = scaled % kBcdScale;
    // Doubling the remainder finds the half without fractions: 25000 has quotient 2 and twice
    // 10000, an exact half, and stays at the even 2, while 35000 goes from 3 to 4.
    const int64_t twice = 2 * (r < 0 ? -r : r);
    // The direction comes from scaled and not from q, because q is 0 for a value such as -0.6,
    // which must become -1.
    if (twice > kBcdScale || (twice == kBcdScale && (q % 2) != 0))
        q += scaled < 0 ? -1 : 1;
    return q;
}

// Only ftString and ftWideString are cut; a memo keeps its full length, and a size of 0 or less
// sets no limit.
QString CutToSize(const QString &text, TFieldType type, int size)
{
    if ((type == ftString || type == ftWideString) && size > 0 && text.size() > size)
        return text.left(size);
    return text;
}

// Returns false so that a failing conversion can store its reason and leave in one statement; a
// null error pointer drops the message.
bool Fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}
} // namespace

// The date must be valid, which ParseDateTimeText checks before calling. 1899-12-31 at 06:00 gives
// 1.25, and 1899-12-29 at 06:00 gives -1.25.
double DayNumber(int year, int month, int day, int msecOfDay)
{
    const qint64 days = kEpoch.daysTo(QDate(year, month, day));
    const double fraction = msecOfDay / kMsPerDay;
    // Before the epoch the fraction still counts forward in the day, as the stored format has it.
    return days >= 0 ? days + fraction : days - fraction;
}

QString DateTimeText(double dayNumber)
{
    // Keeps the casts below within range and prints NaN, infinities and far-off days as plain
    // numbers.
    if (!std::isfinite(dayNumber) || std::fabs(dayNumber) > 3.0e6)
        return FloatText(dayNumber);
    // Truncating and taking the absolute fraction undoes DayNumber on both sides of the epoch:
    // -1.25 splits into day -1 and 0.25, which is 06:00 on 1899-12-29.
    double whole = std::trunc(dayNumber);
    qint64 ms = static_cast<qint64>(std::nearbyint(std::fabs(dayNumber - whole) * kMsPerDay));
    // Rounding to milliseconds can reach a full day, which QTime cannot hold; 1.9999999999
    // therefore reads as day 2 at midnight.
    if (ms >= static_cast<qint64>(kMsPerDay)) {
        ms -= static_cast<qint64>(kMsPerDay);
        whole += dayNumber >= 0 ? 1 : -1;
    }
    const QDate date = kEpoch.addDays(static_cast<qint64>(whole));
    const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
    const QString timeText = Padded(time.hour(), 2) + QLatin1Char(':') + Padded(time.minute(), 2) +
                             QLatin1Char(':') + Padded(time.second(), 2);
    const QString dateText = Padded(date.year(), 4) + QLatin1Char('-') + Padded(date.month(), 2) +
                             QLatin1Char('-') + Padded(date.day(), 2);
    // Day 0 at midnight is printed as a date, so the text is not empty. Milliseconds count in
    // choosing the form but are not printed.
    if (whole == 0 && ms != 0)
        return timeText;
    if (ms == 0)
        return dateText;
    return dateText + QLatin1Char(' ') + timeText;
}

// Surrounding spaces are ignored, and dayNumber is written only when the whole text has been
// understood.
bool ParseDateTimeText(const QString &input, double &dayNumber)
{
    const QString text = input.trimmed();
    int pos = 0;
    int msec = 0;
    // A colon without a date separator marks a time alone, which falls on day 0: "06:00" gives
    // 0.25.
    if (text.contains(QLatin1Char(':')) && !text.contains(QLatin1Char('-')) &&
        !text.contains(QLatin1Char('/'))) {
        if (!ReadTime(text, pos, msec) || pos != text.size())
            return false;
        dayNumber = msec / kMsPerDay;
        return true;
    }
    int year = 0, month = 0, day = 0;
    // Up to four digits are taken literally as the year, so "99-1-5" means the year 99.
    if (!ReadNumber(text, pos, 4, year) || pos >= text.size())
        return false;
    const QChar separator = text[pos];
    if (separator != QLatin1Char('-') && separator != QLatin1Char('/'))
        return false;
    ++pos;
    // Both separators must be the same, so "2024-05/06" fails.
    if (!ReadNumber(text, pos, 2, month) || pos >= text.size() || text[pos] != separator)
        return false;
    ++pos;
    if (!ReadNumber(text, pos, 2, day) || !QDate::isValid(year, month, day))
        return false;
    if (pos < text.size()) {
        if (text[pos] != QLatin1Char(' ') && text[pos] != QLatin1Char('T'))
            return false;
        // Accepts a run of spaces or 'T' before the time. A time must follow, so "2024-05-06T"
        // fails.
        while (pos < text.size() && (text[pos] == QLatin1Char(' ') || text[pos] == QLatin1Char('T')))
            ++pos;
        if (!ReadTime(text, pos, msec) || pos != text.size())
            return false;
    }
    dayNumber = DayNumber(year, month, day, msec);
    return true;
}

// Works on whole and fraction apart and drops trailing zeros: 12500 gives "1.25", and -500 gives
// "-0.05" because the fraction is first padded to "0500".
QString BcdText(int64_t scaled)
{
    const bool negative = scaled < 0;
    // Negating in unsigned arithmetic also works for the lowest int64_t, whose positive
    // counterpart does not exist as a signed value.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
    QString text = QString::number(magnitude / kBcdScale);
    uint64_t fraction = magnitude % kBcdScale;
    if (fraction != 0) {
        QString digits = QString::number(fraction).rightJustified(4, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return negative ? QLatin1Char('-') + text : text;
}

// Reads the digits as integers, so no binary fraction gets in. Grouping signs and exponents fail
// the end test, and scaled is written only on success.
bool ParseBcd(const QString &input, int64_t &scaled)
{
    const QString text = input.trimmed();
    int pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == QLatin1Char('-') || text[pos] == QLatin1Char('+'))) {
        negative = text[pos] == QLatin1Char('-');
        ++pos;
    }
    uint64_t whole = 0;
    int wholeDigits = 0;
    while (pos < text.size() && text[pos].unicode() >= '0' && text[pos].unicode() <= '9') {
        whole = whole * 10 + (text[pos].unicode() - '0');
        // With at most 14 whole digits the scaled value stays below about 1e18 and cannot
        // overflow; leading zeros count as digits too.
        if (++wholeDigits > 14)
            return false;
        ++pos;
    }
    uint64_t fraction = 0;
    int fractionDigits = 0;
    int roundDigit = -1;
    bool stickyBeyond = false;
    if (pos < text.size() && text[pos] == QLatin1Char('.')) {
        ++pos;
        while (pos < text.size() && text[pos].unicode() >= '0' && text[pos].unicode() <= '9') {
            const int digit = text[pos].unicode() - '0';
            // Four decimals are kept, the fifth decides the rounding, and later ones matter only
            // for telling an exact half from more than a half.
            if (fractionDigits < 4)
                fraction = fraction * 10 + digit;
            else if (fractionDigits == 4)
                roundDigit = digit;
            else if (digit != 0)
                stickyBeyond = true;
            ++fractionDigits;
            ++pos;
        }
    }
    // "5." and ".5" pass, as one side of the point may be empty; an empty text, a lone sign and a
    // lone point do not.
    if (pos != text.size() || (wholeDigits == 0 && fractionDigits == 0))
        return false;
    for (int i = fractionDigits; i < 4; ++i)
        fraction *= 10;
    uint64_t value = whole * kBcdScale + fraction;
    // "1.00005" is an exact half on the even 10000 and stays, "1.00015" goes from 10001 to 10002,
    // and "1.000051" is above the half and gives 10001. Adding to the joined value carries into
    // the whole part: "0.99996" becomes 10000.
    if (roundDigit > 5 || (roundDigit == 5 && (stickyBeyond || (value % 2) != 0)))
        ++value;
    scaled = negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
    return true;
}

bool ParseInteger(const QString &text, int &value)
{
    bool ok = false;
    // The fixed base 10 reads "010" as ten and refuses "0x10"; a text with a decimal point fails
    // as well.
    value = text.trimmed().toInt(&ok, 10);
    return ok;
}

bool ParseFloat(const QString &text, double &value)
{
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok;
}

bool ParseBoolean(const QString &text, bool &value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Later characters are not looked at, so "10" is true just like "1". On failure value is left
    // as it was.
    const QChar c = t[0].toUpper();
    if (c == QLatin1Char('Y') || c == QLatin1Char('T') || c == QLatin1Char('1')) {
        value = true;
        return true;
    }
    if (c == QLatin1Char('N') || c == QLatin1Char('F') || c == QLatin1Char('0')) {
        value = false;
        return true;
    }
    return false;
}

QString FloatText(double value)
{
    // Fifteen significant digits hide binary noise, so the sum of 0.1 and 0.2 prints as "0.3".
    return QString::number(value, 'g', 15);
}

QString ValueText(const FieldValue &value, TFieldType type)
{
    // Null and an empty text give the same result here, so a caller that must tell them apart has
    // to test for null first.
    if (IsNullValue(value))
        return QString();
    switch (type) {
    case ftInteger:
        return QString::number(std::get<int64_t>(value));
    case ftBCD:
        return BcdText(std::get<int64_t>(value));
    case ftFloat:
        return FloatText(std::get<double>(value));
    case ftDateTime:
        return DateTimeText(std::get<double>(value));
    case ftBoolean:
        return std::get<bool>(value) ? QStringLiteral("True") : QStringLiteral("False");
    case ftString:
    case ftWideString:
    case ftMemo:
        return std::get<QString>(value);
    case ftBlob:
        return QString::fromUtf8(std::get<QByteArray>(value));
    case ftUnknown:
        break;
    }
    return QString();
}

QVariant ValueToVariant(const FieldValue &value, TFieldType type)
{
    if (IsNullValue(value))
        return QVariant();
    switch (type) {
    case ftInteger:
        return QVariant(static_cast<int>(std::get<int64_t>(value)));
    case ftBCD:
        // A double may not hold a large scaled value exactly, which is why ConvertValue does not
        // use this way between BCD and integer.
        return QVariant(static_cast<double>(std::get<int64_t>(value)) / kBcdScale);
    case ftFloat:
    case ftDateTime:
        return QVariant(std::get<double>(value));
    case ftBoolean:
        return QVariant(std::get<bool>(value));
    case ftString:
    case ftWideString:
    case ftMemo:
        return QVariant(std::get<QString>(value));
    case ftBlob:
        return QVariant(std::get<QByteArray>(value));
    case ftUnknown:
        break;
    }
    return QVariant();
}

// Sorts the input into text, date, Boolean, integral or other number, then converts by the target
// type. Null input is stored as null for any type. When it fails, error gets a reason built from
// the input's text and the type name.
bool VariantToValue(const QVariant &input, TFieldType type, int size, FieldValue &out, QString *error)
{
    if (!input.isValid() || input.isNull()) {
        out = std::monostate{};
        return true;
    }
    const int id = input.metaType().id();
    const bool isText = id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar;
    const bool isBool = id == QMetaType::Bool;
    const bool isDate = id == QMetaType::QDateTime || id == QMetaType::QDate;
    const bool isIntegral = id == QMetaType::Int || id == QMetaType::UInt || id == QMetaType::LongLong ||
                            id == QMetaType::ULongLong || id == QMetaType::Short || id == QMetaType::UShort ||
                            id == QMetaType::Long || id == QMetaType::ULong;
    const QString text = input.toString();
    const QString bad = QStringLiteral("'%1' is not a valid %2 value").arg(text, FieldTypeName(type));
    double number = 0;
    // A date is turned into its day number here, so the numeric targets below treat it like any
    // other number.
    if (isDate) {
        const QDateTime dt =
            id == QMetaType::QDate ? QDateTime(input.toDate(), QTime(0, 0)) : input.toDateTime();
        number =
            DayNumber(dt.date().year(), dt.date().month(), dt.date().day(), dt.time().msecsSinceStartOfDay());
    } else if (!isText) {
        bool ok = false;
        number = input.toDouble(&ok);
        // Text and blob targets use the text form, so only the other types need the number to
        // exist.
        if (!ok && type != ftString && type != ftWideString && type != ftMemo && type != ftBlob)
            return Fail(error, bad);
    }
    switch (type) {
    case ftInteger: {
        int v = 0;
        // A text must be a whole number, so "2.5" fails, while the real number 2.5 rounds to the
        // even 2.
        if (isText ? !ParseInteger(text, v)
                   : !DoubleToInt(isIntegral ? static_cast<double>(input.toLongLong()) : number, v))
            return Fail(error, bad);
        out = static_cast<int64_t>(v);
        return true;
    }
    case ftFloat:
    case ftDateTime: {
        double v = number;
        // A text for a date field is tried as a date first and as a day number second: "1.5" then
        // means noon on 1899-12-31.
        if (isText &&
            !(type == ftDateTime ? (ParseDateTimeText(text, v) || ParseFloat(text, v)) : ParseFloat(text, v)))
            return Fail(error, bad);
        out = v;
        return true;
    }
    case ftBCD: {
        int64_t v = 0;
        if (isText) {
            if (!ParseBcd(text, v))
                return Fail(error, bad);
        } else if (isIntegral) {
            const qlonglong whole = input.toLongLong();
            // The limit times kBcdScale is 9e18, just inside int64_t, so the multiplication below
            // cannot overflow.
            if (whole > 900000000000000LL || whole < -900000000000000LL)
                return Fail(error, bad);
            v = whole * kBcdScale;
        } else {
            // The range must be tested before the cast, since casting an unrepresentable double to
            // an integer is undefined.
            if (!FitsInt64(number * kBcdScale))
                return Fail(error, bad);
            v = static_cast<int64_t>(Round4(number));
        }
        out = v;
        return true;
    }
    case ftBoolean: {
        bool v = false;
        if (isText ? !ParseBoolean(text, v) : false)
            return Fail(error, bad);
        if (!isText)
            v = isBool ? input.toBool() : number != 0;
        out = v;
        return true;
    }
    case ftString:
    case ftWideString:
    case ftMemo:
        // Dates and real numbers use the same formatting as ValueText, so a value reads alike
        // whichever way it reaches a text field.
        if (isDate)
            out = CutToSize(DateTimeText(number), type, size);
        else if (id == QMetaType::Double || id == QMetaType::Float)
            out = CutToSize(FloatText(input.toDouble()), type, size);
        else if (isBool)
            out = QString(input.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
        else
            out = CutToSize(text, type, size);
        return true;
    case ftBlob:
        // A byte array is kept byte for byte; other input is stored as the UTF-8 bytes of its
        // text.
        out = id == QMetaType::QByteArray ? input.toByteArray() : text.toUtf8();
        return true;
    case ftUnknown:
        break;
    }
    return Fail(error, bad);
}

// The order of the branches matters: pairs with an exact route come first, and the general routes
// through text or variant take what is left.
bool ConvertValue(const FieldValue &input, TFieldType from, TFieldType to, int size, FieldValue &out,
                  QString *error)
{
    if (IsNullValue(input)) {
        out = std::monostate{};
        return true;
    }
    const bool fromText = from == ftString || from == ftWideString || from == ftMemo;
    const bool toText = to == ftString || to == ftWideString || to == ftMemo;
    if (from == to || (fromText && toText)) {
        out = toText ? FieldValue(CutToSize(std::get<QString>(input), to, size)) : input;
        return true;
    }
    // Integer arithmetic keeps all digits, and the result must still fit an int, as an integer
    // field is handed out as one.
    if (from == ftBCD && to == ftInteger) {
        const int64_t whole = BcdToIntegerHalfEven(std::get<int64_t>(input));
        if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
            return Fail(
                error,
                QStringLiteral("'%1' is not a valid Integer value").arg(BcdText(std::get<int64_t>(input))));
        out = whole;
        return true;
    }
    if (from == ftInteger && to == ftBCD) {
        // Values in the int range cannot overflow here: 2147483647 becomes about 2.1e13.
        out = std::get<int64_t>(input) * kBcdScale;
        return true;
    }
    // Formatting first and then going through VariantToValue applies the target's size limit.
    if (toText)
        return VariantToValue(QVariant(ValueText(input, from)), to, size, out, error);
    if (to == ftBlob) {
        out = from == ftBlob ? std::get<QByteArray>(input) : ValueText(input, from).toUtf8();
        return true;
    }
    if (fromText || from == ftBlob)
        return VariantToValue(QVariant(ValueText(input, from)), to, size, out, error);
    // The remaining pairs are numeric in nature: a date becomes its day number, true becomes 1,
    // and a real number is rounded for an integer or BCD target.
    return VariantToValue(ValueToVariant(input, from), to, size, out, error);
}

// Gives exactly -1, 0 or 1, with two nulls equal. Both values must be of the given type, and
// caseInsensitive affects texts only.
int CompareValues(const FieldValue &a, const FieldValue &b, TFieldType type, bool caseInsensitive)
{
    const bool an = IsNullValue(a), bn = IsNullValue(b);
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    switch (type) {
    case ftInteger:
    case ftBCD: {
        const int64_t x = std::get<int64_t>(a), y = std::get<int64_t>(b);
        // Comparing instead of subtracting avoids overflow between values far apart.
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case ftFloat:
    case ftDateTime: {
        const double x = std::get<double>(a), y = std::get<double>(b);
        const bool xn = std::isnan(x), yn = std::isnan(y);
        // Every plain comparison with NaN is false, which would make it look equal to all numbers
        // and break the consistent order that sorting needs.
        if (xn || yn)
            return xn == yn ? 0 : (xn ? 1 : -1);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case ftBoolean:
        return static_cast<int>(std::get<bool>(a)) - static_cast<int>(std::get<bool>(b));
    case ftString:
    case ftWideString:
    case ftMemo: {
        const int c = std::get<QString>(a).compare(std::get<QString>(b),
                                                   caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case ftBlob: {
        const int c = std::get<QByteArray>(a).compare(std::get<QByteArray>(b));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case ftUnknown:
        break;
    }
    return 0;
}
