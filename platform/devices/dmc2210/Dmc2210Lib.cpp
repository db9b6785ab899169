#include "platform/devices/dmc2210/Dmc2210Lib.h"

#include "platform/devices/SimWorld.h"

#include <array>
#include <cmath>
#include <mutex>

namespace {

constexpr size_t kMaxCalls = 200000;

struct AxisFaults
{
    double stuckUntilMs = -std::numeric_limits<double>::infinity();
    double speedFactor = 1;
    SimAxisProfile profile; // the profile the card was given, before the speed factor
};

struct State
{
    std::mutex mutex;
    bool installed = false;
    bool failing = false;
    std::vector<Dmc2210Call> calls;
    std::function<void(const Dmc2210Call &)> hook;
    std::array<AxisFaults, SimStage::kAxisCount> axes{};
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
    Dmc2210Call call{name, std::move(args), W().NowMs()};
    std::function<void(const Dmc2210Call &)> hook;
    bool failing = false;
    {
        std::lock_guard lock(S().mutex);
        // A long session polls the card millions of times: the log keeps the most recent calls.
        if (S().calls.size() >= kMaxCalls)
            S().calls.erase(S().calls.begin(), S().calls.begin() + kMaxCalls / 2);
        S().calls.push_back(call);
        hook = S().hook;
        failing = S().failing;
    }
    if (hook)
        hook(call);
    if (failing)
        throw Dmc2210Error(std::string(name) + ": card fault");
}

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
    double factor = 1;
    {
        std::lock_guard lock(S().mutex);
        if (keep)
            S().axes[axis].profile = profile;
        factor = S().axes[axis].speedFactor;
    }
    SimAxisProfile p = profile;
    p.startPps *= factor;
    p.maxPps *= factor;
    W().Stage().SetProfile(axis, p);
}

int32_t Round(double pulses)
{
    return static_cast<int32_t>(std::lround(pulses));
}

} // namespace

int d2210_board_init()
{
    Enter("d2210_board_init", {});
    std::lock_guard lock(S().mutex);
    return S().installed ? 1 : 0;
}

int d2210_board_close()
{
    Enter("d2210_board_close", {});
    return 0;
}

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

int32_t d2210_get_encoder(uint16_t axis)
{
    Enter("d2210_get_encoder", {double(axis)});
    return ValidAxis(axis) ? Round(EncoderSign(axis) * W().Stage().EncoderPulses(axis)) : 0;
}

int d2210_set_encoder(uint16_t axis, int32_t pulses)
{
    Enter("d2210_set_encoder", {double(axis), double(pulses)});
    if (ValidAxis(axis))
        W().Stage().SetEncoderPulses(axis, EncoderSign(axis) * pulses);
    return 0;
}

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
    if (mode == 1)
        W().Stage().MoveTo(axis, pulses);
    else
        W().Stage().MoveBy(axis, pulses);
    return 0;
}

int d2210_s_vmove(uint16_t axis, uint16_t direction)
{
    Enter("d2210_s_vmove", {double(axis), double(direction)});
    if (ValidAxis(axis))
        W().Stage().MoveContinuous(axis, direction == 1 ? 1 : -1);
    return 0;
}

int d2210_home_move(uint16_t axis, uint16_t direction, uint16_t velocityMode)
{
    Enter("d2210_home_move", {double(axis), double(direction), double(velocityMode)});
    if (!ValidAxis(axis))
        return 1;
    if (velocityMode == 0) {
        SimAxisProfile slow;
        {
            std::lock_guard lock(S().mutex);
            slow = S().axes[axis].profile;
        }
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

int d2210_imd_stop(uint16_t axis)
{
    Enter("d2210_imd_stop", {double(axis)});
    if (ValidAxis(axis))
        W().Stage().ImmediateStop(axis);
    return 0;
}

int d2210_check_done(uint16_t axis)
{
    Enter("d2210_check_done", {double(axis)});
    if (!ValidAxis(axis))
        return 1;
    double stuckUntil = 0;
    {
        std::lock_guard lock(S().mutex);
        stuckUntil = S().axes[axis].stuckUntilMs;
    }
    if (W().NowMs() < stuckUntil)
        return 0;
    return W().Stage().Done(axis) ? 1 : 0;
}

namespace {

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

int32_t d2210_get_rsts(uint16_t axis)
{
    Enter("d2210_get_rsts", {double(axis)});
    return StatusWord(axis);
}

int d2210_read_inbit(int card, uint16_t bit)
{
    Enter("d2210_read_inbit", {double(card), double(bit)});
    const bool active = W().Io().Input(bit);
    // The machine's inputs pull low when active; the light curtain's receiver drives high.
    if (bit == SimInputBit(SimInput::LightCurtain))
        return active ? 1 : 0;
    return active ? 0 : 1;
}

int d2210_write_outbit(int card, uint16_t bit, uint16_t value)
{
    Enter("d2210_write_outbit", {double(card), double(bit), double(value)});
    W().Io().WriteOutput(bit, value != 0, W().NowMs());
    return 0;
}

int d2210_read_outbit(int card, uint16_t bit)
{
    Enter("d2210_read_outbit", {double(card), double(bit)});
    return W().Io().Output(bit) ? 1 : 0;
}

namespace Dmc2210Sim {

void Reset()
{
    std::lock_guard lock(S().mutex);
    S().installed = false;
    S().failing = false;
    S().calls.clear();
    S().hook = nullptr;
    S().axes = {};
}

void SetInstalled(bool installed)
{
    std::lock_guard lock(S().mutex);
    S().installed = installed;
}

bool Installed()
{
    std::lock_guard lock(S().mutex);
    return S().installed;
}

std::vector<Dmc2210Call> Calls()
{
    std::lock_guard lock(S().mutex);
    return S().calls;
}

void ClearCalls()
{
    std::lock_guard lock(S().mutex);
    S().calls.clear();
}

void SetCallHook(std::function<void(const Dmc2210Call &)> hook)
{
    std::lock_guard lock(S().mutex);
    S().hook = std::move(hook);
}

void SetFailing(bool failing)
{
    std::lock_guard lock(S().mutex);
    S().failing = failing;
}

void LoseSteps(uint16_t axis, double pulses)
{
    if (!ValidAxis(axis))
        return;
    SimStage &s = W().Stage();
    s.SetEncoderPulses(axis, s.EncoderPulses(axis) - pulses);
}

void StickAxis(uint16_t axis, double untilMs)
{
    if (!ValidAxis(axis))
        return;
    std::lock_guard lock(S().mutex);
    S().axes[axis].stuckUntilMs = untilMs;
}

void SetSpeedFactor(uint16_t axis, double factor)
{
    if (!ValidAxis(axis) || !(factor > 0))
        return;
    std::lock_guard lock(S().mutex);
    S().axes[axis].speedFactor = factor;
}

void SetAlarm(uint16_t axis, bool on)
{
    if (ValidAxis(axis))
        W().Stage().SetAlarm(axis, on);
}

void RemoveHomeSwitch(uint16_t axis)
{
    if (!ValidAxis(axis))
        return;
    SimAxisBuild build = W().Stage().Build(axis);
    build.homeMm = std::numeric_limits<double>::quiet_NaN();
    W().Stage().SetBuild(axis, build);
}

} // namespace Dmc2210Sim
