/*
 * Turns the card's C-style calls into operations on the simulated stage and the machine's inputs
 * and outputs. Each card call first passes through Enter, which logs it and may raise
 * Dmc2000Error, so a failing call changes nothing after that point. The move calls note whether
 * the move is a home move, load a speed profile and then start the stage; Motion_done later
 * combines the stage's state with that note into one result code. The home flags and forced I/O
 * bits live in one State behind a mutex, while positions and motion belong to the stage.
 */
#include "platform/devices/dmc2000/Dmc2000Lib.h"

#include "platform/devices/SimWorld.h"

#include <array>
#include <cmath>
#include <limits>
#include <mutex>

namespace {

// What the card keeps per axis besides the stage. IoWord applies forceSet and forceClear last,
// over the axis signals and the wired inputs.
struct AxisState
{
    bool homing = false; // the last move was a home move
    bool homed = false;  // a home move ended on the origin switch
    int32_t forceSet = 0;
    int32_t forceClear = 0;
};

struct State
{
    std::mutex mutex;
    std::array<AxisState, SimStage::kAxisCount> axes{};
};

// Built on first use, so it is ready even for a caller that runs during static initialisation. The
// mutex is not recursive: code that holds it must not call SetHoming, IoWord or Motion_done, which
// lock it themselves.
State &S()
{
    static State state;
    return state;
}

SimWorld &W()
{
    return TheSimWorld();
}

// Runs before the axis check in the card calls, so a call with an unknown axis is logged as well.
// The callers hold no lock at this point.
void Enter(const char *name, std::vector<double> args)
{
    Dmc2000Sim::Library().EnterOrRaise<Dmc2000Error>(name, std::move(args));
}

bool ValidAxis(int axis)
{
    return axis >= 0 && axis < SimStage::kAxisCount;
}

void SetHoming(int axis, bool homing)
{
    std::lock_guard lock(S().mutex);
    S().axes[axis].homing = homing;
}

// V_move and Home_move carry the direction in the sign of maxPps, so only magnitudes go into the
// profile and the direction is passed on separately. With a speed factor of 0.5, a maxPps of
// -20000 becomes 10000. The same time serves for speeding up and slowing down.
void GiveProfile(int axis, double startPps, double maxPps, double accS)
{
    const double factor = Dmc2000Sim::Library().SpeedFactor(axis);
    W().Stage().SetProfile(axis, {factor * std::fabs(startPps), factor * std::fabs(maxPps), accS, accS});
}

// How the machine's general inputs are wired to this card: the card's input address (n > 9: bit
// n mod 100 of axis 1), and whether the signal reads 1 when active (the buttons) or 0.
struct Wiring
{
    SimInput input;
    int address;
    bool activeHigh;
};

constexpr Wiring kWiring[] = {
    {SimInput::PowerOk, 108, false},      {SimInput::LoadPointButton, 2, true},
    {SimInput::TestButton, 3, true},      {SimInput::LightCurtain, 8, false},
    {SimInput::PauseButton, 103, true},   {SimInput::BoardSensor, 1, false},
};

// Builds the word in three layers: axis signals, wired inputs, forced bits. A later layer
// overrides an earlier one, so their order matters. An unknown axis reads 0.
int32_t IoWord(int axis)
{
    if (!ValidAxis(axis))
        return 0;
    SimStage &s = W().Stage();
    int32_t word = 0;
    if (s.PositiveLimitActive(axis))
        word |= Dmc2000Sim::kIoPositiveLimit;
    if (s.NegativeLimitActive(axis))
        word |= Dmc2000Sim::kIoNegativeLimit;
    if (s.HomeActive(axis))
        word |= Dmc2000Sim::kIoOrigin;
    if (s.Alarm(axis))
        word |= Dmc2000Sim::kIoAlarm;
    if (s.Done(axis))
        word |= Dmc2000Sim::kIoInPosition;
    for (const Wiring &w : kWiring) {
        // Address 108 belongs to axis 1, bit 8; address 8 belongs to axis 0, bit 8.
        if ((w.address > 9 ? 1 : 0) != axis)
            continue;
        const int32_t bit = 1 << (w.address % 100);
        // With activeHigh false the level is the inverse of the signal, so the light curtain reads
        // 0 when active and 1 when not.
        const bool level = Dmc2000Sim::Library().InputLevel(SimInputBit(w.input)) == w.activeHigh;
        // The bit is written both ways, not just set, so a wired input replaces an axis signal on
        // the same bit: address 1 takes over bit 1 of axis 0.
        word = level ? (word | bit) : (word & ~bit);
    }
    std::lock_guard lock(S().mutex);
    // Clearing comes after setting, so a bit present in both masks reads 0.
    return (word | S().axes[axis].forceSet) & ~S().axes[axis].forceClear;
}

} // namespace

