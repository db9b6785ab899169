#include "foundation/CameraMotion.h"
#include "foundation/AoiSys.h"
#include "foundation/FieldViewLink.h"
#include "foundation/FrameModel.h"
#include "foundation/StartupData.h"
#include "foundation/core/Clock.h"
#include "foundation/store/dsMachine.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsSysConfigure.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/SimCamera.h"
#include "machine/devices/SimMotion.h"
#include "platform/devices/SimWorld.h"
#include "tests/support/ScriptedDialogs.h"
#include "vision/Bitmap24.h"
#include "vision/Zbzh.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

using namespace CameraMotion;

namespace {

// A manual clock whose polls also give the frame thread a moment of real time.
class YieldingClock : public ManualClock
{
public:
    using ManualClock::ManualClock;
    void SleepMs(int ms) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Advance(ms);
    }
};

// The field view as the helpers reach it: records what it was shown.
class RecordingView : public IFieldView
{
public:
    void ShowPicture(const Bitmap24 &picture) override
    {
        shown = picture;
        ++shows;
    }
    void DrawCrosshair() override {}
    TFramePanel &FramePanel() override { return panel; }
    bool ShowCompsBoxChecked() override { return box; }
    void SetShowCompsBox(bool checked) override { box = checked; }
    void SetBusyCursor(bool) override {}
    int PictureWidth() override { return gCameraWidth; }
    int PictureHeight() override { return gCameraHeight; }

    TFramePanel panel;
    Bitmap24 shown;
    int shows = 0;
    bool box = false;
};

class RecordingEditor : public IEditorLink
{
public:
    bool ShowComponentsChecked() override { return showComponents; }
    void SetShowComponents(bool checked) override { showComponents = checked; }
    bool EditMode() override { return true; }
    bool TestRunning() override { return false; }
    bool BoardMoved() override { return boardMoved; }
    void RunMarkCorrection() override
    {
        ++corrections;
        boardMoved = !correctionClears;
    }
    void CheckSideModeButton(const QString &name) override { checked << name; }

    bool showComponents = false;
    bool boardMoved = false;
    bool correctionClears = true;
    int corrections = 0;
    QStringList checked;
};

// The simulated card and camera as gMotion and gCamera, machine settings at their defaults.
class CameraMotionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gSimMachine = SimMachineSettings();
        gSimMachine.instantMoves = true;
        TheSimWorld().Reset();
        gAoiSys = TAoiSys();
        gPixelsPerMm = 50;
        card = std::make_unique<tSimMotion>();
        card->SetupAxes(0, 1, 2);
        gMotion = card.get();
        SetFieldView(&view);
        SetEditorLink(&editor);
    }
    void TearDown() override
    {
        SetFieldView(nullptr);
        SetEditorLink(nullptr);
        gMotion = nullptr;
        gCamera = nullptr;
        gdsMachine = nullptr;
        gdsSysConfigure = nullptr;
        TheSimWorld().Reset();
        TheSimWorld().WaitFramesIdle();
        gSimMachine = SimMachineSettings();
        gAoiSys = TAoiSys();
        gPixelsPerMm = 50;
        gLastTriggerTick = 0;
        SetGrabBitmap(nullptr);
    }
    // A camera of width x height pixels at 50 px/mm.
    void OpenCamera(int width, int height)
    {
        gSimMachine.cameraWidth = width;
        gSimMachine.cameraHeight = height;
        gCameraWidth = width;
        gCameraHeight = height;
        camera = std::make_unique<tSimCamera>();
        ASSERT_TRUE(camera->Open(false));
        gCamera = camera.get();
    }

    ScriptedDialogs dialogs;
    RecordingView view;
    RecordingEditor editor;
    std::unique_ptr<tSimMotion> card;
    std::unique_ptr<tSimCamera> camera;
};

