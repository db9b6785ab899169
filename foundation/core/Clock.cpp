#include "foundation/core/Clock.h"

#include <chrono>
#include <thread>

namespace {
using Steady = std::chrono::steady_clock;
const Steady::time_point kStart = Steady::now();
std::atomic<Clock *> gClock{nullptr};
} // namespace

uint32_t SystemClock::TickMs()
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - kStart).count();
    return static_cast<uint32_t>(ms);
}

int64_t SystemClock::Counter()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now().time_since_epoch()).count();
}

int64_t SystemClock::CounterFrequency()
{
    return 1000000000;
}

void SystemClock::SleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms < 0 ? 0 : ms));
}

void SystemClock::PreciseDelayMs(double ms)
{
    const auto end = Steady::now() + std::chrono::duration_cast<Steady::duration>(
                                         std::chrono::duration<double, std::milli>(ms));
    // Sleep most of the way, then spin the last two milliseconds for precision.
    const auto coarse = end - std::chrono::milliseconds(2);
    if (Steady::now() < coarse)
        std::this_thread::sleep_until(coarse);
    while (Steady::now() < end)
        std::this_thread::yield();
}

Clock &TheClock()
{
    static SystemClock systemClock;
    Clock *clock = gClock.load();
    return clock ? *clock : systemClock;
}

void SetClock(Clock *clock)
{
    gClock.store(clock);
}
