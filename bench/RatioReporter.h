#pragma once
// Console output as usual, with the time per iteration of every run kept so a benchmark program
// can print the ratio of its own code to the baseline measured in the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    // "ratio <label> = x" (or "<ours> / <baseline> = x" without a label); nothing when a run is missing.
    void PrintRatio(const std::string &ours, const std::string &baseline, const char *label = nullptr) const
    {
        const auto a = times.find(ours), b = times.find(baseline);
        if (a == times.end() || b == times.end() || b->second <= 0)
            return;
        if (label)
            std::printf("ratio %s = %.3f\n", label, a->second / b->second);
        else
            std::printf("%s / %s = %.3f\n", ours.c_str(), baseline.c_str(), a->second / b->second);
    }

    std::map<std::string, double> times;
};
