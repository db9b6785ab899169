/*
 * Simulates four motion axes without a thread: a move is planned once as a list of
 * constant-acceleration segments, and later calls work out from the time where the axis is. They
 * lock the mutex, then mostly run Update, which ends finished motion and stops at limit switches,
 * and Evaluate, which gives position and speed. Even const queries may therefore change an axis,
 * which is why m_axes is mutable. Position is kept in mm; the pulse counters are derived from it
 * through one offset each, so setting a counter never moves the axis.
 */
#include "platform/devices/SimStage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kInfinite = std::numeric_limits<double>::infinity();

double Sign(double v)
{
    return v < 0 ? -1.0 : 1.0;
}

} // namespace

SimStage::SimStage(SimTimeSource time) : m_time(std::move(time))
{
    Reset();
}

void SimStage::SetTimeSource(SimTimeSource time)
{
    std::lock_guard lock(m_mutex);
    // Motion in progress is planned on the old time line; it ends where it is.
    const double now = NowS();
    for (Axis &axis : m_axes) {
        Update(axis, now);
        if (!axis.motion.empty()) {
            double mm = 0, v = 0;
            bool moving = false;
            Evaluate(axis, now, mm, v, moving);
            StopAt(axis, mm, SimStopReason::Normal);
        }
    }
    m_time = time ? std::move(time) : SteadyTimeSource();
}

void SimStage::Reset()
{
    std::lock_guard lock(m_mutex);
    for (int i = 0; i < kAxisCount; ++i) {
        // A fresh Axis also restores the default build and profile and clears the alarm and
        // reportsMoving; the time source stays.
        Axis axis;
        // Y (and Z) travel below the home position, X above it.
        if (i != 0) {
            axis.build.negativeLimitMm = -405;
            axis.build.positiveLimitMm = 15;
        }
        m_axes[i] = axis;
    }
    m_instant = false;
}

void SimStage::SetInstantMode(bool on)
{
    std::lock_guard lock(m_mutex);
    m_instant = on;
}

bool SimStage::InstantMode() const
{
    std::lock_guard lock(m_mutex);
    return m_instant;
}

double SimStage::NowS() const
{
    // Segments count in seconds, the source in milliseconds. Callers hold m_mutex, so the source
    // must not call back into the stage.
    return (m_time ? m_time() : 0.0) / 1000.0;
}

void SimStage::SetBuild(int axis, const SimAxisBuild &build)
{
    if (!ValidAxis(axis))
        return;
    std::lock_guard lock(m_mutex);
    Axis &a = m_axes[axis];
    Update(a, NowS());
    // The counters keep their readings across a change of the pulses per mm.
    double mm = 0, v = 0;
    bool moving = false;
    Evaluate(a, NowS(), mm, v, moving);
    // With 100 pulses per mm at 10 mm and offset 0 the counter reads 1000; a change to 200 makes
    // the offset 1000 - 2000 = -1000, and the reading stays 1000.
    const double command = mm * a.build.pulsesPerMm + a.commandOffset;
    const double encoder = mm * a.build.pulsesPerMm + a.encoderOffset;
    a.build = build;
    // MoveTo and MoveBy divide by this value, so zero and negative ones become 1.
    if (a.build.pulsesPerMm <= 0)
        a.build.pulsesPerMm = 1;
    a.commandOffset = command - mm * a.build.pulsesPerMm;
    a.encoderOffset = encoder - mm * a.build.pulsesPerMm;
}

SimAxisBuild SimStage::Build(int axis) const
{
    if (!ValidAxis(axis))
        return {};
    std::lock_guard lock(m_mutex);
    return m_axes[axis].build;
}

void SimStage::PlaceAt(int axis, double mm)
{
    if (!ValidAxis(axis))
        return;
    std::lock_guard lock(m_mutex);
    Axis &a = m_axes[axis];
    Update(a, NowS());
    double old = 0, v = 0;
    bool moving = false;
    Evaluate(a, NowS(), old, v, moving);
    // The counters do not see a placement: they keep their readings.
    a.commandOffset += (old - mm) * a.build.pulsesPerMm;
    // From 0 to 5 mm at 100 pulses per mm both offsets drop by 500, which cancels the 500 pulses
    // the new position adds.
    a.encoderOffset += (old - mm) * a.build.pulsesPerMm;
    StopAt(a, mm, SimStopReason::Normal);
}

