// The side settings decisions without the window: the next free side letter, the conveyor width,
// the red-glue limits, the stop point and its go-to target, the edits' number format and reading.
#include "editor/ProgramSetRules.h"

#include "foundation/store/dsProgSide.h"

#include <gtest/gtest.h>

using namespace ProgramSetRules;

namespace {

void AddSides(TdsProgSide &sides, const QStringList &names)
{
    for (const QString &name : names) {
        sides.Append();
        sides.SetSideName(name);
        sides.Post();
    }
}

} // namespace

// The first letter of "A".."D" not taken, compared without case; the current row stays.
TEST(SideLetters, NextFreeSideName)
{
    const struct
    {
        QStringList taken;
        const char *next;
    } cases[] = {{{}, "A"},         {{"A"}, "B"},           {{"b", "a"}, "C"},
                 {{"A", "c"}, "B"}, {{"D", "C", "B"}, "A"}, {{"A", "B", "C", "D"}, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.taken.join(QLatin1Char(',')).toStdString());
        TdsProgSide sides;
        ASSERT_TRUE(sides.CreateTable());
        AddSides(sides, c.taken);
        const int row = sides.RecNo();
        EXPECT_EQ(NextFreeSideName(sides), QString::fromLatin1(c.next));
        EXPECT_EQ(sides.RecNo(), row);
    }
}

// A side letter that exists (in any case) only becomes current; a new one gets the defaults.
TEST(SideLetters, AddProgramSideKeepsAnExistingSide)
{
    TdsProgSide sides;
    ASSERT_TRUE(sides.CreateTable());
    AddSides(sides, {"A", "B"});
    NewSideDefaults defaults;
    defaults.PixelsPerMm = 66.67;
    defaults.Copper.CuR = 11;
    defaults.Back.BackYz = 22;
    ASSERT_TRUE(AddProgramSide(sides, QStringLiteral("a"), defaults));
    EXPECT_EQ(sides.RecordCount(), 2);
    QString name;
    sides.GetSideName(name);
    EXPECT_EQ(name, QStringLiteral("A"));

    ASSERT_TRUE(AddProgramSide(sides, QStringLiteral("C"), defaults));
    ASSERT_EQ(sides.RecordCount(), 3);
    sides.GetSideName(name);
    EXPECT_EQ(name, QStringLiteral("C"));
    double fz = 0, area = 0;
    int maxYz = 0;
    sides.GetRedParams(fz, maxYz, area);
    EXPECT_EQ(fz, 150);
    EXPECT_EQ(maxYz, 200);
    EXPECT_EQ(area, 5);
    double mmvsp1 = 0;
    sides.GetMmvsp1(mmvsp1);
    EXPECT_DOUBLE_EQ(mmvsp1, 66.67);
    double r = 0, g = 0, b = 0, cuFz = 0, cuArea = 0;
    sides.GetCopperParams(r, g, b, cuFz, cuArea);
    EXPECT_EQ(r, 11);
    BackColorValues back{};
    sides.GetBackColors(back);
    EXPECT_EQ(back[9], 22);
    EXPECT_EQ(back[6], 120); // the solder-mask start value of BackR3
}

// The conveyor widens to |width| + 7 only when |width| - 7 exceeds it.
TEST(SideSave, ConveyorWidthFor)
{
    const struct
    {
        double width, track, expected;
    } cases[] = {{300, 250, 307},   {300, 295, 295},  {300, 293, 293},
                 {300, 292.9, 307}, {-300, 250, 307}, {0, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " on " << c.track);
        EXPECT_DOUBLE_EQ(ConveyorWidthFor(c.width, c.track), c.expected);
    }
}

// Upper limit max - 15 and bar position (sum - limit) / 2 - 30, both rounded with halves to even.
TEST(SideRedGlue, LimitsFromTheMeanColour)
{
    const struct
    {
        double r, g, b;
        int upper, bar;
    } cases[] = {
        {200, 41, 30, 185, 13}, {30, 41, 200, 185, 13}, {100, 100, 100, 85, 78}, {0, 0, 0, -15, -22}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
        int upper = 0, bar = 0;
        RedGlueLimits(c.r, c.g, c.b, upper, bar);
        EXPECT_EQ(upper, c.upper);
        EXPECT_EQ(bar, c.bar);
    }
}

// Y of -50..450 is taken; the go-to target of the stop point is the machine Y it was taken at.
TEST(SideStopPoint, LimitsAndTarget)
{
    const struct
    {
        double y;
        const char *refused;
    } cases[] = {{451, "S3346"}, {450.001, "S3346"}, {450, ""},
                 {-50, ""},      {-50.001, "S3347"}, {-51, "S3347"}};
    for (bool rightInto : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.y << " right " << rightInto);
            double dy = 99;
            EXPECT_EQ(StopPointFromY(c.y, 20, rightInto, dy), QString::fromLatin1(c.refused));
            if (*c.refused) {
                EXPECT_EQ(dy, 99);
                continue;
            }
            double x = 0, y = 0;
            StopPointTarget(0, dy, 30, 20, rightInto, x, y);
            EXPECT_NEAR(y, c.y, 1e-9);
            EXPECT_NEAR(x, rightInto ? 30 - 101.82 : 30 + 101.82, 1e-9);
        }
    }
}

// The edits show up to two decimals without trailing zeros and read only whole numbers.
TEST(SideEdits, FormatAndParse)
{
    const struct
    {
        double value;
        const char *text;
    } shown[] = {{0, "0"}, {12.5, "12.5"}, {3.14159, "3.14"}, {-0.001, "0"}, {-7.25, "-7.25"}, {100, "100"}};
    for (const auto &c : shown)
        EXPECT_EQ(FormatMm(c.value), QString::fromLatin1(c.text)) << c.value;
    const struct
    {
        const char *text;
        bool ok;
        double value;
    } read[] = {{"12.5", true, 12.5}, {" -3 ", true, -3}, {"", false, 0},   {"1,5", false, 0},
                {"abc", false, 0},    {"nan", false, 0},  {"inf", false, 0}};
    for (const auto &c : read) {
        SCOPED_TRACE(c.text);
        double value = 0;
        EXPECT_EQ(ParseNumber(QString::fromLatin1(c.text), value), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
}

// The application mode of the buttons, the later kinds first.
TEST(SideModes, SelectedAppMode)
{
    EXPECT_EQ(SelectedAppMode(false, false, false, false), 0);
    EXPECT_EQ(SelectedAppMode(true, false, false, false), 1);
    EXPECT_EQ(SelectedAppMode(false, true, false, false), 2);
    EXPECT_EQ(SelectedAppMode(false, false, true, false), 3);
    EXPECT_EQ(SelectedAppMode(true, true, true, true), 4);
}
