#include "foundation/core/DateTime.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/core/NumberText.h"
#include "foundation/core/Paths.h"
#include "foundation/core/Rounding.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <gtest/gtest.h>

// Reals become integers with halves going to the even neighbour, never away from zero.
TEST(Conventions, RoundHalfEven)
{
    const struct { double in; int out; } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {0.49999, 0}, {2.51, 3}, {-2.51, -3}, {7.0, 7}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(RoundHalfEven(c.in), c.out);
    }
}

// Integer division truncates toward zero for every sign combination.
TEST(Conventions, DivTruncatesTowardZero)
{
    EXPECT_EQ(DivTrunc(7, 2), 3);
    EXPECT_EQ(DivTrunc(-7, 2), -3);
    EXPECT_EQ(DivTrunc(7, -2), -3);
    EXPECT_EQ(DivTrunc(-7, -2), 3);
}

// Day numbers count from 1899-12-30; the fraction is the time of day, both ways.
TEST(Conventions, DayNumbers)
{
    EXPECT_DOUBLE_EQ(EncodeDate(2000, 1, 1), 36526.0);
    EXPECT_DOUBLE_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_DOUBLE_EQ(EncodeDateTime(2000, 1, 1, 6, 0, 0), 36526.25);
    EXPECT_EQ(DateTimeToQt(36526.0), QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    EXPECT_EQ(DateTimeToQt(36526.5), QDateTime(QDate(2000, 1, 1), QTime(12, 0)));
    const QDateTime stamp(QDate(2026, 12, 31), QTime(23, 59, 59, 999));
    EXPECT_EQ(DateTimeToQt(DateTimeFromQt(stamp)), stamp);
}

// The format patterns the system writes: nn are minutes, zzz milliseconds, mm after hh is a month.
TEST(Conventions, FormatPatterns)
{
    const TDateTime t = EncodeDateTime(2024, 3, 7, 9, 5, 4, 12);
    const struct { const char *pattern; const char *text; } cases[] = {
        {"yyyy-mm-dd hh:nn:ss", "2024-03-07 09:05:04"},
        {"yyyymmdd", "20240307"},
        {"dd hhnnsszzz", "07 090504012"},
        {"ddhhnnsszzz", "07090504012"},
        {"yy-m-d h:n:s", "24-3-7 9:5:4"},
        {"'at' hh", "at 09"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(FormatDateTime(QString::fromLatin1(c.pattern), t), QString::fromLatin1(c.text));
    }
    TDateTime parsed = 0;
    ASSERT_TRUE(TextToDateTime(QStringLiteral("2024-03-07 09:05:04"), parsed));
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), parsed), QStringLiteral("2024-03-07 09:05:04"));
    EXPECT_FALSE(TextToDateTime(QStringLiteral("07/03/2024"), parsed));
}

// Number text is C-locale both ways, whatever the process locale is.
TEST(Conventions, NumberTextInCLocale)
{
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(FloatToText(1.5), QStringLiteral("1.5"));
    EXPECT_EQ(FloatToText(2.0), QStringLiteral("2"));
    EXPECT_EQ(FloatToFixed(3.14159, 2), QStringLiteral("3.14"));
    double v = 0;
    EXPECT_TRUE(TextToFloat(QStringLiteral(" 2.25 "), v));
    EXPECT_DOUBLE_EQ(v, 2.25);
    v = 7;
    EXPECT_FALSE(TextToFloat(QStringLiteral("2,25"), v));
    EXPECT_DOUBLE_EQ(v, 7);
    EXPECT_EQ(TextToIntDef(QStringLiteral("x1"), -1), -1);
    EXPECT_EQ(TextToIntDef(QStringLiteral("42"), -1), 42);
    QLocale::setDefault(QLocale::c());
}

// Placeholders take their arguments in order; a missing argument leaves nothing behind.
TEST(Conventions, MessageFormatter)
{
    const struct { const char *text; QVariantList args; const char *out; } cases[] = {
        {"%s side have %d component are too big, no cells", {QStringLiteral("A"), 3},
         "A side have 3 component are too big, no cells"},
        {"[ %S ] is in the public standard", {QStringLiteral("R0603")}, "[ R0603 ] is in the public standard"},
        {"100%% done", {}, "100% done"},
        {"%d of %d", {2}, "2 of "},
        {"rate %d", {2.5}, "rate 2"},
        {"50% off", {}, "50% off"},
        {"trailing %", {}, "trailing %"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatMessage(QString::fromUtf8(c.text), c.args), QString::fromUtf8(c.out));
    }
}

// One file spelled several ways by the system is found as it lies on disk; new files keep our spelling.
TEST(Conventions, CaseInsensitiveResolution)
{
    TempFolder dir;
    dir.write(QStringLiteral("Spcini.Ini"), "x");
    dir.write(QStringLiteral("data/P1.dat"), "y");
    const struct { const char *asked; const char *found; } cases[] = {
        {"SPCIni.Ini", "Spcini.Ini"},
        {"SPCIni.ini", "Spcini.Ini"},
        {"Data\\P1.Dat", "data/P1.dat"},
        {"Data/New.Dat", "data/New.Dat"},
        {"Other/New.Dat", "Other/New.Dat"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(ResolveCaseInsensitive(dir.path(), QString::fromLatin1(c.asked)),
                  dir.path() + QLatin1Char('/') + QString::fromLatin1(c.found));
    }
}
