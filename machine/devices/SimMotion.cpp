/*
 * Runs the moves, inputs and outputs of a simulated machine. MoveAxis, MoveXY and JogAxis load a
 * speed profile into the stage, start the motion and return while it may still be running;
 * AxisDone, XYDone and AxisMoving then poll it. StopXY and StopAxis raise m_stopRequest, so a
 * method that halts an axis through them before starting a new move calls ClearStop in between.
 * Positions in mm become pulses through m_pulsesPerMm, and the XY methods act on the axes stored
 * by SetupAxes.
 */
#include "machine/devices/SimMotion.h"

#include "foundation/core/Clock.h"
#include "foundation/core/UiPump.h"
#include "machine/devices/MachineState.h"
#include "platform/devices/SimWorld.h"

#include <algorithm>
#include <cmath>
#include <mutex>


// The product is formed in double before the division, so fractions of a millisecond survive:
// 25,000 counts at 10,000,000 per second give 2.5. A clock without a counter frequency gives a
// constant 0, which avoids dividing by zero.
double MachineClockMs()
{
    Clock &clock = TheClock();
    const int64_t frequency = clock.CounterFrequency();
    return frequency > 0 ? static_cast<double>(clock.Counter()) * 1000.0 / static_cast<double>(frequency)
                         : 0.0;
}

void AttachSimWorldToClock()
{
    // The flag is shared by all callers, and call_once makes a concurrent caller wait until the
    // time source is set.
    static std::once_flag once;
    std::call_once(once, [] { TheSimWorld().SetTimeSource(MachineClockMs); });
}

tSimMotion::tSimMotion() : m_world(TheSimWorld())
{
    AttachSimWorldToClock();
    // The setting is read once, here; changing it later does not reach the stage through this
    // object.
    m_world.Stage().SetInstantMode(gSimMachine.instantMoves);
    m_cardHandle = 0;
    m_axisNames = {"X", "Y", "Z", ""};
}

// While this destructor runs, virtual calls still reach this class's output methods; from a base
// class destructor they no longer would.
tSimMotion::~tSimMotion()
{
    LightsOff();
}

double tSimMotion::PositionMm(uint16_t axis) const
{
    // Axes above 3 and axes without a scale count as 1 pulse per mm, so the division is defined
    // and the result is the raw pulse count. At 100 pulses per mm, 5000 pulses give 50 mm.
    const double ppm = axis < 4 && m_pulsesPerMm[axis] > 0 ? m_pulsesPerMm[axis] : 1;
    return m_world.Stage().CommandPulses(axis) / ppm;
}

void tSimMotion::LoadProfile(uint16_t axis, const AxisProfile &profile, double factor)
{
    // The factor scales both speeds but not the times: at 100 pulses per mm, a maximum speed of
    // 200 with factor 0.5 becomes 10,000 pulses per second. The extra deceleration time comes on
    // top of the acceleration time, so 0.5 and 0.25 give 0.75 s.
    const double ppm = axis < 4 ? m_pulsesPerMm[axis] : 100;
    SimAxisProfile p;
    p.startPps = factor * profile.startSpeed * ppm;
    p.maxPps = factor * profile.maxSpeed * ppm;
    p.accS = profile.accTime;
    p.decS = profile.accTime + profile.extraDecTime;
    m_world.Stage().SetProfile(axis, p);
}

void tSimMotion::SetupAxes(uint16_t x, uint16_t y, uint16_t z)
{
    // The axes are stored first because StopXY and the loop below work on m_axisX and m_axisY.
    // Zeroing both counters makes the place where the axes stand the origin until Home sets a new
    // one.
    StoreAxes(x, y, z);
    StopXY();
    ClearStop();
    for (uint16_t axis : {m_axisX, m_axisY}) {
        m_world.Stage().SetEncoderPulses(axis, 0);
        m_world.Stage().SetCommandPulses(axis, 0);
    }
    LightsOff();
}

int tSimMotion::ClearOutput(int bit)
{
    m_world.Io().WriteOutput(bit, false, m_world.NowMs());
    return 0;
}

