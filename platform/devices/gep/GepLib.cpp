/*
 * Models a card whose moves are prepared first and started later. Setters such as GT_SetPos store
 * mode, target, speed and acceleration per axis; SP_Update or SP_MltiUpdt then turns the stored
 * values into a stage profile and starts the move. Status calls read the stage and add what the
 * card itself remembers, such as a captured home position or a cleared limit stop. Axis arguments
 * count from 1, while the stage and the shared State count from 0, so StageAxis converts them.
 * Units differ too: the card uses pulses per millisecond, the stage pulses per second.
 */
#include "platform/devices/gep/GepLib.h"

#include "platform/devices/SimWorld.h"

#include <array>
#include <cmath>
#include <mutex>

namespace {

// S takes its acceleration from maxAcc, T and V from acc. S and T run to target, V runs on in the
// direction of the velocity's sign.
enum class Mode { S, T, V };

// Values prepared for the next move, together with what the card remembers about the last one.
// Changing a prepared value does not affect a running move, because StartMove works on a copy.
struct AxisState
{
    Mode mode = Mode::T;
    double target = 0;   // pulses
    double velocity = 0; // pulses per ms
    double acc = 0;      // trapezoid and velocity mode, and the smooth stop
    double maxAcc = 0;   // S-curve mode
    // The three flags follow one capture: armed by GT_CaptHome, capturing from the start of the
    // next move, captured once the home switch has been seen.
    bool captureArmed = false;
    bool capturing = false;
    bool captured = false;
    double capturePulses = 0;
    // Hides the last limit stop from GT_GetSts until the next move starts.
    bool limitStopCleared = false;
    unsigned short forcedStatus = 0;
};

// Guarded by the mutex, which is not recursive: code that holds it must not call UpdateCapture,
// Prepare or StartMove.
struct State
{
    std::mutex mutex;
    short flag = 1;
    unsigned short forcedLimits = 0;
    std::array<AxisState, SimStage::kAxisCount> axes{};
};

State &S()
{
    static State state;
    return state;
}

SimWorld &W()
{
    return TheSimWorld();
}

void Enter(const char *name, std::vector<double> args)
{
    GepSim::Library().EnterOrRaise<GepError>(name, std::move(args));
}

// Card axis 1.. to stage axis 0..; -1 when there is no such axis.
int StageAxis(short axis)
{
    return axis >= 1 && axis <= SimStage::kAxisCount ? axis - 1 : -1;
}

int32_t Round(double pulses)
{
    return static_cast<int32_t>(std::lround(pulses));
}

// Takes the stage axis, counted from 0. A stuck axis is busy even when the stage has finished.
bool Busy(int a)
{
    return GepSim::Library().Stuck(a) || !W().Stage().Done(a);
}

// A capture move records the position where it reaches the home switch.
void UpdateCapture(int a)
{
    SimStage &s = W().Stage();
    std::lock_guard lock(S().mutex);
    AxisState &st = S().axes[a];
    // Evaluated when GT_GetSts or GT_GetCapt is called. Clearing capturing makes the first
    // sighting count, so later calls do not overwrite the position.
    if (st.capturing && s.HomeActive(a)) {
        st.capturing = false;
        st.captured = true;
        st.capturePulses = s.EncoderPulses(a);
    }
}

// Sets one of the prepared values of an axis; false for an unknown axis.
template <typename F> short Prepare(const char *name, short axis, std::vector<double> args, F &&set)
{
    // Gives 0 when the value was stored and 1 for an unknown axis. The set function runs with the
    // mutex held, so it should do no more than change the AxisState it is given.
    Enter(name, std::move(args));
    const int a = StageAxis(axis);
    if (a < 0)
        return 1;
    std::lock_guard lock(S().mutex);
    set(S().axes[a]);
    return 0;
}

// For calls that have no effect beyond the log and the axis check.
short Simple(const char *name, short axis)
{
    Enter(name, {double(axis)});
    return StageAxis(axis) < 0 ? 1 : 0;
}

// Expects a valid stage axis. The flags are updated and the values copied under the lock, which is
// released before the stage is called.
void StartMove(int a)
{
    AxisState st;
    {
        std::lock_guard lock(S().mutex);
        AxisState &state = S().axes[a];
        state.limitStopCleared = false;
        state.captured = false;
        // Arming passes to this move and is then cleared, in that order, so one GT_CaptHome serves
        // one move.
        state.capturing = state.captureArmed;
        state.captureArmed = false;
        st = state;
    }
    SimStage &s = W().Stage();
    const double speed = std::fabs(st.velocity);
    const double rate = st.mode == Mode::S ? st.maxAcc : st.acc;
    // Speed over rate gives milliseconds, and the division by 1000 gives seconds: 50 pulses per ms
    // at a rate of 0.5 takes 100 ms, so 0.1 s. A rate of 0 gives 0 instead of a division by zero.
    const double accS = rate > 0 ? speed / rate / 1000 : 0;
    const double factor = GepSim::Library().SpeedFactor(a);
    // The start speed is 0, and 50 pulses per ms becomes 50000 pulses per second before the speed
    // factor.
    s.SetProfile(a, {0, factor * speed * 1000, accS, accS});
    // A capture move uses the target only for its direction: a target above the command position
    // searches in the positive direction, any other in the negative.
    if (st.capturing)
        s.MoveHome(a, st.target > s.CommandPulses(a) ? 1 : -1);
    else if (st.mode == Mode::V)
        s.MoveContinuous(a, st.velocity < 0 ? -1 : 1);
    else
        s.MoveTo(a, st.target);
}

} // namespace

