#include "machine/devices/TimeLapse.h"

#include "foundation/core/Clock.h"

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
    // Remaining times of 0.01 ms or less are not waited for.
    if (ms > 0.01)
        TheClock().PreciseDelayMs(ms);
}