int tSimMotion::SetOutput(int bit)
{
    m_world.Io().WriteOutput(bit, true, m_world.NowMs());
    return 0;
}

bool tSimMotion::ReadInput(int bit)
{
    const bool level = m_world.Io().Input(bit);
    // With the curtain check switched off this input reads false whatever its level; every other
    // input passes through unchanged.
    if (bit == m_lightCurtainInput)
        return level && m_lightCurtainCheck;
    return level;
}

int32_t tSimMotion::AxisStatus(uint16_t axis)
{
    SimStage &s = m_world.Stage();
    // The bits add up, so an axis still moving on its positive limit gives 1 + 4 = 5.
    int32_t status = 0;
    if (!s.Done(axis))
        status |= kStatusMoving;
    if (s.Alarm(axis))
        status |= kStatusAlarm;
    if (s.PositiveLimitActive(axis))
        status |= kStatusPositiveLimit;
    if (s.NegativeLimitActive(axis))
        status |= kStatusNegativeLimit;
    if (s.HomeActive(axis))
        status |= kStatusHome;
    return status;
}

void tSimMotion::AxisIoFlags(uint16_t axis, bool &alarm, bool &inPosition, bool &limit1, bool &limit2,
                             bool &origin, bool &moving)
{
    // All flags come from one status word, so they describe the same reading; inPosition is just
    // the opposite of moving.
    const int32_t status = AxisStatus(axis);
    alarm = status & kStatusAlarm;
    moving = status & kStatusMoving;
    inPosition = !moving;
    limit1 = status & kStatusPositiveLimit;
    limit2 = status & kStatusNegativeLimit;
    origin = status & kStatusHome;
}

void tSimMotion::StopAxis(uint16_t axis)
{
    m_stopRequest = true;
    // The table of stop times has entries for axes 0 to 3; any other axis decelerates in 0.2 s.
    m_world.Stage().DecelStop(axis, axis < 4 ? m_stopDecelTime[axis] : 0.2);
}

void tSimMotion::StopXY()
{
    // The request is raised even when both axes already stand still. The remainder keeps the table
    // index within 0 to 3, while the stage gets the axis number itself.
    m_stopRequest = true;
    m_world.Stage().DecelStop(m_axisX, m_stopDecelTime[m_axisX % 4]);
    m_world.Stage().DecelStop(m_axisY, m_stopDecelTime[m_axisY % 4]);
}

void tSimMotion::EmergencyStopXY()
{
    m_stopRequest = true;
    m_world.Stage().ImmediateStop(m_axisX);
    m_world.Stage().ImmediateStop(m_axisY);
}

bool tSimMotion::AxisDone(uint16_t axis)
{
    return m_world.Stage().Done(axis);
}

// More than a query: once both axes stand, every call waits out the settle time and announces the
// position. AxisDone has neither effect.
bool tSimMotion::XYDone()
{
    if (!m_world.Stage().Done(m_axisX) || !m_world.Stage().Done(m_axisY))
        return false;
    // The wait is capped, so a settle time of 200 lasts 80 ms.
    if (m_settleTime > 0)
        Delay(std::min<uint32_t>(m_settleTime, 80));
    NotifyPositionChanged();
    return true;
}

bool tSimMotion::TestAxisMoves(uint16_t axis)
{
    SimStage &s = m_world.Stage();
    const double ppm = axis < 4 ? m_pulsesPerMm[axis] : 100;
    SimAxisProfile slow;
    slow.startPps = 8 * ppm;
    slow.maxPps = 10 * ppm;
    slow.accS = 0.02;
    slow.decS = 0.02;
    // The opposite step is tried when the first leaves the command position unchanged, as it may
    // for an axis already against a limit. One change in either direction is enough.
    for (double step : {50.0, -50.0}) {
        const double before = s.CommandPulses(axis);
        s.SetProfile(axis, slow);
        s.MoveBy(axis, step);
        UiPump::WaitUntil([this] { return XYDone(); }, 10000, 1);
        if (s.CommandPulses(axis) != before)
            return true;
    }
    return false;
}

