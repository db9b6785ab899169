// Half-even rounding against the plain truncating cast it replaces in hot loops.
#include "foundation/core/Rounding.h"

#include <benchmark/benchmark.h>
#include <vector>

static std::vector<double> Values()
{
    // Runs from -700 to 815.15 in steps of 0.37, so both signs and many fractions occur and each
    // value fits an int.
    std::vector<double> values(4096);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<double>(i) * 0.37 - 700.0;
    return values;
}

static void BM_RoundHalfEven(benchmark::State &state)
{
    const auto values = Values();
    for (auto _ : state) {
        int64_t sum = 0;
        for (double v : values)
            sum += RoundHalfEven(v);
        // Using the sum keeps the compiler from dropping the loop.
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_RoundHalfEven);

// Sums differ from the rounding run by design: -699.63 becomes -699 here and -700 there.
static void BM_TruncatingCast(benchmark::State &state)
{
    const auto values = Values();
    for (auto _ : state) {
        int64_t sum = 0;
        for (double v : values)
            sum += static_cast<int>(v);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_TruncatingCast);

BENCHMARK_MAIN();
