// The machine program's start-up run with scripted dialogs, a fake login and chosen cards and
// cameras: the fixed order, every stop through the exit path, and the shut-down order.
#include "apps/zep970/MainBlock.h"

#include "apps/zep970/SingleInstance.h"
#include "editor/FormPublicFunc.h"
#include "editor/FrmMain.h"
#include "foundation/FrmDialog.h"
#include "foundation/LoginRules.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/Clock.h"
#include "foundation/core/Paths.h"
#include "foundation/store/DM.h"
#include "machine/ThreadManage.h"
#include "machine/devices/Dmc2000.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/SimCamera.h"
#include "machine/devices/SimMotion.h"
#include "platform/devices/SimWorld.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"
#include "vision/LearnedImage.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Trace = std::vector<QString>;

// The simulated card with its presence and power-OK input chosen; records its end.
class FakeCard : public tSimMotion
{
public:
    FakeCard(bool present, bool powerOk, Trace &trace)
        : m_present(present), m_powerOk(powerOk), m_trace(trace)
    {
    }
    ~FakeCard() override { m_trace.push_back(QStringLiteral("card freed")); }
    bool CardPresent() override { return m_present; }
    bool ReadInput(int bit) override
    {
        return bit == PowerOkInput() ? m_powerOk : tSimMotion::ReadInput(bit);
    }

private:
    bool m_present;
    bool m_powerOk;
    Trace &m_trace;
};

// The simulated camera that opens or not; records its end.
class FakeCamera : public tSimCamera
{
public:
    FakeCamera(bool opens, Trace &trace) : m_opens(opens), m_trace(trace) {}
    ~FakeCamera() override { m_trace.push_back(QStringLiteral("camera freed")); }
    bool Open(bool showMessage) override { return m_opens ? tSimCamera::Open(showMessage) : false; }
    bool IsOpen() override { return m_opens && tSimCamera::IsOpen(); }

private:
    bool m_opens;
    Trace &m_trace;
};

struct Machine
{
    bool startupData = true;
    bool cardPresent = true;
    bool powerOk = true;
    bool cameraOpens = true;
    QString userType = QStringLiteral("Programmer");
};

class MainBlockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gSimMachine = SimMachineSettings();
        gSimMachine.instantMoves = true;
        TheSimWorld().Reset();
    }
    void TearDown() override
    {
        TheSimWorld().Reset();
        TheSimWorld().WaitFramesIdle();
        gSimMachine = SimMachineSettings();
    }

    MainBlockSteps Steps(const Machine &m)
    {
        MainBlockSteps steps;
        steps.instanceName = QStringLiteral("aoi-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        steps.executablePath = dir.path() + QStringLiteral("/ZEP970");
        steps.loadStartupData = [this, m] {
            trace.push_back(QStringLiteral("load"));
            return m.startupData;
        };
        steps.motionCards = [this, m] {
            return std::vector<MotionCandidate>{{[this, m] {
                                                     trace.push_back(QStringLiteral("card made"));
                                                     return static_cast<tMotion *>(
                                                         new FakeCard(m.cardPresent, m.powerOk, trace));
                                                 },
                                                 40}};
        };
        steps.cameras = [this, m] {
            return std::vector<CameraCandidate>{{[this, m] {
                                                     trace.push_back(QStringLiteral("camera made"));
                                                     return static_cast<tCamera *>(
                                                         new FakeCamera(m.cameraOpens, trace));
                                                 },
                                                 320, 240}};
        };
        steps.applySysConfigure = [] { return 0; };
        steps.connectHqm = [this] { trace.push_back(QStringLiteral("hqm")); };
        steps.showLogin = [this, m] {
            EXPECT_EQ(gUserType, LoginRules::kOperator);
            gUserType = m.userType;
        };
        steps.runMessageLoop = [this] {
            atLoop = Snapshot();
            // The main window closes as soon as the loop runs and its start-up is done; the exit
            // question is answered Yes, and closing ends the loop.
            dialogs.Answer(true);
            QMetaObject::invokeMethod(
                qApp, [] { FrmMain->close(); }, Qt::QueuedConnection);
            QCoreApplication::exec();
        };
        steps.onStep = [this](const QString &step) {
            trace.push_back(step);
            // The main block's axis set-up as the main window finds it; the window's start-up then
            // applies the machine's own motion settings.
            if (step == QLatin1String("FrmMain"))
                atMainWindow = Snapshot();
        };
        return steps;
    }

    struct State
    {
        bool valid = false;
        AxisProfile x, y;
        AxisLimits limitX;
        double pulsesX = 0;
        bool editAllowed = false;
        bool mainVisible = false;
        bool conveyorHidden = false;
        bool axisZActionHidden = false;
        bool engine = false;
        bool facade = false;
        bool dm = false;
        int docks = 0;
        int emptyDocks = 0;
    };
    static State Snapshot()
    {
        State s;
        s.valid = gMotion != nullptr;
        if (gMotion) {
            s.x = gMotion->Profile(gMotion->AxisX());
            s.y = gMotion->Profile(gMotion->AxisY());
            s.limitX = gMotion->Limits(gMotion->AxisX());
            s.pulsesX = gMotion->PulsesPerMm(gMotion->AxisX());
        }
        s.editAllowed = gUI.editAllowed;
        s.mainVisible = FrmMain && FrmMain->isVisible();
        s.conveyorHidden = FrmMain && FrmMain->PanConveyor->isHidden();
        s.axisZActionHidden = FrmMain && !FrmMain->ActEditModifyAxisZ->isVisible();
        s.engine = gThreadManage != nullptr;
        s.facade = gFormPublicFunc != nullptr;
        s.dm = gDM != nullptr;
        if (FrmMain) {
            s.docks = static_cast<int>(FrmMain->findChildren<QDockWidget *>().size());
            // A dock whose window was never made holds a bare widget.
            for (const QDockWidget *dock : FrmMain->findChildren<QDockWidget *>())
                if (!dock->widget() || dock->widget()->metaObject() == &QWidget::staticMetaObject)
                    ++s.emptyDocks;
        }
        return s;
    }

    bool Has(const QString &entry) const
    {
        return std::find(trace.begin(), trace.end(), entry) != trace.end();
    }
    // Position of an entry in the trace (-1 when absent).
    int At(const QString &entry) const
    {
        const auto it = std::find(trace.begin(), trace.end(), entry);
        return it == trace.end() ? -1 : static_cast<int>(it - trace.begin());
    }
    void ExpectNothingLeft() const
    {
        EXPECT_EQ(gMotion, nullptr);
        EXPECT_EQ(gCamera, nullptr);
        EXPECT_EQ(gThreadManage, nullptr);
        EXPECT_EQ(gDM, nullptr);
        EXPECT_EQ(gFormPublicFunc, nullptr);
        EXPECT_EQ(FrmMain, nullptr);
        EXPECT_EQ(gFrmDialog, nullptr);
    }

    TempFolder dir;
    ManualClock clock{1000};
    ScopedClock scopedClock{clock};
    ScriptedDialogs dialogs;
    Trace trace;
    State atLoop;
    State atMainWindow;
};

