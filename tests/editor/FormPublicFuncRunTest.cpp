// Starting and finishing a test from the user interface on the simulated machine: the refusals, the
// busy guard, the mark correction before a run, the time and count texts, the loop test and the exit
// after a machine fault.
#include "editor/FormPublicFunc.h"
#include "editor/RunHooksRegistration.h"
#include "tests/editor/FormPublicFuncFixture.h"
#include "tests/foundation/store/SideProgramFixture.h"
#include "tests/machine/EngineFixture.h"

#include "foundation/StartupData.h"
#include "foundation/core/Paths.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/dsJt.h"
#include "foundation/store/dsJtData.h"
#include "foundation/store/dsLearn.h"
#include "machine/BoardFiles.h"
#include "machine/DoVision.h"
#include "tests/support/TempFolder.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <map>
#include <vector>

using namespace enginefixture;
using facadefixture::Windows;

namespace {
QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

class FacadeRunTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        facade = std::make_unique<TFormPublicFunc>();
        gFormPublicFunc = facade.get();
        RegisterRunHooks();
        // Count the ends of test as the engine reports them, then let the facade handle them.
        auto finish = TheRunHooks().FinishTest;
        TheRunHooks().FinishTest = [this, finish](uint32_t elapsedMs) {
            ++ends;
            elapsed.push_back(elapsedMs);
            boardTimes.push_back(engine->BoardTime());
            if (beforeFinish)
                beforeFinish();
            finish(elapsedMs);
            timeTexts.push_back(windows.main.Panel(3));
        };
        // Runs on a vision thread for each camera position of a board.
        TheRunHooks().InspectField = [this](int, int index, const Bitmap24 &) {
            if (onInspect)
                onInspect(index);
            std::lock_guard lock(inspectedMutex);
            ++inspected[index];
        };
        windows.Register(*facade);
        // The boards' result files go to a folder of the test.
        savedAppPath = gAppPath;
        savedNgRoot = gNgFolderPath;
        gAppPath = files.path();
        gNgFolderPath = files.file("NG");
        gTotalTestSeconds = 0;
        gInputCodeBeforeTest = false;
        gBarcodeBeforeTest.clear();
        gNgReviewMode = 2;
        Camera();
        Engine(2);
        gThreadManage = engine.get();
        SetInput(card->PowerOkInput(), true);
    }
    void TearDown() override
    {
        SetInput(card->PowerOkInput(), true);
        gThreadManage = nullptr;
        facade.reset();
        prog.reset();
        gProgramOpen = false;
        gActivity = kActivityIdle;
        gTestRunning = false;
        gInputCodeBeforeTest = false;
        gBarcodeBeforeTest.clear();
        gTotalTestSeconds = 0;
        gAppPath = savedAppPath;
        gNgFolderPath = savedNgRoot;
        EngineTest::TearDown();
    }

    // A program of one side "A" over the simulated board with a mark that needs no fiducial and
    // positions camera positions.
    void MakeProgram(int positions)
    {
        prog.reset(); // the old document goes first: it clears gSideDataManage
        prog = std::make_unique<sidefixture::SideProgram>();
        // The side's origin is where the simulated board lies, so the positions are over it.
        double ox = 0, oy = 0;
        TheSimWorld().BoardOffset(ox, oy);
        prog->AddSide("A", ox, oy, 100, 100);
        prog->AddMarkRow(0, 0, 0, 100, 100);
        TdsJtData &jt = *prog->doc().MarkJT0;
        for (int i = 1; i <= positions; ++i) {
            jt.Append();
            jt.SetSideName("A");
            jt.SetJt(i);
            jt.SetXmmYmm(10.0 * i, 10);
            ASSERT_TRUE(jt.Post());
        }
        gProgramOpen = true;
    }
    // Serves the user-interface thread until no test is under way (real time, at most 5 s).
    bool WaitTestEnded()
    {
        for (int i = 0; i < 5000 && (engine->IsRunning() || gActivity.load() != kActivityIdle); ++i) {
            UiPump::ProcessPendingMessages();
            SleepMs(1);
        }
        UiPump::ProcessPendingMessages();
        return !engine->IsRunning() && gActivity.load() == kActivityIdle;
    }
    int InspectedTotal()
    {
        std::lock_guard lock(inspectedMutex);
        int total = 0;
        for (const auto &[index, count] : inspected)
            total += count;
        return total;
    }
    // The .NG files written under the NG folder.
    QStringList NgFiles() const
    {
        QStringList found;
        QDirIterator it(files.file("NG"), {"*.NG"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    }
    void ExpectInterfaceBack()
    {
        EXPECT_EQ(gActivity.load(), kActivityIdle);
        EXPECT_FALSE(gTestRunning.load());
        EXPECT_TRUE(windows.main.Action("ActTest")->isEnabled());
        EXPECT_TRUE(windows.main.Action("ActFile")->isEnabled());
        EXPECT_TRUE(windows.main.findChild<QWidget *>("PcMain")->isEnabled());
    }

    std::unique_ptr<TFormPublicFunc> facade;
    std::unique_ptr<sidefixture::SideProgram> prog;
    Windows windows;
    std::map<int, int> inspected;
    std::vector<QString> timeTexts;
    std::vector<uint32_t> elapsed;
    std::vector<double> boardTimes;
    TempFolder files;
    QString savedAppPath;
    QString savedNgRoot;
    std::function<void(int index)> onInspect; // on a vision thread
    std::function<void()> beforeFinish;
    std::atomic<int> ends{0};
};
} // namespace

