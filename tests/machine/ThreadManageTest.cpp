#include "tests/machine/EngineFixture.h"

using namespace enginefixture;

// The pause dialog asks the question of the run kind under the caption "Pause".
TEST_F(EngineTest, PauseDialogTextByRunKind)
{
    const struct
    {
        int activity;
        const char *label;
    } cases[] = {
        {kActivityIdle, "Machine paused, continue to move?"},
        {kActivityTest, "Machine paused, continue to test?"},
        {kActivityMiniature, "Machine paused, continue to create miniatures?"},
        {kActivityOfflineData, "Machine paused, continue to create offline data?"},
        {kActivityBarcodeImage, "Machine paused, continue to create barcode image?"},
        {kActivityCalibration, "Machine paused, continue to calibrate?"},
        {kActivityMarkEditor, "Machine paused, continue to move?"},
    };
    tThreadManage &e = Engine();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.activity);
        gActivity = c.activity;
        pause->shown.clear();
        EXPECT_TRUE(e.ShowPauseDialog());
        ASSERT_EQ(pause->shown.size(), 1u);
        EXPECT_EQ(pause->shown[0].first, "Pause");
        EXPECT_EQ(pause->shown[0].second, c.label);
    }
}

// OK continues and keeps the automatic test; Cancel switches the main window to manual test. Both
// clear stop wanted and the card's stop request, and the dialog is shown once even when asked again
// while it is up.
TEST_F(EngineTest, PauseDialogAnswers)
{
    const struct
    {
        bool ok;
        bool autoTestAfter;
        int manualSwitches;
    } cases[] = {{true, true, 0}, {false, false, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ok);
        tThreadManage &e = Engine();
        manualSwitches = 0;
        gAutoTest = true;
        e.SetStopWanted(true);
        pause->answer = c.ok;
        bool nested = false;
        pause->during = [&] { nested = e.ShowPauseDialog(); };
        EXPECT_EQ(e.ShowPauseDialog(), c.ok);
        EXPECT_TRUE(nested);
        EXPECT_EQ(pause->shown.size(), 1u);
        EXPECT_EQ(gAutoTest.load(), c.autoTestAfter);
        EXPECT_EQ(manualSwitches, c.manualSwitches);
        EXPECT_FALSE(e.StopWanted());
        EXPECT_FALSE(e.PauseDialogUp());
    }
}

// After a machine fault the pause dialog asks nobody: one that is up is cancelled, a later one is
// not shown and answers Cancel; a power failure not yet polled is reported before the dialog would
// ask, and ends it the same way.
TEST_F(EngineTest, MachineFaultEndsPauseWithoutAsking)
{
    tThreadManage &e = Engine();
    const int powerOk = card->PowerOkInput();
    SetInput(powerOk, true);
    gAutoTest = true;
    pause->answer = true;
    pause->during = [&] { e.EndVisit(); };
    EXPECT_TRUE(e.ShowPauseDialog()) << "the scripted dialog answers OK, its Cancel is only counted";
    EXPECT_EQ(pause->cancels, 1);
    EXPECT_FALSE(e.ShowPauseDialog());
    EXPECT_EQ(pause->shown.size(), 1u);
    EXPECT_FALSE(gAutoTest.load());
    EXPECT_EQ(manualSwitches, 1);

    tThreadManage &fresh = Engine();
    pause->during = nullptr;
    onMachineFault = [&] { fresh.EndVisit(); };
    SetInput(powerOk, false);
    EXPECT_FALSE(fresh.ShowPauseDialog());
    EXPECT_TRUE(pause->shown.empty());
    EXPECT_EQ(machineFaults, 1);
    SetInput(powerOk, true);
}

