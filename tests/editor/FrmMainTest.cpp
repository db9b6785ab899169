// The main window of the machine program: its start-up after a failed homing, closing while a
// test runs or with the power off, the user rights over its actions, the NG review source and the
// windows of actions that come later. The start-up cases run the whole program on the simulated
// machine with scripted dialogs; the others a window of their own.
#include "editor/FrmMain.h"

#include "apps/zep970/MainBlock.h"
#include "editor/FormPublicFunc.h"
#include "editor/FrmBackParaSet.h"
#include "editor/FrmCameraVerify.h"
#include "editor/FrmCuParaSet.h"
#include "editor/FrmSnParaSet.h"
#include "editor/FrmFileLoad.h"
#include "editor/FrmMarkEdit.h"
#include "editor/FrmMiniature.h"
#include "editor/MiniatureState.h"
#include "foundation/AoiSys.h"
#include "foundation/LoginRules.h"
#include "foundation/RunMode.h"
#include "foundation/SqlConnection.h"
#include "foundation/StartupData.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/UiPump.h"
#include "foundation/store/DM.h"
#include "foundation/store/StoreState.h"
#include "foundation/store/dsActionInfo.h"
#include "foundation/store/dsSysConfigure.h"
#include "machine/RunState.h"
#include "machine/ThreadManage.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/SimMotion.h"
#include "platform/devices/SimWorld.h"
#include "tests/foundation/store/SideProgramFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"
#include "vision/Bitmap24.h"
#include "vision/PictureCodecs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

namespace {

QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

const char *const kStageActions[] = {"ActTest", "ActTestStep", "ActEditMarkCheck", "ActCtrBackOrigin",
                                     "ActCtrBackPcbLoadPoint"};

// The simulated card whose homings give the scripted results, one per call; once the script is
// used up the stage homes for real.
class ScriptedHomingCard : public tSimMotion
{
public:
    explicit ScriptedHomingCard(std::deque<bool> homes) : m_homes(std::move(homes)) {}
    bool Home() override
    {
        ++homeCalls;
        if (m_homes.empty())
            return tSimMotion::Home();
        const bool ok = m_homes.front();
        m_homes.pop_front();
        return ok;
    }
    int homeCalls = 0;

private:
    std::deque<bool> m_homes;
};

struct Start
{
    QString userType = LoginRules::kAdministrator;
    std::deque<bool> homes; // scripted homing results, first the start-up's
    bool lightCurtain = false;
};

// The machine program started on the simulated machine in a folder of its own; the scenario runs
// in place of the message loop.
class MainWindowStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gSimMachine = SimMachineSettings();
        gSimMachine.instantMoves = true;
        TheSimWorld().Reset();
        dir.write(
            QStringLiteral("SPCIni.Ini"),
            "[Set]\r\nSimulatedMachine=1\r\n\r\n[HQMConnect]\r\nServerName=.\r\nDataBaseName=ZEPHQM\r\n"
            "ConFashion=0\r\n\r\n[SPCConnect]\r\nServerName=.\r\nDataBaseName=ZEPSPCV1\r\nConFashion=0\r\n");
    }
    void TearDown() override
    {
        gTestRunning = false;
        TheSimWorld().Reset();
        TheSimWorld().WaitFramesIdle();
        gSimMachine = SimMachineSettings();
    }

    // Runs the program; returns how the main block ended. reachedWindow tells whether the main
    // window was still open when the loop began.
    StartupEnd Run(const Start &start, const std::function<void()> &scenario = {})
    {
        MainBlockSteps steps = DefaultMainBlockSteps();
        steps.instanceName = QStringLiteral("aoi-main-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        steps.executablePath = dir.path() + QStringLiteral("/ZEP970");
        steps.initialiseApplication = [] {};
        steps.showLogin = [start] { gUserType = start.userType; };
        steps.motionCards = [this, start] {
            return std::vector<MotionCandidate>{{[this, start] {
                                                     card = new ScriptedHomingCard(start.homes);
                                                     return static_cast<tMotion *>(card);
                                                 },
                                                 40}};
        };
        steps.onStep = [this, start](const QString &step) {
            if (step == QLatin1String("Axes"))
                TheSimWorld().Io().SetInput(SimInput::LightCurtain, start.lightCurtain);
            if (step == QLatin1String("ThreadManage"))
                QObject::connect(FrmMain, &TFrmMain::Closed, [this] { mainClosed = true; });
        };
        steps.runMessageLoop = [this, scenario] {
            reachedWindow = !mainClosed && FrmMain && FrmMain->Started();
            if (reachedWindow) {
                for (const char *name : kStageActions)
                    stageEnabled.push_back(
                        FrmMain->findChild<QAction *>(QString::fromLatin1(name))->isEnabled());
                if (scenario)
                    scenario();
            }
            if (!mainClosed && FrmMain) {
                gTestRunning = false;
                dialogs->Answer(true);
                FrmMain->close();
            }
            UiPump::ProcessPendingMessages();
        };
        return RunMainBlock(std::move(steps));
    }
    // A new start: dialogs, flags and the simulated machine as at power-up.
    void Fresh()
    {
        dialogs.reset();
        dialogs = std::make_unique<ScriptedDialogs>();
        mainClosed = reachedWindow = false;
        stageEnabled.clear();
        TheSimWorld().Reset();
    }
    // What was asked, from the first question on (from on: skip the ones before).
    QStringList Asked(size_t from = 0) const
    {
        QStringList texts;
        for (size_t i = from; i < dialogs->Calls().size(); ++i)
            texts << dialogs->Calls()[i].text;
        return texts;
    }

    TempFolder dir;
    std::unique_ptr<ScriptedDialogs> dialogs = std::make_unique<ScriptedDialogs>();
    ScriptedHomingCard *card = nullptr;
    bool mainClosed = false;
    bool reachedWindow = false;
    std::vector<bool> stageEnabled;
};

} // namespace