int Board_init()
{
    Enter("Board_init", {});
    return Dmc2000Sim::Library().Installed() ? 1 : 0;
}

int Board_close(int card)
{
    Enter("Board_close", {double(card)});
    return 0;
}

// The configuration calls from here to Set_home_config pass their arguments to Enter and return 0,
// whatever the axis.
int Set_pls_outmode(int axis, int mode)
{
    Enter("Set_pls_outmode", {double(axis), double(mode)});
    return 0;
}

int Set_cnt_src(int axis, int source)
{
    Enter("Set_cnt_src", {double(axis), double(source)});
    return 0;
}

int Set_pls_iptmode(int axis, int mode)
{
    Enter("Set_pls_iptmode", {double(axis), double(mode)});
    return 0;
}

int Set_sd_logic(int axis, int logic, int enable, int mode)
{
    Enter("Set_sd_logic", {double(axis), double(logic), double(enable), double(mode)});
    return 0;
}

int Set_alm_logic(int axis, int logic, int mode)
{
    Enter("Set_alm_logic", {double(axis), double(logic), double(mode)});
    return 0;
}

int Set_erc_enable(int axis, int enable)
{
    Enter("Set_erc_enable", {double(axis), double(enable)});
    return 0;
}

int Set_inp_logic(int axis, int logic, int enable)
{
    Enter("Set_inp_logic", {double(axis), double(logic), double(enable)});
    return 0;
}

int Set_home_config(int axis, int logic, int enable, int mode, int count)
{
    Enter("Set_home_config", {double(axis), double(logic), double(enable), double(mode), double(count)});
    return 0;
}

// An unknown axis reads 0, which a caller cannot tell from a true position of 0.
int32_t Get_position(int axis)
{
    Enter("Get_position", {double(axis)});
    return ValidAxis(axis) ? static_cast<int32_t>(std::lround(W().Stage().CommandPulses(axis))) : 0;
}

// An unknown axis is ignored and still gives 0, unlike the move calls, which return 1 for it.
int Set_position(int axis, int32_t pulses)
{
    Enter("Set_position", {double(axis), double(pulses)});
    if (ValidAxis(axis))
        W().Stage().SetCommandPulses(axis, pulses);
    return 0;
}

// Writes the stage's encoder counter; the command counter is written by Set_position.
int Set_command(int axis, int32_t pulses)
{
    Enter("Set_command", {double(axis), double(pulses)});
    if (ValidAxis(axis))
        W().Stage().SetEncoderPulses(axis, pulses);
    return 0;
}

// sAccS is logged but does not reach the stage, whose profile takes accS alone.
int Start_s_move(int axis, int32_t pulses, double startPps, double maxPps, double accS, double sAccS)
{
    Enter("Start_s_move", {double(axis), double(pulses), startPps, maxPps, accS, sAccS});
    if (!ValidAxis(axis))
        return 1;
    SetHoming(axis, false);
    GiveProfile(axis, startPps, maxPps, accS);
    W().Stage().MoveTo(axis, pulses);
    return 0;
}