// A board of fine random texture at 50 px/mm, so every overlap has something to match.
BoardPicture TexturedBoard(double widthMm, double heightMm)
{
    BoardPicture board;
    board.pixelsPerMm = 50;
    board.image = cv::Mat(static_cast<int>(heightMm * 50), static_cast<int>(widthMm * 50), CV_8UC3);
    cv::RNG random(26);
    random.fill(board.image, cv::RNG::UNIFORM, 0, 256);
    cv::GaussianBlur(board.image, board.image, cv::Size(0, 0), 4);
    cv::normalize(board.image, board.image, 0, 255, cv::NORM_MINMAX);
    return board;
}

// Mean absolute difference of two equally sized pictures inside a rectangle.
double MeanDifference(const cv::Mat &a, const cv::Mat &b, const cv::Rect &area)
{
    cv::Mat diff;
    cv::absdiff(a(area), b(area), diff);
    const cv::Scalar mean = cv::mean(diff);
    return (mean[0] + mean[1] + mean[2]) / 3;
}

} // namespace

// Nominal resolution and tolerance by index; a calibrated value outside the tolerance falls back to
// the nominal value, one inside (ends included) stays.
TEST_F(CameraMotionTest, ResolutionTable)
{
    const struct
    {
        int index;
        double calibratedX, calibratedY;
        double nominal, tolerance, pixelSizeUm, expectX, expectY;
    } cases[] = {
        {1, 68.0, 66.0, 66.67, 2.0, 15, 68.0, 66.0},   {1, 69.0, 64.0, 66.67, 2.0, 15, 66.67, 66.67},
        {2, 103.0, 97.5, 100.0, 3.0, 10, 103.0, 97.5}, {2, 103.1, 100, 100.0, 3.0, 10, 100.0, 100},
        {3, 41.5, 38.4, 40.0, 1.5, 25, 41.5, 40.0},    {0, 51.0, 48.0, 50.0, 1.5, 20, 51.0, 50.0},
        {7, 52.0, 50.0, 50.0, 1.5, 20, 50.0, 50.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " " << c.calibratedX);
        gAoiSys.PixelsPerMmX = c.calibratedX;
        gAoiSys.PixelsPerMmY = c.calibratedY;
        SetResolutionConstants(c.index);
        EXPECT_DOUBLE_EQ(gPixelsPerMm.load(), c.nominal);
        EXPECT_DOUBLE_EQ(gAoiSys.PixelsPerMmTolerance, c.tolerance);
        EXPECT_DOUBLE_EQ(gAoiSys.PixelSizeUm, c.pixelSizeUm);
        EXPECT_DOUBLE_EQ(gAoiSys.PixelsPerMmX, c.expectX);
        EXPECT_DOUBLE_EQ(gAoiSys.PixelsPerMmY, c.expectY);
        EXPECT_TRUE(CheckPixelScale());
    }
}

// The pixel scale check takes both ends of the tolerance and needs a nominal value above 0.
TEST_F(CameraMotionTest, PixelScaleCheck)
{
    const struct
    {
        double nominal, x, y;
        bool ok;
    } cases[] = {{50, 48.5, 51.5, true}, {50, 48.49, 50, false}, {50, 50, 51.51, false}, {0, 0, 0, false}};
    gAoiSys.PixelsPerMmTolerance = 1.5;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.nominal << " " << c.x << " " << c.y);
        gPixelsPerMm = c.nominal;
        gAoiSys.PixelsPerMmX = c.x;
        gAoiSys.PixelsPerMmY = c.y;
        EXPECT_EQ(CheckPixelScale(), c.ok);
    }
}

