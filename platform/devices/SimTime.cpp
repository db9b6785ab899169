/*
 * Supplies the fallback clock; its zero is fixed once, at the first reading, for all sources.
 */
#include "platform/devices/SimTime.h"

#include <chrono>

SimTimeSource SteadyTimeSource()
{
    return [] {
        using Steady = std::chrono::steady_clock;
        static const Steady::time_point start = Steady::now();
        return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
    };
}
