/*
 * Answers the card's calls from the simulated stage and the world's inputs and outputs. Speeds are
 * set apart from moves: a profile call hands the stage a scaled profile and keeps the unscaled
 * one, and a later move runs on what the stage was last given. The kept profile serves homing at
 * start speed, which derives a slower one from it. Position and encoder calls go to the stage
 * directly, with the sign of axis 1's encoder turned on the way in and out. Calls that configure
 * pins and modes are logged and return 0.
 */
#include "platform/devices/dmc2210/Dmc2210Lib.h"

#include "platform/devices/SimWorld.h"

#include <array>
#include <cmath>
#include <mutex>

namespace {

// The mutex guards the profiles, which are all zero until the first profile call for an axis.
struct State
{
    std::mutex mutex;
    std::array<SimAxisProfile, SimStage::kAxisCount> profiles{}; // as given, before the speed factor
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

// Logs the call, runs the hook and raises the fault of a failing card.
void Enter(const char *name, std::vector<double> args)
{
    Dmc2210Sim::Library().EnterOrRaise<Dmc2210Error>(name, std::move(args));
}

// The axis is unsigned, so the upper bound is the only one to check.
bool ValidAxis(uint16_t axis)
{
    return axis < SimStage::kAxisCount;
}

// The Y encoder counts against the command counter.
double EncoderSign(uint16_t axis)
{
    return axis == 1 ? -1.0 : 1.0;
}

// Loads the stage with profile at the axis's speed factor; keep: the card remembers it as given.
void GiveProfile(uint16_t axis, const SimAxisProfile &profile, bool keep = true)
{
    if (!ValidAxis(axis))
        return;
    // The lock covers just this copy and is released before the library and the stage are called.
    // A derived profile must come with keep false, or it would overwrite the speeds the caller had
    // set.
    if (keep) {
        std::lock_guard lock(S().mutex);
        S().profiles[axis] = profile;
    }
    // Only the copy is scaled. With a factor of 0.5, speeds of 500 and 20000 reach the stage as
    // 250 and 10000, while the times stay as they are and the kept profile still holds 500 and
    // 20000. A new factor takes effect with the next profile loaded.
    const double factor = Dmc2210Sim::Library().SpeedFactor(axis);
    SimAxisProfile p = profile;
    p.startPps *= factor;
    p.maxPps *= factor;
    W().Stage().SetProfile(axis, p);
}

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3 and both directions are treated
// alike.
int32_t Round(double pulses)
{
    return static_cast<int32_t>(std::lround(pulses));
}

} // namespace

int d2210_board_init()
{
    Enter("d2210_board_init", {});
    return Dmc2210Sim::Library().Installed() ? 1 : 0;
}

int d2210_board_close()
{
    Enter("d2210_board_close", {});
    return 0;
}

// The calls from here to d2210_triger_chunnel pass their arguments to Enter and return 0 without
// checking the axis or card.
int d2210_set_pulse_outmode(uint16_t axis, uint16_t mode)
{
    Enter("d2210_set_pulse_outmode", {double(axis), double(mode)});
    return 0;
}

int d2210_counter_config(uint16_t axis, uint16_t mode)
{
    Enter("d2210_counter_config", {double(axis), double(mode)});
    return 0;
}

int d2210_config_ALM_PIN(uint16_t axis, uint16_t enable, uint16_t logic)
{
    Enter("d2210_config_ALM_PIN", {double(axis), double(enable), double(logic)});
    return 0;
}

int d2210_config_INP_PIN(uint16_t axis, uint16_t enable, uint16_t logic)
{
    Enter("d2210_config_INP_PIN", {double(axis), double(enable), double(logic)});
    return 0;
}

int d2210_set_HOME_pin_logic(uint16_t axis, uint16_t logic, uint16_t filter)
{
    Enter("d2210_set_HOME_pin_logic", {double(axis), double(logic), double(filter)});
    return 0;
}

int d2210_config_home_mode(uint16_t axis, uint16_t mode, uint16_t count)
{
    Enter("d2210_config_home_mode", {double(axis), double(mode), double(count)});
    return 0;
}

int d2210_config_EL_MODE(uint16_t axis, uint16_t mode)
{
    Enter("d2210_config_EL_MODE", {double(axis), double(mode)});
    return 0;
}

int d2210_write_SEVON_PIN(uint16_t axis, uint16_t value)
{
    Enter("d2210_write_SEVON_PIN", {double(axis), double(value)});
    return 0;
}

int d2210_config_LTC_PIN(uint16_t axis, uint16_t enable, uint16_t logic)
{
    Enter("d2210_config_LTC_PIN", {double(axis), double(enable), double(logic)});
    return 0;
}

int d2210_config_latch_mode(uint16_t card, uint16_t mode)
{
    Enter("d2210_config_latch_mode", {double(card), double(mode)});
    return 0;
}

int d2210_config_EZ_PIN(uint16_t axis, uint16_t enable, uint16_t logic)
{
    Enter("d2210_config_EZ_PIN", {double(axis), double(enable), double(logic)});
    return 0;
}

int d2210_triger_chunnel(uint16_t card, uint16_t channel)
{
    Enter("d2210_triger_chunnel", {double(card), double(channel)});
    return 0;
}

// Reads the command counter, without the sign change that the encoder calls apply. An unknown axis
// reads 0.
int32_t d2210_get_position(uint16_t axis)
{
    Enter("d2210_get_position", {double(axis)});
    return ValidAxis(axis) ? Round(W().Stage().CommandPulses(axis)) : 0;
}

int d2210_set_position(uint16_t axis, int32_t pulses)
{
    Enter("d2210_set_position", {double(axis), double(pulses)});
    if (ValidAxis(axis))
        W().Stage().SetCommandPulses(axis, pulses);
    return 0;
}

// For axis 1 a stage encoder of 1200 reads as -1200.
int32_t d2210_get_encoder(uint16_t axis)
{
    Enter("d2210_get_encoder", {double(axis)});
    return ValidAxis(axis) ? Round(EncoderSign(axis) * W().Stage().EncoderPulses(axis)) : 0;
}

// Uses the same sign as d2210_get_encoder, so a value reads back as written: 300 on axis 1 is
// stored as -300 and read as 300.
int d2210_set_encoder(uint16_t axis, int32_t pulses)
{
    Enter("d2210_set_encoder", {double(axis), double(pulses)});
    if (ValidAxis(axis))
        W().Stage().SetEncoderPulses(axis, EncoderSign(axis) * pulses);
    return 0;
}

// Must come before the moves it is meant for, since d2210_s_pmove and d2210_s_vmove take no speed
// of their own. An unknown axis is ignored and still gives 0.
int d2210_set_profile(uint16_t axis, double startPps, double maxPps, double accS, double decS)
{
    Enter("d2210_set_profile", {double(axis), startPps, maxPps, accS, decS});
    GiveProfile(axis, {startPps, maxPps, accS, decS});
    return 0;
}

int d2210_set_s_profile(uint16_t axis, double startPps, double maxPps, double accS, double decS,
                        int32_t accSPulses, int32_t decSPulses)
{
    Enter("d2210_set_s_profile",
          {double(axis), startPps, maxPps, accS, decS, double(accSPulses), double(decSPulses)});
    // The stage runs a trapezoid; the S sections only round off its corners on a real card.
    GiveProfile(axis, {startPps, maxPps, accS, decS});
    return 0;
}

int d2210_s_pmove(uint16_t axis, int32_t pulses, uint16_t mode)
{
    Enter("d2210_s_pmove", {double(axis), double(pulses), double(mode)});
    if (!ValidAxis(axis))
        return 1;
    // With the command counter at 1000 and pulses at 500, mode 1 goes to 500; any other mode moves
    // on to 1500.
    if (mode == 1)
        W().Stage().MoveTo(axis, pulses);
    else
        W().Stage().MoveBy(axis, pulses);
    return 0;
}

int d2210_s_vmove(uint16_t axis, uint16_t direction)
{
    Enter("d2210_s_vmove", {double(axis), double(direction)});
    // Any direction other than 1 runs negative. An unknown axis starts nothing but still gives 0,
    // unlike d2210_s_pmove, which returns 1.
    if (ValidAxis(axis))
        W().Stage().MoveContinuous(axis, direction == 1 ? 1 : -1);
    return 0;
}

int d2210_home_move(uint16_t axis, uint16_t direction, uint16_t velocityMode)
{
    Enter("d2210_home_move", {double(axis), double(direction), double(velocityMode)});
    if (!ValidAxis(axis))
        return 1;
    // Any velocityMode other than 0 homes on the profile the stage already has.
    if (velocityMode == 0) {
        SimAxisProfile slow;
        {
            std::lock_guard lock(S().mutex);
            slow = S().profiles[axis];
        }
        // Maximum equal to start gives a constant slow speed: a kept profile of 500 and 20000
        // becomes 500 and 500. It starts from the unscaled profile because GiveProfile applies the
        // speed factor, which would otherwise count twice.
        slow.maxPps = slow.startPps;
        GiveProfile(axis, slow, false);
    }
    W().Stage().MoveHome(axis, direction == 1 ? 1 : -1);
    return 0;
}

int d2210_decel_stop(uint16_t axis, double decS)
{
    Enter("d2210_decel_stop", {double(axis), decS});
    if (ValidAxis(axis))
        W().Stage().DecelStop(axis, decS);
    return 0;
}

// Takes no deceleration time, unlike d2210_decel_stop.
int d2210_imd_stop(uint16_t axis)
{
    Enter("d2210_imd_stop", {double(axis)});
    if (ValidAxis(axis))
        W().Stage().ImmediateStop(axis);
    return 0;
}

// An unknown axis counts as done, so a waiting loop ends. A stuck axis stays at 0 whatever the
// stage says, which lets a caller's timeout be exercised.
int d2210_check_done(uint16_t axis)
{
    Enter("d2210_check_done", {double(axis)});
    if (!ValidAxis(axis))
        return 1;
    if (Dmc2210Sim::Library().Stuck(axis))
        return 0;
    return W().Stage().Done(axis) ? 1 : 0;
}

namespace {

// Reads the signals as they are at the moment of the call; nothing is latched here. An unknown
// axis reads 0.
int32_t StatusWord(uint16_t axis)
{
    if (!ValidAxis(axis))
        return 0;
    SimStage &s = W().Stage();
    int32_t status = 0;
    if (s.Alarm(axis))
        status |= Dmc2210Sim::kStatusAlarm;
    if (s.PositiveLimitActive(axis))
        status |= Dmc2210Sim::kStatusPositiveLimit;
    if (s.NegativeLimitActive(axis))
        status |= Dmc2210Sim::kStatusNegativeLimit;
    if (s.HomeActive(axis))
        status |= Dmc2210Sim::kStatusHome;
    return status;
}

} // namespace

int32_t d2210_axis_io_status(uint16_t axis)
{
    Enter("d2210_axis_io_status", {double(axis)});
    return StatusWord(axis);
}

// Gives the same word as d2210_axis_io_status, under its own name in the call log.
int32_t d2210_get_rsts(uint16_t axis)
{
    Enter("d2210_get_rsts", {double(axis)});
    return StatusWord(axis);
}

// The card number is only logged. An active button reads 0 and an idle one 1; the light curtain
// reads 1 when active and 0 when not.
int d2210_read_inbit(int card, uint16_t bit)
{
    Enter("d2210_read_inbit", {double(card), double(bit)});
    const bool active = Dmc2210Sim::Library().InputLevel(bit);
    // The machine's inputs pull low when active; the light curtain's receiver drives high.
    if (bit == SimInputBit(SimInput::LightCurtain))
        return active ? 1 : 0;
    return active ? 0 : 1;
}

int d2210_write_outbit(int card, uint16_t bit, uint16_t value)
{
    Enter("d2210_write_outbit", {double(card), double(bit), double(value)});
    // The bit is passed on unchecked, and the world's current time goes with the change.
    W().Io().WriteOutput(bit, value != 0, W().NowMs());
    return 0;
}

// Reads the same store that d2210_write_outbit writes, so it shows the output's state in the
// world.
int d2210_read_outbit(int card, uint16_t bit)
{
    Enter("d2210_read_outbit", {double(card), double(bit)});
    return W().Io().Output(bit) ? 1 : 0;
}

namespace Dmc2210Sim {

SimCardLibrary &Library()
{
    static SimCardLibrary library;
    return library;
}

// Also clears the kept profiles, so a speed set before the reset cannot carry over into a slow
// home move.
void Reset()
{
    Library().Reset();
    std::lock_guard lock(S().mutex);
    S().profiles = {};
}

} // namespace Dmc2210Sim