// Speed bounds: the general ones, then the tighter ones of the DMC2210 card.
TEST_F(CameraMotionTest, ClampTable)
{
    const struct
    {
        const char *card;
        int settle;
        double start, max, acc, dec;
        int settleOut;
        double startOut, maxOut, accOut, decOut;
    } cases[] = {
        {kSimMotionCardName, 40, 20, 300, 0.4, 0.3, 40, 20, 300, 0.4, 0.2},
        {kSimMotionCardName, 1, 1, 10, 0.01, 0.001, 5, 5, 50, 0.04, 0.01},
        {kSimMotionCardName, 900, 250, 900, 2.0, 0.9, 900, 200, 600, 0.99, 0.495},
        {kDmc2210Name, 10, 100, 500, 0.9, 0.3, 30, 20, 400, 0.5, 0.08},
        {kDmc2210Name, 40, 10, 100, 0.05, 0.01, 40, 10, 100, 0.08, 0.02},
        {kDmc2210Name, 1, 1, 10, 0.3, 0.05, 30, 5, 50, 0.3, 0.05},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.card << " " << c.settle << " " << c.acc);
        int settle = c.settle;
        double start = c.start, max = c.max, acc = c.acc, dec = c.dec;
        ClampMotionValues(QString::fromLatin1(c.card), settle, start, max, acc, dec);
        EXPECT_EQ(settle, c.settleOut);
        EXPECT_DOUBLE_EQ(start, c.startOut);
        EXPECT_DOUBLE_EQ(max, c.maxOut);
        EXPECT_DOUBLE_EQ(acc, c.accOut);
        EXPECT_DOUBLE_EQ(dec, c.decOut);
    }
}

// The bounded values go back into the settings and to the card, settle time and both axes.
TEST_F(CameraMotionTest, ClampedSpeedsReachTheCard)
{
    gAoiSys.SettleTimeMs = 2;
    gAoiSys.StartSpeed = 300;
    gAoiSys.MaxSpeed = 700;
    gAoiSys.AccTime = 0.4;
    gAoiSys.DecTime = 0.3;
    ClampMotionSpeeds();
    EXPECT_EQ(gAoiSys.SettleTimeMs, 5);
    EXPECT_DOUBLE_EQ(gAoiSys.DecTime, 0.2);
    EXPECT_EQ(card->GetSettleTime(), 5u);
    for (uint16_t axis : {card->AxisX(), card->AxisY()}) {
        const AxisProfile profile = card->Profile(axis);
        EXPECT_DOUBLE_EQ(profile.startSpeed, 200);
        EXPECT_DOUBLE_EQ(profile.maxSpeed, 600);
        EXPECT_DOUBLE_EQ(profile.accTime, 0.4);
        EXPECT_DOUBLE_EQ(profile.extraDecTime, 0.2);
    }
}

// Without a SysConfigure row: S1586 and nothing changes; with one: resolution, lights and ring switch.
TEST_F(CameraMotionTest, ApplySysConfigure)
{
    TdsSysConfigure table;
    ASSERT_TRUE(table.CreateTable());
    gdsSysConfigure = &table;
    gPixelsPerMm = 40;
    card->SetLightOnPattern(3);
    ApplySysConfigure();
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].kind, kDialogError);
    EXPECT_FALSE(dialogs.Calls()[0].text.isEmpty());
    EXPECT_DOUBLE_EQ(gPixelsPerMm.load(), 40);
    EXPECT_EQ(card->LightOnPattern(), 3);

    table.Append();
    ASSERT_TRUE(table.SetResolutionAndLights(2, 1, 3, {1, 2, 3, 4}, {5, 6, 7, 8}));
    ASSERT_TRUE(table.Post());
    ApplySysConfigure();
    EXPECT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_DOUBLE_EQ(gPixelsPerMm.load(), 100);
    EXPECT_EQ(card->LightMode(), 1);
    EXPECT_TRUE(gRingLightGroup.load());
    EXPECT_EQ(card->LightOnPattern(), 15);
    EXPECT_EQ(gAoiSys.LdLayers[3], 8);
}

