// Camera-field planning of a whole program side: 2000 components with one window each on a
// 300 x 250 mm side in two mark blocks, planned through the program document (measuring, grouping,
// visiting order, writing back Jt0 and the camera positions). The baseline is the grouping and the
// visiting order alone on the same component rectangles, so the ratio shows what the document work
// adds. The whole planning must stay under 2 s.

#include "foundation/FovPlanning.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "machine/devices/MachineState.h"
#include "tests/foundation/store/SideProgramFixture.h"
#include "vision/FovGrouping.h"
#include "vision/PathOrder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int kComponents = 2000;
constexpr double kPixelsPerMm = 40;
constexpr double kSideW = 300, kSideH = 250;

// x and y are the component's centre: GroupAndOrder lays the rectangle half a width and half a
// height to each side of them. Only the position needs scaling by kPixelsPerMm, as w and h are in
// pixels already.
struct Comp
{
    double x, y; // mm
    int w, h;    // px
};

// Both ends are included. For 20 to 320 the remainder is taken modulo 301, giving 0 to 300, so the
// result runs from 20 to 320.
int Uniform(std::mt19937 &random, int lo, int hi)
{
    return lo + static_cast<int>(random() % static_cast<uint32_t>(hi - lo + 1));
}

std::vector<Comp> RandomSide()
{
    // The generator is created anew with a fixed seed, so every call returns the same list. The
    // document and the baseline therefore work on identical components.
    std::mt19937 random(20261231);
    std::vector<Comp> out;
    for (int i = 0; i < kComponents; ++i) {
        const int w = Uniform(random, 20, 320), h = Uniform(random, 20, 320);
        // Positions are drawn in tenths of a millimetre, x from 5 to 295 and y from 5 to 245. The
        // largest half size is 160 px, or 4 mm, so every component stays inside the side. The
        // braces guarantee that x is drawn before y.
        out.push_back({Uniform(random, 50, 2950) / 10.0, Uniform(random, 50, 2450) / 10.0, w, h});
    }
    return out;
}

// An open document holding the random side.
struct Program : sidefixture::SideProgram
{
    Program()
    {
        AddSide(QStringLiteral("T"), 0, 0, kSideW, kSideH);
        // The two mark rows split the side at x = 150 mm, the same limit that picks the mark ID of
        // each component below.
        AddMarkRow(0, 0, 0, kSideW / 2, kSideH);
        AddMarkRow(1, kSideW / 2, 0, kSideW / 2, kSideH);
        TSideDataManage &d0 = doc();
        int yjid = 0;
        for (const Comp &c : RandomSide()) {
            ++yjid;
            TdsNcCompM &m = *d0.NcCompM;
            m.Append();
            m.SetYJID(yjid);
            m.SetSizeAngleName(c.w, c.h, 0, QStringLiteral("C%1").arg(yjid), QStringLiteral("L%1").arg(yjid));
            m.SetSideName(QStringLiteral("T"));
            m.SetMmvsp1(kPixelsPerMm);
            // A centre at exactly 150 mm belongs to block 1. GroupAndOrder uses the same
            // comparison, and the two must stay alike for the ratio to compare equal groups.
            m.SetMarkID(c.x < kSideW / 2 ? 0 : 1);
            // True for 8 of the 2000 components: 250, 500 and so on up to 2000.
            m.SetJg(yjid % 250 == 0);
            m.Post();
            TdsNcCompD &d = *d0.NcCompD;
            d.Append();
            // One number serves as both IDs, which gives each component exactly one window.
            d.SetYjidYjidd(yjid, yjid);
            d.SetXmmYmm(c.x, c.y);
            d.SetSizeAngle(c.w, c.h, 0);
            d.SetWindowInfo(QStringLiteral("N"), QStringLiteral("OTHER"), QStringLiteral("Y"),
                            QStringLiteral("Y"), QString(), 0);
            d.Post();
        }
    }
};

void SetMachine()
{
    gPixelsPerMm = kPixelsPerMm;
    gCameraWidth = 2048;
    gCameraHeight = 1536;
}

void BM_PlanFovPaths(benchmark::State &state)
{
    SetMachine();
    // The document is filled once, outside the timing. Planning writes its results back, so every
    // iteration after the first starts from a side that has been planned before.
    Program program;
    for (auto _ : state)
        FovPlanning::PlanFovPaths(*gSideDataManage);
    state.counters["fields"] = gSideDataManage->MarkJT0->RecordCount();
}
BENCHMARK(BM_PlanFovPaths)->Unit(benchmark::kMillisecond);

// Grouping of each mark block and the visiting order of all fields, on the rectangles alone.
int GroupAndOrder(const std::vector<Comp> &comps)
{
    // 95 % of the 2048 x 1536 picture set in SetMachine, rounded: 1945.6 gives 1946 and 1459.2
    // gives 1459. A change of the camera size there has to be repeated here.
    const int fovW = 1946, fovH = 1459;
    tjts all;
    for (int block = 0; block < 2; ++block) {
        Tframes frames;
        for (const Comp &c : comps) {
            if ((c.x < kSideW / 2) != (block == 0))
                continue;
            const int x = static_cast<int>(c.x * kPixelsPerMm), y = static_cast<int>(c.y * kPixelsPerMm);
            // Adds 10 px on each side. The halving below drops an odd pixel: a width of 101
            // becomes 121, half of it is 60, and the frame ends up 120 wide.
            const int w = c.w + 20, h = c.h + 20;
            // The order is left, top, bottom, right. Swapping the last two coordinates would still
            // compile.
            frames.push_back(Tframe{x - w / 2, y - h / 2, y + h / 2, x + w / 2, -1});
        }
        tjts centres;
        int count = 0;
        // Each block is grouped on its own with fresh centres, so no field can mix components of
        // two blocks.
        FovGrouping(fovW, fovH, frames, centres, count);
        all.insert(all.end(), centres.begin(), centres.end());
    }
    TPathOrder path;
    // The origin goes in as the first point, ahead of the field centres. It is not part of the
    // returned field count.
    path.AddPoint(0, 0);
    for (const tjt &c : all)
        path.AddPoint(c.X, c.Y);
    int s = 1, e = 0, os = 0, oe = 0;
    path.PathOrder(s, e, os, oe);
    return static_cast<int>(all.size());
}

void BM_GroupAndOrderBaseline(benchmark::State &state)
{
    const std::vector<Comp> comps = RandomSide();
    int fields = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(fields = GroupAndOrder(comps));
    state.counters["fields"] = fields;
}
BENCHMARK(BM_GroupAndOrderBaseline)->Unit(benchmark::kMillisecond);

template <typename F> double Seconds(F &&run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Repeated here because a benchmark filter on the command line can leave out BM_PlanFovPaths,
    // which otherwise sets these globals.
    SetMachine();
    const std::vector<Comp> comps = RandomSide();
    const double baseline = Seconds([&] { GroupAndOrder(comps); });
    double planning = 0;
    {
        // Built before the clock starts, so that filling the document does not count towards the 2
        // s.
        Program program;
        planning = Seconds([] { FovPlanning::PlanFovPaths(*gSideDataManage); });
    }
    std::printf("2000-component side: planning %.3f s (goal below 2 s), grouping and order alone %.3f s, "
                "ratio %.2f\n",
                planning, baseline, planning / baseline);
    benchmark::Shutdown();
    // The exit code rests on this single run, not on the benchmark's mean: 1 from 2.0 s upwards,
    // whatever the baseline took.
    return planning < 2.0 ? 0 : 1;
}