// The test button continues a paused run, does nothing while a run goes on, and starts a test when
// idle (a pause request left from before is cleared first).
TEST_F(EngineTest, TestButtonPausedRunningIdle)
{
    const struct
    {
        const char *state;
        bool run;
        bool paused;
        int startTests;
    } cases[] = {
        {"paused", true, true, 0},
        {"running", true, false, 0},
        {"idle", false, false, 1},
        {"idle with a pause request", false, true, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        tThreadManage &e = Engine();
        startTests = 0;
        if (c.run)
            e.StartRun(); // the motion thread waits for the user-interface thread meanwhile
        e.PauseOrResume(c.paused);
        SetInput(card->TestButtonInput(), true);
        e.PollMachineIO();
        SetInput(card->TestButtonInput(), false);
        EXPECT_FALSE(e.PauseRequested());
        EXPECT_EQ(startTests, c.startTests);
        EXPECT_TRUE(WaitIdle());
    }
}

// While the pause dialog is up the test button presses its OK and the load-point button its Cancel.
TEST_F(EngineTest, MachineButtonsPressPauseDialog)
{
    tThreadManage &e = Engine();
    pause->during = [&] {
        SetInput(card->TestButtonInput(), true);
        e.PollMachineIO();
        SetInput(card->TestButtonInput(), false);
        SetInput(card->LoadPointInput(), true);
        e.PollMachineIO();
        SetInput(card->LoadPointInput(), false);
    };
    e.ShowPauseDialog();
    EXPECT_EQ(pause->oks, 1);
    EXPECT_EQ(pause->cancels, 1);
}

// A poll entered again from inside itself (here from the test start it makes) returns at once, so
// one press starts one test.
TEST_F(EngineTest, NestedPollStartsOneTest)
{
    tThreadManage &e = Engine();
    onStartTest = [&] { e.PollMachineIO(); };
    SetInput(card->TestButtonInput(), true);
    e.PollMachineIO();
    EXPECT_EQ(startTests, 1);
}

// With a board on the sensor and a clear light curtain, the automatic start comes after more than
// 10 such polls and more than 1 s since the first of them.
TEST_F(EngineTest, AutomaticStartAfterPollsAndTime)
{
    const struct
    {
        int stepMs;
        int polls;
        int startTests;
    } cases[] = {
        {200, 10, 0}, // 1.8 s but only 10 polls
        {200, 11, 1}, // 11 polls over 2.0 s
        {50, 20, 0},  // 20 polls within 0.95 s
        {50, 22, 1},  // the 22nd poll is 1.05 s after the first
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.stepMs << " ms x " << c.polls);
        tThreadManage &e = Engine();
        startTests = 0;
        gAutoTest = true;
        SetInput(card->BoardSensorInput(), true);
        for (int i = 0; i < c.polls && startTests == 0; ++i) {
            e.PollMachineIO();
            clock.Advance(c.stepMs);
        }
        EXPECT_EQ(startTests, c.startTests);
        SetInput(card->BoardSensorInput(), false);
    }
}

// A machine whose Tmp1 is "Y" never starts by the board sensor; without the automatic test nothing
// starts either; a tripped light curtain resets the count.
TEST_F(EngineTest, NoAutomaticStart)
{
    const struct
    {
        const char *what;
        const char *tmp1;
        bool autoTest;
        bool curtain;
    } cases[] = {
        {"Tmp1 Y", "Y", true, false},
        {"manual test", "", false, false},
        {"light curtain", "", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        tThreadManage &e = Engine();
        startTests = 0;
        gAoiSys.LightCurtainSwitch = c.tmp1;
        gAutoTest = c.autoTest;
        SetInput(card->BoardSensorInput(), true);
        SetInput(card->LightCurtainInput(), c.curtain);
        for (int i = 0; i < 50; ++i) {
            e.PollMachineIO();
            clock.Advance(100);
        }
        EXPECT_EQ(startTests, 0);
        EXPECT_EQ(e.StopWanted(), c.curtain);
        SetInput(card->BoardSensorInput(), false);
        SetInput(card->LightCurtainInput(), false);
    }
}

// After a run the automatic start waits until the sensor has seen no board.
TEST_F(EngineTest, AutomaticStartRearmedOnlyWithoutBoard)
{
    tThreadManage &e = Engine();
    e.StartRun();
    ASSERT_TRUE(WaitIdle());
    EXPECT_FALSE(e.AutoStartArmed());
    gAutoTest = true;
    SetInput(card->BoardSensorInput(), true);
    for (int i = 0; i < 30; ++i) {
        e.PollMachineIO();
        clock.Advance(100);
    }
    EXPECT_EQ(startTests, 0);
    SetInput(card->BoardSensorInput(), false);
    e.PollMachineIO();
    EXPECT_TRUE(e.AutoStartArmed());
    SetInput(card->BoardSensorInput(), true);
    for (int i = 0; i < 30 && startTests == 0; ++i) {
        e.PollMachineIO();
        clock.Advance(100);
    }
    EXPECT_EQ(startTests, 1);
    SetInput(card->BoardSensorInput(), false);
}

// Power OK dropping gives one machine-fault message however often it is polled, until it returns;
// the next drop gives the next message.
TEST_F(EngineTest, PowerOkDropReportedOncePerLoss)
{
    tThreadManage &e = Engine();
    const int powerOk = card->PowerOkInput();
    const struct
    {
        bool powerOn;
        int polls;
        int faults;
    } steps[] = {
        {true, 3, 0}, {false, 5, 1}, {true, 2, 1}, {false, 4, 2}, {true, 1, 2},
    };
    for (const auto &s : steps) {
        SetInput(powerOk, s.powerOn);
        for (int i = 0; i < s.polls; ++i)
            e.PollMachineIO();
        EXPECT_EQ(machineFaults, s.faults);
        EXPECT_EQ(e.EmergencyReported(), !s.powerOn);
    }
}

// A poll on another thread runs on the user-interface thread.
TEST_F(EngineTest, PollFromWorkerRunsOnUiThread)
{
    tThreadManage &e = Engine();
    bool onUi = false;
    onStartTest = [&] { onUi = UiDispatcher::IsUiThread(); };
    SetInput(card->TestButtonInput(), true);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        e.PollMachineIO();
        done = true;
    });
    for (int i = 0; i < 5000 && !done; ++i) {
        UiPump::ProcessPendingMessages();
        SleepMs(1);
    }
    worker.join();
    EXPECT_EQ(startTests, 1);
    EXPECT_TRUE(onUi);
}

