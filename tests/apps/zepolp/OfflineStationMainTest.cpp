// The offline station's start-up with scripted dialogs and a fake login on its own simulated camera
// and card: the order and the station's differences from the machine program, the early ends, the
// shut-down order, a second start raising the first, and a program with offline data showing its
// first field after the start-up.
#include "apps/zepolp/OfflineStationMain.h"

#include "apps/zep970/SingleInstance.h"
#include "editor/FormPublicFunc.h"
#include "editor/FrmAoiFov.h"
#include "editor/FrmMain.h"
#include "foundation/FieldViewLink.h"
#include "foundation/FrmDialog.h"
#include "foundation/LoginRules.h"
#include "foundation/OfflineExport.h"
#include "foundation/ProgramOpen.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/Clock.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/store/DM.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsODF.h"
#include "foundation/store/dsODFJtImage.h"
#include "machine/RunState.h"
#include "machine/ThreadManage.h"
#include "machine/devices/MachineState.h"
#include "offline/CameraOLP.h"
#include "offline/MotionOLP.h"
#include "results/FrmNgCheck.h"
#include "tests/foundation/store/SideProgramFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"
#include "vision/PictureCodecs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Trace = std::vector<QString>;

// What the station looks like at one moment of its start-up.
struct State
{
    bool valid = false;
    QString appName;
    QString modelName;
    int model = 0;
    bool offlineStation = false;
    bool showFovImage = false;
    bool stationCamera = false;
    bool stationCard = false;
    int cameraWidth = 0, cameraHeight = 0;
    uint32_t settleMs = 0;
    AxisProfile x, y;
    AxisLimits limitX, limitY;
    bool editAllowed = false;
    bool mainVisible = false;
    bool conveyorHidden = false;
    bool axisZActionHidden = false;
    bool reviewInProgram = false;
    bool engine = false;
};

State Snapshot()
{
    State s;
    s.valid = gMotion != nullptr;
    s.appName = QCoreApplication::applicationName();
    s.modelName = gMachineModelName;
    s.model = gMachineModel.load();
    s.offlineStation = gOfflineStation.load();
    s.showFovImage = gShowFovImage.load();
    s.stationCamera = dynamic_cast<tCameraOLP *>(gCamera) != nullptr;
    s.stationCard = dynamic_cast<TMotionOLP *>(gMotion) != nullptr;
    s.cameraWidth = gCameraWidth.load();
    s.cameraHeight = gCameraHeight.load();
    if (gMotion) {
        s.settleMs = gMotion->GetSettleTime();
        s.x = gMotion->Profile(gMotion->AxisX());
        s.y = gMotion->Profile(gMotion->AxisY());
        s.limitX = gMotion->Limits(gMotion->AxisX());
        s.limitY = gMotion->Limits(gMotion->AxisY());
    }
    s.editAllowed = gUI.editAllowed;
    s.mainVisible = FrmMain && FrmMain->isVisible();
    s.conveyorHidden = FrmMain && FrmMain->PanConveyor->isHidden();
    s.axisZActionHidden = FrmMain && !FrmMain->ActEditModifyAxisZ->isVisible();
    s.reviewInProgram = gFrmNgCheck && gFrmNgCheck->InMachineProgram;
    s.engine = gThreadManage != nullptr;
    return s;
}

void WaitFor(const std::function<bool()> &done, int ms = 5000)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