// 0 means success here, as in the other calls that return a result code.
short GT_Open(unsigned short address)
{
    Enter("GT_Open", {double(address)});
    return GepSim::Library().Installed() ? 0 : 1;
}

short GT_Close()
{
    Enter("GT_Close", {});
    return 0;
}

short GT_LmtSns(unsigned short sense)
{
    Enter("GT_LmtSns", {double(sense)});
    return 0;
}

short GT_HomeSns(unsigned short sense)
{
    Enter("GT_HomeSns", {double(sense)});
    return 0;
}

short GT_EncSns(unsigned short sense)
{
    Enter("GT_EncSns", {double(sense)});
    return 0;
}

short GT_AxisOn(short axis)
{
    return Simple("GT_AxisOn", axis);
}

short GT_AxisOff(short axis)
{
    return Simple("GT_AxisOff", axis);
}

short GT_LmtsOn(short axis)
{
    return Simple("GT_LmtsOn", axis);
}

short GT_AlarmOff(short axis)
{
    return Simple("GT_AlarmOff", axis);
}

short GT_StepDir(short axis)
{
    return Simple("GT_StepDir", axis);
}

short GT_EncOn(short axis)
{
    return Simple("GT_EncOn", axis);
}

// Clears the card's memory of the limit stop and the capture. Alarm and busy come from the stage
// and the library at each read, so they stay visible while they last.
short GT_ClrSts(short axis)
{
    return Prepare("GT_ClrSts", axis, {double(axis)}, [](AxisState &st) {
        st.limitStopCleared = true;
        st.captured = false;
    });
}

short GT_ZeroPos(short axis)
{
    Enter("GT_ZeroPos", {double(axis)});
    const int a = StageAxis(axis);
    if (a < 0)
        return 1;
    W().Stage().SetCommandPulses(a, 0);
    W().Stage().SetEncoderPulses(a, 0);
    return 0;
}

short GT_SetAtlPos(short axis, int32_t pulses)
{
    Enter("GT_SetAtlPos", {double(axis), double(pulses)});
    const int a = StageAxis(axis);
    if (a < 0)
        return 1;
    W().Stage().SetEncoderPulses(a, pulses);
    return 0;
}

// Takes the encoder as the truth: with the encoder at 980 and the command at 1000, both end up at
// 980.
short GT_SynchPos(short axis)
{
    Enter("GT_SynchPos", {double(axis)});
    const int a = StageAxis(axis);
    if (a < 0)
        return 1;
    SimStage &s = W().Stage();
    s.SetCommandPulses(a, s.EncoderPulses(a));
    return 0;
}

short GT_GetAtlPos(short axis, int32_t *pulses)
{
    Enter("GT_GetAtlPos", {double(axis)});
    const int a = StageAxis(axis);
    if (a < 0 || !pulses)
        return 1;
    *pulses = Round(W().Stage().EncoderPulses(a));
    return 0;
}

