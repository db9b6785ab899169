#include "apps/zep970/MainBlock.h"

#include "apps/zep970/FrmQuit.h"
#include "apps/zep970/SingleInstance.h"
#include "editor/BoardScanBindings.h"
#include "editor/FormPublicFunc.h"
#include "editor/FrmAoiFov.h"
#include "editor/FrmMain.h"
#include "editor/FrmShowMark.h"
#include "editor/OlpLink.h"
#include "editor/ProgramFileRules.h"
#include "editor/RunHooksRegistration.h"
#include "foundation/AoiSys.h"
#include "foundation/CameraMotion.h"
#include "foundation/FrmDialog.h"
#include "foundation/FrmLanguageHqm.h"
#include "foundation/FrmLogin.h"
#include "foundation/FrmMessageAvi.h"
#include "foundation/FrmRemoteSetup.h"
#include "foundation/FrmWelcome.h"
#include "foundation/HqmConnection.h"
#include "foundation/LoginRules.h"
#include "foundation/PublicFunc.h"
#include "foundation/StartupData.h"
#include "foundation/WidgetDialogs.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/core/UiPump.h"
#include "foundation/store/DM.h"
#include "foundation/store/MarkSearch.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsSysConfigure.h"
#include "machine/BoardFiles.h"
#include "machine/FrmBarcodeData.h"
#include "machine/FrmInputCode.h"
#include "machine/FrmInputCode2.h"
#include "machine/FrmResolvingPower.h"
#include "machine/FrmRunPause.h"
#include "machine/RunState.h"
#include "machine/Scm.h"
#include "machine/ThreadManage.h"
#include "machine/devices/MachineState.h"
#include "platform/ini/IniFile.h"
#include "results/FrmNgCheck.h"
#include "results/FrmParamViews.h"
#include "results/FrmTestResult.h"
#include "standards/FrmBatchStudy.h"
#include "standards/FrmCustomerInfoQuery.h"
#include "standards/FrmLearn.h"
#include "standards/FrmModeFm.h"
#include "standards/FrmPubStandardQuery.h"
#include "standards/FrmRegColorRing.h"
#include "standards/FrmStandardLib.h"
#include "standards/FrmStandardLink.h"
#include "standards/FrmStandardReg.h"
#include "standards/LearnQueue.h"
#include "vision/LearnedImage.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>

#include <array>
#include <cstdio>
#include <unistd.h>

namespace {
Q_LOGGING_CATEGORY(lcMainBlock, "aoi.startup")
}

namespace {

constexpr double kOpenLimit = 99999999;
// The station's table: soft limits (mm) and start-up profile.
constexpr double kStationXMin = 0, kStationXMax = 418, kStationYMin = -460, kStationYMax = 0;
constexpr double kStationDecTime = 0.025;
constexpr int kStationMachineModel = 1;
// Exit code of a process ended because a device did not answer at shut-down.
constexpr int kDeviceNotAnsweringExit = 3;
// The machine settings applied (resolution, lights, light pattern); the resolving-power index.
int ApplySysConfigureTable()
{
    CameraMotion::ApplySysConfigure();
    return gAoiSys.ResolvingPower;
}

void ShowLoginForm(std::vector<QPointer<QWidget>> &forms)
{
    auto *login = new TFrmLogin(MachineLoginTables());
    forms.push_back(login);
    login->exec();
}

class MainBlock
{
public:
    explicit MainBlock(MainBlockSteps steps) : m_steps(std::move(steps)) {}
    StartupEnd Run();

private:
    void Step(const char *name)
    {
        qCInfo(lcMainBlock) << name;
        if (m_steps.onStep)
            m_steps.onStep(QString::fromLatin1(name));
    }
    template <class T> T *Keep(T *form)
    {
        m_forms.push_back(form);
        return form;
    }
    StartupEnd ExitPath(StartupEnd why);
    void ShutDown();
    void ReleaseAll();
    QString Text(const char *id) const { return gPublicFunc.GetMsgText(QString::fromLatin1(id)); }

