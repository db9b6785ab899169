// The vision workers over every field of a virtual board of 165 components (chips at two
// angles in a grid, with a missing, a shifted and a bridged one) against its program, on 1, 2 and
// 4 threads, each worker with its own copies and dispatcher and the main thread serving the record
// appends. Prints windows per second of each and the speed-up over one thread (time of one thread
// over time of n threads).

#include "bench/RatioReporter.h"
#include "foundation/AoiSys.h"
#include "foundation/RunMode.h"
#include "foundation/StandardHelpers.h"
#include "foundation/core/UiDispatcher.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/StoreState.h"
#include "foundation/store/dsFrameNG.h"
#include "foundation/store/dsJtImg.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "foundation/store/dsYJNG.h"
#include "machine/DoVision.h"
#include "machine/RunLists.h"
#include "machine/RunState.h"
#include "tests/machine/DemoRunDocument.h"
#include "tools/demo_generator/DemoProgram.h"
#include "vision/Zbzh.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>

#include <opencv2/core.hpp>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

namespace {

VirtualBoard GridBoard()
{
    VirtualBoard b;
    b.widthMm = 100;
    b.heightMm = 78;
    b.marks = {{"F1", 3.0, 3.0, 1.0}, {"F2", 97.0, 75.0, 1.0}};
    int n = 0;
    for (int row = 0; row < 11; ++row)
        for (int col = 0; col < 15; ++col) {
            BoardPart p;
            p.name = "R" + std::to_string(++n);
            p.kind = BoardPartKind::Chip;
            p.x = 8 + col * 6.0;
            p.y = 9 + row * 6.3;
            p.angleDeg = (row + col) % 2 == 0 ? 0 : 90;
            b.parts.push_back(p);
        }
    return b;
}

struct Board : demorun::RunTables
{
    DemoSetup setup;
    QTemporaryDir dir;
    std::unique_ptr<TSideDataManage> doc;
    std::vector<tJtEntry> entries;
    std::vector<Bitmap24> pictures;
    int windowCount = 0;

    Board()
    {
        setup = DefaultDemoSetup();
        setup.board = GridBoard();
        QDir().mkpath(dir.filePath(QStringLiteral("Data")));
        const QString file = dir.filePath(QStringLiteral("Data/Grid.Dat"));
        QString error;
        if (!WriteDemoProgram(setup, file, error)) {
            std::fprintf(stderr, "program not written: %s\n", qPrintable(error));
            std::exit(1);
        }
        doc = std::make_unique<TSideDataManage>(file);
        demorun::PrepareDocument(*doc, setup);
        gStudyMode = 1;
        gPauseMode = 1;
        gUnattendedRun = true;
        gNgReviewMode = 1;
        gStandardsModified = true;
        Build(*doc);
        windowCount = windows.RecordCount();

        VirtualBoard defective = setup.board;
        defective.SetDefect("R20", BoardDefect::Missing);
        defective.SetDefect("R77", BoardDefect::Shifted);
        defective.SetDefect("R120", BoardDefect::SolderBridge);
        const BoardPicture picture = defective.Render(setup.optics.pixelsPerMm);
        std::vector<int> partField;
        for (const DemoField &f : PlanDemoFields(setup, partField)) {
            tJtEntry e;
            e.X = setup.boardOffsetX + f.x;
            e.Y = setup.boardOffsetY + f.y;
            e.JtID = f.jt;
            entries.push_back(e);
            pictures.push_back(DemoFieldPicture(setup, picture, f.x, f.y));
        }
    }

    // One pass over every field; returns the seconds it took.
    double Inspect(int threads)
    {
        std::vector<std::unique_ptr<tDoVision>> workers;
        for (int i = 0; i < threads; ++i) {
            workers.push_back(std::make_unique<tDoVision>(i));
            workers.back()->TakeComponentLists(components, windows);
            workers.back()->SetResultTables(&yjng, &frameNg, &jtNg);
        }
        yjng.EmptyTable();
        frameNg.EmptyTable();
        const auto start = std::chrono::steady_clock::now();
        std::atomic<size_t> next{0};
        std::atomic<int> running{threads};
        // The main thread serves the record calls as they come and wakes when the last worker ends.
        QEventLoop loop;
        std::vector<std::jthread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                for (size_t i = next++; i < entries.size(); i = next++)
                    workers[t]->ProcessField(static_cast<int>(i), entries[i], pictures[i]);
                if (--running == 0)
                    UiDispatcher::Post([&loop] { loop.quit(); });
            });
        loop.exec();
        pool.clear();
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        return seconds.count();
    }
};

Board &TheBoard()
{
    static Board b;
    return b;
}

void VisionThreads(benchmark::State &state)
{
    Board &b = TheBoard();
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(b.Inspect(threads));
    state.counters["windows/s"] =
        benchmark::Counter(static_cast<double>(b.windowCount) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(VisionThreads)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // One core per worker: the speed-up is that of the workers, not of the library's own threads.
    cv::setNumThreads(1);
    benchmark::Initialize(&argc, argv);
    Board &b = TheBoard();
    std::printf("board: %d components, %d windows, %zu fields; NG records of one pass: ",
                b.components.RecordCount(), b.windowCount, b.entries.size());
    b.Inspect(1);
    std::printf("%d components, %d windows\n", b.yjng.RecordCount(), b.frameNg.RecordCount());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Full run names, as the reporter keeps them ("VisionThreads/4/min_time:2.000/real_time").
    const auto run = [&](int threads) {
        const std::string prefix = "VisionThreads/" + std::to_string(threads) + "/";
        for (const auto &[name, time] : reporter.times)
            if (name.rfind(prefix, 0) == 0)
                return name;
        return std::string();
    };
    const auto windowsPerSecond = [&](int threads) {
        const auto it = reporter.times.find(run(threads));
        return it == reporter.times.end() || it->second <= 0 ? 0.0 : b.windowCount * 1000.0 / it->second;
    };
    std::printf("windows per second: 1 thread %.0f, 2 threads %.0f, 4 threads %.0f\n", windowsPerSecond(1),
                windowsPerSecond(2), windowsPerSecond(4));
    // Time of one thread over time of n threads: the speed-up.
    reporter.PrintRatio(run(1), run(2), "speed-up 2 threads");
    reporter.PrintRatio(run(1), run(4), "speed-up 4 threads");
    benchmark::Shutdown();
    gSideDataManage = nullptr;
    b.doc.reset();
    return 0;
}