double SimStage::PhysicalMm(int axis) const
{
    if (!ValidAxis(axis))
        return 0;
    std::lock_guard lock(m_mutex);
    Axis &a = m_axes[axis];
    const double now = NowS();
    Update(a, now);
    double mm = 0, v = 0;
    bool moving = false;
    Evaluate(a, now, mm, v, moving);
    return mm;
}

void SimStage::SetProfile(int axis, const SimAxisProfile &profile)
{
    if (!ValidAxis(axis))
        return;
    std::lock_guard lock(m_mutex);
    m_axes[axis].profile = profile;
}

SimAxisProfile SimStage::Profile(int axis) const
{
    if (!ValidAxis(axis))
        return {};
    std::lock_guard lock(m_mutex);
    return m_axes[axis].profile;
}

// Finds the first segment that ends after now and applies its motion equation; once all have run
// out it gives the end of the last. It knows nothing of limit switches, so Update has to run
// first.
void SimStage::Evaluate(const Axis &axis, double now, double &mm, double &velocity, bool &moving)
{
    if (axis.motion.empty()) {
        mm = axis.restMm;
        velocity = 0;
        moving = false;
        return;
    }
    for (const Segment &s : axis.motion) {
        if (now < s.t0 + s.dur) {
            const double dt = std::max(0.0, now - s.t0);
            mm = s.x0 + s.v0 * dt + 0.5 * s.a * dt * dt;
            velocity = s.v0 + s.a * dt;
            moving = true;
            return;
        }
    }
    const Segment &last = axis.motion.back();
    // A point move's last segment has no length, so this gives exactly its target. An endless
    // segment never gets here.
    mm = last.x0 + last.v0 * last.dur + 0.5 * last.a * last.dur * last.dur;
    velocity = 0;
    moving = false;
}

void SimStage::StopAt(Axis &axis, double mm, SimStopReason reason) const
{
    axis.restMm = mm;
    axis.motion.clear();
    axis.reason = reason;
}

void SimStage::Update(Axis &axis, double now) const
{
    if (axis.motion.empty())
        return;
    double mm = 0, v = 0;
    bool moving = false;
    Evaluate(axis, now, mm, v, moving);
    const double start = axis.motionStartMm;
    // Moves are monotonic, so a position beyond a switch in the direction of travel means the axis
    // ran onto it. It stops on the switch (or where it started, when it started beyond it).
    const bool outwardsPositive = moving ? v > 0 : mm > start;
    const bool outwardsNegative = moving ? v < 0 : mm < start;
    // Time may have jumped far past the switch: a move from 0 evaluated at 420 mm with the switch
    // at 405 gives max(405, min(420, 0)) = 405. One that starts outwards at 410 stays at 410,
    // while a move back inwards is let through.
    if (mm >= axis.build.positiveLimitMm && outwardsPositive) {
        StopAt(axis, std::max(axis.build.positiveLimitMm, std::min(mm, start)), SimStopReason::PositiveLimit);
        return;
    }
    if (mm <= axis.build.negativeLimitMm && outwardsNegative) {
        StopAt(axis, std::min(axis.build.negativeLimitMm, std::max(mm, start)), SimStopReason::NegativeLimit);
        return;
    }
    // Checked after the switches, so a move whose target lies beyond one ends with the limit
    // reason.
    if (!moving)
        StopAt(axis, mm, SimStopReason::Normal);
}

