#pragma once
// The high-resolution timer of the drivers and the run engine: the counter, the milliseconds since a
// counter value, and a precise millisecond delay. One instance, gTimeLapse, for the whole process;
// read-only, so any thread may use it. It runs on TheClock(), so tests that put a manual clock in
// place step its delays too.

#include <cstdint>
#include <functional>

class Clock;

class tTimeLapse
{
public:
    // Current counter value.
    int64_t Ticks() const;
    // Milliseconds between start and now (either order); 0 when the clock has no counter.
    double ElapsedMs(int64_t start) const;
    // Waits ms milliseconds to about 0.01 ms (RunPreciseDelay on the system clock; a test clock
    // does its own precise delay); returns at once for 0.01 ms or less.
    void PreciseDelay(double ms) const;
};

extern const tTimeLapse gTimeLapse;

// The precise delay on a clock's counter. Without a counter it sleeps max(ms, 16) ms. Otherwise,
// from 13 ms on, it sleeps ms - 5 first and, while more than 16 ms remain, 10 ms at a time; while
// more than 1 ms remains it gives up the processor (yield); below that it waits busily, until no
// more than 0.01 ms remains.
void RunPreciseDelay(Clock &clock, double ms, const std::function<void()> &yield);