// After a failed homing the program goes on when the second homing succeeds. Without it only an
// Administrator goes on, and only while the light curtain explains the failure; the stage actions
// stay disabled whenever a safety input is active, whoever logged in.
TEST_F(MainWindowStart, AfterFailedHoming)
{
    const struct
    {
        const char *name;
        Start start;
        bool reachesWindow;
        bool stageEnabled;
    } cases[] = {
        {"retry homes", {LoginRules::kAdministrator, {false, true}, false}, true, true},
        {"retry homes, curtain", {LoginRules::kAdministrator, {false, true}, true}, true, false},
        {"administrator, curtain", {LoginRules::kAdministrator, {false, false}, true}, true, false},
        {"administrator, no curtain", {LoginRules::kAdministrator, {false, false}, false}, false, false},
        {"programmer, curtain", {LoginRules::kProgrammer, {false, false}, true}, false, false},
        {"operator, retry homes", {LoginRules::kOperator, {false, true}, false}, true, false},
        {"homed, curtain", {LoginRules::kAdministrator, {true}, true}, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        EXPECT_EQ(Run(c.start), StartupEnd::MessageLoopEnded);
        EXPECT_EQ(reachedWindow, c.reachesWindow);
        if (reachedWindow && c.start.userType == LoginRules::kAdministrator) {
            for (bool enabled : stageEnabled)
                EXPECT_EQ(enabled, c.stageEnabled);
        }
        QString warning = Msg("S1980");
        if (c.start.lightCurtain)
            warning = Msg("S3004") + QStringLiteral(";  ") + warning;
        if (c.start.homes.front() == false)
            EXPECT_TRUE(Asked().contains(warning)) << Asked().join(QStringLiteral(" | ")).toStdString();
        else
            EXPECT_FALSE(Asked().contains(Msg("S1980")));
    }
}

namespace {

std::string Joined(const QStringList &names)
{
    return names.join(QLatin1Char(' ')).toStdString();
}

// Names of the tagged actions of the main window's lists that are shown (a hidden action is never
// enabled), or only those of them that are enabled.
QStringList TaggedActions(bool enabledOnly)
{
    QStringList names;
    for (const MainActions::ActionList &list : FrmMain->RightsLists()) {
        for (QAction *action : list.actions) {
            // The field view enables its automatic draw only while the copy buffer holds components.
            if (action->objectName() == QLatin1String("ActAutoDrawFrame"))
                continue;
            if (MainActions::ActionTag(action) != 0 && action->isVisible() &&
                (!enabledOnly || action->isEnabled()))
                names << action->objectName();
        }
    }
    names.sort();
    return names;
}

} // namespace

// On a new installation the main window builds the rights rows once with their defaults and saves
// them: a Programmer gets every command, an Operator only logging in again and leaving, the
// Administrator everything. Built again by the command, the new rows give the same; rows changed
// since then stay as they are at the next start.
TEST_F(MainWindowStart, RightsOfANewInstallation)
{
    const QStringList always = {QStringLiteral("ActFileClose"), QStringLiteral("ActOtherChangeEditMode")};
    const struct
    {
        QString type;
        bool everything;
    } types[] = {
        {LoginRules::kProgrammer, true}, {LoginRules::kOperator, false}, {LoginRules::kAdministrator, true}};
    for (const auto &t : types) {
        SCOPED_TRACE(t.type.toStdString());
        // A new installation: no configuration file yet.
        for (const char *file : {"SysConfigure.dat", "ConfigureBak.tmp"})
            QFile::remove(dir.file(QString::fromLatin1(file)));
        Fresh();
        QStringList enabled, all;
        int rows = 0, expectedRows = 0;
        Run({t.type, {}}, [&] {
            enabled = TaggedActions(true);
            all = TaggedActions(false);
            rows = gdsActionInfo ? gdsActionInfo->RecordCount() : 0;
            // The main window's seven lists and the field view's popup list.
            const std::vector<MainActions::ActionList> lists = FrmMain->RightsLists();
            EXPECT_EQ(lists.size(), FrmMain->ActionLists().size() + 1);
            EXPECT_EQ(lists.back().name, QStringLiteral("ActPop"));
            EXPECT_EQ(lists.back().tag, 99);
            for (const MainActions::ActionList &list : lists) {
                ++expectedRows;
                for (QAction *action : list.actions)
                    expectedRows += MainActions::ActionTag(action) != 0 ? 1 : 0;
            }
        });
        EXPECT_TRUE(reachedWindow);
        EXPECT_EQ(rows, expectedRows); // one row per list and per tagged action
        EXPECT_EQ(Joined(enabled), Joined(t.everything ? all : always));
    }

    // Built again by the command: the Operator still has only the two, the Programmer everything.
    Fresh();
    QStringList asOperator, asProgrammer, all;
    Run({LoginRules::kAdministrator, {}}, [&] {
        all = TaggedActions(false);
        FrmMain->ActOtherGenRightItem->trigger();
        gUserType = LoginRules::kOperator;
        FrmMain->ApplyUserRights();
        asOperator = TaggedActions(true);
        gUserType = LoginRules::kProgrammer;
        FrmMain->ApplyUserRights();
        asProgrammer = TaggedActions(true);
        // A right taken away here is kept: the rows are built only into an empty table.
        ASSERT_TRUE(gdsActionInfo->Locate(QStringLiteral("ActionName"), QStringLiteral("ActTest")));
        gdsActionInfo->Edit();
        gdsActionInfo->SetRights(QStringLiteral("N"), QStringLiteral("N"));
        gdsActionInfo->Post();
        // Rows built before the popup list joined the rights: none of that list.
        ASSERT_TRUE(gdsActionInfo->Locate(QStringLiteral("ActionName"), QStringLiteral("ActPop")));
        const QString popId = gdsActionInfo->GetFieldValue(QStringLiteral("Id")).toString();
        gdsActionInfo->First();
        while (!gdsActionInfo->Eof()) {
            const QVariant id = gdsActionInfo->GetFieldValue(QStringLiteral("Id"));
            if (id.toString() == popId || gdsActionInfo->GetFieldValue(QStringLiteral("ParentId")).toString() == popId)
                gdsActionInfo->Delete();
            else
                gdsActionInfo->Next();
        }
        SaveSysConfigure();
    });
    EXPECT_EQ(Joined(asOperator), Joined(always));
    EXPECT_EQ(Joined(asProgrammer), Joined(all));
    EXPECT_TRUE(Asked().contains(QStringLiteral("Ok!")));

    Fresh();
    bool testEnabled = true, exitEnabled = false, linkEnabled = false, popRowBuilt = false;
    Run({LoginRules::kProgrammer, {}}, [&] {
        testEnabled = FrmMain->ActTest->isEnabled();
        exitEnabled = FrmMain->ActFileClose->isEnabled() && FrmMain->ActOtherChangeEditMode->isEnabled();
        // The popup list's rows are built with their defaults, so the Programmer keeps its actions.
        auto *link = FrmMain->findChild<QAction *>(QStringLiteral("ActLink"));
        linkEnabled = link && link->isEnabled();
        popRowBuilt = gdsActionInfo->Locate(QStringLiteral("ActionName"), QStringLiteral("ActLink"));
    });
    EXPECT_FALSE(testEnabled);
    EXPECT_TRUE(exitEnabled);
    EXPECT_TRUE(linkEnabled);
    EXPECT_TRUE(popRowBuilt);
}

// An Administrator who went on with the light curtain tripped gets the stage back from a machine
// reset once the curtain is clear, and not before.
TEST_F(MainWindowStart, MachineResetGivesTheStageBackOnceSafe)
{
    Run({LoginRules::kAdministrator, {false, false, true, true}, true}, [&] {
        ASSERT_FALSE(FrmMain->ActCtrBackOrigin->isEnabled());
        dialogs->Answer(true);
        FrmMain->ActCtrMachineReset->trigger();
        for (const char *name : kStageActions)
            EXPECT_FALSE(FrmMain->findChild<QAction *>(QString::fromLatin1(name))->isEnabled()) << name;
        TheSimWorld().Io().SetInput(SimInput::LightCurtain, false);
        dialogs->Answer(true);
        FrmMain->ActCtrMachineReset->trigger();
        for (const char *name : kStageActions)
            EXPECT_TRUE(FrmMain->findChild<QAction *>(QString::fromLatin1(name))->isEnabled()) << name;
    });
    EXPECT_TRUE(reachedWindow);
    EXPECT_EQ(Asked().count(Msg("S2299")), 2);
}

// Closing while a test runs is refused without a question; so is closing when a test starts while
// the window waits its 50 ms; the next close asks the exit question.
TEST_F(MainWindowStart, ClosingDuringATestIsRefused)
{
    Run({}, [&] {
        const size_t atStart = dialogs->Calls().size();
        gTestRunning = true;
        EXPECT_FALSE(FrmMain->close());
        EXPECT_TRUE(FrmMain->isVisible());
        EXPECT_TRUE(Asked(atStart).isEmpty());
        gTestRunning = false;

        // A test that starts from the messages processed during the wait.
        QTimer::singleShot(0, [] { gTestRunning = true; });
        EXPECT_FALSE(FrmMain->close());
        EXPECT_TRUE(gTestRunning.load());
        EXPECT_TRUE(FrmMain->isVisible());
        EXPECT_TRUE(Asked(atStart).isEmpty());
        gTestRunning = false;

        dialogs->Answer(false);
        EXPECT_FALSE(FrmMain->close());
        EXPECT_EQ(Asked(atStart), QStringList{Msg("S2301")});
        dialogs->Answer(true);
        EXPECT_TRUE(FrmMain->close());
    });
    EXPECT_TRUE(reachedWindow);
    EXPECT_TRUE(mainClosed);
}

// With the power-OK input inactive the window closes at once: no exit question, the stage stays
// where it is and the lights are left alone. With it active the stage goes to the load position.
TEST_F(MainWindowStart, PowerOffSkipsTheShutDown)
{
    for (const bool powerOk : {true, false}) {
        SCOPED_TRACE(powerOk ? "power on" : "power off");
        Fresh();
        double beforeX = 0, beforeY = 0, afterX = 0, afterY = 0;
        Run({}, [&] {
            FrmMain->ActCtrBackOrigin->trigger();
            gMotion->GetXY(1, beforeX, beforeY);
            TheSimWorld().Io().SetInput(SimInput::PowerOk, powerOk);
            dialogs->Answer(true);
            FrmMain->close();
            gMotion->GetXY(1, afterX, afterY);
        });
        EXPECT_TRUE(mainClosed);
        EXPECT_EQ(Asked().contains(Msg("S2301")), powerOk);
        EXPECT_EQ(beforeX != afterX || beforeY != afterY, powerOk)
            << beforeX << "," << beforeY << " -> " << afterX << "," << afterY;
    }
}

// The live picture grabs from the idle loop at most once a second, and stops with its action.
TEST_F(MainWindowStart, LivePictureAtMostOncePerSecond)
{
    auto triggers = [] {
        int n = 0;
        for (const SimIoEvent &e : TheSimWorld().Io().Log())
            n += e.kind == SimIoEvent::CameraTrigger;
        return n;
    };
    auto pump = [](int ms) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms)
            UiPump::ProcessPendingMessages();
        return timer.elapsed();
    };
    Run({}, [&] {
        const int before = triggers();
        FrmMain->ActOtherShowPicRealTime->trigger();
        ASSERT_TRUE(FrmMain->ActOtherShowPicRealTime->isChecked());
        const qint64 elapsed = pump(2500);
        const int live = triggers() - before;
        EXPECT_GE(live, 1);
        EXPECT_LE(live, elapsed / 1000 + 1);

        FrmMain->ActOtherShowPicRealTime->trigger();
        ASSERT_FALSE(FrmMain->ActOtherShowPicRealTime->isChecked());
        const int stopped = triggers();
        pump(1200);
        EXPECT_EQ(triggers(), stopped);
    });
    EXPECT_TRUE(reachedWindow);
}