// A started test inspects every camera position once and ends with the user interface back, the
// test time of the run and its NG counts in the status bar.
TEST_F(FacadeRunTest, RunStartsAndFinishes)
{
    MakeProgram(3);
    onInspect = [this](int) { clock.Advance(410); };
    facade->StartTest();
    EXPECT_EQ(gActivity.load(), kActivityTest);
    EXPECT_FALSE(windows.main.Action("ActTest")->isEnabled());
    EXPECT_FALSE(windows.main.Action("ActFile")->isEnabled());
    EXPECT_EQ(windows.main.Result(), Msg("S1518"));
    EXPECT_EQ(windows.main.ResultColour(), QColor(Qt::red));
    EXPECT_FALSE(facade->TestStartBusy());
    ASSERT_TRUE(WaitTestEnded());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(InspectedTotal(), 3);
    ExpectInterfaceBack();
    EXPECT_EQ(windows.main.Result(), Msg("S1452"));
    EXPECT_EQ(windows.main.ResultColour(), QColor(Qt::black));
    ASSERT_EQ(elapsed.size(), 1u);
    EXPECT_GE(elapsed[0], 1230u);
    EXPECT_EQ(windows.main.Panel(3),
              Msg("S2456").replace("%.2f", QString::number(elapsed[0] * 0.001, 'f', 2)));
    EXPECT_EQ(gTotalTestSeconds, RoundHalfEven(elapsed[0] * 0.001));
    EXPECT_EQ(windows.main.Panel(4), "NG" + Msg("S1947") + ":0/0");
    EXPECT_EQ(windows.main.Panel(1), Msg("S1948") + ":3");
}

