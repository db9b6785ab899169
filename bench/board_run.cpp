// A whole board of about 150 components on 12 camera fields, inspected by the machine program on
// the simulated machine with the stage moving at the speed the start-up gives it. Prints the board
// time (Test pressed to the end of the run), the time the stage spent moving meanwhile, and their
// ratio for 1 and 4 vision threads: inspection hidden behind motion brings the ratio towards 1.

#include "tests/e2e/MachineSession.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// Adds up the time during which either stage axis moves, sampled every 0.2 ms.
class MotionClock
{
public:
    MotionClock()
        : m_thread([this](std::stop_token stop) {
              auto last = std::chrono::steady_clock::now();
              while (!stop.stop_requested()) {
                  std::this_thread::sleep_for(std::chrono::microseconds(200));
                  const auto now = std::chrono::steady_clock::now();
                  SimStage &stage = TheSimWorld().Stage();
                  if (!stage.Done(0) || !stage.Done(1))
                      m_movingNs += std::chrono::duration_cast<std::chrono::nanoseconds>(now - last).count();
                  last = now;
              }
          })
    {
    }
    double MovingMs() const { return m_movingNs.load() / 1e6; }

private:
    std::atomic<int64_t> m_movingNs{0};
    std::jthread m_thread;
};

struct Figures
{
    double boardMs = 0;
    double motionMs = 0;
    int ngComponents = -1;
    int fields = 0;
};

Figures InspectOnce(e2e::MachineSession &session)
{
    Figures f;
    MotionClock motion;
    if (!session.PressTest())
        return f;
    // The start (mark search) is done; the board's road starts here.
    const auto t0 = std::chrono::steady_clock::now();
    const double atStart = motion.MovingMs();
    if (!e2e::MachineSession::WaitRunEnd(120000))
        return f;
    f.boardMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    f.motionMs = motion.MovingMs() - atStart;
    int windows = 0;
    if (gThreadManage) {
        gThreadManage->GetNgCounts(f.ngComponents, windows);
        f.fields = static_cast<int>(gThreadManage->CameraPositions().size());
    }
    return f;
}

e2e::MachineSession *gSession = nullptr;

void BM_WholeBoard(benchmark::State &state)
{
    const int threads = static_cast<int>(state.range(0));
    e2e::MachineSession::UseVisionThreads(threads);
    Figures total;
    int boards = 0;
    for (auto _ : state) {
        const Figures f = InspectOnce(*gSession);
        if (f.boardMs <= 0) {
            state.SkipWithError("the board was not inspected");
            return;
        }
        state.SetIterationTime(f.boardMs / 1000.0);
        total.boardMs += f.boardMs;
        total.motionMs += f.motionMs;
        total.ngComponents = f.ngComponents;
        total.fields = f.fields;
        ++boards;
    }
    const double board = total.boardMs / boards, moving = total.motionMs / boards;
    state.counters["board_ms"] = board;
    state.counters["motion_ms"] = moving;
    state.counters["ratio"] = moving > 0 ? board / moving : 0;
    // The rest of the board time is mostly the stage standing at each camera position for the
    // settle time and the camera's exposure, which no vision thread can shorten.
    const double standing = total.fields > 0 ? (board - moving) / total.fields : 0;
    std::printf("%d vision threads: board time %.0f ms, stage moving %.0f ms, ratio board/motion %.3f; "
                "%d camera positions, %.0f ms not moving per position (NG components %d)\n",
                threads, board, moving, moving > 0 ? board / moving : 0.0, total.fields, standing,
                total.ngComponents);
}
BENCHMARK(BM_WholeBoard)->Arg(1)->Arg(4)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    e2e::MachineSession session(4, false);
    gSession = &session;
    const DemoSetup setup = DemoLargeBoardSetup();
    if (!session.Prepare(setup, setup.board)) {
        std::fprintf(stderr, "cannot write the board's program: %s\n", qPrintable(session.Error()));
        return 1;
    }
    int status = 1;
    session.Run([&] {
        if (!session.OpenProgram()) {
            std::fprintf(stderr, "the program does not open\n");
            return;
        }
        gNgReviewMode = 2;
        gStudyMode = 1;
        gPauseMode = 1;
        benchmark::RunSpecifiedBenchmarks();
        status = 0;
    });
    benchmark::Shutdown();
    return status;
}