// The start-up reports the machine to the central library: one row per machine, written again at
// the next start.
TEST_F(MainWindowStart, ReportsTheMachineOnce)
{
    QStringList rows;
    auto readRows = [&rows] {
        rows.clear();
        QSqlQuery query(SqlConnection::Database(TheDM().ConnHqm));
        ASSERT_TRUE(
            query.exec(QStringLiteral("SELECT Ver, ResolvingPower, Calibrationed FROM HQMMachineInfo")));
        while (query.next())
            rows << query.value(0).toString() + "|" + query.value(1).toString() + "|" +
                        query.value(2).toString();
    };
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        Fresh();
        Run({}, readRows);
        EXPECT_TRUE(reachedWindow);
        EXPECT_EQ(rows, QStringList{QStringLiteral("3.0SP1 20120612|20um|N")});
    }
}

namespace {

// A main window of its own, not started, with the form facade and the rights table in force.
class MainWindowActions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gFormPublicFunc = &facade;
        window = std::make_unique<TFrmMain>();
        rights.CreateTable();
        for (const MainActions::ActionList &list : window->ActionLists())
            MainActions::GenerateRightItems(rights, list, true);
        gdsActionInfo = &rights;
    }
    void TearDown() override
    {
        window.reset();
        gdsActionInfo = nullptr;
        gFormPublicFunc = nullptr;
        gMotion = nullptr;
        gNgReviewMode = 0;
        gUserType = LoginRules::kOperator;
        TheSimWorld().Reset();
    }
    QAction *Action(const char *name) const
    {
        return window->findChild<QAction *>(QString::fromLatin1(name));
    }
    void SetRights(const char *action, const char *programmer, const char *oper)
    {
        ASSERT_TRUE(rights.Locate(QStringLiteral("ActionName"), QString::fromLatin1(action))) << action;
        rights.Edit();
        rights.SetRights(QString::fromLatin1(programmer), QString::fromLatin1(oper));
        rights.Post();
    }

    ScriptedDialogs dialogs;
    TFormPublicFunc facade;
    TdsActionInfo rights;
    std::unique_ptr<TFrmMain> window;
};

} // namespace