// A board that cannot be saved keeps its failure on the result panel, in red: the end of the test
// does not cover it with the finished text.
TEST_F(FacadeRunTest, UnsavedBoardKeepsItsMessage)
{
    MakeProgram(2);
    // A file where the NG folder should be: no folder can be made in it.
    QFile blocker(files.file("NG"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    facade->StartTest();
    ASSERT_TRUE(WaitTestEnded());
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(engine->HasUnsavedBoard());
    EXPECT_NE(windows.main.Result(), Msg("S1452"));
    EXPECT_EQ(windows.main.ResultColour(), QColor(Qt::red));
    ExpectInterfaceBack();
}

// Pressing Test twice quickly starts one run: a second start reached through message processing
// while the first is under way sees the busy flag, one after it sees the disabled ActTest.
TEST_F(FacadeRunTest, TestPressedTwiceStartsOneRun)
{
    MakeProgram(2);
    bool busySeen = false;
    // The result text "Testing" processes pending messages inside the start: the second press.
    UiDispatcher::Post([this, &busySeen] {
        busySeen = facade->TestStartBusy();
        facade->StartTest();
    });
    facade->StartTest();
    facade->StartTest();
    ASSERT_TRUE(WaitTestEnded());
    EXPECT_TRUE(busySeen);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(InspectedTotal(), 2);
}

// The start of a test empties the learn table in study mode 5, and the learn table and the field
// pictures of the learn rows during an offline-debug session, so a board's learn files never carry
// rows of the board before.
TEST_F(FacadeRunTest, StartOfTestEmptiesLearnTables)
{
    const struct
    {
        const char *name;
        int study;
        bool debug;
        bool learnEmptied;
        bool jtEmptied;
    } cases[] = {{"study after the test", 5, false, true, false},
                 {"offline debugging", 1, true, true, true},
                 {"neither", 1, false, false, false}};
    TdsLearn *learnBefore = gdsLearn;
    TdsJt *jtBefore = gdsJt;
    gDebugFolder = files.path();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MakeProgram(1);
        TdsLearn learn;
        TdsJt jt;
        learn.CreateTable();
        jt.CreateTable();
        jt.Append();
        jt.SetJtIdPos(3, 1, 2);
        jt.Post();
        gdsLearn = &learn;
        gdsJt = &jt;
        gStudyMode = c.study;
        gDebugSessionActive = c.debug;
        // The row is added after the window's learn table emptied it, as a stale row would be.
        learn.Append();
        learn.SetJTID(3);
        learn.Post();
        int learnRowsAtStart = -1, jtRowsAtStart = -1;
        onInspect = [&](int) {
            UiDispatcher::Synchronize([&] {
                learnRowsAtStart = learn.RecordCount();
                jtRowsAtStart = jt.RecordCount();
            });
        };
        facade->StartTest();
        ASSERT_TRUE(WaitTestEnded());
        gDebugSessionActive = false;
        gStudyMode = 1;
        gdsLearn = learnBefore;
        gdsJt = jtBefore;
        EXPECT_EQ(learnRowsAtStart, c.learnEmptied ? 0 : 1);
        EXPECT_EQ(jtRowsAtStart, c.jtEmptied ? 0 : 1);
    }
    gDebugFolder.clear();
}

// The two early refusals: with "InputCodeBeforeTest" on and no code typed, S3062 shows briefly and
// nothing starts; without an open program nothing happens at all.
TEST_F(FacadeRunTest, EarlyRefusals)
{
    MakeProgram(2);
    gInputCodeBeforeTest = true;
    facade->StartTest();
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].what, ScriptedDialogs::What::TimedMessage);
    EXPECT_EQ(dialogs.Calls()[0].text, Msg("S3062"));
    EXPECT_EQ(gActivity.load(), kActivityIdle);
    EXPECT_FALSE(engine->IsRunning());

    gBarcodeBeforeTest = "B123";
    gProgramOpen = false;
    facade->StartTest();
    EXPECT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(gActivity.load(), kActivityIdle);
    EXPECT_FALSE(engine->IsRunning());
    EXPECT_EQ(ends, 0);

    gProgramOpen = true;
    facade->StartTest();
    ASSERT_TRUE(WaitTestEnded());
    EXPECT_EQ(ends, 1);
}

