// Field planning on a large side: grouping 2000 random component frames on a 300 x 250 mm board
// into camera fields, and ordering 500 field centres, each next to a plain greedy baseline on the
// same input (one pass without search; nearest neighbour first). Counters give the fields, prunes
// and path lengths, so the quality bought by the search shows next to its time.

#include "vision/FovGrouping.h"
#include "vision/PathOrder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int kPixelsPerMm = 40;
constexpr int kFovW = 1946; // 95 % of a 2048 x 1536 picture
constexpr int kFovH = 1459;

// Uniform in [lo, hi] from the raw generator output, the same on every standard library.
int Uniform(std::mt19937 &random, int lo, int hi)
{
    return lo + static_cast<int>(random() % static_cast<uint32_t>(hi - lo + 1));
}

Tframes RandomBoard(int count)
{
    std::mt19937 random(20240611);
    Tframes frames;
    for (int i = 0; i < count; ++i) {
        const int w = Uniform(random, kPixelsPerMm / 2, 8 * kPixelsPerMm);
        const int h = Uniform(random, kPixelsPerMm / 2, 8 * kPixelsPerMm);
        const int x = Uniform(random, 0, 300 * kPixelsPerMm - w);
        const int y = Uniform(random, 0, 250 * kPixelsPerMm - h);
        frames.push_back(Tframe{x, y, y + h, x + w, -1});
    }
    return frames;
}

// The leftmost free frame opens a field that takes every later frame still fitting with it.
int GreedyFields(Tframes frames)
{
    std::vector<bool> done(frames.size(), false);
    int fields = 0;
    for (;;) {
        int seed = -1;
        for (size_t i = 0; i < frames.size(); ++i)
            if (!done[i] && (seed < 0 || frames[i].L < frames[seed].L))
                seed = static_cast<int>(i);
        if (seed < 0)
            return fields;
        ++fields;
        TminR box{frames[seed].L, frames[seed].T, frames[seed].R, frames[seed].B};
        for (size_t i = 0; i < frames.size(); ++i) {
            const Tframe &f = frames[i];
            if (done[i] || std::max(box.R, f.R) - std::min(box.L, f.L) > kFovW ||
                std::max(box.B, f.B) - std::min(box.T, f.T) > kFovH)
                continue;
            done[i] = true;
            box =
                TminR{std::min(box.L, f.L), std::min(box.T, f.T), std::max(box.R, f.R), std::max(box.B, f.B)};
        }
    }
}

void BM_FovGrouping2000(benchmark::State &state)
{
    const Tframes board = RandomBoard(2000);
    int count = 0;
    int64_t prunes = 0;
    for (auto _ : state) {
        Tframes frames = board;
        tjts centres;
        TFovGrouping grouping;
        grouping.FovGrouping(kFovW, kFovH, frames, centres, count);
        prunes = grouping.PruneCount();
        benchmark::DoNotOptimize(centres.data());
    }
    state.counters["fields"] = count;
    state.counters["prunes"] = static_cast<double>(prunes);
}
BENCHMARK(BM_FovGrouping2000)->Unit(benchmark::kMillisecond);

void BM_FovGrouping2000_GreedyBaseline(benchmark::State &state)
{
    const Tframes board = RandomBoard(2000);
    int count = 0;
    for (auto _ : state) {
        count = GreedyFields(board);
        benchmark::DoNotOptimize(count);
    }
    state.counters["fields"] = count;
}
BENCHMARK(BM_FovGrouping2000_GreedyBaseline)->Unit(benchmark::kMillisecond);

std::vector<std::pair<int, int>> RandomCentres(int count)
{
    std::mt19937 random(7001);
    std::vector<std::pair<int, int>> points{{0, 0}}; // the start, at the board corner
    for (int i = 1; i < count; ++i)
        points.emplace_back(Uniform(random, 0, 300 * kPixelsPerMm), Uniform(random, 0, 250 * kPixelsPerMm));
    return points;
}

void BM_PathOrder500(benchmark::State &state)
{
    const auto points = RandomCentres(500);
    double length = 0.0;
    for (auto _ : state) {
        TPathOrder order;
        for (const auto &[x, y] : points)
            order.AddPoint(x, y);
        int start = 1, end = 0, outStart = 0, outEnd = 0;
        length = order.PathOrder(start, end, outStart, outEnd);
        benchmark::DoNotOptimize(length);
    }
    state.counters["length"] = length;
}
BENCHMARK(BM_PathOrder500)->Unit(benchmark::kMillisecond);

void BM_PathOrder500_NearestBaseline(benchmark::State &state)
{
    const auto points = RandomCentres(500);
    double length = 0.0;
    for (auto _ : state) {
        std::vector<bool> done(points.size(), false);
        size_t current = 0;
        done[0] = true;
        length = 0.0;
        for (size_t step = 1; step < points.size(); ++step) {
            size_t next = 0;
            double best = -1.0;
            for (size_t k = 0; k < points.size(); ++k) {
                if (done[k])
                    continue;
                const double d = std::max(std::abs(points[k].first - points[current].first),
                                          std::abs(points[k].second - points[current].second));
                if (best < 0.0 || d < best) {
                    best = d;
                    next = k;
                }
            }
            done[next] = true;
            length += std::max(best, 1.0);
            current = next;
        }
        benchmark::DoNotOptimize(length);
    }
    state.counters["length"] = length;
}
BENCHMARK(BM_PathOrder500_NearestBaseline)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