// Each user type gets the actions its column allows, the Administrator every one; untagged
// actions are left alone; the save rights follow the two save actions. With a safety input active
// the stage actions are disabled for every type and the others keep their rights.
TEST_F(MainWindowActions, ActionStatesPerUserType)
{
    // New rows: Programmer Y, Operator N.
    SetRights("ActTest", "Y", "Y");
    SetRights("ActFileSave", "N", "N");
    SetRights("ActCtrBackOrigin", "Y", "Y");
    const struct
    {
        const char *action;
        bool administrator, programmer, oper;
    } expected[] = {
        {"ActTest", true, true, true},
        {"ActFileSave", true, false, false},
        {"ActFileSaveToLocal", true, true, false},
        {"ActCtrBackOrigin", true, true, true},
        {"ActOtherRight", true, true, false},
        {"ActEditSetMark", true, true, false},
        {"ActCompLib", true, true, false},
        {"ActMainAbout", true, true, true}, // tag 0
        {"Act_F5", true, true, true},       // tag 0
    };
    tSimMotion card;
    gMotion = &card;
    for (const bool curtain : {false, true}) {
        TheSimWorld().Io().SetInput(SimInput::LightCurtain, curtain);
        const struct
        {
            QString type;
            bool saveEnabled, localSaveEnabled;
        } types[] = {{LoginRules::kAdministrator, true, true},
                     {LoginRules::kProgrammer, false, true},
                     {LoginRules::kOperator, false, false}};
        for (const auto &t : types) {
            SCOPED_TRACE((t.type + (curtain ? QStringLiteral(", curtain") : QString())).toStdString());
            gUserType = t.type;
            window->ApplyUserRights();
            for (const auto &e : expected) {
                bool allowed = t.type == LoginRules::kAdministrator ? e.administrator
                               : t.type == LoginRules::kProgrammer  ? e.programmer
                                                                    : e.oper;
                if (curtain && MainActions::StageActionNames().contains(QString::fromLatin1(e.action)))
                    allowed = false;
                EXPECT_EQ(Action(e.action)->isEnabled(), allowed) << e.action;
            }
            EXPECT_EQ(gSaveEnabled.load(), t.saveEnabled);
            EXPECT_EQ(gLocalSaveEnabled.load(), t.localSaveEnabled);
        }
    }
    gMotion = nullptr;
}