short GT_GetSts(short axis, unsigned short *status)
{
    Enter("GT_GetSts", {double(axis)});
    const int a = StageAxis(axis);
    if (a < 0 || !status)
        return 1;
    // Must come before the lock below, since UpdateCapture takes the same mutex. It also makes a
    // capture that has just happened show in this very status word.
    UpdateCapture(a);
    SimStage &s = W().Stage();
    unsigned short word = 0;
    if (Busy(a))
        word |= GepSim::kStsBusy;
    if (s.Alarm(a))
        word |= GepSim::kStsAlarm;
    std::lock_guard lock(S().mutex);
    const AxisState &st = S().axes[a];
    if (st.captured)
        word |= GepSim::kStsCaptured;
    // A limit is reported once the axis has stopped on it, not while it is still moving;
    // GT_GetLmtSwt gives the switches themselves.
    if (!st.limitStopCleared && s.Done(a)) {
        if (s.StopReason(a) == SimStopReason::PositiveLimit)
            word |= GepSim::kStsPositiveLimit;
        else if (s.StopReason(a) == SimStopReason::NegativeLimit)
            word |= GepSim::kStsNegativeLimit;
    }
    *status = word | st.forcedStatus;
    return 0;
}

short GT_GetLmtSwt(unsigned short *switches)
{
    Enter("GT_GetLmtSwt", {});
    if (!switches)
        return 1;
    SimStage &s = W().Stage();
    unsigned short word = 0;
    // Two bits per axis, positive first: stage axis 0 has bits 0 and 1, axis 1 has bits 2 and 3.
    // Forced bits can add a limit but not hide one.
    for (int a = 0; a < SimStage::kAxisCount; ++a) {
        if (s.PositiveLimitActive(a))
            word |= 1 << (2 * a);
        if (s.NegativeLimitActive(a))
            word |= 1 << (2 * a + 1);
    }
    std::lock_guard lock(S().mutex);
    *switches = word | S().forcedLimits;
    return 0;
}

short GT_GetHomeSwt(unsigned short *switches)
{
    Enter("GT_GetHomeSwt", {});
    if (!switches)
        return 1;
    // Active low: with stage axis 0 alone on its switch the word is 0xFFFE. Bits without an axis
    // stay 1.
    unsigned short word = 0xFFFF;
    for (int a = 0; a < SimStage::kAxisCount; ++a)
        if (W().Stage().HomeActive(a))
            word &= ~(1 << a);
    *switches = word;
    return 0;
}

short GT_PrflS(short axis)
{
    return Prepare("GT_PrflS", axis, {double(axis)}, [](AxisState &st) { st.mode = Mode::S; });
}

short GT_PrflT(short axis)
{
    return Prepare("GT_PrflT", axis, {double(axis)}, [](AxisState &st) { st.mode = Mode::T; });
}

short GT_PrflV(short axis)
{
    return Prepare("GT_PrflV", axis, {double(axis)}, [](AxisState &st) { st.mode = Mode::V; });
}

short GT_SetPos(short axis, int32_t pulses)
{
    return Prepare("GT_SetPos", axis, {double(axis), double(pulses)},
                   [&](AxisState &st) { st.target = pulses; });
}

short GT_SetVel(short axis, double pulsesPerMs)
{
    return Prepare("GT_SetVel", axis, {double(axis), pulsesPerMs},
                   [&](AxisState &st) { st.velocity = pulsesPerMs; });
}

short GT_SetAcc(short axis, double acc)
{
    return Prepare("GT_SetAcc", axis, {double(axis), acc}, [&](AxisState &st) { st.acc = acc; });
}

short GT_SetMAcc(short axis, double acc)
{
    return Prepare("GT_SetMAcc", axis, {double(axis), acc}, [&](AxisState &st) { st.maxAcc = acc; });
}

short GT_SetJerk(short axis, double jerk)
{
    // The stage runs a trapezoid; the jerk only rounds off its corners on a real card.
    return Prepare("GT_SetJerk", axis, {double(axis), jerk}, [](AxisState &) {});
}

// Only arms the capture; the search starts with the next SP_Update or SP_MltiUpdt. It also sets
// mode T, so the move uses acc.
short GT_CaptHome(short axis)
{
    return Prepare("GT_CaptHome", axis, {double(axis)}, [](AxisState &st) {
        st.mode = Mode::T;
        st.captureArmed = true;
    });
}

