#include "foundation/core/Clock.h"
#include "foundation/core/UiDispatcher.h"
#include "foundation/core/UiPump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {
struct DispatcherFixture : ::testing::Test
{
    void SetUp() override { UiDispatcher::Restart(); }
    void TearDown() override { UiDispatcher::Restart(); }
};
} // namespace

// A call from a worker runs on the user-interface thread and the worker waits for it.
TEST_F(DispatcherFixture, WorkerCallRunsOnUiThread)
{
    std::atomic<bool> ranOnUi{false};
    std::atomic<bool> returned{false};
    bool result = false;
    std::thread worker([&] {
        result = UiDispatcher::Synchronize([&] { ranOnUi = UiDispatcher::IsUiThread(); });
        returned = true;
    });
    ASSERT_TRUE(UiPump::WaitUntil([&] { return returned.load(); }, 5000));
    worker.join();
    EXPECT_TRUE(result);
    EXPECT_TRUE(ranOnUi);
}

// On the user-interface thread the call runs directly, without pumping.
TEST_F(DispatcherFixture, UiThreadCallRunsDirectly)
{
    int calls = 0;
    EXPECT_TRUE(UiDispatcher::Synchronize([&] { ++calls; }));
    EXPECT_EQ(calls, 1);
}

// A worker blocked in a call that the user-interface thread never serves is released at shut-down,
// the call never runs, and a later call is refused at once.
TEST_F(DispatcherFixture, ShutdownReleasesBlockedWorker)
{
    std::atomic<bool> ran{false};
    std::atomic<int> result{-1};
    std::thread worker([&] { result = UiDispatcher::Synchronize([&] { ran = true; }) ? 1 : 0; });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));   // the worker is waiting now
    QElapsedTimer timer;
    timer.start();
    UiDispatcher::BeginShutdown();
    worker.join();
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_EQ(result.load(), 0);
    QCoreApplication::processEvents();   // the queued call is now dropped
    EXPECT_FALSE(ran);
    std::thread late([&] { result = UiDispatcher::Synchronize([&] { ran = true; }) ? 1 : 0; });
    late.join();
    EXPECT_EQ(result.load(), 0);
}

// A manual clock moves only by sleeps and explicit steps; waits on it take no real time.
TEST(ClockTest, ManualClockWaits)
{
    ManualClock clock(1000);
    ScopedClock scoped(clock);
    EXPECT_EQ(TheClock().TickMs(), 1000u);
    int polls = 0;
    EXPECT_FALSE(UiPump::WaitUntil([&] { ++polls; return false; }, 500, 100));
    EXPECT_GE(clock.NowMs(), 1500);
    EXPECT_LE(polls, 7);
    EXPECT_TRUE(UiPump::WaitUntil([&] { return clock.NowMs() >= 1700; }, 1000, 50));
    TheClock().PreciseDelayMs(2.5);
    EXPECT_EQ(TheClock().Counter() % 1000, 500);
}

// The system clock's precise delay is not shorter than asked.
TEST(ClockTest, SystemPreciseDelay)
{
    SystemClock clock;
    const int64_t start = clock.Counter();
    clock.PreciseDelayMs(5);
    EXPECT_GE((clock.Counter() - start) * 1000.0 / clock.CounterFrequency(), 5.0);
}

// A guarded section refuses a nested entry and opens again when left.
TEST(UiPumpTest, ReentryGuard)
{
    std::atomic<bool> busy{false};
    {
        UiPump::ReentryGuard outer(busy);
        EXPECT_TRUE(outer.Entered());
        UiPump::ReentryGuard inner(busy);
        EXPECT_FALSE(inner.Entered());
    }
    UiPump::ReentryGuard again(busy);
    EXPECT_TRUE(again.Entered());
}