// Load Picture with a file that is no bitmap, a damaged one or a missing one says which file could
// not be read and leaves the field view's picture alone; a sound bitmap is shown.
TEST_F(MainWindowActions, LoadPictureRefusesDamagedFiles)
{
    TempFolder folder;
    QWidget fieldView;
    auto *image = new QLabel(&fieldView);
    image->setObjectName(QStringLiteral("ImgMain"));
    facade.SetForm(FacadeForm::FieldView, &fieldView);
    const int savedWidth = gCameraWidth.load(), savedHeight = gCameraHeight.load();
    gCameraWidth = 64;
    gCameraHeight = 48;
    QByteArray good = EncodeBmp(Bitmap24(32, 24));
    QByteArray cut = good.left(good.size() / 2);
    const struct
    {
        const char *name;
        QString file;
        bool shown;
    } cases[] = {
        {"not a bitmap", folder.write(QStringLiteral("text.bmp"), "just some text"), false},
        {"cut short", folder.write(QStringLiteral("cut.bmp"), cut), false},
        {"missing", folder.file(QStringLiteral("gone.bmp")), false},
        {"sound", folder.write(QStringLiteral("good.bmp"), good), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        image->setPixmap(QPixmap());
        const size_t before = dialogs.Calls().size();
        dialogs.Answer(true, c.file);
        window->ActOtherLoadPicExecute();
        ASSERT_GE(dialogs.Calls().size(), before + 1);
        EXPECT_EQ(dialogs.Calls()[before].what, ScriptedDialogs::What::OpenFile);
        if (c.shown) {
            EXPECT_EQ(dialogs.Calls().size(), before + 1);
            EXPECT_FALSE(image->pixmap().isNull());
        } else {
            ASSERT_EQ(dialogs.Calls().size(), before + 2);
            EXPECT_EQ(dialogs.Calls()[before + 1].kind, kDialogError);
            EXPECT_EQ(dialogs.Calls()[before + 1].text,
                      FormatMessage(Msg("S4009"), {QDir::toNativeSeparators(c.file)}));
            EXPECT_TRUE(image->pixmap().isNull());
        }
    }
    facade.SetForm(FacadeForm::FieldView, nullptr);
    gCameraWidth = savedWidth;
    gCameraHeight = savedHeight;
}

// The date and time in the status bar run with the clock: panel 8 shows the time of day and moves
// on second by second.
TEST_F(MainWindowActions, StatusBarClockTicks)
{
    ASSERT_TRUE(window->TmClock->isActive());
    window->SetStatusPanel(8, QString());
    QElapsedTimer timer;
    timer.start();
    QStringList seen;
    while (timer.elapsed() < 2600) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const QString shown = window->StatusPanelText(8);
        if (!shown.isEmpty() && (seen.isEmpty() || seen.back() != shown))
            seen << shown;
    }
    ASSERT_GE(seen.size(), 2) << seen.join(QLatin1Char('|')).toStdString();
    const QRegularExpression dateTime(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    EXPECT_TRUE(dateTime.match(seen.back()).hasMatch()) << seen.back().toStdString();
}

// Choosing an NG review source switches to it, the other source unchecked; choosing the active
// source again switches review off.
TEST_F(MainWindowActions, NgReviewSource)
{
    const struct
    {
        const char *name;
        int modeBefore;
        bool localBefore, spcBefore;
        const char *pressed;
        int modeAfter;
        bool localAfter, spcAfter;
    } cases[] = {
        {"local again", 2, true, false, "ActLocalCheck", 0, false, false},
        {"review station again", 1, false, true, "ActSPCCheck", 0, false, false},
        {"local to review station", 2, true, false, "ActSPCCheck", 1, false, true},
        {"review station to local", 1, false, true, "ActLocalCheck", 2, true, false},
        {"none to local", 0, false, false, "ActLocalCheck", 2, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gNgReviewMode = c.modeBefore;
        window->ActLocalCheck->setChecked(c.localBefore);
        window->ActSPCCheck->setChecked(c.spcBefore);
        Action(c.pressed)->trigger();
        EXPECT_EQ(gNgReviewMode.load(), c.modeAfter);
        EXPECT_EQ(window->ActLocalCheck->isChecked(), c.localAfter);
        EXPECT_EQ(window->ActSPCCheck->isChecked(), c.spcAfter);
    }
}

// The mark action opens the mark editor once, modeless, and stays off while it is open; closing the
// editor gives the action back and ends the editor's run kind.
TEST_F(MainWindowActions, MarkActionOpensTheMarkEditor)
{
    gUserType = LoginRules::kAdministrator;
    window->ApplyUserRights();
    sidefixture::SideProgram program;
    program.AddSide(QStringLiteral("A"), 0, 0, 50, 40);
    gProgramOpen = true;
    QAction *action = Action("ActEditSetMark");
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    QPointer<TFrmMarkEdit> editor = TFrmMarkEdit::Instance();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(editor->isModal());
    EXPECT_FALSE(action->isEnabled());
    EXPECT_EQ(gActivity, kActivityMarkEditor);
    EXPECT_EQ(window->findChildren<TFrmMarkEdit *>().size(), 1);
    editor->SBCloseClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull());
    EXPECT_TRUE(action->isEnabled());
    EXPECT_EQ(gActivity, kActivityIdle);
    gProgramOpen = false;
}

// The copper action asks for a side first; with one it opens the copper dialog modeless on the
// current side.
TEST_F(MainWindowActions, CopperActionOpensTheCopperDialog)
{
    gUserType = LoginRules::kAdministrator;
    window->ApplyUserRights();
    sidefixture::SideProgram program;
    gProgramOpen = true;
    QAction *action = Action("ActEditCuPara");
    action->setEnabled(true);
    action->trigger();
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls().front().text, Msg("S2501"));
    EXPECT_TRUE(window->findChildren<TFrmCuParaSet *>().isEmpty());

    program.AddSide(QStringLiteral("B"), 0, 0, 50, 40);
    action->trigger();
    const auto dialogsOpen = window->findChildren<TFrmCuParaSet *>();
    ASSERT_EQ(dialogsOpen.size(), 1);
    EXPECT_TRUE(dialogsOpen.front()->isVisible());
    EXPECT_FALSE(dialogsOpen.front()->isModal());
    EXPECT_EQ(dialogsOpen.front()->CBSide->currentText(), "B");
    dialogsOpen.front()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window->findChildren<TFrmCuParaSet *>().isEmpty());
    gProgramOpen = false;
}