    MainBlockSteps m_steps;
    std::vector<QPointer<QWidget>> m_forms; // owned by the application: freed at the very end
};

StartupEnd MainBlock::Run()
{
    // 1-2: one instance only; then the title.
    SingleInstance instance(m_steps.instanceName);
    if (!instance.Claim()) {
        qCInfo(lcMainBlock) << "another instance runs; ending";
        return StartupEnd::SecondInstance;
    }
    const bool station = m_steps.offlineStation;
    // The station comes to the front when it is started again.
    if (station)
        QObject::connect(&instance, &SingleInstance::MessageReceived, qApp, [](int message) {
            if (message != SingleInstance::kActivateMessage || !FrmMain)
                return;
            FrmMain->showNormal();
            FrmMain->raise();
            FrmMain->activateWindow();
        });
    // Files written before this moment belong to an earlier run of the program.
    const QDateTime started = QDateTime::currentDateTime();
    Step("Title");
    QCoreApplication::setApplicationName(QString::fromLatin1(station ? kZepolpTitle : kZep970Title));

    // 4: run state and machine model.
    gUI.runKind = 0;
    gMachineModelName = station ? QStringLiteral("ZEPOLP") : QStringLiteral("ZEP850B");
    gMachineModel = station ? kStationMachineModel : kZep970MachineModel;

    // 5: serial ports with the light controller; a machine without one starts all the same. The
    // station has none.
    if (!station) {
        Step("Scm");
        if (!gScm)
            gScm = new TScm();
        ReadSerialDeviceNames(AppFile(QStringLiteral("SPCIni.Ini")));
        try {
            gScm->OpenPort(TScm::kLightPort, QStringLiteral("COM1"));
            gScm->SetupPort(TScm::kLightPort, QStringLiteral("baud=9600 parity=n data=8 stop=1"));
        } catch (...) {
        }
    }

    // 6: message dialog, wait window, form facade, learning window, data module.
    Step("FrmDialog");
    gFrmDialog = Keep(new TFrmDialog());
    Step("FrmMessageAvi");
    gFrmMessageAvi = Keep(new TFrmMessageAvi());
    Step("FormPublicFunc");
    gFormPublicFunc = new TFormPublicFunc();
    RegisterRunHooks();
    // The run engine's pause dialog is made from these hooks when the engine is created.
    RegisterPauseDialogForm(TheRunHooks());
    RegisterLearnWindows(TheRunHooks());
    Step("FrmLearn");
    gFrmLearn = Keep(new TFrmLearn());
    Step("DM");
    gDM = new TDM();
    if (station) {
        gOfflineStation = true;
        gShowFovImage = true;
    }

    // 7: the toolkit's own initialisation.
    Step("Initialise");
    if (m_steps.initialiseApplication)
        m_steps.initialiseApplication();

    // 8: program folder.
    gAppPath = ProgramFolderOf(m_steps.executablePath.isEmpty() ? QCoreApplication::applicationFilePath()
                                                                : m_steps.executablePath);

    // 9: local data.
    Step("LoadStartupData");
    if (!(m_steps.loadStartupData ? m_steps.loadStartupData() : LoadStartupData())) {
        if (!station)
            return ExitPath(StartupEnd::NoStartupData);
        // The station ends at once, without the exit form.
        ReleaseAll();
        return StartupEnd::NoStartupData;
    }
    RegisterLayerBindings();
    RegisterParamViews();
    RegisterStandardRegForm();
    RegisterRegColorRingForm();
    // The learn queue finds an offline-debug session's learn files in the folder its link shares.
    LearnQueue::SetSharedFolderSource([] { return LinkOper().SharedFolder; });
    // The customer window of the central library answers the program-type window's "from the
    // central library".
    ProgramFileRules::SetCustomerChooser([] {
        TFrmCustomerInfoQuery form(QApplication::activeWindow());
        form.exec();
        return form.SelectedCustomerNo;
    });
    RegisterBoardScanBindings(InputBoardCodesWithForm, AskCodeWithForm);
    // The mark search of the program document shows its result in the mark result window.
    {
        MarkSearchBindings marks = TheMarkSearchBindings();
        marks.ShowMarkResult = ShowMarkResultWindow;
        SetMarkSearchBindings(std::move(marks));
    }
    // The program data upgrade asks an old program's resolution with this dialog.
    RegisterResolvingPowerDialog();
    // The review settings of "SPCIni.Ini": result-file folder, CSV files, code before the test.
    ReadBoardFileSettings(AppFile(QStringLiteral("SPCIni.Ini")));
    ReadFormFacadeSettings(AppFile(QStringLiteral("SPCIni.Ini")));
    // Saves that an earlier run did not finish left their temporary files behind.
    RemoveInterruptedSaves(started);

    // 10: language of the message table.
    gFrmDialog->siLang1->SetActiveLanguage(gLanguage.load());

    if (station) {
        // The simulated camera and card stand in for the hardware; no power input is checked.
        gLastTriggerTick = 0;
        Step("CreateStationDevices");
        if (m_steps.createStationDevices)
            m_steps.createStationDevices();
        Step("ApplySysConfigure");
        if (m_steps.applySysConfigure)
            m_steps.applySysConfigure();
        else
            ApplySysConfigureTable();
    } else {
        // 11-12: motion card and the power-OK input.
        Step("CreateMotion");
        CreateMotionFrom(m_steps.motionCards ? m_steps.motionCards() : KnownMotionCards());
        if (!gMotion || !gMotion->ReadInput(gMotion->PowerOkInput())) {
            Step("S1974");
            gPublicFunc.ShowDialog(Text("S1974"), kDialogWarning, true);
            return ExitPath(StartupEnd::PowerOff);
        }

        // 13-14: system configuration, then the camera with its resolving power.
        Step("ApplySysConfigure");
        const int resolvingPower =
            m_steps.applySysConfigure ? m_steps.applySysConfigure() : ApplySysConfigureTable();
        Step("CreateCamera");
        CreateCameraFrom(m_steps.cameras ? m_steps.cameras() : KnownCameras(), false, resolvingPower);
    }

    // 15-17: work pictures, central-library texts and connection.
    gGrabBitmap = Bitmap24();
    CameraMotion::SetGrabBitmap(&gGrabBitmap);
    gStdPicture = Bitmap24();
    Step("FrmLanguageHqm");
    gFrmLanguageHqm = Keep(new TFrmLanguageHqm());
    gFrmLanguageHqm->ApplyLanguage();
    Step("ConnectHqm");
    if (m_steps.connectHqm)
        m_steps.connectHqm();
    else
        HqmConnection::ConnectHqm();

    // 18-20: login and welcome window.
    Step("Login");
    gUserType = LoginRules::kOperator;
    if (m_steps.showLogin)
        m_steps.showLogin();
    else
        ShowLoginForm(m_forms);
    Step("Welcome");
    gFrmWelcome = Keep(new TFrmWelcome(gMachineModel.load(), false));
    gFrmWelcome->show();
    gFrmWelcome->repaint();
    if (gUserType == LoginRules::kCancel || gUserType == LoginRules::kSpc)
        return ExitPath(StartupEnd::LoginEnded);

    // 21: hardware ready; each failure has its message, the card's first.
    const bool cardReady = gMotion && gMotion->CardPresent();
    const bool cameraReady = gCamera && gCamera->IsOpen();
    if (!cardReady || !cameraReady) {
        if (!cardReady) {
            Step("S1942");
            gPublicFunc.ShowDialog(Text("S1942"), kDialogWarning, true);
        }
        if (!cameraReady) {
            Step("S1943");
            gPublicFunc.ShowDialog(Text("S1943"), kDialogWarning, true);
        }
        return ExitPath(StartupEnd::HardwareNotReady);
    }

    // 22: axes, with open limits and the start-up profile in place of the factory's. The station
    // keeps its card's axes, pulses and origin and sets its table's limits.
    Step("Axes");
    gMotion->SetLang(gFrmDialog->siLang1);
    if (station) {
        gMotion->SetAxisLimits(gMotion->AxisX(), kStationXMin, kStationXMax);
        gMotion->SetAxisLimits(gMotion->AxisY(), kStationYMin, kStationYMax);
        for (const uint16_t axis : {gMotion->AxisX(), gMotion->AxisY()})
            gMotion->SetAxisProfile(axis, 50, 500, 0.05, kStationDecTime);
    } else {
        gMotion->SetupAxes(0, 1, 2);
        gMotion->SetPulsesPerMm(100, 100);
        gMotion->SetOrigin(0, 0);
        for (const uint16_t axis : {gMotion->AxisX(), gMotion->AxisY()}) {
            gMotion->SetAxisLimits(axis, -kOpenLimit, kOpenLimit);
            gMotion->SetAxisProfile(axis, 50, 500, 0.05, 0.05);
        }
    }

    // 23: every snap switches the card's lights on and off around the exposure.
    Step("CameraSetup");
    gCamera->SetLang(gFrmDialog->siLang1);
    gCamera->SetStrobeCallbacks(
        [] {
            if (gMotion)
                gMotion->LightsOn();
        },
        [] {
            if (gMotion)
                gMotion->LightsOff();
        });

    // 24: editing for everyone but the operator.
    gUI.editAllowed = true;
    if (gUserType == LoginRules::kOperator)
        gUI.editAllowed = false;
    gEditMode = gUI.editAllowed.load();

    // 25-27: progress texts, barcode form.
    if (gFrmWelcome)
        gFrmWelcome->ShowStep(Text("S1352"));
    UiPump::ProcessPendingMessages();
    Step("FrmBarcodeData");
    gFrmBarcodeData = Keep(new TFrmBarcodeData());
    UiPump::ProcessPendingMessages();
    if (gFrmWelcome && !station)
        gFrmWelcome->ShowStep(Text("S1353"));
    UiPump::ProcessPendingMessages();

    // 28-31: main window, run engine, review and batch learning windows.
    Step("FrmMain");
    FrmMain = Keep(new TFrmMain());
    FrmMain->SetOfflineStation(station);
    FrmMain->PanConveyor->hide();
    FrmMain->ActEditModifyAxisZ->setVisible(false);
    QObject::connect(FrmMain->ActFileExportPublicStandard, &QAction::triggered, FrmMain,
                     [] { OpenPublicStandardManager(FrmMain); });
    QObject::connect(FrmMain->ActTestSetMode, &QAction::triggered, FrmMain, [] {
        if (!gTestRunning.load())
            ShowRunModeDialog(FrmMain);
    });
    TFrmMain::SetWorkFormFactory(MainActions::WorkForm::StandardLib,
                                 [](QWidget *parent) { return new TFrmStandardLib(parent); });
    // The library's "设为模板" makes its standard the field view's model for drawing.
    TFrmStandardLib::SetModelHandler([](int standardId) {
        if (gFrmAoiFov)
            gFrmAoiFov->SetModelStandard(standardId);
    });
    InstallStandardLinkForms();
    InstallCadLinkPicker();
    TFrmMain::SetWorkFormFactory(MainActions::WorkForm::TestResult, [](QWidget *parent) {
        gFrmTestResult = new TFrmTestResult(parent);
        if (gFormPublicFunc)
            gFormPublicFunc->SetForm(FacadeForm::TestResult, gFrmTestResult);
        return gFrmTestResult;
    });
    RegisterTestResultHooks(TheRunHooks());
    // A start-up that fails closes the main window before the loop runs; the loop is then skipped.
    bool mainClosed = false;
    QObject::connect(FrmMain, &TFrmMain::Closed, qApp, [&mainClosed] {
        mainClosed = true;
        QCoreApplication::quit();
    });
    // After the main window's own start-up, which reopens the local copy of the program.
    if (station && m_steps.afterMainWindowShown)
        QObject::connect(FrmMain, &TFrmMain::StartupDone, FrmMain, m_steps.afterMainWindowShown,
                         Qt::SingleShotConnection);
    FrmMain->show();
    Step("ThreadManage");
    gThreadManage = new tThreadManage();
    Step("FrmNgCheck");
    gFrmNgCheck = Keep(new TFrmNgCheck());
    gFrmNgCheck->InMachineProgram = true;
    gFrmNgCheck->InitNgCheck();
    Step("FrmBatchStudy");
    gFrmBatchStudy = Keep(new TFrmBatchStudy());
    UiPump::ProcessPendingMessages();

    // 32-33: message loop, then shut-down.
    Step("MessageLoop");
    if (m_steps.runMessageLoop)
        m_steps.runMessageLoop();
    else if (!mainClosed)
        QApplication::exec();
    if (FrmMain)
        QObject::disconnect(FrmMain, &TFrmMain::Closed, qApp, nullptr);
    ShutDown();
    ReleaseAll();
    return StartupEnd::MessageLoopEnded;
}

StartupEnd MainBlock::ExitPath(StartupEnd why)
{
    Step("ExitPath");
    gFrmQuit = Keep(new TFrmQuit());
    QObject::connect(gFrmQuit, &TFrmQuit::Closed, qApp, &QCoreApplication::quit);
    // The exit form is never shown; its timer closes it, which ends the loop.
    QApplication::exec();
    if (gCamera) {
        Step("FreeCamera");
        FreeCamera();
    }
    if (gMotion) {
        Step("FreeMotion");
        FreeMotion();
    }
    ReleaseAll();
    return why;
}

void MainBlock::ShutDown()
{
    Step("FreeThreadManage");
    // The run threads get a bounded time; a device call that never returns must not hold the
    // shut-down. The engine has kept what it held (the boards that wait to be saved are on disk).
    const QStringList silent = gThreadManage ? gThreadManage->StopThreads() : QStringList();
    if (!silent.isEmpty()) {
        Step("DeviceNotAnswering");
        qCCritical(lcMainBlock).noquote()
            << "Ending without freeing what still waits for:" << silent.join(QStringLiteral(", "));
        // The engine, the camera and the motion card stay as they are: a thread still runs in them.
        gThreadManage = nullptr;
        gCamera = nullptr;
        gMotion = nullptr;
        delete gDM;
        gDM = nullptr;
        std::fflush(nullptr);
        if (m_steps.endProcess)
            m_steps.endProcess(kDeviceNotAnsweringExit);
        else
            ::_exit(kDeviceNotAnsweringExit);
        return;
    }
    delete gThreadManage;
    gThreadManage = nullptr;
    Step("FreeDM");
    delete gDM;
    gDM = nullptr;
    Step("FreeCamera");
    FreeCamera();
    Step("FreeMotion");
    FreeMotion();
    Step("FreeFormPublicFunc");
    delete gFormPublicFunc;
    gFormPublicFunc = nullptr;
}

void MainBlock::ReleaseAll()
{
    if (m_steps.releaseStation)
        m_steps.releaseStation();
    ReleaseLayerBindings();
    ReleaseBoardScanBindings();
    // What the process end would free: the services the exit path leaves, the table objects and the
    // forms owned by the application, newest first.
    delete gThreadManage;
    gThreadManage = nullptr;
    delete gDM;
    gDM = nullptr;
    delete gFormPublicFunc;
    gFormPublicFunc = nullptr;
    FreeTableObjects();
    for (auto it = m_forms.rbegin(); it != m_forms.rend(); ++it)
        delete it->data();
    m_forms.clear();
    gFrmDialog = nullptr;
    gFrmLanguageHqm = nullptr;
    gFrmMessageAvi = nullptr;
    gFrmWelcome = nullptr;
    gFrmLearn = nullptr;
    gFrmBatchStudy = nullptr;
    gFrmNgCheck = nullptr;
    gFrmBarcodeData = nullptr;
    gFrmQuit = nullptr;
    FrmMain = nullptr;
}

} // namespace

