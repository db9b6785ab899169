// The simulated stage: moves take their profile's time, switches stop the axis, counters follow.
#include "platform/devices/SimStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// A time source stepped by hand.
struct HandTime
{
    std::shared_ptr<double> ms = std::make_shared<double>(0);
    SimTimeSource Source() const
    {
        auto p = ms;
        return [p] { return *p; };
    }
    void Advance(double step) { *ms += step; }
};

// 100 pulses per mm: start 20, max 50 mm/s, 0.1 s up, 0.15 s down.
SimAxisProfile Profile()
{
    return {2000, 5000, 0.1, 0.15};
}

} // namespace

// A point move lasts acceleration + cruise + deceleration: 100 mm at this profile takes 2.075 s.
TEST(SimStage, PointMoveTakesTheTimeOfItsProfile)
{
    const struct
    {
        double distanceMm;
        double expectedS;
    } cases[] = {
        {100, 0.1 + (100 - 3.5 - 5.25) / 50 + 0.15}, // trapezoid
        {-40, 0.1 + (40 - 3.5 - 5.25) / 50 + 0.15},  // the same backwards
        {2, 0},                                      // triangle: computed below
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.distanceMm);
        HandTime t;
        SimStage stage(t.Source());
        stage.SetProfile(0, Profile());
        stage.PlaceAt(0, 100);
        stage.MoveBy(0, c.distanceMm * 100);
        double expected = c.expectedS;
        if (expected == 0) {
            // Peak speed v from (v² - 20²)(1/600 + 1/400) = 2: the two ramps only.
            const double v = std::sqrt(400 + 2 / (1.0 / 600 + 1.0 / 400));
            expected = (v - 20) / 300 + (v - 20) / 200;
        }
        t.Advance(expected * 1000 - 1);
        EXPECT_FALSE(stage.Done(0));
        t.Advance(2);
        EXPECT_TRUE(stage.Done(0));
        EXPECT_DOUBLE_EQ(stage.CommandPulses(0), c.distanceMm * 100);
        EXPECT_DOUBLE_EQ(stage.EncoderPulses(0), c.distanceMm * 100);
        EXPECT_EQ(stage.StopReason(0), SimStopReason::Normal);
    }
}

// In instant mode a point move ends at once; a continuous move still needs time.
TEST(SimStage, InstantModeEndsPointMovesAtOnce)
{
    HandTime t;
    SimStage stage(t.Source());
    stage.SetInstantMode(true);
    stage.SetProfile(1, Profile());
    stage.MoveTo(1, -12345);
    EXPECT_TRUE(stage.Done(1));
    EXPECT_DOUBLE_EQ(stage.CommandPulses(1), -12345);
    stage.MoveContinuous(1, -1);
    EXPECT_FALSE(stage.Done(1));
}

// An axis that runs onto a limit switch stops on it with the limit as its reason; from there it may
// move back, not further out.
TEST(SimStage, LimitSwitchStopsTheAxis)
{
    const struct
    {
        int direction;
        double limitMm;
        SimStopReason reason;
    } cases[] = {{1, 405, SimStopReason::PositiveLimit}, {-1, -15, SimStopReason::NegativeLimit}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.direction);
        HandTime t;
        SimStage stage(t.Source());
        stage.SetProfile(0, Profile());
        stage.MoveContinuous(0, c.direction);
        for (int i = 0; i < 20000 && !stage.Done(0); ++i)
            t.Advance(1);
        EXPECT_TRUE(stage.Done(0));
        EXPECT_EQ(stage.StopReason(0), c.reason);
        EXPECT_DOUBLE_EQ(stage.PhysicalMm(0), c.limitMm);
        stage.MoveContinuous(0, c.direction);
        t.Advance(10);
        EXPECT_EQ(stage.StopReason(0), c.reason);
        EXPECT_DOUBLE_EQ(stage.PhysicalMm(0), c.limitMm);
        stage.MoveBy(0, -c.direction * 500);
        t.Advance(1000);
        EXPECT_EQ(stage.StopReason(0), SimStopReason::Normal);
        EXPECT_NEAR(stage.PhysicalMm(0), c.limitMm - c.direction * 5, 1e-9);
    }
}

// A decelerated stop ends after its time, half the speed times the time further on.
TEST(SimStage, DecelStopEndsAfterItsTime)
{
    HandTime t;
    SimStage stage(t.Source());
    stage.SetProfile(0, {5000, 5000, 0, 0});
    stage.MoveContinuous(0, 1);
    t.Advance(100);
    EXPECT_NEAR(stage.PhysicalMm(0), 5, 1e-9);
    stage.DecelStop(0, 0.2);
    t.Advance(199);
    EXPECT_FALSE(stage.Done(0));
    t.Advance(2);
    EXPECT_TRUE(stage.Done(0));
    EXPECT_NEAR(stage.PhysicalMm(0), 5 + 50 * 0.2 / 2, 1e-9);
}