// The solder-paste and background actions open their dialogs modeless while a program is open,
// and nothing without one.
TEST_F(MainWindowActions, SideColourActionsOpenTheirDialogs)
{
    gUserType = LoginRules::kAdministrator;
    window->ApplyUserRights();
    sidefixture::SideProgram program;
    program.AddSide(QStringLiteral("A"), 0, 0, 50, 40);
    const struct
    {
        const char *action;
        std::function<int()> open;
    } cases[] = {
        {"ActEditSnParaSet", [this] { return static_cast<int>(window->findChildren<TFrmSnParaSet *>().size()); }},
        {"ActEditBackParaSet",
         [this] { return static_cast<int>(window->findChildren<TFrmBackParaSet *>().size()); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        QAction *action = Action(c.action);
        action->setEnabled(true);
        gProgramOpen = false;
        action->trigger();
        EXPECT_EQ(c.open(), 0);
        gProgramOpen = true;
        action->trigger();
        EXPECT_EQ(c.open(), 1);
        for (QDialog *d : window->findChildren<QDialog *>())
            if (qobject_cast<TFrmSnParaSet *>(d) || qobject_cast<TFrmBackParaSet *>(d)) {
                EXPECT_TRUE(d->isVisible());
                EXPECT_FALSE(d->isModal());
                d->close();
            }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(c.open(), 0);
    }
    EXPECT_TRUE(dialogs.Calls().empty());
    gProgramOpen = false;
}

// The cross-hair colour is the overview's cross legend colour: chosen there, stored in SysConfigure;
// a cancelled choice keeps it.
TEST_F(MainWindowActions, CrossColourIsChosenAndStored)
{
    gUserType = LoginRules::kAdministrator;
    window->ApplyUserRights();
    window->DockWorkForms();
    ASSERT_NE(gFrmMiniature, nullptr);
    TdsSysConfigure config;
    config.CreateTable();
    config.Append();
    config.SetColors(1, 2, 3, 4, 5, 6, 7);
    config.Post();
    gdsSysConfigure = &config;
    QColor answer(200, 10, 40);
    TFrmMiniature::SetColourChooser([&answer](const QColor &) { return answer; });
    Action("ActOtherPlusColor")->trigger();
    answer = QColor();
    Action("ActOtherPlusColor")->trigger();
    TFrmMiniature::SetColourChooser({});
    gdsSysConfigure = nullptr;
    int noJt = 0, noBz = 0, ng = 0, ok = 0, fq = 0, cross = 0, path = 0;
    ASSERT_TRUE(config.GetColors(noJt, noBz, ng, ok, fq, cross, path));
    EXPECT_EQ(cross, ToWindowsColour(QColor(200, 10, 40)));
    EXPECT_EQ(gMiniatureColours.Cross, cross);
}

// New offers a modified program for saving first, as Open does.
TEST_F(MainWindowActions, NewAsksToSaveAModifiedProgram)
{
    gUserType = LoginRules::kAdministrator;
    window->ApplyUserRights();
    gProgramOpen = true;
    gProgramModified = true;
    dialogs.Answer(false);
    QString shown;
    QTimer::singleShot(0, [&] {
        if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            shown = modal->objectName();
            modal->reject();
        }
    });
    Action("ActFileNew")->trigger();
    EXPECT_EQ(shown, QStringLiteral("FrmFileNew"));
    QStringList asked;
    for (const auto &call : dialogs.Calls())
        if (call.what == ScriptedDialogs::What::Dialog)
            asked << call.text;
    EXPECT_EQ(asked, QStringList{TheMessageTable().Text(QStringLiteral("S2261"))});
    gProgramModified = false;
    gProgramOpen = false;
}

// The program file actions open their own windows modally, the load and export windows with their
// captions and modes.
TEST_F(MainWindowActions, ProgramFileActionsOpenTheirWindows)
{
    gUserType = LoginRules::kAdministrator;
    window->ApplyUserRights();
    const struct
    {
        const char *action;
        const char *form;
        const char *caption; // message id, or empty for the window's own
        const char *mode;
    } cases[] = {{"ActFileNew", "FrmFileNew", "", ""},
                 {"ActFileLoad", "FrmFileLoad", "S1486", "Load"},
                 {"ActFileExport", "FrmFileLoad", "S2293", "EXPORT"},
                 {"ActFileDelete", "FrmFileDel", "", ""},
                 {"ActFileProgType", "FrmProgType", "", ""},
                 {"ActMainAbout", "FrmAbout", "", ""},
                 {"ActSetSystem", "FrmSystemInfo", "", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        QString shown, title, mode;
        QTimer::singleShot(0, [&] {
            if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                shown = modal->objectName();
                title = modal->windowTitle();
                if (auto *load = qobject_cast<TFrmFileLoad *>(modal))
                    mode = load->Mode();
                modal->reject();
            }
        });
        Action(c.action)->trigger();
        EXPECT_EQ(shown, QString::fromLatin1(c.form));
        if (*c.caption)
            EXPECT_EQ(title, TheMessageTable().Text(QString::fromLatin1(c.caption)));
        EXPECT_EQ(mode, QString::fromLatin1(c.mode));
    }
}

// The light test opens the window of the light setup (the serial controller's groups, the card's
// groups for light type 2, else the three channels), with the live picture off meanwhile and
// restored afterwards; it is refused during a test and in station mode.
TEST_F(MainWindowActions, LightTestOpensTheWindowOfTheLightSetup)
{
    QAction *live = Action("ActOtherShowPicRealTime");
    live->setChecked(true);
    const struct
    {
        bool testRunning;
        bool serialLight;
        int lightGroup;
        const char *window;
    } cases[] = {{true, false, 0, ""},
                 {false, false, 0, "FrmLightSourceTest"},
                 {false, false, 2, "FrmLightTest"},
                 {false, true, 2, "FrmLightTestNew"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        gTestRunning = c.testRunning;
        gSerialLight = c.serialLight;
        gAoiSys.LightGroup = c.lightGroup;
        QString shown;
        bool liveMeanwhile = true;
        QTimer::singleShot(0, [&] {
            if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                shown = modal->objectName();
                liveMeanwhile = live->isChecked();
                modal->reject();
            }
        });
        Action("ActSetLightSourceTest")->trigger();
        EXPECT_EQ(shown, QString::fromLatin1(c.window));
        if (!c.testRunning) {
            EXPECT_FALSE(liveMeanwhile);
        }
        EXPECT_TRUE(live->isChecked());
        QCoreApplication::processEvents();
    }
    gTestRunning = false;
    gSerialLight = false;
    gAoiSys.LightGroup = 0;
    window->SetOfflineStation(true);
    QString inStation;
    QTimer::singleShot(0, [&] {
        if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            inStation = modal->objectName();
            modal->reject();
        }
    });
    Action("ActSetLightSourceTest")->trigger();
    EXPECT_TRUE(inStation.isEmpty());
    QCoreApplication::processEvents();
    window->SetOfflineStation(false);
    live->setChecked(false);
    window->ActOtherShowPicRealTimeExecute();
}