// Gives the last captured position, or 0 when there was none, and returns 0 either way. Whether a
// capture took place shows in kStsCaptured of GT_GetSts.
short GT_GetCapt(short axis, int32_t *pulses)
{
    Enter("GT_GetCapt", {double(axis)});
    const int a = StageAxis(axis);
    if (a < 0 || !pulses)
        return 1;
    UpdateCapture(a);
    std::lock_guard lock(S().mutex);
    *pulses = Round(S().axes[a].capturePulses);
    return 0;
}

short GT_AbptStp(short axis)
{
    Enter("GT_AbptStp", {double(axis)});
    const int a = StageAxis(axis);
    if (a < 0)
        return 1;
    W().Stage().ImmediateStop(a);
    return 0;
}

short SP_Reset()
{
    Enter("SP_Reset", {});
    return 0;
}

short SP_CmdOn()
{
    Enter("SP_CmdOn", {});
    return 0;
}

short SP_GetFlag(short *flag)
{
    Enter("SP_GetFlag", {});
    if (!flag)
        return 1;
    std::lock_guard lock(S().mutex);
    *flag = S().flag;
    return 0;
}

short SP_ExInpt(unsigned short *inputs)
{
    Enter("SP_ExInpt", {});
    if (!inputs)
        return 1;
    // Bits 0 to 13 carry the inputs, bits 14 and 15 busy for stage axes 0 and 1. With no input
    // active and both axes at rest the word is 0x3FFF.
    unsigned short word = 0;
    // The machine's inputs pull low when active.
    for (int bit = 0; bit < 14; ++bit)
        if (!GepSim::Library().InputLevel(bit))
            word |= 1 << bit;
    for (int a = 0; a < 2; ++a)
        if (Busy(a))
            word |= 1 << (14 + a);
    *inputs = word;
    return 0;
}

short SP_ExOptBit(short bit, short value)
{
    Enter("SP_ExOptBit", {double(bit), double(value)});
    W().Io().WriteOutput(bit, value != 0, W().NowMs());
    return 0;
}

short SP_SmthStp(short axis)
{
    Enter("SP_SmthStp", {double(axis)});
    const int a = StageAxis(axis);
    if (a < 0)
        return 1;
    SimStage &s = W().Stage();
    double acc = 0;
    {
        std::lock_guard lock(S().mutex);
        acc = S().axes[a].acc;
    }
    // Turns mm per second into pulses per ms: 20 mm/s at 1000 pulses per mm gives 20. With acc 0.2
    // the stop then takes 100 ms, passed on as 0.1 s.
    const double speed = std::fabs(s.VelocityMm(a)) * s.Build(a).pulsesPerMm / 1000;
    // Without an acceleration or any speed there is no ramp to work out, so the axis stops at
    // once.
    if (acc > 0 && speed > 0)
        s.DecelStop(a, speed / acc / 1000);
    else
        s.ImmediateStop(a);
    return 0;
}

short SP_Update(short axis)
{
    Enter("SP_Update", {double(axis)});
    const int a = StageAxis(axis);
    if (a < 0)
        return 1;
    StartMove(a);
    return 0;
}

// Bit 0 stands for card axis 1, so a mask of 3 starts axes 1 and 2, one after the other. Bits
// beyond the last axis are ignored.
short SP_MltiUpdt(unsigned short mask)
{
    Enter("SP_MltiUpdt", {double(mask)});
    for (int a = 0; a < SimStage::kAxisCount; ++a)
        if (mask & (1 << a))
            StartMove(a);
    return 0;
}

namespace GepSim {

SimCardLibrary &Library()
{
    static SimCardLibrary library;
    return library;
}

void Reset()
{
    Library().Reset();
    std::lock_guard lock(S().mutex);
    S().flag = 1;
    S().axes = {};
}

void SetCardFlag(short flag)
{
    std::lock_guard lock(S().mutex);
    S().flag = flag;
}

// Takes the card's axis number, from 1, and replaces the bits forced before; 0 removes them.
// GT_GetSts adds them to the real status, so a set bit cannot be hidden this way.
void ForceStatusBits(short axis, unsigned short set)
{
    const int a = StageAxis(axis);
    if (a < 0)
        return;
    std::lock_guard lock(S().mutex);
    S().axes[a].forcedStatus = set;
}

// Covers all axes in one word, laid out as GT_GetLmtSwt returns it; 0 removes the force.
void ForceLimitBits(unsigned short set)
{
    std::lock_guard lock(S().mutex);
    S().forcedLimits = set;
}

} // namespace GepSim