class OfflineStationTest : public ::testing::Test
{
protected:
    // The station's own steps with the local data, login and message loop of the test.
    MainBlockSteps Steps(bool startupData, const QString &userType)
    {
        MainBlockSteps steps = OfflineStationSteps();
        steps.instanceName =
            QStringLiteral("aoi-olp-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        steps.executablePath = dir.path() + QStringLiteral("/ZEPOLP");
        steps.initialiseApplication = nullptr;
        steps.loadStartupData = [this, startupData] {
            trace.push_back(QStringLiteral("load"));
            return startupData;
        };
        steps.applySysConfigure = [this] {
            trace.push_back(QStringLiteral("sysconfigure"));
            return 0;
        };
        steps.connectHqm = [this] { trace.push_back(QStringLiteral("hqm")); };
        steps.showLogin = [this, userType] {
            EXPECT_EQ(gUserType, LoginRules::kOperator);
            gUserType = userType;
        };
        steps.runMessageLoop = [this] {
            // The main window's own start-up and the station's offline data load come first.
            QCoreApplication::processEvents();
            if (duringLoop)
                duringLoop();
            atLoop = Snapshot();
            dialogs.Answer(true);
            QMetaObject::invokeMethod(
                qApp, [] { FrmMain->close(); }, Qt::QueuedConnection);
            QCoreApplication::exec();
        };
        steps.onStep = [this](const QString &step) {
            trace.push_back(step);
            if (step == QLatin1String("FrmMain"))
                atMainWindow = Snapshot();
        };
        return steps;
    }

    bool Has(const QString &entry) const
    {
        return std::find(trace.begin(), trace.end(), entry) != trace.end();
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
        EXPECT_FALSE(gOfflineStation.load());
    }

    TempFolder dir;
    ManualClock clock{1000};
    ScopedClock scopedClock{clock};
    ScriptedDialogs dialogs;
    Trace trace;
    State atLoop;
    State atMainWindow;
    std::function<void()> duringLoop;
};

constexpr int kVideoW = 160, kVideoH = 120, kTile = 100;

// The local copy of program "S1" with side A of 4 x 4 mm, as the station opens it at its start.
void SaveLocalProgram(const TempFolder &dir)
{
    sidefixture::SideProgram program;
    program.AddSide(QStringLiteral("A"), 0, 0, 4, 4);
    ASSERT_TRUE(program.doc().SaveToFile(dir.file(QStringLiteral("LocalDB.Dat"))));
    gProgramOpen = false;
}

// An offline data file of a program (S1 unless named): side A in 4 x 4 tiles, green with a red level
// per column.
void WriteStationOdf(const QString &fileName, const QString &progName = QStringLiteral("S1"))
{
    TdsODF header;
    header.SetTableName(QString::fromLatin1(OfflineExport::kHeaderTableName));
    ASSERT_TRUE(header.CreateTable());
    header.Append();
    header.SetModes(1, 0, 2);
    header.SetVideoViewSize(kVideoW, kVideoH, 4, 4, kTile, kTile);
    header.SetProgSideInfo(QStringLiteral("T1"), progName, QStringLiteral("A"), 300, 0, 0, 4, 4);
    Bitmap24 thumbnail(40, 40);
    thumbnail.View().setTo(cv::Scalar(9, 9, 9));
    header.SetSlt(EncodeJpeg(thumbnail, 90));
    ASSERT_TRUE(header.Post());
    TdsODFJtImage tiles;
    tiles.SetTableName(QString::fromLatin1(OfflineExport::kTileTableName));
    ASSERT_TRUE(tiles.CreateTable());
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            Bitmap24 tile(kTile, kTile);
            tile.View().setTo(cv::Scalar(0, 160, 40 + 40 * c));
            tiles.Append();
            ASSERT_TRUE(tiles.SetTile(QStringLiteral("A"), c, r, tile));
            ASSERT_TRUE(tiles.Post());
        }
    ASSERT_TRUE(QDir().mkpath(QFileInfo(fileName).path()));
    ASSERT_TRUE(OfflineExport::WriteOdfFile(fileName, header, tiles));
    TheDialogs().ShowWaitWindow(QString(), false);
}

} // namespace

