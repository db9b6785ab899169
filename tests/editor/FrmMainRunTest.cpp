// The main window of the machine program started on the simulated machine: the Test action runs a
// board to its end with the result texts on the panel, and the quick-load keys open the program
// their row names (F4 has none).
#include "editor/FrmMain.h"
#include "foundation/ProgramOpen.h"
#include "foundation/StartupData.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/DSFileLoad.h"
#include "foundation/store/StoreState.h"
#include "tests/e2e/MachineSession.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

using e2e::MachineSession;

QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

class MainWindowRun : public ::testing::Test
{
protected:
    // The program the scenario opened stays open after the main block; the next start needs none.
    void TearDown() override { ProgramOpen::CloseProgram(); }
    void RunOn(const std::function<void()> &scenario)
    {
        const DemoSetup setup = DefaultDemoSetup();
        ASSERT_TRUE(session.Prepare(setup, setup.board)) << session.Error().toStdString();
        end = session.Run(scenario);
        ASSERT_TRUE(session.Started()) << "the main block ended at " << static_cast<int>(end);
    }

    MachineSession session{1};
    StartupEnd end = StartupEnd::NoStartupData;
};

} // namespace

// Test pressed on the main window inspects the open program's board; the panel then shows the
// finish text and the status bar the board's time and NG counts.
TEST_F(MainWindowRun, TestActionRunsABoardToItsResultTexts)
{
    RunOn([&] {
        ASSERT_TRUE(FrmMain && FrmMain->Started());
        ASSERT_TRUE(session.OpenProgram());
        ASSERT_TRUE(FrmMain->ActTest->isEnabled());
        FrmMain->ActTest->trigger();
        EXPECT_TRUE(gThreadManage->IsRunning() || gActivity != 0) << MachineSession::ResultText();
        ASSERT_TRUE(MachineSession::WaitRunEnd(30000)) << MachineSession::ResultText();
        EXPECT_EQ(FrmMain->ResultPanel->text(), Msg("S1452"));
        EXPECT_FALSE(FrmMain->StatusPanelText(3).isEmpty());
        EXPECT_TRUE(FrmMain->StatusPanelText(4).startsWith(QStringLiteral("NG")))
            << FrmMain->StatusPanelText(4).toStdString();
    });
}

// A start posted as WM_START_TEST runs once the caller has returned to the message loop.
TEST_F(MainWindowRun, PostedStartRunsFromTheLoop)
{
    RunOn([&] {
        ASSERT_TRUE(session.OpenProgram());
        FrmMain->PostStartTest();
        EXPECT_FALSE(gThreadManage->IsRunning());
        ASSERT_TRUE(
            MachineSession::WaitFor([] { return gThreadManage->IsRunning() || gActivity != 0; }, 5000));
        ASSERT_TRUE(MachineSession::WaitRunEnd(30000)) << MachineSession::ResultText();
        EXPECT_EQ(FrmMain->ResultPanel->text(), Msg("S1452"));
    });
}

// F2, F3 and F5 to F9 open the program of their row; F4 has no key action and opens nothing, nor
// does a key whose row names a missing program.
TEST_F(MainWindowRun, QuickLoadKeys)
{
    RunOn([&] {
        ASSERT_TRUE(gdsFileLoad);
        const struct
        {
            const char *program, *key;
        } rows[] = {{"Demo", "F4"}, {"Missing", "F6"}, {"Demo", "F5"}};
        for (const auto &row : rows) {
            gdsFileLoad->Append();
            ASSERT_TRUE(gdsFileLoad->SetRow(QString::fromLatin1(row.program), QString::fromLatin1(row.key)));
            gdsFileLoad->Post();
        }
        for (QAction *action : FrmMain->findChildren<QAction *>())
            EXPECT_NE(action->shortcut(), QKeySequence(Qt::Key_F4)) << action->objectName().toStdString();

        EXPECT_FALSE(FrmMain->QuickLoadProgram(QStringLiteral("F4")));
        EXPECT_FALSE(gProgramOpen.load());
        EXPECT_FALSE(FrmMain->QuickLoadProgram(QStringLiteral("F6")));
        EXPECT_FALSE(gProgramOpen.load());

        FrmMain->Act_F5->trigger();
        EXPECT_TRUE(gProgramOpen.load());
        EXPECT_EQ(gProgName, QString::fromLatin1(kDemoProgramName));
    });
}