// Every stop before the main window ends through the exit path with exactly its messages and frees
// only the hardware made so far: the camera before the card, nothing that was never made.
TEST_F(MainBlockTest, EveryStopGoesThroughTheExitPath)
{
    const struct
    {
        const char *name;
        Machine machine;
        StartupEnd end;
        std::vector<QString> messages;
        bool cardMade;
        bool cameraMade;
    } cases[] = {
        {"no local data", {false}, StartupEnd::NoStartupData, {}, false, false},
        {"power input off", {true, true, false}, StartupEnd::PowerOff, {"S1974"}, true, false},
        {"login Cancel", {true, true, true, true, "Cancel"}, StartupEnd::LoginEnded, {}, true, true},
        {"login SPC", {true, true, true, true, "SPC"}, StartupEnd::LoginEnded, {}, true, true},
        {"motion card missing",
         {true, false, true, true},
         StartupEnd::HardwareNotReady,
         {"S1942"},
         true,
         true},
        {"camera not open", {true, true, true, false}, StartupEnd::HardwareNotReady, {"S1943"}, true, true},
        {"both missing",
         {true, false, true, false},
         StartupEnd::HardwareNotReady,
         {"S1942", "S1943"},
         true,
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        trace.clear();
        ScriptedDialogs scripted;
        for (size_t i = 0; i < c.messages.size(); ++i)
            scripted.Answer(true);
        EXPECT_EQ(RunMainBlock(Steps(c.machine)), c.end);

        std::vector<QString> ids;
        for (const auto &call : scripted.Calls()) {
            EXPECT_EQ(call.kind, kDialogWarning);
            for (const char *id : {"S1974", "S1942", "S1943"})
                if (call.text == gPublicFunc.GetMsgText(QString::fromLatin1(id)))
                    ids.push_back(QString::fromLatin1(id));
        }
        EXPECT_EQ(ids, c.messages);
        EXPECT_EQ(scripted.Calls().size(), c.messages.size());
        EXPECT_EQ(scripted.Unanswered(), 0);

        EXPECT_TRUE(Has("ExitPath"));
        EXPECT_FALSE(Has("FrmMain"));
        EXPECT_FALSE(Has("MessageLoop"));
        EXPECT_EQ(Has("card made"), c.cardMade);
        EXPECT_EQ(Has("card freed"), c.cardMade);
        EXPECT_EQ(Has("camera made"), c.cameraMade);
        EXPECT_EQ(Has("camera freed"), c.cameraMade);
        if (c.cardMade) {
            EXPECT_LT(At("ExitPath"), At("card freed"));
        }
        if (c.cameraMade) {
            EXPECT_LT(At("camera freed"), At("card freed"));
        }
        ExpectNothingLeft();
    }
}

// Without any motion card the factory keeps the DMC2000 driver, whose power-OK input then reads
// inactive: the start-up ends with S1974.
TEST_F(MainBlockTest, WithoutAnyCardStartUpEndsWithS1974)
{
    gSimMachine.enabled = false;
    MainBlockSteps steps = Steps(Machine());
    steps.motionCards = nullptr;
    QString cardAtStop;
    const auto onStep = steps.onStep;
    steps.onStep = [&](const QString &step) {
        onStep(step);
        if (step == QLatin1String("S1974") && gMotion)
            cardAtStop = gMotion->CardName() + (dynamic_cast<tDMC_2000 *>(gMotion) ? " DMC2000" : "");
    };
    ScriptedDialogs scripted;
    scripted.Answer(true);
    EXPECT_EQ(RunMainBlock(steps), StartupEnd::PowerOff);
    EXPECT_EQ(cardAtStop, QString::fromLatin1(kNoMotionCardName) + " DMC2000");
    ASSERT_EQ(scripted.Calls().size(), 1u);
    EXPECT_EQ(scripted.Calls()[0].text, gPublicFunc.GetMsgText(QStringLiteral("S1974")));
    ExpectNothingLeft();
}

// A normal start creates everything in the fixed order, reaches the message loop with the
// start-up axis set-up, and shuts down engine, data module, camera, card and facade in that order.
TEST_F(MainBlockTest, NormalStartReachesTheLoopAndShutsDownInOrder)
{
    EXPECT_EQ(RunMainBlock(Steps(Machine())), StartupEnd::MessageLoopEnded);
    // The one question is the exit question of the main window; the one other message says that the
    // review window brought the new SPC database to its version.
    QStringList asked;
    QStringList told;
    for (const ScriptedDialogs::Call &call : dialogs.Calls())
        (call.what == ScriptedDialogs::What::TimedMessage ? told : asked) << call.text;
    EXPECT_EQ(asked, QStringList{gPublicFunc.GetMsgText(QStringLiteral("S2301"))});
    EXPECT_EQ(told, QStringList{gPublicFunc.GetMsgText(QStringLiteral("S3003"))});

    const Trace expected = {
        "Title",
        "Scm",
        "FrmDialog",
        "FrmMessageAvi",
        "FormPublicFunc",
        "FrmLearn",
        "DM",
        "Initialise",
        "LoadStartupData",
        "load",
        "CreateMotion",
        "card made",
        "ApplySysConfigure",
        "CreateCamera",
        "camera made",
        "FrmLanguageHqm",
        "ConnectHqm",
        "hqm",
        "Login",
        "Welcome",
        "Axes",
        "CameraSetup",
        "FrmBarcodeData",
        "FrmMain",
        "ThreadManage",
        "FrmNgCheck",
        "FrmBatchStudy",
        "MessageLoop",
        "FreeThreadManage",
        "FreeDM",
        "FreeCamera",
        "camera freed",
        "FreeMotion",
        "card freed",
        "FreeFormPublicFunc",
    };
    EXPECT_EQ(trace, expected);

    ASSERT_TRUE(atLoop.valid);
    EXPECT_TRUE(atLoop.mainVisible);
    EXPECT_TRUE(atLoop.conveyorHidden);
    EXPECT_TRUE(atLoop.axisZActionHidden);
    EXPECT_TRUE(atLoop.engine);
    EXPECT_TRUE(atLoop.facade);
    EXPECT_TRUE(atLoop.dm);
    // Every docked work window is the real one.
    EXPECT_GE(atLoop.docks, 6);
    EXPECT_EQ(atLoop.emptyDocks, 0);
    EXPECT_TRUE(atLoop.editAllowed);
    EXPECT_EQ(atMainWindow.pulsesX, 100);
    EXPECT_EQ(atMainWindow.limitX.min, -99999999);
    EXPECT_EQ(atMainWindow.limitX.max, 99999999);
    ExpectNothingLeft();
}

// Whatever card the factory found, the axes run at 50/500 mm/s with 0.05/0.05 s when the main
// window starts.
TEST_F(MainBlockTest, AxisProfileReplacesTheFactoryProfile)
{
    for (const bool tightCard : {false, true}) {
        SCOPED_TRACE(tightCard);
        Machine m;
        MainBlockSteps steps = Steps(m);
        if (tightCard) {
            // A card whose factory profile differs from the start-up one.
            steps.motionCards = [this] {
                return std::vector<MotionCandidate>{{[this] {
                                                         auto *card = new FakeCard(true, true, trace);
                                                         card->SetAxisProfile(0, 8, 100, 0.2, 0.1);
                                                         return static_cast<tMotion *>(card);
                                                     },
                                                     50}};
            };
        }
        ASSERT_EQ(RunMainBlock(steps), StartupEnd::MessageLoopEnded);
        for (const AxisProfile &p : {atMainWindow.x, atMainWindow.y}) {
            EXPECT_EQ(p.startSpeed, 50);
            EXPECT_EQ(p.maxSpeed, 500);
            EXPECT_EQ(p.accTime, 0.05);
            EXPECT_EQ(p.extraDecTime, 0.05);
        }
    }
}

// Editing is allowed for every user type but the operator.
TEST_F(MainBlockTest, OperatorMayNotEdit)
{
    const struct
    {
        const char *userType;
        bool edit;
    } cases[] = {{"Operator", false}, {"Programmer", true}, {"Administrator", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.userType);
        Machine m;
        m.userType = QString::fromLatin1(c.userType);
        ASSERT_EQ(RunMainBlock(Steps(m)), StartupEnd::MessageLoopEnded);
        EXPECT_EQ(atLoop.editAllowed, c.edit);
    }
}

// The program folder is the executable's folder without a trailing separator.
TEST(ProgramFolder, NoTrailingSeparator)
{
    const struct
    {
        const char *exe;
        const char *folder;
    } cases[] = {
        {"/opt/aoi/ZEP970", "/opt/aoi"},
        {"/opt/aoi\\/ZEP970", "/opt/aoi"},
        {"/opt/aoi//ZEP970", "/opt/aoi"},
        {"/ZEP970", "/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.exe);
        EXPECT_EQ(ProgramFolderOf(QString::fromLatin1(c.exe)), QString::fromLatin1(c.folder));
    }
}

// The start-up sets gAppPath to the folder of the executable, without a trailing separator.
TEST_F(MainBlockTest, AppPathIsTheExecutableFolder)
{
    Machine m;
    m.startupData = false;
    MainBlockSteps steps = Steps(m);
    steps.executablePath = dir.path() + QStringLiteral("/ZEP970");
    RunMainBlock(steps);
    EXPECT_EQ(gAppPath, dir.path());
    EXPECT_FALSE(gAppPath.endsWith(QLatin1Char('/')));
}

// A second start while the first runs ends at once: it creates nothing, and the first instance
// keeps its server and receives message 9.
TEST_F(MainBlockTest, SecondInstanceEndsAtOnce)
{
    MainBlockSteps steps = Steps(Machine());
    SingleInstance first(steps.instanceName);
    ASSERT_TRUE(first.Claim());

    EXPECT_EQ(RunMainBlock(steps), StartupEnd::SecondInstance);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(gFrmDialog, nullptr);
    EXPECT_EQ(gDM, nullptr);
    EXPECT_EQ(gMotion, nullptr);

    QElapsedTimer waited;
    waited.start();
    while (first.Received().isEmpty() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(first.Received(), QList<int>{SingleInstance::kActivateMessage});
    EXPECT_TRUE(first.Holding());
}

// The program folder becomes dir, holding SPCIni.Ini with the text ini (none for nullptr).
void UseSettingsFile(TempFolder &dir, const char *ini)
{
    if (ini)
        dir.write(QStringLiteral("SPCIni.Ini"), QByteArray(ini));
    gAppPath = dir.path();
}

// The simulated machine is on unless the settings file switches it off.
TEST(SimulatedMachine, SettingDefaultsToOn)
{
    const struct
    {
        const char *ini; // nullptr: no settings file
        bool on;
        const char *defects;
    } cases[] = {
        {nullptr, true, ""},
        {"[Set]\r\nNewLight=0\r\n", true, ""},
        {"[Set]\r\nSimulatedMachine=0\r\n", false, ""},
        {"[set]\r\nsimulatedmachine=1\r\nSimulatedDefects=R2:Missing,C1:Shifted\r\n", true,
         "R2:Missing,C1:Shifted"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ini ? c.ini : "no file");
        TempFolder dir;
        UseSettingsFile(dir, c.ini);
        EXPECT_EQ(SimulatedMachineSetting(), c.on);
        EXPECT_EQ(SimulatedDefectsSetting(), QString::fromLatin1(c.defects));
    }
}

// The simulated camera behaves like a real one (noise 2, drift 2 %, settling off the grid) unless
// the settings file says otherwise; the camera noise level sets the body score's floor.
TEST(SimulatedMachine, CameraEffectsDefaultToOn)
{
    const struct
    {
        const char *ini; // nullptr: no settings file
        double noise, drift;
        bool subPixel;
        double noiseLevel;
    } cases[] = {
        {nullptr, 2, 2, true, 2},
        {"[Set]\r\nSimulatedNoise=0\r\nSimulatedLightDrift=0\r\nSimulatedSubPixel=0\r\n", 0, 0, false, 2},
        {"[set]\r\nsimulatednoise=3.5\r\nSimulatedLightDrift=-1\r\nCameraNoiseLevel=4\r\n", 3.5, 0, true, 4},
    };
    const DeviationFloor before = CurrentDeviationFloor();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ini ? c.ini : "no file");
        TempFolder dir;
        UseSettingsFile(dir, c.ini);
        SimMachineSettings settings;
        ReadSimulatedCameraSettings(settings);
        EXPECT_EQ(settings.cameraNoiseSigma, c.noise);
        EXPECT_EQ(settings.lightDriftPercent, c.drift);
        EXPECT_EQ(settings.subPixelStage, c.subPixel);
        ApplyCameraNoiseSetting();
        EXPECT_EQ(CurrentDeviationFloor().noise, c.noiseLevel);
    }
    SetDeviationFloor(before);
}

} // namespace