// The machine settings reach the card; the lens gives the calibrated resolution, or the nominal one
// when it cannot.
TEST_F(CameraMotionTest, ApplyMotionSettings)
{
    // The lens is process-wide: the next test finds it as it was.
    struct LensRestore
    {
        std::shared_ptr<const LensCoefficients> before = LensSnapshot();
        ~LensRestore() { SetLensCoefficients(*before); }
    } restoreLens;
    TdsSysConfigure config;
    ASSERT_TRUE(config.CreateTable());
    config.Append();
    ASSERT_TRUE(config.SetSoftOrigin(12.5, -3));
    ASSERT_TRUE(config.Post());
    TdsMachine machine;
    ASSERT_TRUE(machine.CreateTable());
    machine.Append();
    ASSERT_TRUE(machine.SetMotionParams(60, 700, 3, 0.9, 0.3));
    ASSERT_TRUE(machine.SetMotionLimits(-5, 350, -300, 8));
    ASSERT_TRUE(machine.SetMachineInfo(4, QStringLiteral("M4"), QStringLiteral("Y"), 100, -20));
    CoordCoefficients p2mx{}, p2my{}, m2px{0, 0, 0, 51, 0}, m2py{0, 0, 0, 0, -49};
    ASSERT_TRUE(machine.SetCoordCoefficients(p2mx, p2my, m2px, m2py));
    ASSERT_TRUE(machine.SetTmp3(2));
    ASSERT_TRUE(machine.Post());
    gdsSysConfigure = &config;
    gdsMachine = &machine;
    gCameraWidth = 64;
    gCameraHeight = 48;

    ApplyMotionSettings();
    EXPECT_DOUBLE_EQ(card->Origin(card->AxisX()), 12.5);
    EXPECT_DOUBLE_EQ(card->Origin(card->AxisY()), -3);
    EXPECT_EQ(card->GetSettleTime(), 5u);
    EXPECT_DOUBLE_EQ(card->Profile(card->AxisY()).maxSpeed, 600);
    EXPECT_DOUBLE_EQ(card->Profile(card->AxisY()).extraDecTime, 0.3);
    EXPECT_DOUBLE_EQ(card->Limits(card->AxisX()).max, 350);
    EXPECT_DOUBLE_EQ(card->Limits(card->AxisY()).min, -300);
    double loadX = 0, loadY = 0;
    card->LoadPosition(loadX, loadY);
    EXPECT_DOUBLE_EQ(loadX, 100);
    EXPECT_DOUBLE_EQ(loadY, -20);
    EXPECT_FALSE(card->LightCurtainCheck());
    EXPECT_EQ(gAoiSys.OffsetPercentIndex, 2);
    EXPECT_NEAR(gAoiSys.PixelsPerMmX, 49, 1e-9);
    EXPECT_NEAR(gAoiSys.PixelsPerMmY, 51, 1e-9);
    EXPECT_NEAR(gAoiSys.LensAngle, 0, 1e-9);
    // The stored calibration is the one board points are turned into picture points with.
    EXPECT_EQ(gMachineToPixelCoef()[0], m2px);
    EXPECT_EQ(gMachineToPixelCoef()[1], m2py);
    double px = 0, py = 0;
    MachineToPixel(64, 48, 11, 20, 10, 20, px, py);
    EXPECT_NEAR(px, 51 + 31.5, 1e-9);
    EXPECT_NEAR(py, 23.5, 1e-9);
    EXPECT_EQ(GrabBitmap().Width(), 64);
    EXPECT_EQ(GrabBitmap().Height(), 48);

    // No lens calibration: angle 0 and the nominal resolution.
    ASSERT_TRUE(machine.Edit());
    ASSERT_TRUE(machine.SetCoordCoefficients(p2mx, p2my, CoordCoefficients{}, CoordCoefficients{}));
    ASSERT_TRUE(machine.SetMachineInfo(4, QStringLiteral("M4"), QStringLiteral("N"), 100, -20));
    ASSERT_TRUE(machine.Post());
    gPixelsPerMm = 66.67;
    ApplyMotionSettings();
    EXPECT_DOUBLE_EQ(gAoiSys.PixelsPerMmX, 66.67);
    EXPECT_DOUBLE_EQ(gAoiSys.PixelsPerMmY, 66.67);
    EXPECT_DOUBLE_EQ(gAoiSys.LensAngle, 0);
    EXPECT_TRUE(card->LightCurtainCheck());
}