// The camera height window opens modally, refused during a test and in station mode.
TEST_F(MainWindowActions, CameraHeightOpensItsWindow)
{
    const struct
    {
        bool testRunning;
        bool station;
        const char *window;
    } cases[] = {{true, false, ""}, {false, true, ""}, {false, false, "FrmCameraHeight"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        gTestRunning = c.testRunning;
        window->SetOfflineStation(c.station);
        QString shown;
        QTimer::singleShot(0, [&] {
            if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                shown = modal->objectName();
                modal->reject();
            }
        });
        Action("ActSetCameraHeight")->trigger();
        EXPECT_EQ(shown, QString::fromLatin1(c.window));
        QCoreApplication::processEvents();
    }
    gTestRunning = false;
    window->SetOfflineStation(false);
}

// The calibration window opens non-modally as a calibration run, once, and never during a test or
// on the station; closing it ends the calibration run.
TEST_F(MainWindowActions, CameraCalibrationOpensOneWindow)
{
    const struct
    {
        bool testRunning;
        bool station;
        int windows;
    } cases[] = {{true, false, 0}, {false, true, 0}, {false, false, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.windows);
        gTestRunning = c.testRunning;
        window->SetOfflineStation(c.station);
        Action("ActSetCameraDemarcate")->trigger();
        Action("ActSetCameraDemarcate")->trigger();
        const auto forms = window->findChildren<TFrmCameraVerify *>(QStringLiteral("FrmCameraVerify"));
        ASSERT_EQ(static_cast<int>(forms.size()), c.windows);
        if (c.windows) {
            EXPECT_TRUE(forms.front()->isVisible());
            EXPECT_EQ(gActivity.load(), kActivityCalibration);
            forms.front()->close();
            EXPECT_EQ(gActivity.load(), kActivityIdle);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(window->findChildren<TFrmCameraVerify *>().isEmpty());
        }
    }
    gTestRunning = false;
    window->SetOfflineStation(false);
}

