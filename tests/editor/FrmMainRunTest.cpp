// The main window of the machine program started on the simulated machine: the Test action runs a
// board to its end with the result texts on the panel, the quick-load keys open the program
// their row names (F4 has none), the saves, Open asking the work order and upgrading an old
// program.
#include "editor/FormPublicFunc.h"
#include "editor/FrmMain.h"
#include "editor/ProgramFileActions.h"
#include "foundation/ProgramOpen.h"
#include "foundation/StartupData.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/DM.h"
#include "foundation/store/DSFileLoad.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/StoreState.h"
#include "foundation/store/dsActionInfo.h"
#include "foundation/store/dsProgList.h"
#include "foundation/store/dsProgMain.h"
#include "machine/FrmResolvingPower.h"
#include "machine/ThreadManage.h"
#include "results/FrmInputInfo.h"
#include "results/FrmNgCheck.h"
#include "results/ReviewWindow.h"
#include "tests/e2e/MachineSession.h"
#include "tests/editor/OldProgramFixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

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

namespace {

bool Said(const ScriptedDialogs &dialogs, const QString &text, size_t from = 0)
{
    for (size_t i = from; i < dialogs.Calls().size(); ++i)
        if (dialogs.Calls()[i].text == text)
            return true;
    return false;
}

QString Memo()
{
    QString memo;
    if (gdsProgMain)
        gdsProgMain->GetMemo(memo);
    return memo;
}

} // namespace

// A change saved with File > Save is there after the next start: the program file and the local
// copy that the start reopens both hold it.
TEST_F(MainWindowRun, SavedChangeSurvivesARestart)
{
    const DemoSetup setup = DefaultDemoSetup();
    ASSERT_TRUE(session.Prepare(setup, setup.board)) << session.Error().toStdString();
    // The local copy a session before this one left behind.
    const QString localCopy = session.Folder().file(QStringLiteral("LocalDB.Dat"));
    ASSERT_TRUE(QFile::copy(session.ProgramFile(), localCopy));
    const QString changed = QStringLiteral("changed before the restart");

    session.Run([&] {
        ASSERT_TRUE(gProgramOpen.load());
        ASSERT_NE(Memo(), changed);
        gdsProgMain->Edit();
        gdsProgMain->SetMemo(changed);
        gdsProgMain->Post();
        ASSERT_TRUE(FrmMain->ActFileSave->isEnabled());
        FrmMain->ActFileSave->trigger();
        EXPECT_TRUE(Said(session.Dialogs(), Msg("S1438")));
        EXPECT_FALSE(session.Dialogs().WaitWindowShown());
        EXPECT_TRUE(FrmMain->isEnabled());
    });
    EXPECT_EQ(ReadAll(localCopy), ReadAll(session.ProgramFile()));

    QString memoAfterRestart, nameAfterRestart;
    end = session.Run([&] {
        ASSERT_TRUE(gProgramOpen.load());
        memoAfterRestart = Memo();
        nameAfterRestart = gProgName;
    });
    EXPECT_EQ(memoAfterRestart, changed);
    EXPECT_EQ(nameAfterRestart, QString::fromLatin1(kDemoProgramName));
}

// A local copy that cannot be written gives S2476 with the save itself done; a program the list
// lacks is listed by the save with its identification code.
TEST_F(MainWindowRun, SaveWithAnUnwritableLocalCopy)
{
    RunOn([&] {
        ASSERT_TRUE(session.OpenProgram());
        const QString name = gProgName;
        {
            AllRows all(*gdsProgList);
            while (gdsProgList->Locate(QStringLiteral("ProgName"), name, loCaseInsensitive))
                gdsProgList->Delete();
        }
        gdsProgMain->First();
        gdsProgMain->Edit();
        gdsProgMain->SetMemo(QStringLiteral("saved without a local copy"));
        gdsProgMain->SetCodeRule(QStringLiteral("XX4711"), 3, 4);
        gdsProgMain->Post();
        const QString localCopy = session.Folder().file(QStringLiteral("LocalDB.Dat"));
        QFile::remove(localCopy);
        ASSERT_TRUE(QDir().mkpath(localCopy + QStringLiteral("/blocked")));
        const size_t before = session.Dialogs().Calls().size();
        FrmMain->ActFileSave->trigger();
        EXPECT_TRUE(Said(session.Dialogs(), Msg("S2476"), before));
        EXPECT_TRUE(Said(session.Dialogs(), Msg("S1438"), before));
        EXPECT_TRUE(FrmMain->isEnabled());
        EXPECT_FALSE(gProgramModified.load());
        ProgramFileActions::ProgramHeader header;
        ASSERT_TRUE(ProgramFileActions::ReadProgramHeader(session.ProgramFile(), header));
        EXPECT_EQ(header.memo, QStringLiteral("saved without a local copy"));
        TdsProgList stored;
        ASSERT_TRUE(stored.LoadFromFile(session.Folder().file(QStringLiteral("MyProgList.cds"))));
        ASSERT_TRUE(stored.Locate(QStringLiteral("ProgName"), name, loCaseInsensitive));
        EXPECT_EQ(stored.GetFieldValue(QStringLiteral("AppFilePath")).toString(), QStringLiteral("4711"));
        QDir(localCopy).removeRecursively();
    });
}

