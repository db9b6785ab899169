// Accuracy of the drivers' precise delay against a plain sleep for the strobe and output times of
// the drivers (5, 12, 25 and 50 ms): mean and worst error of each, and how many times larger the
// sleep's mean error is. Errors are measured on the steady clock; a late return counts positive.

#include "machine/devices/TimeLapse.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <thread>

namespace {

constexpr int kRuns = 30;

struct Errors
{
    double meanMs = 0;
    double worstMs = 0;
};

Errors Measure(double ms, const std::function<void(double)> &wait)
{
    using Steady = std::chrono::steady_clock;
    Errors e;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = Steady::now();
        wait(ms);
        const double took = std::chrono::duration<double, std::milli>(Steady::now() - start).count();
        const double error = took - ms;
        e.meanMs += std::abs(error) / kRuns;
        if (std::abs(error) > std::abs(e.worstMs))
            e.worstMs = error;
    }
    return e;
}

} // namespace

int main()
{
    std::printf("%-8s %-28s %-28s %s\n", "delay", "PreciseDelay mean / worst", "sleep_for mean / worst",
                "ratio sleep_for / PreciseDelay (mean error)");
    for (const double ms : {5.0, 12.0, 25.0, 50.0}) {
        const Errors precise = Measure(ms, [](double d) { gTimeLapse.PreciseDelay(d); });
        const Errors sleep = Measure(ms, [](double d) {
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(d));
        });
        std::printf("%5.0f ms  %9.4f / %9.4f ms       %9.4f / %9.4f ms       %.1f\n", ms, precise.meanMs,
                    precise.worstMs, sleep.meanMs, sleep.worstMs,
                    precise.meanMs > 0 ? sleep.meanMs / precise.meanMs : 0.0);
    }
    return 0;
}