// Plans a move of up to three phases (acceleration, constant speed, deceleration) from the present
// position; the caller holds m_mutex. A move under way is dropped and the new one begins at the
// start speed, whatever the axis was doing.
void SimStage::StartPointMove(Axis &axis, double targetMm, double now)
{
    Update(axis, now);
    double cur = 0, v = 0;
    bool moving = false;
    Evaluate(axis, now, cur, v, moving);
    if (axis.alarm) {
        StopAt(axis, cur, SimStopReason::Alarm);
        return;
    }
    axis.motion.clear();
    axis.restMm = cur;
    axis.motionStartMm = cur;
    axis.reason = SimStopReason::Normal;
    const double distance = std::fabs(targetMm - cur);
    const double ppm = axis.build.pulsesPerMm;
    const double vs = std::max(0.0, axis.profile.startPps / ppm);
    // The maximum is raised to the start speed if it lies below. The default profile at 100 pulses
    // per mm gives 20 and 50 mm/s.
    const double vm = std::max(vs, axis.profile.maxPps / ppm);
    if (distance <= 0 || vm <= 0)
        return;
    if (m_instant) {
        // A segment without length is over at once, so Update sets the axis on the target or, if a
        // limit switch lies on the way, on the switch.
        axis.motion.push_back({now, 0, targetMm, 0, 0});
        Update(axis, now);
        return;
    }
    const double dir = Sign(targetMm - cur);
    // A ramp time of 0 means infinite acceleration, a jump to full speed. The default profile
    // gives 30 / 0.1 = 300 and 30 / 0.15 = 200 mm/s².
    const double a1 = axis.profile.accS > 0 ? (vm - vs) / axis.profile.accS : kInfinite;
    const double a2 = axis.profile.decS > 0 ? (vm - vs) / axis.profile.decS : kInfinite;
    const auto rampDistance = [&](double peak, double a) {
        return std::isinf(a) || a <= 0 ? 0.0 : (peak * peak - vs * vs) / (2 * a);
    };
    double peak = vm;
    // The default ramps need 3.5 + 5.25 = 8.75 mm; a shorter move never reaches full speed. Its
    // ramps must fill the distance, (peak² - vs²) · k = distance: for 5 mm, k = 1/600 + 1/400 =
    // 1/240 and peak = sqrt(400 + 5 · 240) = 40 mm/s, with 2 mm up and 3 mm down. At least one
    // ramp is finite here, so k is not 0.
    if (rampDistance(vm, a1) + rampDistance(vm, a2) > distance) {
        const double k =
            (a1 > 0 && !std::isinf(a1) ? 1 / (2 * a1) : 0) + (a2 > 0 && !std::isinf(a2) ? 1 / (2 * a2) : 0);
        peak = std::sqrt(vs * vs + distance / k);
    }
    const double t1 = a1 > 0 && !std::isinf(a1) ? (peak - vs) / a1 : 0;
    const double t3 = a2 > 0 && !std::isinf(a2) ? (peak - vs) / a2 : 0;
    const double d1 = rampDistance(peak, a1);
    const double d3 = rampDistance(peak, a2);
    // What the ramps leave runs at the peak: a 20 mm move leaves 11.25 mm, 0.225 s at 50 mm/s.
    // Rounding may push the rest just below 0, hence the clamp.
    const double t2 = peak > 0 ? std::max(0.0, distance - d1 - d3) / peak : 0;
    double t = now;
    double x = cur;
    if (t1 > 0) {
        axis.motion.push_back({t, t1, x, dir * vs, dir * a1});
        t += t1;
        x += dir * d1;
    }
    if (t2 > 0) {
        axis.motion.push_back({t, t2, x, dir * peak, 0});
        t += t2;
        x += dir * peak * t2;
    }
    if (t3 > 0) {
        axis.motion.push_back({t, t3, x, dir * peak, -dir * a2});
        t += t3;
    }
    // The last segment ends exactly on the target.
    axis.motion.push_back({t, 0, targetMm, 0, 0});
}

void SimStage::MoveTo(int axis, double pulses)
{
    if (!ValidAxis(axis))
        return;
    std::lock_guard lock(m_mutex);
    Axis &a = m_axes[axis];
    StartPointMove(a, (pulses - a.commandOffset) / a.build.pulsesPerMm, NowS());
}

void SimStage::MoveBy(int axis, double pulses)
{
    if (!ValidAxis(axis))
        return;
    std::lock_guard lock(m_mutex);
    Axis &a = m_axes[axis];
    const double now = NowS();
    Update(a, now);
    double cur = 0, v = 0;
    bool moving = false;
    Evaluate(a, now, cur, v, moving);
    // Relative to where the axis is now, not to the target of a move under way.
    StartPointMove(a, cur + pulses / a.build.pulsesPerMm, now);
}

