// Inspection of a whole synthetic field (2456 x 2058, 150 components with two standards each) on
// one and on four vision threads, each with its own dispatcher and copy of the standard rows.
// Prints windows per second of both and the speed-up of four threads over one.

#include "tests/vision/dispatch/DispatchFixtures.h"
#include "vision/TemplateSearch.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

using namespace dispatch_fixtures;

namespace {

struct Field
{
    TdsStandardImg program;
    SyntheticField field;
    Field()
    {
        BuildLookupTables();
        OpenTable(program);
        field = MakeField(program, 2456, 2058, 150);
    }
};

Field &TheField()
{
    static Field f;
    return f;
}

void InspectFieldThreads(benchmark::State &state)
{
    Field &f = TheField();
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto verdicts = InspectField(f.program, f.field, threads);
        benchmark::DoNotOptimize(verdicts);
    }
    state.counters["windows/s"] = benchmark::Counter(static_cast<double>(f.field.components.size()) *
                                                         static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(InspectFieldThreads)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

double WindowsPerSecond(int threads, int rounds)
{
    Field &f = TheField();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        benchmark::DoNotOptimize(InspectField(f.program, f.field, threads));
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    return static_cast<double>(f.field.components.size()) * rounds / seconds.count();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const double one = WindowsPerSecond(1, 5);
    const double four = WindowsPerSecond(4, 5);
    std::printf("windows per second: 1 thread %.0f, 4 threads %.0f, ratio %.2f\n", one, four, four / one);
    benchmark::Shutdown();
    return 0;
}