// Save follows the rights of the user: an Operator, and a Programmer whose row says "N", get a
// message and neither file is written.
TEST_F(MainWindowRun, SaveFollowsTheRights)
{
    RunOn([&] {
        ASSERT_TRUE(session.OpenProgram());
        const QString localCopy = session.Folder().file(QStringLiteral("LocalDB.Dat"));
        const QByteArray program = ReadAll(session.ProgramFile());
        ASSERT_TRUE(gdsActionInfo->Locate(QStringLiteral("ActionName"), QStringLiteral("ActFileSave")));
        gdsActionInfo->Edit();
        gdsActionInfo->SetRights(QStringLiteral("N"), QStringLiteral("N"));
        gdsActionInfo->Post();
        for (const QString &type : {LoginRules::kProgrammer, LoginRules::kOperator}) {
            SCOPED_TRACE(type.toStdString());
            gUserType = type;
            gEditMode = type != LoginRules::kOperator;
            FrmMain->ApplyUserRights();
            EXPECT_FALSE(FrmMain->ActFileSave->isEnabled());
            const size_t before = session.Dialogs().Calls().size();
            // As closing the window or a quick load would save.
            FrmMain->ActFileSaveExecute();
            EXPECT_TRUE(Said(session.Dialogs(), Msg("S4008"), before));
            EXPECT_EQ(ReadAll(session.ProgramFile()), program);
            EXPECT_FALSE(QFile::exists(localCopy));
        }
        gUserType = LoginRules::kAdministrator;
        gEditMode = true;
        FrmMain->ApplyUserRights();
    });
}

// A damaged program, reopened at start-up as the local copy and opened from the quick-load list,
// names the file and leaves the main window usable with no program open: Test and Save say so,
// and a sound program then opens and tests a board.
TEST_F(MainWindowRun, DamagedProgramLeavesAUsableWindow)
{
    const DemoSetup setup = DefaultDemoSetup();
    ASSERT_TRUE(session.Prepare(setup, setup.board)) << session.Error().toStdString();
    const QString localCopy = session.Folder().write(QStringLiteral("LocalDB.Dat"), QByteArray(3000, 'x'));
    QByteArray cut = ReadAll(session.ProgramFile());
    cut.truncate(cut.size() / 3);
    const QString broken = session.Folder().write(QStringLiteral("Data/Broken.Dat"), cut);

    end = session.Run([&] {
        ASSERT_TRUE(FrmMain && FrmMain->Started());
        ScriptedDialogs &dialogs = session.Dialogs();
        auto namesFile = [&](const QString &file, size_t from) {
            for (size_t i = from; i < dialogs.Calls().size(); ++i) {
                const QString &text = dialogs.Calls()[i].text;
                if (text.startsWith(Msg("S2463")) && text.contains(QDir::toNativeSeparators(file)))
                    return true;
            }
            return false;
        };
        EXPECT_TRUE(namesFile(localCopy, 0));
        EXPECT_FALSE(gProgramOpen.load());
        EXPECT_FALSE(dialogs.WaitWindowShown());

        gdsFileLoad->Append();
        ASSERT_TRUE(gdsFileLoad->SetRow(QStringLiteral("Broken"), QStringLiteral("F5")));
        gdsFileLoad->Post();
        gdsFileLoad->Append();
        ASSERT_TRUE(gdsFileLoad->SetRow(QString::fromLatin1(kDemoProgramName), QStringLiteral("F6")));
        gdsFileLoad->Post();
        size_t before = dialogs.Calls().size();
        FrmMain->Act_F5->trigger();
        EXPECT_TRUE(namesFile(broken, before));
        EXPECT_FALSE(gProgramOpen.load());
        EXPECT_FALSE(dialogs.WaitWindowShown());
        EXPECT_TRUE(FrmMain->isEnabled());

        for (QAction *action : {FrmMain->ActTest, FrmMain->ActFileSave}) {
            SCOPED_TRACE(action->objectName().toStdString());
            before = dialogs.Calls().size();
            ASSERT_TRUE(action->isEnabled());
            action->trigger();
            ASSERT_GT(dialogs.Calls().size(), before);
            EXPECT_EQ(dialogs.Calls().back().what, ScriptedDialogs::What::TimedMessage);
            EXPECT_EQ(dialogs.Calls().back().text, Msg("S1488"));
        }

        FrmMain->Act_F6->trigger();
        ASSERT_TRUE(gProgramOpen.load());
        FrmMain->ActTest->trigger();
        ASSERT_TRUE(MachineSession::WaitRunEnd(30000)) << MachineSession::ResultText();
        EXPECT_EQ(FrmMain->ResultPanel->text(), Msg("S1452"));
    });
    ASSERT_TRUE(session.Started());
}