double tSimMotion::GetZPosition(uint8_t)
{
    return 0;
}

void tSimMotion::GetXY(uint8_t mode, double &x, double &y)
{
    MachineToMode(mode, PositionMm(m_axisX), PositionMm(m_axisY), x, y);
}

bool tSimMotion::Home()
{
    return HomeFrame([this] {
        SimStage &s = m_world.Stage();
        s.ImmediateStop(m_axisX);
        s.ImmediateStop(m_axisY);
        LoadProfile(m_axisX, m_profile[m_axisX % 4], 1);
        LoadProfile(m_axisY, m_profile[m_axisY % 4], 1);
        // One phase: both axes towards their home switches (X from above, Y from below).
        const auto phase = [&](int dirX, int dirY) {
            // A stop request left from earlier would make AxisMoving report kStopCommanded and
            // fail the phase.
            ClearStop();
            s.MoveHome(m_axisX, dirX);
            s.MoveHome(m_axisY, dirY);
            const uint32_t start = TheClock().TickMs();
            UiPump::WaitUntil([this] { return XYDone(); }, 20000, 1);
            const uint32_t took = TheClock().TickMs() - start;
            uint8_t reasonX = 0, reasonY = 0;
            AxisMoving(m_axisX, reasonX);
            AxisMoving(m_axisY, reasonY);
            // Running into a limit does not fail a phase, since the second phase depends on it. A
            // commanded stop does, and so does taking over 15 s, which includes a wait that ran to
            // its 20 s timeout.
            return took <= 15000 && reasonX != kStopCommanded && reasonY != kStopCommanded;
        };
        if (!phase(-1, 1))
            return false;
        // An axis that started on the far side of its switch ran into a limit: back the other way.
        if (!s.HomeActive(m_axisX) || !s.HomeActive(m_axisY)) {
            // An axis already on its switch keeps its direction and the other one is reversed:
            // with X home and Y not, the call is phase(-1, -1).
            if (!phase(s.HomeActive(m_axisX) ? -1 : 1, s.HomeActive(m_axisY) ? 1 : -1))
                return false;
        }
        // Catches what the phases let through, such as an axis halted by an alarm or a limit away
        // from its switch.
        if (!s.HomeActive(m_axisX) || !s.HomeActive(m_axisY))
            return false;
        for (uint16_t axis : {m_axisX, m_axisY}) {
            s.SetCommandPulses(axis, 0);
            s.SetEncoderPulses(axis, 0);
        }
        ClearStop();
        return true;
    });
}

bool tSimMotion::MoveAxis(uint16_t axis, double position, double speedDivisor)
{
    // Tested before StopXY, which raises the request itself and would otherwise make this method
    // refuse its own move.
    if (StopRequested())
        return false;
    if (RefusedBySafety())
        return false;
    StopXY();
    ClearStop();
    // A divisor of 4 gives a quarter of the profile speeds; zero or a negative value gives full
    // speed.
    const double divisor = speedDivisor > 0 ? speedDivisor : 1;
    LoadProfile(axis, Profile(axis), 1 / divisor);
    m_world.Stage().MoveTo(axis, position * PulsesPerMm(axis));
    return true;
}

bool tSimMotion::MoveXY(uint8_t mode, int32_t speedDivisor, double x, double y, bool showLimitMessage)
{
    double tx = 0, ty = 0;
    if (!PrepareMoveXY(mode, x, y, showLimitMessage, tx, ty))
        return false;
    StopXY();
    ClearStop();
    SimStage &s = m_world.Stage();
    double cx = 0, cy = 0;
    GetXY(0, cx, cy);
    // Y first backs out alone to -60 when the move crosses it from above.
    if (cy > -60 && ty < -60) {
        // From y = -20 to -90, Y first goes to -60 at full profile speed, whatever the divisor,
        // and X starts once that leg has ended. Moves from -20 to -50 or from -70 to -90 skip this
        // leg.
        LoadProfile(m_axisY, m_profile[m_axisY % 4], 1);
        s.MoveTo(m_axisY, -60 * m_pulsesPerMm[m_axisY % 4]);
        if (!WaitWhileMoving([&] { return s.Done(m_axisX) && s.Done(m_axisY); }, 10000))
            return false;
    }
    // A divisor below 1 would mean a faster move than the profile allows, or a division by zero.
    const double factor = 1.0 / std::max(1, speedDivisor);
    LoadProfile(m_axisX, m_profile[m_axisX % 4], factor);
    LoadProfile(m_axisY, m_profile[m_axisY % 4], factor);
    // The axes start separately with their own profiles, so they may arrive at different times.
    // The caller has to wait for both, as GotoLoadPosition does.
    s.MoveTo(m_axisX, tx * m_pulsesPerMm[m_axisX % 4]);
    s.MoveTo(m_axisY, ty * m_pulsesPerMm[m_axisY % 4]);
    return true;
}