// With pause mode 1 every vision thread is resumed for a run; with any other mode only the first,
// and only it inspects. At the end the idle threads wait again.
TEST_F(EngineTest, VisionThreadsByPauseMode)
{
    const struct
    {
        int pauseMode;
        std::vector<bool> resumed;
    } cases[] = {
        {1, {true, true, true}},
        {2, {true, false, false}},
        {0, {true, false, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pauseMode);
        gPauseMode = c.pauseMode;
        tThreadManage &e = Engine(3);
        inspectedBy.clear();
        // The pictures are pushed while the run prepares its tables, so it is still running; the
        // vision threads' own calls on the user-interface thread are served meanwhile.
        int done = -1;
        TheRunHooks().ShowResultImages = [&](int) {
            const auto serve = [] {
                UiPump::ProcessPendingMessages();
                SleepMs(1);
            };
            Bitmap24 picture(8, 8);
            for (int i = 0; i < 12; ++i)
                for (int t = 0; t < 5000 && !e.PushImage(i, picture); ++t)
                    serve();
            for (int t = 0; t < 5000 && (!e.ImageStackEmpty() || e.AnyVisionBusy()); ++t)
                serve();
            done = e.PositionsDone();
        };
        e.StartRun();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(e.VisionResumed(i), c.resumed[i]) << i;
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(done, 12);
        if (c.pauseMode != 1) {
            EXPECT_EQ(inspectedBy, std::set<int>{0});
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(e.VisionResumed(i)) << i;
    }
}

// A side without camera positions: the run prepares the tables, visits nothing, does not move the
// board out, and its end still runs; a second start while running does nothing.
TEST_F(EngineTest, RunWithoutCameraPositions)
{
    tThreadManage &e = Engine();
    gStudyMode = 1;
    gPauseMode = 1;
    e.StartRun();
    EXPECT_TRUE(e.IsRunning());
    EXPECT_EQ(e.ImageStackCount(), -1);
    EXPECT_TRUE(gUnattendedRun.load());
    e.StartRun();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(finishedRuns, 1);
    EXPECT_TRUE(e.CameraPositions().empty());
    EXPECT_EQ(resultImageModes, std::vector<int>{0}); // the results were cleared
    EXPECT_EQ(gBoardMoved.load(), 0);
    EXPECT_EQ(framesCleared, 0);

    gPauseMode = 2;
    e.StartRun();
    EXPECT_FALSE(gUnattendedRun.load());
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(finishedRuns, 2);
}

// Shut-down while the motion thread waits in a Synchronize call finishes within a second, whether
// the dispatcher still serves calls or is already shutting down.
TEST_F(EngineTest, ShutdownWhileWorkerWaitsInDispatcher)
{
    for (bool dispatcherDown : {false, true}) {
        SCOPED_TRACE(dispatcherDown);
        tThreadManage &e = Engine(4);
        e.StartRun();
        SleepMs(100); // the motion thread now waits for the user-interface thread
        if (dispatcherDown)
            UiDispatcher::BeginShutdown();
        const auto t0 = std::chrono::steady_clock::now();
        engine.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
        UiDispatcher::Restart();
    }
}

// After a test the table goes to the load position unless the board stays in place; the field
// view's frames go in both cases.
TEST_F(EngineTest, AfterTestMove)
{
    for (bool stays : {false, true}) {
        SCOPED_TRACE(stays);
        tThreadManage &e = Engine();
        gBoardMoved = 0;
        framesCleared = 0;
        gPcbNotMoveOut = stays;
        e.AfterTestMove();
        EXPECT_EQ(gBoardMoved.load(), stays ? 0 : 1);
        EXPECT_EQ(framesCleared, 1);
    }
    gPcbNotMoveOut = false;
}

// Clearing the results unbinds the grids and empties the tables; binding gives them the tables.
TEST_F(EngineTest, ClearAndBindResults)
{
    tThreadManage &e = Engine();
    e.YJNG().Append();
    e.YJNG().SetMQJD(3);
    ASSERT_TRUE(e.YJNG().Post());
    e.BindResultViews();
    EXPECT_EQ(boundYjng, &e.YJNG());
    e.ClearResults();
    EXPECT_EQ(boundYjng, nullptr);
    EXPECT_EQ(e.YJNG().RecordCount(), 0);
    EXPECT_TRUE(e.YJNG().Active());
    EXPECT_EQ(e.MQNG().TableName(), "MQNG");
    EXPECT_EQ(e.JtNG().TableName(), "JtNG");
    EXPECT_EQ(e.FrameNG().TableName(), "FrameNG");
}

// The processor count is at least 1 and memory sizes are multiples of 64 MB.
TEST(GetProcessorCount, SizesAndCount)
{
    const ProcessorInfo info = GetProcessorCount();
    EXPECT_GE(info.processors, 1);
    EXPECT_GT(info.totalMemoryMb, 0);
    EXPECT_EQ(info.totalMemoryMb % 64, 0);
    EXPECT_EQ(info.freeMemoryMb % 64, 0);
    EXPECT_GE(info.memoryLoadPercent, 0);
    EXPECT_LE(info.memoryLoadPercent, 100);
}