// Each work window docks into its page or the left panel, floats as a window of its own and
// docks back into the same place.
TEST_F(MainWindowActions, WorkWindowsDockAndFloat)
{
    window->DockWorkForms();
    const struct
    {
        MainActions::WorkForm form;
        QWidget *place;
    } places[] = {{MainActions::WorkForm::FieldView, window->PanClientLeft},
                  {MainActions::WorkForm::Miniature, window->TsMiniature},
                  {MainActions::WorkForm::NcData, window->TsData},
                  {MainActions::WorkForm::StandardLib, window->TsStandardLib},
                  {MainActions::WorkForm::Check, window->TsCheck},
                  {MainActions::WorkForm::TestResult, window->TsResult}};
    window->show();
    for (const auto &p : places) {
        QDockWidget *dock = window->WorkDock(p.form);
        ASSERT_TRUE(dock);
        SCOPED_TRACE(dock->objectName().toStdString());
        EXPECT_EQ(dock->objectName(), MainActions::WorkFormName(p.form));
        EXPECT_EQ(dock->parentWidget(), p.place);
        EXPECT_FALSE(dock->isWindow());
        window->SetWorkFormFloating(p.form, true);
        EXPECT_TRUE(dock->isFloating());
        EXPECT_TRUE(dock->isWindow());
        window->SetWorkFormFloating(p.form, false);
        EXPECT_FALSE(dock->isWindow());
        EXPECT_EQ(dock->parentWidget(), p.place);
        EXPECT_GE(p.place->layout()->indexOf(dock), 0);
    }
}

// The window shows every one of its texts in the language chosen, the language actions follow it,
// and a window in another language shows that one's texts.
TEST_F(MainWindowActions, TextsInTheChosenLanguage)
{
    for (int language = 1; language <= 4; ++language) {
        SCOPED_TRACE(language);
        window->ApplyLanguageTexts(language);
        for (QAction *action : window->findChildren<QAction *>()) {
            const QString text = MainActions::Text(action->objectName(), language);
            if (!text.isEmpty()) {
                EXPECT_EQ(action->text(), text) << action->objectName().toStdString();
            }
        }
        for (int i = 0; i < window->PcMain->count(); ++i)
            EXPECT_EQ(window->PcMain->tabText(i),
                      MainActions::Text(window->PcMain->widget(i)->objectName(), language));
        EXPECT_EQ(window->PanelSecurity->text(),
                  MainActions::Text(QStringLiteral("PanelSecurity"), language));
        EXPECT_EQ(window->ActOtherLangEng->isChecked(), language == 2);
    }
    window->ApplyLanguageTexts(1);
    EXPECT_EQ(window->ActTest->text(), QStringLiteral("测试"));
    EXPECT_EQ(window->TsResult->objectName(), QStringLiteral("TsResult"));
    EXPECT_EQ(window->PcMain->tabText(window->PcMain->indexOf(window->TsResult)), QStringLiteral("测试结果"));
    window->ApplyLanguageTexts(2);
    EXPECT_EQ(window->ActTest->text(), QStringLiteral("Test"));
}