int Start_rs_move(int axis, int32_t pulses, double startPps, double maxPps, double accS, double sAccS)
{
    Enter("Start_rs_move", {double(axis), double(pulses), startPps, maxPps, accS, sAccS});
    if (!ValidAxis(axis))
        return 1;
    SetHoming(axis, false);
    // The profile goes in before the move starts, so this move runs at the speeds passed with it.
    GiveProfile(axis, startPps, maxPps, accS);
    W().Stage().MoveBy(axis, pulses);
    return 0;
}

int V_move(int axis, double startPps, double maxPps, double accS)
{
    Enter("V_move", {double(axis), startPps, maxPps, accS});
    if (!ValidAxis(axis))
        return 1;
    SetHoming(axis, false);
    GiveProfile(axis, startPps, maxPps, accS);
    // A maxPps of 0 counts as the positive direction.
    W().Stage().MoveContinuous(axis, maxPps < 0 ? -1 : 1);
    return 0;
}

int Home_move(int axis, double startPps, double maxPps, double accS)
{
    Enter("Home_move", {double(axis), startPps, maxPps, accS});
    if (!ValidAxis(axis))
        return 1;
    SetHoming(axis, true);
    GiveProfile(axis, startPps, maxPps, accS);
    W().Stage().MoveHome(axis, maxPps < 0 ? -1 : 1);
    return 0;
}

int Decel_stop(int axis, double decS)
{
    Enter("Decel_stop", {double(axis), decS});
    if (ValidAxis(axis))
        W().Stage().DecelStop(axis, decS);
    return 0;
}

// The checks run in order of priority: still moving, the reason for the stop, a standing alarm,
// then the origin switch. An unknown axis gives 1, so a loop waiting for the end of a move does
// not hang on it.
int Motion_done(int axis)
{
    Enter("Motion_done", {double(axis)});
    if (!ValidAxis(axis))
        return 1;
    AxisState a;
    {
        std::lock_guard lock(S().mutex);
        a = S().axes[axis];
    }
    SimStage &s = W().Stage();
    // A stuck axis reports moving even when the stage has finished.
    if (Dmc2000Sim::Library().Stuck(axis) || !s.Done(axis))
        return 0;
    switch (s.StopReason(axis)) {
    case SimStopReason::PositiveLimit:
        return 2;
    case SimStopReason::NegativeLimit:
        return 3;
    case SimStopReason::Alarm:
        return 5;
    default:
        break;
    }
    // Catches an alarm that is present although the axis stopped for another reason.
    if (s.Alarm(axis))
        return 5;
    if (!s.HomeActive(axis))
        return 1;
    // Completed homing stays reported while the axis rests within the origin switch.
    if (a.homing && !a.homed) {
        std::lock_guard lock(S().mutex);
        S().axes[axis].homed = true;
        a.homed = true;
    }
    return a.homed ? 4 : 1;
}

int32_t Get_io_status(int axis)
{
    Enter("Get_io_status", {double(axis)});
    return IoWord(axis);
}

// The axis is only logged; bit alone selects the output, and a nonzero value switches it on.
int Out_bit(int axis, int bit, int value)
{
    Enter("Out_bit", {double(axis), double(bit), double(value)});
    W().Io().WriteOutput(bit, value != 0, W().NowMs());
    return 0;
}

namespace Dmc2000Sim {

SimCardLibrary &Library()
{
    static SimCardLibrary library;
    return library;
}

void Reset()
{
    Library().Reset();
    std::lock_guard lock(S().mutex);
    S().axes = {};
}

// Replaces both masks of the axis, so passing 0 and 0 removes an earlier force.
void ForceIoBits(int axis, int32_t set, int32_t clear)
{
    if (!ValidAxis(axis))
        return;
    std::lock_guard lock(S().mutex);
    S().axes[axis].forceSet = set;
    S().axes[axis].forceClear = clear;
}

} // namespace Dmc2000Sim
