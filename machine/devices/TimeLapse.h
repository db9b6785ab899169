#pragma once
// The high-resolution timer of the drivers and the run engine: the counter, the milliseconds since a
// counter value, and a precise millisecond delay. One instance, gTimeLapse, for the whole process;
// read-only, so any thread may use it. It runs on TheClock(), so tests that put a manual clock in
// place step its delays too.

#include <cstdint>

class tTimeLapse
{
public:
    // Current counter value.
    int64_t Ticks() const;
    // Milliseconds between start and now (either order); 0 when the clock has no counter.
    double ElapsedMs(int64_t start) const;
    // Waits ms milliseconds as exactly as the clock can; returns at once for 0 or less.
    void PreciseDelay(double ms) const;
};

extern const tTimeLapse gTimeLapse;
