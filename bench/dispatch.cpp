// Inspection of a whole synthetic field (2456 x 2058, 150 components with two standards each) on
// one and on four vision threads, each with its own dispatcher and copy of the standard rows.
// Prints windows per second of both and the speed-up of four threads over one, and the share of the
// one-thread field time that the sub-pixel refinement of the standards' matches takes.

#include "bench/RatioReporter.h"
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

// The refinements a one-thread field inspection makes: one per standard located, that is the
// first standard of a good component and both of a defective one, each on the component's window
// prepared as the check prepares it, at the whole-pixel match found beforehand.
struct Refinement
{
    Bitmap24 window;
    Bitmap24 standard;
    int x = 0, y = 0;
};

std::vector<Refinement> FieldRefinements()
{
    Field &f = TheField();
    DctContext context;
    context.inspection.pixelsPerMm = kFieldPixelsPerMm;
    context.imageCache = &f.program;
    TDctTest dct(0, context);
    std::vector<Refinement> out;
    for (const SyntheticField::Component &c : f.field.components) {
        if (!dct.LoadStandardImages(f.program, c.imgId, kFieldPixelsPerMm))
            continue;
        int w = 0, h = 0;
        double dx = 0, dy = 0;
        dct.GetSearchExtent(w, h, dx, dy);
        Bitmap24 window;
        CutComponentWindow(f.field.field, window, 0, w, h, c.centreX, c.centreY, dx, dy, kFieldPixelsPerMm,
                           kFieldPixelsPerMm, kFieldPixelsPerMm);
        GaussianSmooth3x3(window, window, true);
        for (int i = 0; i < (c.defective ? 2 : 1); ++i) {
            tStdImgData rec;
            if (!dct.GetStdImgData(c.imgId + i, rec) || rec.StdImage.IsEmpty())
                continue;
            Refinement r{window, rec.StdImage};
            uint32_t score = 0;
            double ox = 0, oy = 0;
            MatchTemplate(window, rec.StdImage, score, r.x, r.y, ox, oy, false, 2);
            out.push_back(std::move(r));
        }
    }
    return out;
}

void RefineFieldMatches(benchmark::State &state)
{
    static const std::vector<Refinement> refinements = FieldRefinements();
    for (auto _ : state)
        for (const Refinement &r : refinements) {
            double fx = 0, fy = 0;
            RefineMatchPosition(r.window, r.standard, r.x, r.y, fx, fy);
            benchmark::DoNotOptimize(fx);
            benchmark::DoNotOptimize(fy);
        }
    state.counters["refinements"] = static_cast<double>(refinements.size());
}
BENCHMARK(RefineFieldMatches)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("RefineFieldMatches/real_time", "InspectFieldThreads/1/real_time",
                        "sub-pixel refinement / one-thread field inspection");
    const double one = WindowsPerSecond(1, 5);
    const double four = WindowsPerSecond(4, 5);
    std::printf("windows per second: 1 thread %.0f, 4 threads %.0f, ratio %.2f\n", one, four, four / one);
    benchmark::Shutdown();
    return 0;
}