// A stop command repeated while the axis decelerates (a poll that sees the pause button each time)
// keeps the first stop's deceleration: the axis stands after the same time at the same place.
TEST(SimStage, RepeatedDecelStopKeepsItsDeceleration)
{
    HandTime t;
    SimStage stage(t.Source());
    stage.SetProfile(0, {5000, 5000, 0, 0});
    stage.MoveContinuous(0, 1);
    t.Advance(100);
    for (int ms = 0; ms < 199; ++ms) {
        stage.DecelStop(0, 0.2);
        t.Advance(1);
    }
    EXPECT_FALSE(stage.Done(0));
    t.Advance(2);
    stage.DecelStop(0, 0.2);
    EXPECT_TRUE(stage.Done(0));
    EXPECT_NEAR(stage.PhysicalMm(0), 5 + 50 * 0.2 / 2, 1e-9);
}

// The home move stops on the home switch; an alarm stops the axis and refuses new moves.
TEST(SimStage, HomeSwitchAndAlarm)
{
    HandTime t;
    SimStage stage(t.Source());
    stage.SetProfile(0, Profile());
    stage.PlaceAt(0, 30);
    EXPECT_FALSE(stage.HomeActive(0));
    stage.MoveHome(0, -1);
    t.Advance(5000);
    EXPECT_TRUE(stage.HomeActive(0));
    EXPECT_DOUBLE_EQ(stage.PhysicalMm(0), 0);

    stage.MoveBy(0, 1000);
    t.Advance(50);
    stage.SetAlarm(0, true);
    const double at = stage.PhysicalMm(0);
    EXPECT_EQ(stage.StopReason(0), SimStopReason::Alarm);
    stage.MoveBy(0, 1000);
    t.Advance(1000);
    EXPECT_DOUBLE_EQ(stage.PhysicalMm(0), at);
    stage.SetAlarm(0, false);
    stage.MoveBy(0, 1000);
    t.Advance(1000);
    EXPECT_NEAR(stage.PhysicalMm(0), at + 10, 1e-9);
}

// An axis with the reporting fault says it is moving after its move has ended, and even after a
// stop; once the fault is cleared it reports the stop it really made, and a reset clears it.
TEST(SimStage, ReportsMovingFault)
{
    HandTime t;
    SimStage stage(t.Source());
    stage.SetInstantMode(true);
    stage.SetProfile(0, Profile());
    stage.SetReportsMoving(0, true);
    stage.MoveTo(0, 1000);
    EXPECT_DOUBLE_EQ(stage.PhysicalMm(0), 10);
    EXPECT_FALSE(stage.Done(0));
    EXPECT_EQ(stage.StopReason(0), SimStopReason::Moving);
    stage.ImmediateStop(0);
    t.Advance(1000);
    EXPECT_FALSE(stage.Done(0));
    EXPECT_TRUE(stage.Done(1));
    stage.SetReportsMoving(0, false);
    EXPECT_TRUE(stage.Done(0));
    EXPECT_EQ(stage.StopReason(0), SimStopReason::Normal);
    stage.SetReportsMoving(0, true);
    stage.Reset();
    EXPECT_TRUE(stage.Done(0));
}

// Setting a counter changes the reading only, not where the axis is.
TEST(SimStage, CountersAreReadingsOnly)
{
    HandTime t;
    SimStage stage(t.Source());
    stage.SetInstantMode(true);
    stage.SetProfile(0, Profile());
    stage.MoveTo(0, 1000);
    stage.SetCommandPulses(0, 0);
    EXPECT_DOUBLE_EQ(stage.PhysicalMm(0), 10);
    EXPECT_DOUBLE_EQ(stage.EncoderPulses(0), 1000);
    stage.MoveTo(0, 500);
    EXPECT_DOUBLE_EQ(stage.PhysicalMm(0), 15);
}

// Axis numbers outside the stage are ignored and read as done at 0.
TEST(SimStage, UnknownAxesAreHarmless)
{
    SimStage stage;
    for (int axis : {-1, 4, 1000}) {
        stage.MoveTo(axis, 100);
        EXPECT_TRUE(stage.Done(axis));
        EXPECT_EQ(stage.CommandPulses(axis), 0);
    }
}
