/*
 * Measures time and waits on the counter of whichever clock TheClock returns. PreciseDelay hands
 * the system clock to RunPreciseDelay, which sleeps coarsely first and then polls the counter;
 * other clocks carry out the delay themselves.
 */
#include "machine/devices/TimeLapse.h"

#include "foundation/core/Clock.h"

#include <algorithm>
#include <thread>

// The extern declaration in the header gives this const object external linkage; without it the
// name would be local to this file.
const tTimeLapse gTimeLapse;

int64_t tTimeLapse::Ticks() const
{
    return TheClock().Counter();
}

double tTimeLapse::ElapsedMs(int64_t start) const
{
    const int64_t frequency = TheClock().CounterFrequency();
    if (frequency <= 0)
        return 0;
    const int64_t now = TheClock().Counter();
    const int64_t span = now >= start ? now - start : start - now;
    return static_cast<double>(span) * 1000.0 / static_cast<double>(frequency);
}

void tTimeLapse::PreciseDelay(double ms) const
{
    Clock &clock = TheClock();
    if (dynamic_cast<SystemClock *>(&clock)) {
        RunPreciseDelay(clock, ms, [] { std::this_thread::yield(); });
        return;
    }
    // A test clock: it moves by whole delays, so a counter loop on it would never end.
    if (ms > 0.01)
        clock.PreciseDelayMs(ms);
}

void RunPreciseDelay(Clock &clock, double ms, const std::function<void()> &yield)
{
    constexpr double kPrecisionMs = 0.01;
    constexpr double kYieldAboveMs = 1;
    constexpr double kSleepAboveMs = 16;
    constexpr int kSleepStepMs = 10;
    constexpr double kLongFromMs = 13;
    constexpr int kLeadMs = 5;
    constexpr double kNoCounterSleepMs = 16;
    const int64_t frequency = clock.CounterFrequency();
    if (frequency <= 0) {
        clock.SleepMs(static_cast<int>(std::max(ms, kNoCounterSleepMs)));
        return;
    }
    const int64_t start = clock.Counter();
    const auto remaining = [&] {
        const int64_t span = clock.Counter() - start;
        return ms - static_cast<double>(span) * 1000.0 / static_cast<double>(frequency);
    };
    const bool longDelay = ms >= kLongFromMs;
    // The 5 ms lead absorbs a sleep that overruns: a 20 ms delay sleeps 15 ms and polls the rest.
    // A 12 ms delay does not sleep at all.
    if (longDelay)
        clock.SleepMs(static_cast<int>(ms) - kLeadMs);
    // The remainder is measured anew each pass, so an overrun ends the loop instead of adding up.
    for (double left = remaining(); left > kPrecisionMs; left = remaining()) {
        if (longDelay && left > kSleepAboveMs)
            clock.SleepMs(kSleepStepMs);
        else if (left > kYieldAboveMs)
            yield();
    }
}