void SimStage::MoveContinuous(int axis, int direction)
{
    if (!ValidAxis(axis))
        return;
    std::lock_guard lock(m_mutex);
    Axis &a = m_axes[axis];
    const double now = NowS();
    Update(a, now);
    double cur = 0, v = 0;
    bool moving = false;
    Evaluate(a, now, cur, v, moving);
    if (a.alarm) {
        StopAt(a, cur, SimStopReason::Alarm);
        return;
    }
    const double ppm = a.build.pulsesPerMm;
    const double vs = std::max(0.0, a.profile.startPps / ppm);
    const double vm = std::max(vs, a.profile.maxPps / ppm);
    a.motion.clear();
    a.restMm = cur;
    a.motionStartMm = cur;
    a.reason = SimStopReason::Normal;
    if (vm <= 0)
        return;
    const double dir = direction > 0 ? 1.0 : -1.0;
    double t = now;
    double x = cur;
    if (a.profile.accS > 0 && vm > vs) {
        const double acc = (vm - vs) / a.profile.accS;
        a.motion.push_back({t, a.profile.accS, x, dir * vs, dir * acc});
        t += a.profile.accS;
        x += dir * (vm * vm - vs * vs) / (2 * acc);
    }
    // Has no end of its own; the axis runs until something else stops it, such as a limit switch
    // found by Update.
    a.motion.push_back({t, kInfinite, x, dir * vm, 0});
    Update(a, now);
}

void SimStage::MoveHome(int axis, int direction)
{
    if (!ValidAxis(axis))
        return;
    double home = 0, cur = 0, width = 0;
    {
        std::lock_guard lock(m_mutex);
        Axis &a = m_axes[axis];
        const double now = NowS();
        Update(a, now);
        double v = 0;
        bool moving = false;
        Evaluate(a, now, cur, v, moving);
        home = a.build.homeMm;
        width = a.build.homeSwitchWidthMm;
        // Within the switch width either direction goes to homeMm: at 0.3 mm a positive move home
        // still returns to 0. From -10 mm a negative one finds no switch ahead and runs on to the
        // limit.
        const bool ahead = direction > 0 ? home > cur : home < cur;
        if (ahead || std::fabs(home - cur) <= width) {
            StartPointMove(a, home, now);
            return;
        }
    }
    // The lock is released by now, since MoveContinuous takes the same non-recursive mutex.
    MoveContinuous(axis, direction);
}

void SimStage::DecelStop(int axis, double decS)
{
    if (!ValidAxis(axis))
        return;
    std::lock_guard lock(m_mutex);
    Axis &a = m_axes[axis];
    const double now = NowS();
    Update(a, now);
    double mm = 0, v = 0;
    bool moving = false;
    Evaluate(a, now, mm, v, moving);
    if (!moving)
        return;
    if (decS <= 0 || v == 0 || m_instant) {
        StopAt(a, mm, SimStopReason::Normal);
        return;
    }
    // A stop already under way keeps its deceleration, as on the card: a repeated stop command
    // must not stretch it.
    if (a.motion.size() == 1) {
        // A lone segment whose speed ends at 0 is such a stop; a continuous move's cruise has no
        // acceleration, and a point move keeps its zero-length end segment.
        const Segment &s = a.motion.front();
        if (s.a != 0 && std::abs(s.v0 + s.a * s.dur) < 1e-9)
            return;
    }
    a.motion.clear();
    // Speed falls evenly to 0 in decS, covering v · decS / 2: from 50 mm/s in 0.2 s that is 5 mm.
    // The profile's decS is not used.
    a.motion.push_back({now, decS, mm, v, -v / decS});
    a.motionStartMm = mm;
    Update(a, now);
}

void SimStage::ImmediateStop(int axis)
{
    if (!ValidAxis(axis))
        return;
    std::lock_guard lock(m_mutex);
    Axis &a = m_axes[axis];
    const double now = NowS();
    Update(a, now);
    double mm = 0, v = 0;
    bool moving = false;
    Evaluate(a, now, mm, v, moving);
    // An axis already at rest keeps its stop reason, say a limit switch.
    if (moving)
        StopAt(a, mm, SimStopReason::Normal);
}

bool SimStage::Done(int axis) const
{
    if (!ValidAxis(axis))
        return true;
    std::lock_guard lock(m_mutex);
    Axis &a = m_axes[axis];
    Update(a, NowS());
    return a.motion.empty() && !a.reportsMoving;
}