// A grab 50 ms after the last trigger waits the missing 150 ms, then snaps and shows the picture.
TEST_F(CameraMotionTest, GrabWaitsSinceTheLastTrigger)
{
    OpenCamera(64, 48);
    const struct
    {
        uint32_t sinceTrigger, expectedWait;
    } cases[] = {{50, 150}, {0, 200}, {200, 0}, {900, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sinceTrigger);
        YieldingClock clock(10000);
        ScopedClock scoped(clock);
        gLastTriggerTick = clock.TickMs() - c.sinceTrigger;
        const uint32_t start = clock.TickMs();
        view.shows = 0;
        EXPECT_TRUE(GrabToFovView(1000, 1));
        // The simulated camera stamps its trigger with the clock.
        EXPECT_EQ(gLastTriggerTick.load() - start, c.expectedWait);
        EXPECT_EQ(view.shows, 1);
        EXPECT_EQ(view.shown.Width(), 64);
        TheSimWorld().WaitFramesIdle();
    }
}

// Exposure mode and lights of a side's application mode.
TEST_F(CameraMotionTest, CameraLightMode)
{
    OpenCamera(64, 48);
    const struct
    {
        int mode;
        bool force;
        int lightGroup, pattern;
    } cases[] = {{0, false, 0, 15}, {2, false, 0, 8}, {0, true, 0, 8},
                 {0, false, 1, 7},  {3, false, 1, 7}, {2, false, 1, 8}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << c.force << c.lightGroup);
        gAoiSys.LightGroup = c.lightGroup;
        SetCameraLightMode(c.mode, c.force);
        EXPECT_EQ(camera->ExposureMode(), c.mode);
        EXPECT_EQ(card->LightOnPattern(), c.pattern);
    }
}

// PCBA is checked first; any other known mode is checked after it.
TEST_F(CameraMotionTest, SideModeButtons)
{
    const struct
    {
        int mode;
        const char *button;
    } cases[] = {{0, "PCBABtn"},  {1, "RedGlueBtn"}, {2, "RingBtn"}, {3, "SolderBtn"},
                 {4, "BtnCrest"}, {9, "PCBABtn"},    {-1, "PCBABtn"}};
    for (const auto &c : cases)
        EXPECT_EQ(SideModeButtonName(c.mode), QString::fromLatin1(c.button)) << c.mode;
    SyncSideModeButtons(); // no program open: mode 0
    EXPECT_EQ(editor.checked, QStringList{QStringLiteral("PCBABtn")});
}

// The guarded grab: nothing to do when the board has not moved; No refuses; Yes corrects, checks
// the box and grabs.
TEST_F(CameraMotionTest, EnsureMarkCorrected)
{
    OpenCamera(64, 48);
    EXPECT_TRUE(EnsureMarkCorrected());
    EXPECT_TRUE(dialogs.Calls().empty());

    editor.boardMoved = true;
    dialogs.Answer(false);
    EXPECT_FALSE(EnsureMarkCorrected());
    EXPECT_EQ(editor.corrections, 0);

    dialogs.Answer(true);
    EXPECT_TRUE(EnsureMarkCorrected());
    EXPECT_EQ(editor.corrections, 1);
    EXPECT_TRUE(view.box);
    EXPECT_EQ(view.shows, 1);
    EXPECT_EQ(dialogs.Calls().back().kind, kDialogYesNo);

    editor.boardMoved = true;
    editor.correctionClears = false;
    dialogs.Answer(true);
    EXPECT_FALSE(EnsureMarkCorrected());
    EXPECT_FALSE(view.box);
}

// A region larger than one field both ways is refused and the target is left alone.
TEST_F(CameraMotionTest, RegionLargerThanAFieldIsRefused)
{
    OpenCamera(320, 240); // 6.4 x 4.8 mm
    Bitmap24 target(7, 7);
    EXPECT_EQ(GrabRegionImage(target, 30, -110, 6.5, 4.9), 0);
    EXPECT_EQ(target.Width(), 7);
}