void tSimMotion::JogAxis(uint16_t axis, int direction)
{
    if (RefusedBySafety())
        return;
    StopAxis(axis);
    ClearStop();
    LoadProfile(axis, Profile(axis), 1);
    // There is no target, so the axis runs until something stops it; a direction of 0 counts as
    // negative.
    m_world.Stage().MoveContinuous(axis, direction > 0 ? 1 : -1);
}

bool tSimMotion::AxisMoving(uint16_t axis, uint8_t &reason)
{
    SimStage &s = m_world.Stage();
    const SimStopReason stageReason = s.StopReason(axis);
    if (stageReason == SimStopReason::Moving) {
        reason = kStopMoving;
        return true;
    }
    // Later tests overwrite earlier ones: a limit outranks an alarm, and an alarm outranks a
    // commanded stop. An axis that met its negative limit after a stop request therefore reports
    // kStopNegativeLimit.
    reason = kStopNormal;
    if (StopRequested())
        reason = kStopCommanded;
    if (s.Alarm(axis) || stageReason == SimStopReason::Alarm)
        reason = kStopServoAlarm;
    if (stageReason == SimStopReason::NegativeLimit)
        reason = kStopNegativeLimit;
    if (stageReason == SimStopReason::PositiveLimit)
        reason = kStopPositiveLimit;
    ReportStopReason(axis, reason);
    return false;
}

bool tSimMotion::GotoLoadPosition(bool moveY)
{
    // The busy flag turns away a second call made while this one is still waiting for the axes.
    if (!m_homed || m_homingBusy)
        return false;
    m_homingBusy = true;
    bool reached = false;
    // Exceptions end here so that the busy flag is cleared on every path; left set, it would block
    // all later calls.
    try {
        StopXY();
        ClearStop();
        double x = 0, y = 0;
        GetXY(0, x, y);
        // Without moveY the current y is the target, so Y keeps its place.
        if (MoveXY(0, 1, m_loadX, moveY ? m_loadY : y, true))
            reached = WaitWhileMoving([this] { return AxisDone(m_axisX) && AxisDone(m_axisY); }, 15000);
        StopXY();
        GetXY(0, x, y);
    } catch (...) {
        reached = false;
    }
    m_homingBusy = false;
    return reached;
}

bool tSimMotion::OutputLevel(int bit)
{
    return m_world.Io().Output(bit);
}

bool tSimMotion::BoardPresent()
{
    return ReadInput(m_boardSensorInput);
}

bool tSimMotion::RetractY()
{
    // The target lies 10 mm beyond the -80 threshold, so a small position error still passes the
    // final test. With Y already at -85 nothing moves and the result is true.
    if (PositionMm(m_axisY) > -80) {
        LoadProfile(m_axisY, {20, 80, 0.5, 0.25}, 1);
        m_world.Stage().MoveTo(m_axisY, -90 * m_pulsesPerMm[m_axisY % 4]);
        if (!WaitWhileMoving([this] { return XYDone(); }, 60000))
            return false;
    }
    return PositionMm(m_axisY) < -80;
}

bool tSimMotion::SafetyTripped()
{
    if (!SafetyInputsTripped())
        return false;
    // Asking has an effect: tripped inputs also stop both axes.
    StopXY();
    return true;
}
