// The run-mode dialog: the radio priorities, the consistency rules while editing, what a
// confirmation stores in the globals and in SPCIni.Ini, the line-signal output on the simulated
// card, and the dialog itself offscreen.
#include "foundation/RunMode.h"
#include "editor/FormPublicFunc.h"
#include "foundation/StartupData.h"
#include "machine/RunState.h"
#include "machine/ThreadManage.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/SimMotion.h"
#include "platform/devices/SimWorld.h"
#include "standards/FrmModeFm.h"
#include "standards/RunModeRules.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace RunModeRules;

namespace {

// Each listed number becomes the index of a set flag, so {0, 5} sets the first and the last of the
// six and {} leaves the group empty. The numbers are not range-checked here and must lie in 0..5.
std::array<bool, 6> Checked(std::initializer_list<int> modes)
{
    // The empty braces matter: without them the flags not listed would hold indeterminate values.
    std::array<bool, 6> group{};
    for (int m : modes)
        group[static_cast<size_t>(m)] = true;
    return group;
}

// The run-mode switches are globals that outlive a test, so SetUp puts them back before each one;
// otherwise a confirmation applied in one test would show up in the next.
class RunModeDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::RunMode::ResetRunMode();
        gBatchStudy = false;
        gOfflineDebug = false;
        gAutoOutputSignals = false;
        gDebugNotSaveToDB = false;
        // The file starts without a DebugNotSaveToDB key, so its later presence proves a write.
        // Name=x stands for an unrelated entry that a write has to keep.
        settings =
            folder.write(QStringLiteral("SPCIni.Ini"), QByteArray("[Set]\r\nAutoOutputInfo=0\r\nName=x\r\n"));
    }
    TempFolder folder;
    QString settings;
};

} // namespace

// The checked radio button that wins when several look checked, as the dialog reads them.
TEST_F(RunModeDialog, RadioPriorities)
{
    // The two groups rank differently. With 0 and 3 checked, study gives 3 but pause gives 0; with
    // 0 and 5 checked, both give 5. An empty group falls back to 1.
    const struct
    {
        std::initializer_list<int> checked;
        int study, pause;
    } cases[] = {{{}, 1, 1},  {{0, 5}, 5, 5}, {{2, 3}, 3, 3}, {{0, 3}, 3, 0},
                 {{2}, 2, 2}, {{4, 5}, 5, 5}, {{1}, 1, 1},    {{0, 2}, 2, 0}};
    for (const auto &c : cases) {
        EXPECT_EQ(StudyModeOf(Checked(c.checked)), c.study);
        EXPECT_EQ(PauseModeOf(Checked(c.checked)), c.pause);
    }
    // Only 1 and 2 have a mode of their own; the values below, between and above them that are
    // tried here give 0, including -1.
    for (int index : {-1, 0, 3, 7})
        EXPECT_EQ(PositionModeOf(index), 0);
    EXPECT_EQ(PositionModeOf(1), 1);
    EXPECT_EQ(PositionModeOf(2), 2);
    RunModeControls c;
    // 9 lies outside the six buttons, so the call must leave the group unchecked and not write
    // past the array.
    SetStudyMode(c, 9);
    EXPECT_EQ(c.study, Checked({}));
}

