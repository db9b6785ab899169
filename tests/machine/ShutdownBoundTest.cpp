// A camera whose driver call never returns holds up the image thread: the shut-down waits for the
// run threads only a bounded time, names the device that did not answer and keeps the board of the
// run that was under way with the boards that wait to be saved.
#include "tests/machine/SideRunFixture.h"

#include "foundation/core/Paths.h"
#include "machine/ThreadManage.h"
#include "machine/devices/MachineState.h"
#include "tests/support/TempFolder.h"

#include <QElapsedTimer>

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace siderun;

namespace {

// The simulated camera, except that its after-trigger step blocks until the test lets it go.
class HangingCamera : public tSimCamera
{
public:
    void AfterTrigger() override
    {
        std::unique_lock lock(m_mutex);
        m_entered = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_released; });
    }
    bool Entered()
    {
        std::lock_guard lock(m_mutex);
        return m_entered;
    }
    void Release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_released = false;
};

class ShutdownBoundTest : public SideRunTest
{
protected:
    void TearDown() override
    {
        if (hanging)
            hanging->Release();
        SideRunTest::TearDown();
    }
    HangingCamera *hanging = nullptr;
};

} // namespace

TEST_F(ShutdownBoundTest, CameraThatNeverReturnsLetsShutdownEnd)
{
    TempFolder app;
    const QString savedApp = gAppPath;
    gAppPath = app.path();
    AddPositions({0, 0, 0});
    auto camera = std::make_unique<HangingCamera>();
    hanging = camera.get();
    camera->Open(false);
    gCamera = camera.get();
    this->camera = std::move(camera);
    Record();

    tThreadManage &e = Engine(1);
    e.StartRun();
    for (int i = 0; i < 5000 && !hanging->Entered(); ++i) {
        UiPump::ProcessPendingMessages();
        SleepMs(1);
    }
    ASSERT_TRUE(hanging->Entered());
    ASSERT_TRUE(e.IsRunning());

    constexpr int kBoundMs = 600;
    QElapsedTimer timer;
    timer.start();
    const QStringList silent = e.StopThreads(kBoundMs);
    const qint64 took = timer.elapsed();
    // The bound, and a short moment for each thread that came after the one that hung.
    EXPECT_LT(took, kBoundMs + 1000);
    ASSERT_EQ(silent.size(), 1) << silent.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(silent[0].startsWith(QLatin1String("camera"))) << silent[0].toStdString();
    EXPECT_TRUE(silent[0].contains(QLatin1String("HangingCamera"))) << silent[0].toStdString();
    EXPECT_FALSE(e.ThreadsEnded());
    // The run's board records wait to be saved, on disk.
    EXPECT_EQ(e.WaitingBoardCount(), 1);
    EXPECT_EQ(QDir(tThreadManage::WaitingBoardsFolder()).entryList(QDir::Files).size(), 1);

    // Once the driver call comes back the thread ends by itself and the engine can go.
    hanging->Release();
    for (int i = 0; i < 5000 && !e.ThreadsEnded(); ++i) {
        UiPump::ProcessPendingMessages();
        SleepMs(1);
    }
    EXPECT_TRUE(e.ThreadsEnded());
    engine.reset();
    gAppPath = savedApp;
}

// Threads that end on request are joined well within the bound, and nothing is reported.
TEST_F(ShutdownBoundTest, AnsweringThreadsEndQuietly)
{
    tThreadManage &e = Engine(2);
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(e.StopThreads(2000).isEmpty());
    EXPECT_LT(timer.elapsed(), 1500);
    EXPECT_TRUE(e.ThreadsEnded());
    EXPECT_EQ(e.WaitingBoardCount(), 0);
}