// Failed local data ends the station at once (no exit form, no devices); a login "Cancel" or "SPC"
// goes through the exit form, which frees the camera and then the card.
TEST_F(OfflineStationTest, EarlyEnds)
{
    const struct
    {
        const char *name;
        bool startupData;
        const char *userType;
        StartupEnd end;
        bool exitForm;
    } cases[] = {
        {"no local data", false, "Programmer", StartupEnd::NoStartupData, false},
        {"login Cancel", true, "Cancel", StartupEnd::LoginEnded, true},
        {"login SPC", true, "SPC", StartupEnd::LoginEnded, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        trace.clear();
        EXPECT_EQ(OfflineStationMain(Steps(c.startupData, QString::fromLatin1(c.userType))), c.end);
        EXPECT_EQ(Has("ExitPath"), c.exitForm);
        EXPECT_EQ(Has("CreateStationDevices"), c.startupData);
        EXPECT_EQ(Has("FreeCamera"), c.exitForm);
        EXPECT_EQ(Has("FreeMotion"), c.exitForm);
        if (c.exitForm) {
            const auto at = [this](const char *step) {
                return std::find(trace.begin(), trace.end(), QString::fromLatin1(step)) - trace.begin();
            };
            EXPECT_LT(at("ExitPath"), at("FreeCamera"));
            EXPECT_LT(at("FreeCamera"), at("FreeMotion"));
        }
        EXPECT_FALSE(Has("FrmMain"));
        EXPECT_FALSE(Has("S1974"));
        EXPECT_TRUE(dialogs.Calls().empty());
        ExpectNothingLeft();
    }
}

// A normal start: the station's title and model, no light controller, the offline-station mode and
// field picture on, its own camera (1392 x 1040) and card (settle 40 ms) made before the system
// configuration, no power check, soft limits X 0..418 and Y -460..0 mm and the profile
// 50/500 mm/s with 0.05/0.025 s at the main window, the review window in the program; then the
// shut-down order of the machine program.
TEST_F(OfflineStationTest, NormalStartAndShutDown)
{
    ASSERT_EQ(OfflineStationMain(Steps(true, QStringLiteral("Programmer"))), StartupEnd::MessageLoopEnded);
    const Trace expected = {
        "Title",
        "FrmDialog",
        "FrmMessageAvi",
        "FormPublicFunc",
        "FrmLearn",
        "DM",
        "Initialise",
        "LoadStartupData",
        "load",
        "CreateStationDevices",
        "ApplySysConfigure",
        "sysconfigure",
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
        "FreeMotion",
        "FreeFormPublicFunc",
    };
    EXPECT_EQ(trace, expected);

    ASSERT_TRUE(atMainWindow.valid);
    EXPECT_EQ(atMainWindow.appName, QStringLiteral("COrvane OLP"));
    EXPECT_EQ(atMainWindow.modelName, QStringLiteral("ZEPOLP"));
    EXPECT_EQ(atMainWindow.model, 1);
    EXPECT_TRUE(atMainWindow.offlineStation);
    EXPECT_TRUE(atMainWindow.showFovImage);
    EXPECT_TRUE(atMainWindow.stationCamera);
    EXPECT_TRUE(atMainWindow.stationCard);
    EXPECT_EQ(atMainWindow.cameraWidth, 1392);
    EXPECT_EQ(atMainWindow.cameraHeight, 1040);
    EXPECT_EQ(atMainWindow.settleMs, 40u);
    EXPECT_EQ(atMainWindow.limitX.min, 0);
    EXPECT_EQ(atMainWindow.limitX.max, 418);
    EXPECT_EQ(atMainWindow.limitY.min, -460);
    EXPECT_EQ(atMainWindow.limitY.max, 0);
    for (const AxisProfile &p : {atMainWindow.x, atMainWindow.y}) {
        EXPECT_EQ(p.startSpeed, 50);
        EXPECT_EQ(p.maxSpeed, 500);
        EXPECT_EQ(p.accTime, 0.05);
        EXPECT_EQ(p.extraDecTime, 0.025);
    }
    EXPECT_TRUE(atMainWindow.editAllowed);

    ASSERT_TRUE(atLoop.valid);
    EXPECT_TRUE(atLoop.mainVisible);
    EXPECT_TRUE(atLoop.conveyorHidden);
    EXPECT_TRUE(atLoop.axisZActionHidden);
    EXPECT_TRUE(atLoop.reviewInProgram);
    EXPECT_TRUE(atLoop.engine);
    EXPECT_TRUE(atLoop.offlineStation);
    ExpectNothingLeft();
}

// The operator may not edit on the station either.
TEST_F(OfflineStationTest, OperatorMayNotEdit)
{
    ASSERT_EQ(OfflineStationMain(Steps(true, QStringLiteral("Operator"))), StartupEnd::MessageLoopEnded);
    EXPECT_FALSE(atLoop.editAllowed);
}

// A second start while the station runs ends at once, creating nothing, and the running station's
// minimised main window comes back to the front.
TEST_F(OfflineStationTest, SecondStartRaisesTheFirst)
{
    MainBlockSteps steps = Steps(true, QStringLiteral("Programmer"));
    const QString name = steps.instanceName;
    StartupEnd second = StartupEnd::MessageLoopEnded;
    bool restored = false;
    duringLoop = [&] {
        FrmMain->showMinimized();
        WaitFor([] { return FrmMain->isMinimized(); }, 1000);
        EXPECT_TRUE(FrmMain->isMinimized());
        MainBlockSteps again = OfflineStationSteps();
        again.instanceName = name;
        again.onStep = [this](const QString &step) { trace.push_back(QStringLiteral("second:") + step); };
        second = OfflineStationMain(again);
        WaitFor([] { return !FrmMain->isMinimized(); });
        restored = !FrmMain->isMinimized();
    };
    ASSERT_EQ(OfflineStationMain(steps), StartupEnd::MessageLoopEnded);
    EXPECT_EQ(second, StartupEnd::SecondInstance);
    EXPECT_TRUE(std::none_of(trace.begin(), trace.end(),
                             [](const QString &step) { return step.startsWith(QLatin1String("second:")); }));
    EXPECT_TRUE(restored);
}

// A program whose offline data file exists shows its first field picture after the start-up: the
// main window opens the local copy, the station loads the file into its camera once and the field
// view shows a field of the camera's size from the file's tiles. The File menu's local load loads
// it again.
TEST_F(OfflineStationTest, ProgramWithOfflineDataShowsItsFirstField)
{
    SaveLocalProgram(dir);
    gAppPath = dir.path();
    WriteStationOdf(dir.file(QStringLiteral("OlpData/S1.ODF")));

    bool loaded = false, reloaded = false;
    int loadsAtStart = 0, loadsAfterLocalLoad = 0;
    // Each load of the offline data shows its wait text S2481 once.
    const auto Loads = [this] {
        const QString text = TheMessageTable().Text(QStringLiteral("S2481"));
        return static_cast<int>(
            std::count_if(dialogs.Calls().begin(), dialogs.Calls().end(), [&](const auto &call) {
                return call.what == ScriptedDialogs::What::ShowWait && call.text == text;
            }));
    };
    QImage field;
    duringLoop = [&] {
        WaitFor([] {
            const auto *camera = dynamic_cast<tCameraOLP *>(gCamera);
            return camera && camera->DataLoaded();
        });
        const auto *camera = dynamic_cast<tCameraOLP *>(gCamera);
        loaded = gProgramOpen.load() && camera && camera->DataLoaded();
        loadsAtStart = Loads();
        QCoreApplication::processEvents();
        if (gFrmAoiFov)
            field = gFrmAoiFov->Picture().copy();
        // The local load of the File menu reopens the copy with its offline data.
        dialogs.Answer(true);
        FrmMain->ActFileLoadFromLocal->setEnabled(true); // the station here has no rights rows
        FrmMain->ActFileLoadFromLocal->trigger();
        reloaded = gProgramOpen.load() && camera->DataLoaded() && gProgName == QLatin1String("S1");
        loadsAfterLocalLoad = Loads();
    };
    ASSERT_EQ(OfflineStationMain(Steps(true, QStringLiteral("Programmer"))), StartupEnd::MessageLoopEnded);
    EXPECT_TRUE(loaded);
    // Loaded once by the start-up's local load, not a second time after it.
    EXPECT_EQ(loadsAtStart, 1);
    EXPECT_TRUE(reloaded);
    EXPECT_EQ(loadsAfterLocalLoad, 2);
    // The card stands at the board's lower-left corner: the field's upper-right quarter is the
    // first column's tiles, the rest lies off the board.
    ASSERT_EQ(field.size(), QSize(kVideoW, kVideoH));
    const QColor onBoard = field.pixelColor(kVideoW * 3 / 4, kVideoH / 4);
    EXPECT_NEAR(onBoard.green(), 160, 12);
    EXPECT_NEAR(onBoard.red(), 40, 12);
    EXPECT_EQ(atLoop.cameraWidth, kVideoW);
    EXPECT_EQ(atLoop.cameraHeight, kVideoH);
}

// "Load Offline Pictures" loads the file the operator chooses for the open program (one of another
// program is adopted under the program's default name); without a program it only warns.
TEST_F(OfflineStationTest, LoadOfflinePicturesTakesTheChosenFile)
{
    SaveLocalProgram(dir);
    gAppPath = dir.path();
    const QString chosen = dir.file(QStringLiteral("Elsewhere/Board.ODF"));
    WriteStationOdf(chosen, QStringLiteral("Other"));
    bool loadedAtStart = true, loadedAfter = false, adopted = false;
    int choosers = 0;
    duringLoop = [&] {
        const auto *camera = dynamic_cast<tCameraOLP *>(gCamera);
        ASSERT_TRUE(camera && gProgramOpen.load());
        loadedAtStart = camera->DataLoaded();
        // The start-up's local load already asked once for the missing file; count only the action's.
        const auto openFileCalls = [&] {
            return int(std::count_if(dialogs.Calls().begin(), dialogs.Calls().end(), [](const auto &call) {
                return call.what == ScriptedDialogs::What::OpenFile;
            }));
        };
        const int before = openFileCalls();
        dialogs.Answer(true, chosen);
        FrmMain->NLoadOlpPic->trigger();
        WaitFor([camera] { return camera->DataLoaded(); });
        loadedAfter = camera->DataLoaded();
        adopted = QFileInfo(dir.file(QStringLiteral("OlpData/S1.ODF"))).isFile();
        choosers = openFileCalls() - before;
    };
    ASSERT_EQ(OfflineStationMain(Steps(true, QStringLiteral("Programmer"))), StartupEnd::MessageLoopEnded);
    EXPECT_FALSE(loadedAtStart);
    EXPECT_EQ(choosers, 1);
    EXPECT_TRUE(loadedAfter);
    EXPECT_TRUE(adopted);
}

TEST_F(OfflineStationTest, LoadOfflinePicturesWithoutAProgramWarns)
{
    bool warned = false, loaded = true;
    duringLoop = [&] {
        if (gProgramOpen.load())
            ProgramOpen::CloseProgram();
        FrmMain->NLoadOlpPic->trigger();
        for (const ScriptedDialogs::Call &call : dialogs.Calls())
            warned = warned || (call.what == ScriptedDialogs::What::Dialog && call.kind == kDialogWarning &&
                                call.text == gPublicFunc.GetMsgText(QStringLiteral("S2449")));
        const auto *camera = dynamic_cast<tCameraOLP *>(gCamera);
        loaded = camera && camera->DataLoaded();
    };
    ASSERT_EQ(OfflineStationMain(Steps(true, QStringLiteral("Programmer"))), StartupEnd::MessageLoopEnded);
    EXPECT_TRUE(warned);
    EXPECT_FALSE(loaded);
}

// A local copy without its offline data file: the start-up's local load asks for the file once
// (S2421), as the File menu's does; cancelled, the program stays open without offline data.
TEST_F(OfflineStationTest, LocalCopyWithoutOfflineDataAsksForItsFile)
{
    {
        sidefixture::SideProgram program;
        program.AddSide(QStringLiteral("A"), 0, 0, 4, 4);
        ASSERT_TRUE(program.doc().SaveToFile(dir.file(QStringLiteral("LocalDB.Dat"))));
    }
    gProgramOpen = false;
    gAppPath = dir.path();
    TheDialogs().ShowWaitWindow(QString(), false);
    bool open = false, loaded = true;
    duringLoop = [&] {
        const auto *camera = dynamic_cast<tCameraOLP *>(gCamera);
        open = gProgramOpen.load() && gProgName == QLatin1String("S1");
        loaded = camera && camera->DataLoaded();
    };
    ASSERT_EQ(OfflineStationMain(Steps(true, QStringLiteral("Programmer"))), StartupEnd::MessageLoopEnded);
    EXPECT_TRUE(open);
    EXPECT_FALSE(loaded);
    const QString title = TheMessageTable().Text(QStringLiteral("S2421"));
    EXPECT_EQ(std::count_if(dialogs.Calls().begin(), dialogs.Calls().end(),
                            [&](const auto &call) {
                                return call.what == ScriptedDialogs::What::OpenFile && call.text == title;
                            }),
              1);
}