// What a confirmation stores, by the dialog's forcing rules.
TEST_F(RunModeDialog, ConfirmForcesStudyAndPause)
{
    // Two rules are crossed here. Study after test (5) turns pause 2 into 1. Offline debugging
    // also forces pause to 1 and resets study to 1, except that study 5 survives in the station:
    // there 5 with pause 3 stores 5 and 1, while 2 with pause 2 stores 1 and 1.
    const struct
    {
        const char *name;
        int study, pause;
        bool offlineDebug, offlineStation;
        int storedStudy, storedPause;
    } cases[] = {
        {"after test with pause on error", kStudyAfterTest, 2, false, false, 5, 1},
        {"offline debug on the machine with study all", kStudyAll, kPauseAll, true, false, 1, 1},
        {"offline debug in the station keeps study after test", kStudyAfterTest, 3, true, true, 5, 1},
        {"offline debug in the station with limited study", 2, 2, true, true, 1, 1},
        {"plain choices", 3, 4, false, false, 3, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RunModeControls controls;
        SetStudyMode(controls, c.study);
        SetPauseMode(controls, c.pause);
        controls.offlineDebug = c.offlineDebug;
        // The last argument is the automatic-output state already in force. The output box was not
        // touched, so nothing differs from it and no write is requested.
        const RunModeValues v = Confirm(controls, c.offlineStation, false);
        EXPECT_EQ(v.studyMode, c.storedStudy);
        EXPECT_EQ(v.pauseMode, c.storedPause);
        EXPECT_FALSE(v.writeSettings);
    }
}

// Only the debug switch changed: the program takes it, the settings file stays byte for byte; a
// changed output box writes both keys.
TEST_F(RunModeDialog, SettingsWrittenOnlyWhenTheOutputBoxChanged)
{
    // The raw bytes are kept, so even a rewrite with equal values but another layout would fail
    // the comparison below.
    const QByteArray before = ReadAll(settings);
    RunModeControls controls = FromGlobals(false, false);
    controls.notSaveToDB = true;
    RunModeValues v = Confirm(controls, false, gAutoOutputSignals.load());
    EXPECT_FALSE(v.writeSettings);
    // Apply also reports success when there is nothing to write; the global is set either way.
    EXPECT_TRUE(Apply(v, settings));
    EXPECT_TRUE(gDebugNotSaveToDB.load());
    EXPECT_EQ(ReadAll(settings), before);

    controls.outputInfo = true;
    // The same controls are confirmed again. gAutoOutputSignals is still off after the first
    // Apply, so the ticked box now differs from it and asks for the write.
    v = Confirm(controls, false, gAutoOutputSignals.load());
    EXPECT_TRUE(v.writeSettings);
    EXPECT_TRUE(Apply(v, settings));
    const QByteArray after = ReadAll(settings);
    EXPECT_TRUE(after.contains("AutoOutputInfo=1"));
    // The debug switch was already in force but had not reached the file; it is stored now,
    // together with the output key.
    EXPECT_TRUE(after.contains("DebugNotSaveToDB=1"));
    EXPECT_TRUE(after.contains("Name=x"));
    EXPECT_TRUE(gAutoOutputSignals.load());
}

// The handlers expect the clicked box to hold its new state already and then repair the other
// controls, which is why each flag is set before its handler is called.
TEST_F(RunModeDialog, ChoicesKeptConsistentWhileEditing)
{
    RunModeControls c;
    SetPauseMode(c, kPauseAll);
    c.batchStudy = true;
    BatchStudyClicked(c);
    EXPECT_FALSE(c.pausePanelEnabled);
    EXPECT_EQ(PauseModeOf(c.pause), kPauseNone);
    c.batchStudy = false;
    BatchStudyClicked(c);
    EXPECT_TRUE(c.pausePanelEnabled);

    // This puts the controls by hand into the state that batch study leaves, so that choosing no
    // study has both the box and the locked panel to undo.
    c.batchStudy = true;
    c.pausePanelEnabled = false;
    StudyNoneClicked(c);
    EXPECT_FALSE(c.batchStudy);
    EXPECT_TRUE(c.pausePanelEnabled);

    RunModeControls debug;
    SetStudyMode(debug, kStudyAfterTest);
    SetPauseMode(debug, kPauseAll);
    debug.offlineDebug = true;
    // The copy is taken before the handler runs, so the machine and the station start from the
    // same choices and differ only in the flag passed.
    RunModeControls station = debug;
    OfflineDebugClicked(debug, false);
    EXPECT_EQ(StudyModeOf(debug.study), kStudyNone);
    EXPECT_EQ(PauseModeOf(debug.pause), kPauseNone);
    OfflineDebugClicked(station, true);
    EXPECT_EQ(StudyModeOf(station.study), kStudyAfterTest);
    EXPECT_EQ(PauseModeOf(station.pause), kPauseNone);

    RunModeControls after;
    // Pause 2 drops to none as soon as the button is clicked, the same result that Confirm forces
    // for this study mode.
    SetPauseMode(after, 2);
    StudyAfterTestClicked(after);
    EXPECT_EQ(PauseModeOf(after.pause), kPauseNone);
    EXPECT_FALSE(after.pausePanelEnabled);
}

// In the offline station offline debugging is switched off and its box disabled; without a
// conveyor the output box stays disabled and keeps its stored value.
TEST_F(RunModeDialog, ShownControlsFollowTheMachine)
{
    gOfflineDebug = true;
    gAutoOutputSignals = true;
    RunModeControls c = FromGlobals(false, false);
    EXPECT_TRUE(c.offlineDebug);
    EXPECT_TRUE(c.offlineDebugEnabled);
    EXPECT_FALSE(c.outputInfoEnabled);
    EXPECT_TRUE(c.outputInfo);
    // Reading the controls has a side effect in the station: it clears gOfflineDebug itself. The
    // global is still on from the top of the test, so the clearing can be seen.
    c = FromGlobals(true, true);
    EXPECT_FALSE(gOfflineDebug.load());
    EXPECT_FALSE(c.offlineDebugEnabled);
    EXPECT_TRUE(c.outputInfoEnabled);
}

// The line-signal output 8 on the simulated card: conveyor machines only; cleared with SendSignal
// on and automatic output off, else set.
TEST_F(RunModeDialog, SendSignalOutputOnTheSimulatedCard)
{
    // The temporary folder acts as the program folder, so the SPCIni.Ini rewritten for each case
    // is the one consulted.
    ProgramFolderScope program(folder.path());
    tSimMotion card;
    // gMotion will point at a local object, so the old pointer has to be put back before the card
    // goes out of scope.
    tMotion *savedMotion = gMotion;
    const int savedModel = gMachineModel.load();
    gMotion = &card;
    TFormPublicFunc facade;
    // If changed is false the output must keep its preset; otherwise it must equal level. Among
    // the conveyor rows only SendSignal on with automatic output off gives a low level.
    const struct
    {
        int model;
        bool sendSignal, autoOutput;
        bool changed, level;
    } cases[] = {{kZep970MachineModel, true, false, false, false},
                 {kFirstConveyorModel, true, false, true, false},
                 {kFirstConveyorModel, true, true, true, true},
                 {kFirstConveyorModel, false, false, true, true},
                 {kFirstConveyorModel + 5, false, true, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << c.sendSignal << c.autoOutput);
        folder.write(QStringLiteral("SPCIni.Ini"),
                     QByteArray("[Set]\r\nSendSignal=") + (c.sendSignal ? "1" : "0") + "\r\n");
        gMachineModel = c.model;
        gAutoOutputSignals = c.autoOutput;
        // The output is preset to the opposite of the expected level. A correct write therefore
        // flips it, and on the machine without a conveyor it must still be at the preset value.
        TheSimWorld().Io().WriteOutput(8, !c.level, 0);
        facade.ApplySendSignalOutput();
        EXPECT_EQ(TheSimWorld().Io().Output(8), c.changed ? c.level : !c.level);
    }
    gMotion = savedMotion;
    gMachineModel = savedModel;
}

// The dialog: Cancel changes no global; Confirm stores the clicked choices.
TEST_F(RunModeDialog, DialogCancelAndConfirm)
{
    ProgramFolderScope program(folder.path());
    // Start values 0 and 2 differ from the 5 and 1 that the clicks lead to, so cancelling and
    // confirming cannot look alike.
    gStudyMode = 0;
    gPauseMode = 2;
    // Cancel has to come first: the confirming pass changes the globals, and both passes expect
    // buttons 0 and 2 to be checked on opening.
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        // ShowRunModeDialog blocks until the dialog closes, so the clicks are queued beforehand
        // and run from the dialog's own event loop.
        QTimer::singleShot(0, [confirm] {
            auto *form = qobject_cast<TModeFm *>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            EXPECT_TRUE(form->StudyButtons[0]->isChecked());
            EXPECT_TRUE(form->PauseButtons[2]->isChecked());
            EXPECT_FALSE(form->OutputInfoCheck->isEnabled());
            // A real mouse click, unlike setChecked, goes through the button's click handling,
            // which is what moves the pause choice and locks its panel.
            QTest::mouseClick(form->StudyButtons[kStudyAfterTest], Qt::LeftButton);
            EXPECT_TRUE(form->PauseButtons[kPauseNone]->isChecked());
            EXPECT_FALSE(form->PausePanel->isEnabled());
            form->CkbInspectAgain->setChecked(true);
            QTest::mouseClick(confirm ? form->BtnConfirm : form->BtnCancel, Qt::LeftButton);
        });
        ShowRunModeDialog(nullptr);
        EXPECT_EQ(gStudyMode.load(), confirm ? kStudyAfterTest : 0);
        EXPECT_EQ(gPauseMode.load(), confirm ? kPauseNone : 2);
        EXPECT_EQ(gInspectAgain.load(), confirm);
    }
}