// Regions grabbed from the simulated camera come out at 40 px/mm with the board where it is: one
// field, a row along X and a column along Y (one field wide, two high), seams matched.
TEST_F(CameraMotionTest, StitchedRegionsFromTheSimulatedCamera)
{
    const BoardPicture board = TexturedBoard(70, 50);
    gAoiSys.PixelsPerMmX = 50;
    gAoiSys.PixelsPerMmY = 50;
    const struct
    {
        double x0, y0, width, height; // board mm
        int result;
    } cases[] = {
        {20, 20, 10, 8, 1},      // one field
        {10, 20, 40, 5, 1},      // a row along X
        {20, 10, 12.8, 19.2, 1}, // exactly one field wide and two high: a column along Y
    };
    OpenCamera(640, 480); // 12.8 x 9.6 mm at 50 px/mm
    TheSimWorld().SetBoardPicture(board);
    const int margin = static_cast<int>(std::nearbyint(22 - 600 / 50.0));
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const double x0 = gSimMachine.boardOffsetX + c.x0, y0 = gSimMachine.boardOffsetY + c.y0;
        Bitmap24 target;
        ASSERT_EQ(GrabRegionImage(target, x0, y0, c.width, c.height), c.result);
        ASSERT_EQ(target.Width(), static_cast<int>(std::nearbyint(c.width * 40)));
        ASSERT_EQ(target.Height(), static_cast<int>(std::nearbyint(c.height * 40)));

        // The same region rendered at once at 40 px/mm.
        SimCameraOptics optics;
        optics.width = target.Width();
        optics.height = target.Height();
        optics.pixelsPerMm = 40;
        const cv::Mat reference =
            RenderBoardField(board, optics, gSimMachine.boardOffsetX, gSimMachine.boardOffsetY,
                             x0 + c.width / 2, y0 + c.height / 2);
        const bool single = c.width <= 12.8 && c.height <= 9.6;
        // The stitched picture lies margin pixels up and left of the board position.
        const int shift = single ? 0 : margin;
        const cv::Mat shifted =
            reference(cv::Rect(shift, shift, target.Width() - shift, target.Height() - shift));
        const cv::Mat stitched = target.View()(cv::Rect(0, 0, shifted.cols, shifted.rows));
        // Every band across the row or column, seams included, matches the board.
        const bool alongX = c.width > 12.8;
        const int bands = 8;
        for (int b = 0; b < bands; ++b) {
            cv::Rect band = alongX
                                ? cv::Rect(b * shifted.cols / bands, 0, shifted.cols / bands, shifted.rows)
                                : cv::Rect(0, b * shifted.rows / bands, shifted.cols, shifted.rows / bands);
            band &= cv::Rect(4, 4, shifted.cols - 8, shifted.rows - 8);
            SCOPED_TRACE(b);
            EXPECT_LT(MeanDifference(stitched, shifted, band), 2.0);
        }
    }
}

// A stitched region whose field did not arrive is refused and the target kept, rather than reported
// as grabbed with a black piece in it.
TEST_F(CameraMotionTest, StitchedRegionWithAMissingFieldIsRefused)
{
    OpenCamera(320, 240); // 6.4 x 4.8 mm
    TheSimWorld().SetBoardPicture(TexturedBoard(70, 50));
    gAoiSys.PixelsPerMmX = 50;
    gAoiSys.PixelsPerMmY = 50;
    const double x0 = gSimMachine.boardOffsetX + 10, y0 = gSimMachine.boardOffsetY + 10;
    Bitmap24 target(3, 3);
    TheSimWorld().DropNextFrames(1);
    EXPECT_EQ(GrabRegionImage(target, x0, y0, 12, 3), 0);
    EXPECT_EQ(target.Width(), 3);
    TheSimWorld().WaitFramesIdle();
    EXPECT_EQ(GrabRegionImage(target, x0, y0, 12, 3), 1);
    EXPECT_EQ(target.Width(), 480);
}
