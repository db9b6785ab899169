// The motion thread on the simulated machine: the pause loop, Cancel in the pause dialog during a
// move, after a grab and in the pause, an axis that never reports a stop, and the end of the run.
#include "tests/machine/SideRunFixture.h"

#include "machine/DoMotion.h"

using namespace siderun;

namespace {

class DoMotionTest : public SideRunTest
{
protected:
    // The state a Cancel leaves: the board read, moved out, collected and refreshed, the main
    // window on manual test.
    void ExpectBoardEndedByCancel()
    {
        EXPECT_EQ(Count("codes"), 1);
        EXPECT_EQ(Count("move out"), 1);
        EXPECT_EQ(Count("refresh"), 1);
        EXPECT_EQ(gBoardMoved.load(), 1);
        EXPECT_EQ(manualSwitches, 1);
        EXPECT_FALSE(gAutoTest.load());
        EXPECT_EQ(finishedRuns, 1);
    }
};

} // namespace

// A second press of the pause button while paused lets the run go exactly one camera position
// further and pause again; the continue or the machine's test button ends the pause.
TEST_F(DoMotionTest, PausePressedAgainAdvancesOnePosition)
{
    for (bool testButton : {false, true}) {
        SCOPED_TRACE(testButton);
        NewProgram();
        AddPositions({0, 0, 0, 0});
        Record();
        finishedRuns = 0;
        tThreadManage &e = Engine(2);
        e.StartRun();
        e.PauseOrResume(true);
        ASSERT_TRUE(ServeUntil([] { return Triggers() == 1; }));
        Serve(300);
        EXPECT_EQ(Triggers(), 1);
        EXPECT_TRUE(e.IsRunning());

        e.PauseOrResume(true);
        ASSERT_TRUE(ServeUntil([] { return Triggers() == 2; }));
        Serve(300);
        EXPECT_EQ(Triggers(), 2);
        EXPECT_TRUE(e.PauseRequested());

        if (testButton) {
            SetInput(card->TestButtonInput(), true);
            ASSERT_TRUE(ServeUntil([&] { return !e.PauseRequested(); }));
            SetInput(card->TestButtonInput(), false);
        } else {
            e.PauseOrResume(false);
        }
        ASSERT_TRUE(RunToEnd());
        EXPECT_EQ(Triggers(), 4);
        EXPECT_EQ(InspectedCounts(), (std::map<int, int>{{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
        EXPECT_TRUE(pause->shown.empty());
        EXPECT_EQ(startTests, 0);
        EXPECT_EQ(finishedRuns, 1);
        engine.reset();
    }
}

// The pause button pressed in the pause shows the pause dialog: Cancel ends the pause and the
// remaining positions are still visited, then the board ends as after any Cancel; Continue stays
// in the pause.
TEST_F(DoMotionTest, PauseDialogFromThePause)
{
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        NewProgram();
        AddPositions({0, 0, 0});
        Record();
        finishedRuns = 0;
        manualSwitches = 0;
        gBoardMoved = 0;
        gAutoTest = true;
        gActivity = kActivityTest;
        tThreadManage &e = Engine(2);
        pause->answer = ok;
        pause->during = [this] { SetInput(card->PauseInput(), false); };
        e.StartRun();
        e.PauseOrResume(true);
        ASSERT_TRUE(ServeUntil([] { return Triggers() == 1; }));
        Serve(100);
        SetInput(card->PauseInput(), true);
        ASSERT_TRUE(ServeUntil([&] { return !pause->shown.empty(); }));
        EXPECT_EQ(pause->shown[0].second, "Machine paused, continue to test?");
        if (ok) {
            Serve(300);
            EXPECT_EQ(Triggers(), 1);
            EXPECT_TRUE(e.PauseRequested());
            e.PauseOrResume(false);
        }
        ASSERT_TRUE(RunToEnd());
        EXPECT_EQ(pause->shown.size(), 1u);
        EXPECT_EQ(Triggers(), 3);
        EXPECT_EQ(InspectedCounts(), (std::map<int, int>{{0, 1}, {1, 1}, {2, 1}}));
        if (!ok)
            ExpectBoardEndedByCancel();
        gAutoTest = false;
        engine.reset();
    }
}

// The pause button during a move stops the stage and shows the pause dialog before the position
// is grabbed: Continue repeats the move, Cancel ends the visit; the board is still read, moved
// out, collected and refreshed, and loop test is switched off.
TEST_F(DoMotionTest, PauseButtonDuringMove)
{
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        NewProgram();
        AddPositions({0, 0, 0, 0});
        // Moves that take their time, so the button comes while the stage moves; each case starts
        // from the machine's power-up state.
        TheSimWorld().Reset();
        camera.reset();
        card = Card(false);
        gMotion = card.get();
        Record();
        finishedRuns = 0;
        manualSwitches = 0;
        gBoardMoved = 0;
        gAutoTest = true;
        gActivity = kActivityTest;
        tThreadManage &e = Engine(2);
        pause->answer = ok;
        int grabsAtDialog = -1;
        pause->during = [&] {
            grabsAtDialog = Triggers();
            SetInput(card->PauseInput(), false);
        };
        bool pressed = false;
        e.StartRun();
        ASSERT_TRUE(RunToEnd([&] {
            if (!pressed && Triggers() == 2 && !TheSimWorld().Stage().Done(0)) {
                SetInput(card->PauseInput(), true);
                pressed = true;
            }
        }));
        ASSERT_TRUE(pressed);
        ASSERT_EQ(pause->shown.size(), 1u);
        EXPECT_EQ(pause->shown[0].second, "Machine paused, continue to test?");
        EXPECT_EQ(grabsAtDialog, 2);
        EXPECT_EQ(Triggers(), ok ? 4 : 2);
        EXPECT_TRUE(AllMatchTheirFields());
        if (!ok)
            ExpectBoardEndedByCancel();
        gAutoTest = false;
        engine.reset();
    }
}

// A light curtain tripped at a grab shows the pause dialog once the position is taken; Cancel there
// ends the visit with the board still read, moved out, collected and refreshed.
TEST_F(DoMotionTest, CancelAfterGrab)
{
    AddPositions({0, 0, 0, 0, 0});
    Record();
    gAutoTest = true;
    gActivity = kActivityTest;
    OnPositionRead([this](int read) {
        if (read == 3)
            engine->SetStopWanted(true);
    });
    tThreadManage &e = Engine(2);
    pause->answer = false;
    e.StartRun();
    ASSERT_TRUE(RunToEnd());
    ASSERT_EQ(pause->shown.size(), 1u);
    EXPECT_EQ(Triggers(), 3);
    EXPECT_EQ(InspectedCounts(), (std::map<int, int>{{0, 1}, {1, 1}, {2, 1}}));
    ExpectBoardEndedByCancel();
    gAutoTest = false;
}

// An axis that never reports a stop is a failed move: after the in-position time-out the axes are
// stopped and the pause dialog says so, without a grab at that place. Continue moves again, Cancel
// ends the board as any Cancel does.
TEST_F(DoMotionTest, AxisThatNeverStops)
{
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        NewProgram();
        AddPositions({0, 0, 0, 0});
        Record();
        finishedRuns = 0;
        manualSwitches = 0;
        gAutoTest = true;
        // The move after the second grab never ends as far as the card can tell.
        OnPositionRead([](int read) {
            if (read == 2)
                TheSimWorld().Stage().SetReportsMoving(0, true);
        });
        tThreadManage &e = Engine(2);
        pause->answer = ok;
        int grabsAtDialog = -1;
        uint32_t waitedMs = 0;
        const uint32_t start = clock.TickMs();
        pause->during = [&] {
            grabsAtDialog = Triggers();
            waitedMs = clock.TickMs() - start;
            EXPECT_TRUE(card->StopRequested()); // the axes were told to stop
            TheSimWorld().Stage().SetReportsMoving(0, false);
        };
        e.StartRun();
        // Time passes quickly once the second picture is inspected.
        ASSERT_TRUE(RunToEnd([&] {
            if (Triggers() == 2 && e.PositionsDone() >= 2 && pause->shown.empty())
                clock.Advance(1000);
        }));
        ASSERT_EQ(pause->shown.size(), 1u);
        EXPECT_EQ(pause->shown[0].second, tDoMotion::AxisNotStoppedText());
        EXPECT_TRUE(pause->shown[0].second.contains("did not report a stop"));
        EXPECT_EQ(grabsAtDialog, 2);
        EXPECT_GE(waitedMs, 61000u + 1000u);
        EXPECT_EQ(Triggers(), ok ? 4 : 2);
        EXPECT_TRUE(AllMatchTheirFields());
        EXPECT_EQ(manualSwitches, ok ? 0 : 1);
        EXPECT_EQ(Count("refresh"), 1);
        EXPECT_EQ(finishedRuns, 1);
        gAutoTest = false;
        engine.reset();
        card->SetOnPositionChanged({});
    }
}

// The end of the run: codes read before the move out, or after it when they are typed in; the
// learning windows hold the end until they let go, except in study mode 5, which saves the learn
// data instead.
TEST_F(DoMotionTest, EndOfRun)
{
    const struct
    {
        const char *name;
        bool byHand;
        int studyMode;
        std::vector<std::string> order;
        bool learnAsked;
        int learnSaved;
    } cases[] = {
        {"codes from the picture", false, 1, {"codes", "move out", "learning", "refresh"}, true, 0},
        {"codes typed in", true, 1, {"move out", "codes", "learning", "refresh"}, true, 0},
        {"study mode 5", false, 5, {"codes", "move out", "refresh", "learn saved"}, false, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NewProgram();
        AddPositions({0, 0});
        Record();
        gStudyMode = c.studyMode;
        int asked = 0;
        TheRunHooks().CodesEnteredByHand = [&] { return c.byHand; };
        // The learning window holds the end for its first 20 answers.
        TheRunHooks().LearningHoldsRun = [&] {
            if (++asked == 20)
                events.push_back("learning");
            return asked < 20;
        };
        TheRunHooks().SaveLearnData = [this] { events.push_back("learn saved"); };
        tThreadManage &e = Engine(1);
        e.StartRun();
        ASSERT_TRUE(RunToEnd());
        EXPECT_EQ(events, c.order);
        EXPECT_EQ(asked > 0, c.learnAsked);
        if (c.learnAsked) {
            EXPECT_GE(asked, 20);
        }
        EXPECT_EQ(InspectedCounts(), (std::map<int, int>{{0, 1}, {1, 1}}));
        engine.reset();
    }
}

// A move refused for a tripped safety input asks the pause dialog; each Continue is one more try,
// and after the 1001st the position counts as reached and is grabbed.
TEST_F(DoMotionTest, RefusedMoveTriedAtMost1001Times)
{
    AddPositions({0});
    Record();
    tThreadManage &e = Engine(1);
    int beforeGrab = 0;
    pause->during = [&] { beforeGrab += Triggers() == 0; };
    SetInput(card->PauseInput(), true);
    e.StartRun();
    ASSERT_TRUE(RunToEnd());
    SetInput(card->PauseInput(), false);
    EXPECT_EQ(beforeGrab, tDoMotion::kMoveTries);
    EXPECT_EQ(Triggers(), 1);
    EXPECT_EQ(InspectedCounts(), (std::map<int, int>{{0, 1}}));
    EXPECT_EQ(finishedRuns, 1);
}

namespace {
// A camera whose after-trigger step hangs on its second picture until released, as a camera
// driver that stops answering leaves the image thread.
class HangingCamera : public tSimCamera
{
public:
    void AfterTrigger() override
    {
        if (++m_triggers != 2)
            return tSimCamera::AfterTrigger();
        hanging = true;
        for (int i = 0; i < 20000 && !released.load(); ++i)
            SleepMs(1);
        hanging = false;
    }
    std::atomic<bool> hanging{false};
    std::atomic<bool> released{false};

private:
    std::atomic<int> m_triggers{0};
};
} // namespace

// An image thread that stops answering does not hold the run: once it has shown no sign of life
// for the stall time, the visit ends, and the board is still moved out, collected and refreshed.
TEST_F(DoMotionTest, ImageThreadThatStopsAnswering)
{
    AddPositions({0, 0, 0});
    Camera();
    auto hangingCamera = std::make_unique<HangingCamera>();
    HangingCamera &hanging = *hangingCamera;
    ASSERT_TRUE(hanging.Open(false));
    camera = std::move(hangingCamera);
    gCamera = camera.get();
    Record();
    tThreadManage &e = Engine(1);
    e.StartRun();
    const uint32_t start = clock.TickMs();
    const bool ended = RunToEnd([&] {
        if (hanging.hanging.load())
            clock.Advance(1000);
    });
    const uint32_t waited = clock.TickMs() - start;
    hanging.released = true;
    ASSERT_TRUE(ended);
    EXPECT_GT(waited, tDoMotion::kImageStallMs);
    EXPECT_EQ(Triggers(), 2);
    EXPECT_EQ(InspectedCounts(), (std::map<int, int>{{0, 1}}));
    EXPECT_EQ(Count("move out"), 1);
    EXPECT_EQ(Count("refresh"), 1);
    EXPECT_EQ(finishedRuns, 1);
    // Once it answers again it finishes its picture without harm.
    EXPECT_TRUE(ServeUntil([&] { return !hanging.hanging.load(); }));
    Serve(50);
}
