#pragma once
// The stage of the simulated machine as a motion card sees it. Each axis has a physical position in
// mm, a command counter and an encoder in pulses, and moves along the speed profile it was given
// (start speed, maximum speed, acceleration and deceleration time), so a move takes its real time on
// the time source. Limit switches sit at the ends of travel, a home switch at the home position;
// a servo alarm stops the axis. In instant mode a point-to-point move ends at once (continuous moves
// and stops still take their time). All calls are safe from any thread.

#include "platform/devices/SimTime.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

// Speeds in pulses per second, times in seconds (as a card takes them).
struct SimAxisProfile
{
    double startPps = 2000;
    double maxPps = 5000;
    double accS = 0.1;
    double decS = 0.15;
};

// Why an axis is not moving.
enum class SimStopReason : int {
    Moving = 0,
    Normal = 2,
    NegativeLimit = 4,
    PositiveLimit = 5,
    Alarm = 6,
};

// The physical build of one axis: where its switches are, how many motor pulses make one mm.
struct SimAxisBuild
{
    double pulsesPerMm = 100;
    double negativeLimitMm = -15;
    double positiveLimitMm = 405;
    double homeMm = 0;
    double homeSwitchWidthMm = 0.5; // the home switch is active within this distance of homeMm
};

class SimStage
{
public:
    static constexpr int kAxisCount = 4;

    explicit SimStage(SimTimeSource time = SteadyTimeSource());

    void SetTimeSource(SimTimeSource time);
    // Back to the power-up state: every axis at rest at startMm with counters 0, no alarm.
    void Reset();
    void SetInstantMode(bool on);
    bool InstantMode() const;

    void SetBuild(int axis, const SimAxisBuild &build);
    SimAxisBuild Build(int axis) const;
    // Puts the axis at rest at a physical position (power-up position, a test's set-up); counters unchanged.
    void PlaceAt(int axis, double mm);
    double PhysicalMm(int axis) const;

    void SetProfile(int axis, const SimAxisProfile &profile);
    SimAxisProfile Profile(int axis) const;

    // Point-to-point move of the command counter to pulses (absolute) or by pulses (relative).
    void MoveTo(int axis, double pulses);
    void MoveBy(int axis, double pulses);
    // Continuous move at the maximum speed in the direction (> 0 positive) until stopped.
    void MoveContinuous(int axis, int direction);
    // Moves in the direction until the home switch (ahead of the axis) is reached; without a home
    // switch ahead it runs into the limit switch.
    void MoveHome(int axis, int direction);
    // Decelerated stop within decS seconds; immediate stop.
    void DecelStop(int axis, double decS);
    void ImmediateStop(int axis);

    bool Done(int axis) const;
    SimStopReason StopReason(int axis) const;
    double CommandPulses(int axis) const;
    double EncoderPulses(int axis) const;
    void SetCommandPulses(int axis, double pulses);
    void SetEncoderPulses(int axis, double pulses);
    // Speed in mm/s now (signed).
    double VelocityMm(int axis) const;

    bool NegativeLimitActive(int axis) const;
    bool PositiveLimitActive(int axis) const;
    bool HomeActive(int axis) const;
    void SetAlarm(int axis, bool on);
    bool Alarm(int axis) const;
    // A card fault: while set, the axis reports that it is moving (Done false, reason Moving)
    // whatever it does; its physical motion and counters go on as before.
    void SetReportsMoving(int axis, bool on);

private:
    // Constant acceleration from time t0 for dur seconds (dur may be infinite).
    struct Segment
    {
        double t0 = 0;
        double dur = 0;
        double x0 = 0;
        double v0 = 0;
        double a = 0;
    };
    struct Axis
    {
        SimAxisBuild build;
        SimAxisProfile profile;
        double restMm = 0;        // position when not moving
        double commandOffset = 0; // command counter = mm × pulses per mm + offset
        double encoderOffset = 0;
        std::vector<Segment> motion; // empty at rest
        double motionStartMm = 0;
        SimStopReason reason = SimStopReason::Normal;
        bool alarm = false;
        bool reportsMoving = false;
    };

    double NowS() const;
    bool ValidAxis(int axis) const { return axis >= 0 && axis < kAxisCount; }
    // Brings an axis up to the time now: ends finished motion, stops it at a limit switch.
    void Update(Axis &axis, double now) const;
    static void Evaluate(const Axis &axis, double now, double &mm, double &velocity, bool &moving);
    void StartPointMove(Axis &axis, double targetMm, double now);
    void StopAt(Axis &axis, double mm, SimStopReason reason) const;
    // The command or encoder counter of an axis now: position × pulses per mm + that counter's offset.
    double CounterPulses(int axis, double Axis::*offset) const;

    mutable std::mutex m_mutex;
    SimTimeSource m_time;
    bool m_instant = false;
    mutable std::array<Axis, kAxisCount> m_axes;
};
