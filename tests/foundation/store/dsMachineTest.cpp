/*
 * Checks the machine settings table: its layout, the conversion of its motion times, its guards
 * and the order in which each group of values maps to fields. The tests need a row and an edit
 * state in turn: getters want at least one row, and setters want a call to Append or Edit that has
 * not been posted yet. What the setters stored is often read through DataSet() by field name, so
 * that a matching mistake in setter and getter can't go unnoticed.
 */
#include "foundation/store/dsMachine.h"
#include "foundation/store/DM.h"

#include <gtest/gtest.h>

namespace {
// Leaves one posted row with all fields null. The table is then outside edit, so a test must call
// Edit before it uses a setter.
void OneRow(TdsMachine &machine)
{
    ASSERT_TRUE(machine.CreateTable());
    machine.Append();
    ASSERT_TRUE(machine.Post());
}
} // namespace

// CreateTable gives an active, empty table with the fields of CDSMachine.
TEST(TdsMachine, CreateTable)
{
    TdsMachine machine;
    ASSERT_TRUE(machine.CreateTable());
    EXPECT_TRUE(machine.Active());
    EXPECT_EQ(machine.RecordCount(), 0);
    // The next check compares with the shared layout and would still pass if that layout changed.
    // The fixed count makes adding or removing a field a deliberate step here too.
    EXPECT_EQ(machine.FieldCount(), 59);
    EXPECT_TRUE(machine.DataSet().FieldDefs() == TheDM().CDSMachine.FieldDefs());
}

// The two motion times are passed in seconds and stored in ms: 0.05 s and 0.01 s are stored as 50
// and 10 and read back as 0.05 and 0.01; the other values are passed in the order of their fields.
TEST(TdsMachine, MotionTimesInSecondsStoredInMs)
{
    const struct
    {
        double time1, time2;
        int stored1, stored2;
        // 0.0125 s is 12.5 ms but is stored as 12 and reads back as 0.012. 0.0005 s is half a
        // millisecond and is stored as 0. Anything finer than a millisecond is lost.
        double read1, read2;
    } cases[] = {
        {0.05, 0.01, 50, 10, 0.05, 0.01},
        {0.0125, 0.0005, 12, 0, 0.012, 0.0},
        {1.0, 0.25, 1000, 250, 1.0, 0.25},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.time1);
        TdsMachine machine;
        OneRow(machine);
        ASSERT_TRUE(machine.Edit());
        ASSERT_TRUE(machine.SetMotionParams(60, 400, 20, c.time1, c.time2));
        ASSERT_TRUE(machine.Post());
        const TClientDataSet &data = machine.DataSet();
        // Reading the integer field directly shows the unit in the table. A round trip alone would
        // also pass if seconds were stored.
        EXPECT_EQ(data.FieldByName(QStringLiteral("MotionTime1"))->AsInteger(), c.stored1);
        EXPECT_EQ(data.FieldByName(QStringLiteral("MotionTime2"))->AsInteger(), c.stored2);
        EXPECT_EQ(data.FieldByName(QStringLiteral("MotionLowSpeedMm"))->AsInteger(), 60);
        EXPECT_EQ(data.FieldByName(QStringLiteral("MotionHiSpeedMm"))->AsInteger(), 400);
        EXPECT_EQ(data.FieldByName(QStringLiteral("TestWaitingTime"))->AsInteger(), 20);
        int low = 0, high = 0, wait = 0;
        // 0 is an expected result in the second case, so the outputs start at -1.
        double t1 = -1, t2 = -1;
        ASSERT_TRUE(machine.GetMotionParams(low, high, wait, t1, t2));
        EXPECT_EQ(low, 60);
        EXPECT_EQ(high, 400);
        EXPECT_EQ(wait, 20);
        EXPECT_DOUBLE_EQ(t1, c.read1);
        EXPECT_DOUBLE_EQ(t2, c.read2);
    }
}

// Getters on an empty table return false with outputs unchanged; setters outside edit return false
// and write nothing.
TEST(TdsMachine, GuardsOfEveryGroup)
{
    TdsMachine machine;
    ASSERT_TRUE(machine.CreateTable());
    // The outputs start at non-zero values, so a getter that cleared them before failing would be
    // caught.
    int language = 9, low = 1, high = 2, wait = 3, id = 4, tmp3 = 5;
    double t1 = 6, t2 = 7, xMin = 8, xMax = 9, yMin = 10, yMax = 11, x0 = 12, y0 = 13, fx = 14, fy = 15;
    TDateTime date = 16;
    QString no = QStringLiteral("no"), tmp1 = QStringLiteral("t");
    CoordCoefficients a{1, 2, 3, 4, 5}, b = a, c = a, d = a;
    EXPECT_FALSE(machine.GetLanguage(language));
    EXPECT_FALSE(machine.GetMmvsp1(date));
    EXPECT_FALSE(machine.GetMmvsp2(date));
    EXPECT_FALSE(machine.GetMotionParams(low, high, wait, t1, t2));
    EXPECT_FALSE(machine.GetMotionLimits(xMin, xMax, yMin, yMax));
    EXPECT_FALSE(machine.GetMachineInfo(id, no, tmp1, x0, y0));
    EXPECT_FALSE(machine.GetCoordCoefficients(a, b, c, d));
    EXPECT_FALSE(machine.GetTmp3(tmp3));
    EXPECT_FALSE(machine.GetMmvsp4(fx, fy));
    EXPECT_EQ(language, 9);
    EXPECT_EQ(date, 16);
    EXPECT_EQ(t2, 7);
    EXPECT_EQ(no, QStringLiteral("no"));
    // The extra parentheses keep the commas inside the braces from being taken as separators
    // between macro arguments.
    EXPECT_EQ(a, (CoordCoefficients{1, 2, 3, 4, 5}));
    EXPECT_EQ(fy, 15);

    // From here the table has a row, so the setters are refused for the missing edit state and not
    // for an empty table.
    machine.Append();
    // Post ends the edit state that Append began.
    machine.Post();
    EXPECT_FALSE(machine.SetLanguage(2));
    EXPECT_FALSE(machine.SetMmvsp1(1));
    EXPECT_FALSE(machine.SetMmvsp2(1));
    EXPECT_FALSE(machine.SetMotionParams(1, 2, 3, 4, 5));
    EXPECT_FALSE(machine.SetMotionLimits(1, 2, 3, 4));
    EXPECT_FALSE(machine.SetMachineInfo(1, no, tmp1, 1, 2));
    EXPECT_FALSE(machine.SetCoordCoefficients(a, b, c, d));
    EXPECT_FALSE(machine.SetTmp3(1));
    EXPECT_FALSE(machine.SetMmvsp4(1, 2));
    // Going through all the fields also catches a setter that wrote part of its group, or a field
    // of another group, before it returned false.
    for (int i = 0; i < machine.FieldCount(); ++i)
        EXPECT_TRUE(machine.DataSet().Fields(i)->IsNull())
            << machine.DataSet().Fields(i)->FieldName().toStdString();
}