QString ProgramFolderOf(const QString &executablePath)
{
    QString folder = QFileInfo(executablePath).path();
    // The root folder keeps its separator: without it, names inside it would become relative.
    if (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}

bool SimulatedMachineSetting()
{
    const TIniFile ini(AppFile(QStringLiteral("SPCIni.Ini")));
    return ini.ReadBool(QStringLiteral("Set"), QStringLiteral("SimulatedMachine"), true);
}

QString SimulatedDefectsSetting()
{
    const TIniFile ini(AppFile(QStringLiteral("SPCIni.Ini")));
    return ini.ReadString(QStringLiteral("Set"), QStringLiteral("SimulatedDefects"), QString());
}

void ReadSimulatedCameraSettings(SimMachineSettings &settings)
{
    const TIniFile ini(AppFile(QStringLiteral("SPCIni.Ini")));
    const QString set = QStringLiteral("Set");
    settings.cameraNoiseSigma = std::max(0.0, ini.ReadFloat(set, QStringLiteral("SimulatedNoise"), 2.0));
    settings.lightDriftPercent =
        std::max(0.0, ini.ReadFloat(set, QStringLiteral("SimulatedLightDrift"), 2.0));
    settings.subPixelStage = ini.ReadBool(set, QStringLiteral("SimulatedSubPixel"), true);
}

void ApplyCameraNoiseSetting()
{
    const TIniFile ini(AppFile(QStringLiteral("SPCIni.Ini")));
    DeviationFloor floor = CurrentDeviationFloor();
    floor.noise = std::max(0.0, ini.ReadFloat(QStringLiteral("Set"), QStringLiteral("CameraNoiseLevel"),
                                              DeviationFloor().noise));
    SetDeviationFloor(floor);
}

MainBlockSteps DefaultMainBlockSteps()
{
    MainBlockSteps steps;
    steps.initialiseApplication = [] {
        InstallWidgetDialogs();
        InstallRemoteSetupWindow();
    };
    steps.motionCards = [] {
        gSimMachine.enabled = SimulatedMachineSetting();
        gSimMachine.boardDefects = SimulatedDefectsSetting();
        ReadSimulatedCameraSettings(gSimMachine);
        ApplyCameraNoiseSetting();
        return KnownMotionCards();
    };
    steps.cameras = [] { return KnownCameras(); };
    return steps;
}

StartupEnd RunMainBlock(MainBlockSteps steps)
{
    MainBlock block(std::move(steps));
    return block.Run();
}