// Open ends with the NG review window's work-order dialog once the chosen program is open; an open
// that failed asks nothing.
TEST_F(MainWindowRun, OpenAsksTheWorkOrderOfTheLoadedProgram)
{
    RunOn([&] {
        ASSERT_TRUE(gFrmNgCheck && gFormPublicFunc && gFormPublicFunc->Links().OpenWorkOrderDialog);
        // Answers the work-order dialog whenever it shows.
        int asked = 0;
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&asked] {
            if (auto *input = qobject_cast<TFrmInputInfo *>(QApplication::activeModalWidget())) {
                ++asked;
                input->Edt_Workingpaper->setText(QStringLiteral("WO-77"));
                input->BitBtn1->click();
            }
        });
        answer.start();
        FrmMain->OpenChosenProgram(session.ProgramFile());
        EXPECT_TRUE(gProgramOpen.load());
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(gFrmNgCheck->WorkOrder, QStringLiteral("WO-77"));

        FrmMain->OpenChosenProgram(session.Folder().file(QStringLiteral("data/Missing.dat")));
        MachineSession::WaitFor([] { return false; }, 100);
        EXPECT_FALSE(gProgramOpen.load());
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(Said(session.Dialogs(), Msg("S2367")));
    });
}

// Test pressed while a program is still opening (here from the upgrade notice, which the open
// shows before it has rescaled the standards and reset the run engine), by the Test action or by
// the machine's start input, starts no run: the action says "No Program"; once the open has ended,
// Test runs a board.
TEST_F(MainWindowRun, TestDuringTheOpenStartsNoRun)
{
    RunOn([&] {
        const QString path = QFileInfo(session.ProgramFile()).absolutePath() + QStringLiteral("/Old12.Dat");
        oldprogram::WriteOldProgram(path, 12);
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *resolution = qobject_cast<TFrmResolvingPower *>(modal))
                resolution->BitBtn1->click();
            else if (auto *input = qobject_cast<TFrmInputInfo *>(modal))
                input->BitBtn2->click();
        });
        answer.start();
        ScriptedDialogs &dialogs = session.Dialogs();
        bool pressed = false, started = false, refused = false;
        dialogs.OnCall([&](const ScriptedDialogs::Call &call) {
            if (pressed || call.text != Msg("S2460"))
                return;
            pressed = true;
            EXPECT_TRUE(ProgramOpen::Opening());
            const size_t before = dialogs.Calls().size();
            FrmMain->ActTest->trigger();
            refused = dialogs.Calls().size() > before && dialogs.Calls().back().text == Msg("S1488");
            started = gTestRunning.load() || gThreadManage->IsRunning();
            TheRunHooks().StartTest(); // the machine's start input
            started = started || gTestRunning.load() || gThreadManage->IsRunning();
        });
        FrmMain->OpenChosenProgram(path);
        dialogs.OnCall({});
        ASSERT_TRUE(pressed);
        EXPECT_FALSE(started);
        EXPECT_TRUE(refused);
        ASSERT_TRUE(MachineSession::WaitRunEnd(30000));
        ASSERT_TRUE(gProgramOpen.load());
        EXPECT_EQ(gProgName, QStringLiteral("Old12"));
        EXPECT_FALSE(ProgramOpen::Opening());
        EXPECT_TRUE(session.PressTest()) << MachineSession::ResultText();
        ASSERT_TRUE(MachineSession::WaitRunEnd(30000)) << MachineSession::ResultText();
    });
}

// Opening a program of an older data version upgrades it under S2459: the resolution dialog
// answered, the main window's save writes it at the current version, S2460 follows.
TEST_F(MainWindowRun, OpeningAnOldProgramUpgradesAndSavesIt)
{
    RunOn([&] {
        const QString path = QFileInfo(session.ProgramFile()).absolutePath() + QStringLiteral("/Old12.Dat");
        oldprogram::WriteOldProgram(path, 12);
        int resolutionAsked = 0;
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&resolutionAsked] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *resolution = qobject_cast<TFrmResolvingPower *>(modal)) {
                ++resolutionAsked;
                resolution->BitBtn1->click();
            } else if (auto *input = qobject_cast<TFrmInputInfo *>(modal)) {
                input->BitBtn2->click();
            }
        });
        answer.start();
        const size_t before = session.Dialogs().Calls().size();
        FrmMain->OpenChosenProgram(path);
        ASSERT_TRUE(gProgramOpen.load());
        EXPECT_EQ(gProgName, QStringLiteral("Old12"));
        EXPECT_EQ(resolutionAsked, 1);
        EXPECT_TRUE(Said(session.Dialogs(), Msg("S2459"), before));
        EXPECT_TRUE(Said(session.Dialogs(), Msg("S2460"), before));
        EXPECT_FALSE(gProgramModified.load());
        TMulFile file(path, false);
        TdsProgMain stored;
        ASSERT_TRUE(file.LoadDataSet(QStringLiteral("ProgM"), stored.DataSet()));
        int version = 0;
        stored.First();
        stored.GetDBver(version);
        EXPECT_EQ(version, kCurrentProgDBver);
        EXPECT_EQ(oldprogram::FieldNames(stored.DataSet()), oldprogram::LayoutNames(TheDM().CDSProgM));
    });
}