SimStopReason SimStage::StopReason(int axis) const
{
    if (!ValidAxis(axis))
        return SimStopReason::Normal;
    std::lock_guard lock(m_mutex);
    Axis &a = m_axes[axis];
    Update(a, NowS());
    return a.motion.empty() && !a.reportsMoving ? a.reason : SimStopReason::Moving;
}

double SimStage::CommandPulses(int axis) const
{
    return CounterPulses(axis, &Axis::commandOffset);
}

double SimStage::EncoderPulses(int axis) const
{
    return CounterPulses(axis, &Axis::encoderOffset);
}

double SimStage::CounterPulses(int axis, double Axis::*offset) const
{
    if (!ValidAxis(axis))
        return 0;
    std::lock_guard lock(m_mutex);
    Axis &a = m_axes[axis];
    const double now = NowS();
    Update(a, now);
    double mm = 0, v = 0;
    bool moving = false;
    Evaluate(a, now, mm, v, moving);
    return std::nearbyint(mm * a.build.pulsesPerMm + a.*offset);
}

void SimStage::SetCommandPulses(int axis, double pulses)
{
    if (!ValidAxis(axis))
        return;
    std::lock_guard lock(m_mutex);
    Axis &a = m_axes[axis];
    const double now = NowS();
    Update(a, now);
    double mm = 0, v = 0;
    bool moving = false;
    Evaluate(a, now, mm, v, moving);
    // At 12 mm and 100 pulses per mm, setting 0 makes the offset -1200; MoveTo with 0 then comes
    // back to 12 mm.
    a.commandOffset = pulses - mm * a.build.pulsesPerMm;
}

void SimStage::SetEncoderPulses(int axis, double pulses)
{
    if (!ValidAxis(axis))
        return;
    std::lock_guard lock(m_mutex);
    Axis &a = m_axes[axis];
    const double now = NowS();
    Update(a, now);
    double mm = 0, v = 0;
    bool moving = false;
    Evaluate(a, now, mm, v, moving);
    a.encoderOffset = pulses - mm * a.build.pulsesPerMm;
}

double SimStage::VelocityMm(int axis) const
{
    if (!ValidAxis(axis))
        return 0;
    std::lock_guard lock(m_mutex);
    Axis &a = m_axes[axis];
    const double now = NowS();
    Update(a, now);
    double mm = 0, v = 0;
    bool moving = false;
    Evaluate(a, now, mm, v, moving);
    return v;
}

bool SimStage::NegativeLimitActive(int axis) const
{
    if (!ValidAxis(axis))
        return false;
    // PhysicalMm locks for itself, so it must run before the lock below; the other way round would
    // deadlock.
    const double mm = PhysicalMm(axis);
    std::lock_guard lock(m_mutex);
    return mm <= m_axes[axis].build.negativeLimitMm;
}

bool SimStage::PositiveLimitActive(int axis) const
{
    if (!ValidAxis(axis))
        return false;
    const double mm = PhysicalMm(axis);
    std::lock_guard lock(m_mutex);
    return mm >= m_axes[axis].build.positiveLimitMm;
}

bool SimStage::HomeActive(int axis) const
{
    if (!ValidAxis(axis))
        return false;
    const double mm = PhysicalMm(axis);
    std::lock_guard lock(m_mutex);
    return std::fabs(mm - m_axes[axis].build.homeMm) <= m_axes[axis].build.homeSwitchWidthMm;
}

void SimStage::SetAlarm(int axis, bool on)
{
    if (!ValidAxis(axis))
        return;
    std::lock_guard lock(m_mutex);
    Axis &a = m_axes[axis];
    const double now = NowS();
    Update(a, now);
    a.alarm = on;
    // Switching the alarm off moves nothing and leaves the stop reason as it is; while it is on,
    // new moves are refused.
    if (on) {
        double mm = 0, v = 0;
        bool moving = false;
        Evaluate(a, now, mm, v, moving);
        StopAt(a, mm, SimStopReason::Alarm);
    }
}

void SimStage::SetReportsMoving(int axis, bool on)
{
    if (!ValidAxis(axis))
        return;
    std::lock_guard lock(m_mutex);
    m_axes[axis].reportsMoving = on;
}

bool SimStage::Alarm(int axis) const
{
    if (!ValidAxis(axis))
        return false;
    std::lock_guard lock(m_mutex);
    return m_axes[axis].alarm;
}