// A start refused after the interface switched to testing ends with its reason in red, the loop
// test off, the interface enabled again, a test time of 0.00 s and the total unchanged.
TEST_F(FacadeRunTest, RefusedStartPutsInterfaceBack)
{
    const struct
    {
        const char *name;
        int positions;
        bool checkSideFlag; // the side has no flag picture, so checking it fails
        bool unfindableMark;
        const char *reason;
    } cases[] = {
        {"no camera positions", 0, false, false, "S2519"},
        {"side flag", 2, true, false, "S2504"},
        {"mark not found", 2, false, true, "S2518"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MakeProgram(c.positions);
        if (c.unfindableMark) {
            TMarkData &mark = prog->doc().Marks[0];
            mark.Mark1.Img = Bitmap24(40, 40);
            mark.Mark1.Img.View().setTo(cv::Scalar(255, 255, 255));
            mark.Mark1.mx = 50;
            mark.Mark1.my = 50;
            gBoardMoved = 1;
        }
        windows.OverviewBox("CheckSideFlag")->setChecked(c.checkSideFlag);
        windows.loop->setChecked(true);
        gTotalTestSeconds = 125;
        const int endsBefore = ends;
        facade->StartTest();
        UiPump::ProcessPendingMessages();
        EXPECT_EQ(windows.main.Result(), Msg(c.reason));
        EXPECT_EQ(windows.main.ResultColour(), QColor(Qt::red));
        EXPECT_FALSE(windows.loop->isChecked());
        ExpectInterfaceBack();
        EXPECT_FALSE(engine->IsRunning());
        EXPECT_EQ(ends, endsBefore);
        EXPECT_TRUE(windows.main.Panel(3).startsWith(Msg("S2456").replace("%.2f", "0.00")));
        EXPECT_EQ(gTotalTestSeconds, 125.0);
        EXPECT_EQ(windows.main.startMessages, 0);
        windows.OverviewBox("CheckSideFlag")->setChecked(false);
    }
}

// A press that waits while a refused start puts the interface back (its texts process pending
// messages) is dropped: the start switches to testing once and its reason stays shown.
TEST_F(FacadeRunTest, PressDuringRefusedStartIsDropped)
{
    MakeProgram(0);
    QAction *test = windows.main.Action("ActTest");
    int switchedToTesting = 0;
    bool posted = false;
    QObject::connect(test, &QAction::enabledChanged, [&](bool enabled) {
        if (!enabled) {
            ++switchedToTesting;
        } else if (!posted) {
            posted = true;
            UiDispatcher::Post([this] { facade->StartTest(); });
        }
    });
    facade->StartTest();
    UiPump::ProcessPendingMessages();
    EXPECT_TRUE(posted);
    EXPECT_EQ(switchedToTesting, 1);
    EXPECT_EQ(windows.main.Result(), Msg("S2519"));
    ExpectInterfaceBack();
}

// The mark correction runs before a run when the board moved: the marks are searched again and the
// correction is then no longer due.
TEST_F(FacadeRunTest, MarkCorrectionBeforeRun)
{
    MakeProgram(1);
    prog->doc().Marks[0].Found = false;
    gBoardMoved = 1;
    facade->StartTest();
    EXPECT_TRUE(prog->doc().Marks[0].Found);
    EXPECT_EQ(gBoardMoved.load(), 0);
    ASSERT_TRUE(WaitTestEnded());
    EXPECT_EQ(ends, 1);
}

// Loop test: each end of test posts the next start while the loop box is checked; three boards run
// with three distinct board times, and the total adds up their rounded seconds.
TEST_F(FacadeRunTest, LoopTestRunsThreeBoards)
{
    MakeProgram(2);
    // Each of the two positions of board k adds k * 500 ms to the run's clock; a board takes more
    // than a second of real time, so the boards' times (whole seconds) differ.
    onInspect = [this](int) {
        clock.Advance(500 * (ends.load() + 1));
        SleepMs(1100);
    };
    beforeFinish = [this] {
        if (ends == 3)
            windows.loop->setChecked(false);
    };
    windows.loop->setChecked(true);
    facade->StartTest();
    for (int i = 0; i < 10000 && ends < 3; ++i) {
        UiPump::ProcessPendingMessages();
        SleepMs(1);
    }
    ASSERT_TRUE(WaitTestEnded());
    SleepMs(20);
    UiPump::ProcessPendingMessages();
    EXPECT_EQ(ends, 3);
    EXPECT_EQ(windows.main.startMessages, 2);
    EXPECT_EQ(InspectedTotal(), 6);
    ASSERT_EQ(timeTexts.size(), 3u);
    EXPECT_NE(timeTexts[0], timeTexts[1]);
    EXPECT_NE(timeTexts[1], timeTexts[2]);
    EXPECT_NE(timeTexts[0], timeTexts[2]);
    ASSERT_EQ(boardTimes.size(), 3u);
    EXPECT_LT(boardTimes[0], boardTimes[1]);
    EXPECT_LT(boardTimes[1], boardTimes[2]);
    EXPECT_EQ(NgFiles().size(), 3);
    ASSERT_EQ(elapsed.size(), 3u);
    double total = 0;
    for (uint32_t ms : elapsed)
        total += RoundHalfEven(ms * 0.001);
    EXPECT_EQ(gTotalTestSeconds, total);
    ExpectInterfaceBack();
}

// Power OK dropping during a run stops the machine and shows S1974 once; the run still inspects and
// collects its board and ends; only then the program save is offered (and runs, as no run is
// active any more) and the main window closes, from the message loop. No further board starts.
TEST_F(FacadeRunTest, PowerFailureDuringRunStopsInOrder)
{
    MakeProgram(3);
    windows.loop->setChecked(true);
    dialogs.Answer(true).Answer(true); // OK to S1974, Yes to the save
    int activityAtSave = -1;
    bool runningAtSave = true;
    int endsAtSave = -1;
    windows.main.onSave = [&] {
        activityAtSave = gActivity.load();
        runningAtSave = engine->IsRunning();
        endsAtSave = ends;
    };
    // The machine poll runs on the user-interface thread for the vision thread and comes back
    // at once: nothing there waits for the run.
    std::atomic<bool> pendingAfterPoll{false};
    std::atomic<int> closesAfterPoll{-1};
    onInspect = [&](int index) {
        if (index != 1)
            return;
        SetInput(card->PowerOkInput(), false);
        engine->PollMachineIO();
        pendingAfterPoll = facade->ExitPending();
        closesAfterPoll = windows.main.closes;
    };
    facade->StartTest();
    ASSERT_TRUE(WaitTestEnded());
    for (int i = 0; i < 1000 && windows.main.closes == 0; ++i) {
        UiPump::ProcessPendingMessages();
        SleepMs(1);
    }
    EXPECT_TRUE(pendingAfterPoll.load());
    EXPECT_EQ(closesAfterPoll.load(), 0);
    EXPECT_EQ(ends, 1);
    // Every picture taken before the stop was inspected and collected.
    EXPECT_GE(InspectedTotal(), 2);
    EXPECT_TRUE(engine->EmergencyReported());
    EXPECT_EQ(NgFiles().size(), 1);
    ASSERT_GE(dialogs.Calls().size(), 2u);
    EXPECT_EQ(dialogs.Calls()[0].text, Msg("S1974"));
    EXPECT_EQ(dialogs.Calls()[1].text, Msg("S2261"));
    EXPECT_EQ(dialogs.Calls()[1].kind, kDialogYesNo);
    EXPECT_EQ(windows.main.saves, 1);
    EXPECT_EQ(activityAtSave, kActivityIdle);
    EXPECT_FALSE(runningAtSave);
    EXPECT_EQ(endsAtSave, 1);
    EXPECT_EQ(windows.main.closes, 1);
    EXPECT_EQ(windows.main.startMessages, 0);
}

// Power OK dropping early in a run stops the run at its next camera position without asking the
// operator: the pictures taken so far are inspected and the board is saved; then the save offer
// and the close follow.
TEST_F(FacadeRunTest, PowerFailureStopsRunAtNextPosition)
{
    constexpr int kPositions = 12;
    MakeProgram(kPositions);
    dialogs.Answer(true).Answer(false); // OK to S1974, No to the save
    pause->answer = true;               // would go on, were it asked
    std::atomic<bool> faulted{false};
    onInspect = [&](int) {
        if (faulted.exchange(true))
            return;
        SetInput(card->PowerOkInput(), false);
        engine->PollMachineIO();
    };
    TheSimWorld().Io().ClearLog();
    facade->StartTest();
    ASSERT_TRUE(WaitTestEnded());
    for (int i = 0; i < 1000 && windows.main.closes == 0; ++i) {
        UiPump::ProcessPendingMessages();
        SleepMs(1);
    }
    // Nobody is asked whether to go on: the visit ends at the next camera position.
    EXPECT_TRUE(pause->shown.empty());
    EXPECT_EQ(ends, 1);
    // The visit ended early, and every picture taken was inspected.
    EXPECT_LT(InspectedTotal(), kPositions);
    EXPECT_GE(InspectedTotal(), 1);
    EXPECT_EQ(InspectedTotal(), Triggers());
    EXPECT_EQ(NgFiles().size(), 1);
    EXPECT_FALSE(engine->StopWanted());
    ASSERT_EQ(dialogs.Calls().size(), 2u);
    EXPECT_EQ(dialogs.Calls()[0].text, Msg("S1974"));
    EXPECT_EQ(dialogs.Calls()[1].text, Msg("S2261"));
    EXPECT_EQ(windows.main.saves, 0);
    EXPECT_EQ(windows.main.closes, 1);
}

// While the machine-fault exit waits for the run to end, no further test starts; a main window
// that refuses to close leaves the program usable afterwards.
TEST_F(FacadeRunTest, NoStartWhileExitPending)
{
    MakeProgram(2);
    dialogs.Answer(true).Answer(false);
    gActivity = kActivitySideSettings; // an editor keeps the machine busy
    TheRunHooks().ExitOnMachineFault();
    EXPECT_TRUE(facade->ExitPending());
    for (int i = 0; i < 50; ++i) {
        UiPump::ProcessPendingMessages();
        SleepMs(1);
    }
    EXPECT_EQ(windows.main.closes, 0);
    EXPECT_EQ(dialogs.Calls().size(), 1u);
    gActivity = kActivityIdle;
    facade->StartTest();
    EXPECT_FALSE(engine->IsRunning());
    EXPECT_EQ(gActivity.load(), kActivityIdle);
    for (int i = 0; i < 1000 && windows.main.closes == 0; ++i) {
        UiPump::ProcessPendingMessages();
        SleepMs(1);
    }
    EXPECT_EQ(windows.main.closes, 1);
    UiPump::ProcessPendingMessages();
    EXPECT_FALSE(facade->ExitPending());
    facade->StartTest();
    ASSERT_TRUE(WaitTestEnded());
    EXPECT_EQ(ends, 1);
}

// Power OK dropping while idle: the facade only stops the machine and tells the operator; the save
// offer (No keeps the program as it is) and the close follow once, from the message loop, however
// often the fault was reported meanwhile.
TEST_F(FacadeRunTest, PowerFailureWhileIdleClosesFromMessageLoop)
{
    MakeProgram(1);
    dialogs.Answer(true).Answer(true).Answer(false);
    SetInput(card->PowerOkInput(), false);
    TheRunHooks().ExitOnMachineFault();
    EXPECT_EQ(windows.main.closes, 0);
    EXPECT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(windows.main.Result(), Msg("S1974"));
    TheRunHooks().ExitOnMachineFault();
    for (int i = 0; i < 1000 && windows.main.closes == 0; ++i) {
        UiPump::ProcessPendingMessages();
        SleepMs(1);
    }
    for (int i = 0; i < 20; ++i) {
        UiPump::ProcessPendingMessages();
        SleepMs(1);
    }
    EXPECT_EQ(windows.main.closes, 1);
    EXPECT_EQ(windows.main.saves, 0);
    ASSERT_EQ(dialogs.Calls().size(), 3u);
    EXPECT_EQ(std::count_if(dialogs.Calls().begin(), dialogs.Calls().end(),
                            [](const ScriptedDialogs::Call &call) { return call.text == Msg("S1974"); }),
              2);
    EXPECT_EQ(dialogs.Calls().back().text, Msg("S2261"));
}
