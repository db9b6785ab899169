/*
 * Puts a real tThreadManage on a simulated motion card and lets a test watch what the run does
 * through RunHooks. The hooks count calls, keep arguments or forward to callbacks set by the test,
 * and the pause dialog answers from a script. Engine must be called before WaitIdle, which pumps
 * user-interface messages on the calling thread while the run goes on. The run state lives in
 * globals, so SetUp gives them known values and TearDown takes the engine down before the hooks
 * and devices.
 */
#pragma once
// A run engine on the simulated machine with recording hooks and a scripted pause dialog.

#include "machine/ThreadManage.h"

#include "foundation/AoiSys.h"
#include "foundation/RunMode.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/UiDispatcher.h"
#include "foundation/core/UiPump.h"
#include "foundation/store/dsFrameNG.h"
#include "foundation/store/dsJtImg.h"
#include "foundation/store/dsMarkQuoteNG.h"
#include "foundation/store/dsYJNG.h"
#include "machine/RunState.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/SimCamera.h"
#include "tests/machine/devices/SimMachineFixture.h"

#include <chrono>
#include <mutex>
#include <set>
#include <thread>

namespace enginefixture {
// The pause dialog as the operator answers it in a test.
class ScriptedPause : public IPauseDialog
{
public:
    bool Execute(const QString &caption, const QString &label) override
    {
        // Recorded before the callback runs, so during already finds this call as the last entry
        // of shown.
        shown.push_back({caption, label});
        if (during)
            during();
        // Read after the callback, so during can still change the answer of the same call.
        return answer;
    }
    void ClickOk() override { ++oks; }
    void ClickCancel() override { ++cancels; }

    std::vector<std::pair<QString, QString>> shown;
    std::function<void()> during;
    bool answer = true;
    int oks = 0;
    int cancels = 0;
};

inline void SleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class EngineTest : public SimMachineTest
{
protected:
    void SetUp() override
    {
        SimMachineTest::SetUp();
        card = Card(true);
        // gMotion only borrows the card; the fixture owns it and must outlive its use by the
        // engine.
        gMotion = card.get();
        gAoiSys.LightCurtainSwitch.clear();
        gAutoTest = false;
        gPauseMode = 1;
        gStudyMode = 1;
        gActivity = kActivityIdle;
        gBoardMoved = 0;
        gPcbNotMoveOut = false;
        TheMessageTable().SetActiveLanguage(2);
        RunHooks hooks;
        hooks.StartTest = [this] {
            ++startTests;
            if (onStartTest)
                onStartTest();
        };
        hooks.ExitOnMachineFault = [this] {
            ++machineFaults;
            if (onMachineFault)
                onMachineFault();
        };
        hooks.FinishTest = [this](uint32_t) { ++finishedRuns; };
        hooks.SwitchToManualTest = [this] { ++manualSwitches; };
        hooks.ClearFieldViewFrames = [this] { ++framesCleared; };
        hooks.ShowResultImages = [this](int mode) { resultImageModes.push_back(mode); };
        hooks.BindResultSources = [this](TdsYJNG *yjng, TdsFrameNG *) { boundYjng = yjng; };
        hooks.GrrChecked = [] { return false; };
        hooks.InspectField = [this](int thread, int, const Bitmap24 &) {
            // The wait comes before the lock, so inspection threads can overlap here and only the
            // insert is serialised.
            SleepMs(2);
            std::lock_guard lock(inspectedMutex);
            inspectedBy.insert(thread);
        };
        hooks.CreatePauseDialog = [this] {
            auto dialog = std::make_unique<ScriptedPause>();
            // The caller gets ownership of the dialog, so pause is valid only while the caller
            // keeps it alive.
            pause = dialog.get();
            return dialog;
        };
        SetRunHooks(std::move(hooks));
    }
    void TearDown() override
    {
        SetInput(card->TestButtonInput(), false);
        // The engine goes while the hooks, gMotion and gCamera are still set, because the hooks
        // capture this fixture and the globals point at objects it owns.
        engine.reset();
        SetRunHooks({});
        gMotion = nullptr;
        gCamera = nullptr;
        camera.reset();
        gAutoTest = false;
        gAoiSys.LightCurtainSwitch.clear();
        TheMessageTable().SetActiveLanguage(1);
        SimMachineTest::TearDown();
    }

    tThreadManage &Engine(int threads = 2)
    {
        // A second call replaces the engine, which invalidates a reference returned earlier.
        engine = std::make_unique<tThreadManage>(threads);
        return *engine;
    }
    static void SetInput(int bit, bool level) { TheSimWorld().Io().SetInput(bit, level); }
    // An open simulated camera of width x height pixels as gCamera; its frames come 1 ms after
    // their trigger.
    tSimCamera &Camera(int width = 64, int height = 48)
    {
        gSimMachine.cameraWidth = width;
        gSimMachine.cameraHeight = height;
        camera = std::make_unique<tSimCamera>();
        camera->Open(false);
        // The optics are copied, changed and written back, so the settings not named here keep
        // their values.
        SimCameraOptics optics = TheSimWorld().Optics();
        optics.minFrameDelayMs = 1;
        optics.maxFrameDelayMs = 1;
        TheSimWorld().SetOptics(optics);
        gCamera = camera.get();
        gCameraWidth = width;
        gCameraHeight = height;
        return *camera;
    }
    // Camera triggers since the log was last cleared.
    static int Triggers()
    {
        int n = 0;
        for (const SimIoEvent &event : TheSimWorld().Io().Log())
            n += event.kind == SimIoEvent::CameraTrigger;
        return n;
    }
    // Serves the user-interface thread until the run has ended (real time, at most 5 s).
    bool WaitIdle()
    {
        for (int i = 0; i < 5000 && engine->IsRunning(); ++i) {
            UiPump::ProcessPendingMessages();
            SleepMs(1);
        }
        // Asked again after the loop, so false means the run outlasted the wait.
        return !engine->IsRunning();
    }

    std::unique_ptr<tSimMotion> card;
    std::unique_ptr<tSimCamera> camera;
    std::unique_ptr<tThreadManage> engine;
    // Null until the run first asks for a pause dialog.
    ScriptedPause *pause = nullptr;
    std::function<void()> onStartTest;
    int startTests = 0;
    int machineFaults = 0;
    std::function<void()> onMachineFault;
    int finishedRuns = 0;
    int manualSwitches = 0;
    int framesCleared = 0;
    std::vector<int> resultImageModes;
    TdsYJNG *boundYjng = nullptr;
    // Guards inspectedBy, which the InspectField hook fills; hold it when reading the set during a
    // run.
    std::mutex inspectedMutex;
    // Distinct thread numbers, not a count of fields: calls from threads 0, 1, 0 leave {0, 1}.
    std::set<int> inspectedBy;
};
} // namespace enginefixture