// Every group writes its fields in parameter order and reads them back the same way.
TEST(TdsMachine, GroupsRoundTripInFieldOrder)
{
    TdsMachine machine;
    OneRow(machine);
    ASSERT_TRUE(machine.Edit());
    // The first two sets count from 1 to 10, so a value shifted by one place or moved to the other
    // set is visible. The last two each have a single non-zero value, at index 3 and at index 4.
    const CoordCoefficients p2mx{1, 2, 3, 4, 5}, p2my{6, 7, 8, 9, 10}, m2px{0, 0, 0, 50, 0},
        m2py{0, 0, 0, 0, -50};
    ASSERT_TRUE(machine.SetLanguage(3));
    // In a TDateTime the whole part counts days and the fraction is the time of day. The halves
    // and quarters used here are exact in binary, so they can be compared with EXPECT_EQ.
    ASSERT_TRUE(machine.SetMmvsp1(36526.5));
    ASSERT_TRUE(machine.SetMmvsp2(36527.25));
    ASSERT_TRUE(machine.SetMotionLimits(-9999, 9999, -50, 450));
    ASSERT_TRUE(machine.SetMachineInfo(1, QStringLiteral("M-07"), QStringLiteral("Y"), 30.0, 0.5));
    ASSERT_TRUE(machine.SetCoordCoefficients(p2mx, p2my, m2px, m2py));
    ASSERT_TRUE(machine.SetTmp3(2));
    ASSERT_TRUE(machine.SetMmvsp4(1.01, 0.99));
    ASSERT_TRUE(machine.Post());

    const TClientDataSet &data = machine.DataSet();
    // The third argument of SetMotionLimits lands in the Y minimum: both X limits come first, then
    // both Y limits.
    EXPECT_EQ(data.FieldByName(QStringLiteral("MotionYMin0"))->AsFloat(), -50);
    // The digit at the end of the field name is the index of the coefficient, counted from 0, so
    // P2my0 holds the first value of p2my, 6.
    EXPECT_EQ(data.FieldByName(QStringLiteral("P2my0"))->AsFloat(), 6);
    EXPECT_EQ(data.FieldByName(QStringLiteral("M2px3"))->AsFloat(), 50);
    EXPECT_EQ(data.FieldByName(QStringLiteral("M2py4"))->AsFloat(), -50);
    EXPECT_EQ(data.FieldByName(QStringLiteral("Tmp1"))->AsString(), QStringLiteral("Y"));

    int language = 0, id = 0, tmp3 = 0;
    TDateTime d1 = 0, d2 = 0;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0, x0 = 0, y0 = 0, fx = 0, fy = 0;
    QString no, tmp1;
    CoordCoefficients a{}, b{}, c{}, d{};
    ASSERT_TRUE(machine.GetLanguage(language));
    ASSERT_TRUE(machine.GetMmvsp1(d1));
    ASSERT_TRUE(machine.GetMmvsp2(d2));
    ASSERT_TRUE(machine.GetMotionLimits(xMin, xMax, yMin, yMax));
    ASSERT_TRUE(machine.GetMachineInfo(id, no, tmp1, x0, y0));
    ASSERT_TRUE(machine.GetCoordCoefficients(a, b, c, d));
    ASSERT_TRUE(machine.GetTmp3(tmp3));
    ASSERT_TRUE(machine.GetMmvsp4(fx, fy));
    EXPECT_EQ(language, 3);
    EXPECT_EQ(d1, 36526.5);
    EXPECT_EQ(d2, 36527.25);
    // Comparing the four limits as one array checks their order in a single step.
    EXPECT_EQ((std::array{xMin, xMax, yMin, yMax}), (std::array<double, 4>{-9999, 9999, -50, 450}));
    EXPECT_EQ(id, 1);
    EXPECT_EQ(no, QStringLiteral("M-07"));
    EXPECT_EQ(tmp1, QStringLiteral("Y"));
    EXPECT_EQ(x0, 30.0);
    EXPECT_EQ(y0, 0.5);
    EXPECT_EQ(a, p2mx);
    EXPECT_EQ(b, p2my);
    EXPECT_EQ(c, m2px);
    EXPECT_EQ(d, m2py);
    EXPECT_EQ(tmp3, 2);
    // 1.01 has no exact binary form, so this equality holds only if the double comes back bit for
    // bit.
    EXPECT_EQ(fx, 1.01);
    EXPECT_EQ(fy, 0.99);
}
