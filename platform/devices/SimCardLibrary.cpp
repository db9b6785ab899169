/*
 * Keeps a bounded log of card calls together with the injected faults, all under one mutex. Enter
 * is the path of a library call: it stamps and logs the call, runs the hook and reports whether
 * the call has to fail. Sticking and bouncing are deadlines compared with the world's clock at
 * each query, while alarm, home switch and lost steps are written straight into the world's stage
 * and leave no state here. The mutex is never held during a call into the world or the hook.
 */
#include "platform/devices/SimCardLibrary.h"

#include "platform/devices/SimWorld.h"

#include <algorithm>
#include <limits>

namespace {

// On reaching this size the older half goes in one step, so the costly move of the remaining
// entries happens once in 100000 calls rather than at every call.
constexpr size_t kMaxCalls = 200000;

SimWorld &W()
{
    return TheSimWorld();
}

} // namespace

void SimCardLibrary::Reset()
{
    std::lock_guard lock(m_mutex);
    m_installed = false;
    m_failing = false;
    m_calls.clear();
    m_hook = nullptr;
    // Minus infinity lies before any time the clock can give, so no axis counts as stuck.
    std::fill(std::begin(m_stuckUntilMs), std::end(m_stuckUntilMs), -std::numeric_limits<double>::infinity());
    std::fill(std::begin(m_speedFactor), std::end(m_speedFactor), 1.0);
    m_bounces.clear();
}

void SimCardLibrary::SetInstalled(bool installed)
{
    std::lock_guard lock(m_mutex);
    m_installed = installed;
}

bool SimCardLibrary::Installed() const
{
    std::lock_guard lock(m_mutex);
    return m_installed;
}

bool SimCardLibrary::Enter(const char *name, std::vector<double> args)
{
    SimCardCall call{name, std::move(args), W().NowMs()};
    std::function<void(const SimCardCall &)> hook;
    bool failing = false;
    {
        std::lock_guard lock(m_mutex);
        // A long session polls the card millions of times: the log keeps the most recent calls.
        if (m_calls.size() >= kMaxCalls)
            m_calls.erase(m_calls.begin(), m_calls.begin() + kMaxCalls / 2);
        m_calls.push_back(call);
        // The hook runs from a copy after the lock is released, so it may itself use this object.
        // The failing flag is read here too: a hook that calls SetFailing affects the next call,
        // not this one.
        hook = m_hook;
        failing = m_failing;
    }
    if (hook)
        hook(call);
    return failing;
}

std::vector<SimCardCall> SimCardLibrary::Calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

std::vector<SimCardCall> SimCardLibrary::CallsNamed(const std::string &name) const
{
    std::vector<SimCardCall> out;
    std::lock_guard lock(m_mutex);
    for (const SimCardCall &c : m_calls)
        if (c.name == name)
            out.push_back(c);
    return out;
}

void SimCardLibrary::ClearCalls()
{
    std::lock_guard lock(m_mutex);
    m_calls.clear();
}

void SimCardLibrary::SetCallHook(std::function<void(const SimCardCall &)> hook)
{
    std::lock_guard lock(m_mutex);
    m_hook = std::move(hook);
}

void SimCardLibrary::SetFailing(bool failing)
{
    std::lock_guard lock(m_mutex);
    m_failing = failing;
}

void SimCardLibrary::StickAxis(int axis, double untilMs)
{
    if (!ValidAxis(axis))
        return;
    std::lock_guard lock(m_mutex);
    m_stuckUntilMs[axis] = untilMs;
}

bool SimCardLibrary::Stuck(int axis) const
{
    if (!ValidAxis(axis))
        return false;
    double until = 0;
    {
        std::lock_guard lock(m_mutex);
        until = m_stuckUntilMs[axis];
    }
    // At untilMs itself the axis is free again; with the default of infinity it stays stuck until
    // Reset or another StickAxis.
    return W().NowMs() < until;
}

void SimCardLibrary::SetSpeedFactor(int axis, double factor)
{
    // Written as a negation so that NaN is refused along with zero and negative factors.
    if (!ValidAxis(axis) || !(factor > 0))
        return;
    std::lock_guard lock(m_mutex);
    m_speedFactor[axis] = factor;
}

double SimCardLibrary::SpeedFactor(int axis) const
{
    if (!ValidAxis(axis))
        return 1;
    std::lock_guard lock(m_mutex);
    return m_speedFactor[axis];
}

void SimCardLibrary::SetAlarm(int axis, bool on)
{
    if (ValidAxis(axis))
        W().Stage().SetAlarm(axis, on);
}

void SimCardLibrary::RemoveHomeSwitch(int axis)
{
    if (!ValidAxis(axis))
        return;
    // The whole build is read, changed in one field and written back, so the axis keeps its other
    // properties.
    SimAxisBuild build = W().Stage().Build(axis);
    build.homeMm = std::numeric_limits<double>::quiet_NaN();
    W().Stage().SetBuild(axis, build);
}

void SimCardLibrary::LoseSteps(int axis, double pulses)
{
    if (!ValidAxis(axis))
        return;
    SimStage &s = W().Stage();
    // Only the encoder is moved: at 5000 pulses, losing 200 leaves 4800.
    s.SetEncoderPulses(axis, s.EncoderPulses(axis) - pulses);
}

void SimCardLibrary::BounceInput(int bit, double untilMs)
{
    std::lock_guard lock(m_mutex);
    // Dropping an earlier bounce of the same line keeps one entry per bit and starts the count of
    // readings afresh.
    m_bounces.erase(
        std::remove_if(m_bounces.begin(), m_bounces.end(), [&](const Bounce &b) { return b.bit == bit; }),
        m_bounces.end());
    m_bounces.push_back({bit, untilMs, 0});
}

bool SimCardLibrary::InputLevel(int bit)
{
    const bool level = W().Io().Input(bit);
    const double now = W().NowMs();
    std::lock_guard lock(m_mutex);
    for (Bounce &b : m_bounces) {
        if (b.bit != bit || now >= b.untilMs)
            continue;
        // The count before this reading decides: for a high line, readings 0, 1, 2, 3 give high,
        // low, high, low. An expired bounce stays in the list but is skipped above.
        const bool flipped = b.readings++ % 2 == 1;
        return flipped ? !level : level;
    }
    return level;
}
