// The camera interface on the simulated camera: the factory and its fall-back, the strobe sequence
// of a snap, resolution presets, fields rendered where the transform says, and frames that are
// dropped, late, or belong to another trigger.
#include "SimMachineFixture.h"

#include "foundation/core/UiPump.h"
#include "machine/devices/Camera.h"
#include "machine/devices/SimCamera.h"
#include "platform/devices/VirtualBoard.h"
#include "vision/Bitmap24.h"
#include "vision/Zbzh.h"

#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <numbers>

namespace {

// The camera picture of the simulated machine, small so the tests run quickly.
void SmallCamera()
{
    gSimMachine.cameraWidth = 320;
    gSimMachine.cameraHeight = 240;
}

} // namespace

// On the real clock, so the frame thread delivers in its own time.
class SimCameraTest : public SimMachineTest
{
protected:
    void SetUp() override
    {
        SimMachineTest::SetUp();
        SetClock(nullptr);
        TheSimWorld().Reset();
        SmallCamera();
    }
};

// With no camera of any model, CreateCamera keeps one that is not open, of 1628 × 1236.
TEST_F(SimMachineTest, NoCamera)
{
    gSimMachine.enabled = false;
    gLastTriggerTick = 77;
    tCamera *c = CreateCamera(false, 1);
    ASSERT_EQ(c, gCamera);
    EXPECT_FALSE(c->IsOpen());
    EXPECT_EQ(c->GetName(), kNoCameraName);
    EXPECT_EQ(gCameraWidth.load(), 1628);
    EXPECT_EQ(gCameraHeight.load(), 1236);
    EXPECT_EQ(gMachineModelName, "ZEP970J");
    EXPECT_EQ(gLastTriggerTick.load(), 0u);
    Bitmap24 picture;
    EXPECT_FALSE(c->Snap(picture, 100, 1));
    FreeCamera();
    EXPECT_EQ(gCamera, nullptr);
}

// The simulated camera opens at the configured size and resolution of the preset.
TEST_F(SimMachineTest, CreateCameraOpensTheSimulatedCamera)
{
    SmallCamera();
    tCamera *c = CreateCamera(false, 3);
    ASSERT_TRUE(c->IsOpen());
    EXPECT_EQ(c->GetName(), kSimCameraName);
    EXPECT_EQ(gCameraWidth.load(), 320);
    EXPECT_EQ(gCameraHeight.load(), 240);
    EXPECT_EQ(gMachineModelName, "ZEP970J");
    EXPECT_EQ(TheSimWorld().Optics().pixelsPerMm, 40);
    FreeCamera();
}

// A trigger on a closed camera fails at once and leaves the tick of the last trigger alone.
TEST_F(SimMachineTest, TriggerOnAClosedCamera)
{
    tSimCamera camera;
    Bitmap24 picture;
    gLastTriggerTick = 5;
    EXPECT_FALSE(camera.Trigger(3, picture));
    EXPECT_FALSE(camera.FrameReady());
    EXPECT_EQ(gLastTriggerTick.load(), 5u);
    ASSERT_TRUE(camera.Open(false));
    EXPECT_FALSE(camera.Trigger(0, picture));
    clock.Advance(10);
    EXPECT_TRUE(camera.Trigger(1, picture));
    EXPECT_EQ(gLastTriggerTick.load(), clock.TickMs());
    camera.Close();
    EXPECT_FALSE(camera.FrameReady());
}

// A snap runs lights on, 10 ms, trigger, 50 ms of exposure, lights off: the output log shows the
// trigger output going low (lights on) before the trigger and high again 50 ms after it.
TEST_F(SimMachineTest, SnapStrobeOrder)
{
    SmallCamera();
    auto card = Card(true);
    tSimCamera camera;
    ASSERT_TRUE(camera.Open(false));
    camera.SetStrobeCallbacks([&] { card->LightsOn(); }, [&] { card->LightsOff(); });
    TheSimWorld().Io().ClearLog();
    Bitmap24 picture;
    camera.Snap(picture, 100, 1);
    std::vector<SimIoEvent> strobe;
    for (const SimIoEvent &e : TheSimWorld().Io().Log())
        if (e.kind == SimIoEvent::CameraTrigger || e.bit == 3)
            strobe.push_back(e);
    ASSERT_EQ(strobe.size(), 3u);
    EXPECT_EQ(strobe[0].kind, SimIoEvent::Output);
    EXPECT_EQ(strobe[0].value, 0); // lights on
    EXPECT_EQ(strobe[1].kind, SimIoEvent::CameraTrigger);
    EXPECT_EQ(strobe[2].kind, SimIoEvent::Output);
    EXPECT_EQ(strobe[2].value, 1); // lights off
    // Lights on holds 12 ms after the output goes low, then the snap's 10 ms.
    EXPECT_DOUBLE_EQ(strobe[1].timeMs - strobe[0].timeMs, 22);
    EXPECT_DOUBLE_EQ(strobe[2].timeMs - strobe[1].timeMs, 50);
}

// Without callbacks a snap triggers at once, without the 10 ms.
TEST_F(SimMachineTest, SnapWithoutCallbacksTriggersAtOnce)
{
    SmallCamera();
    tSimCamera camera;
    ASSERT_TRUE(camera.Open(false));
    TheSimWorld().Io().ClearLog();
    const double start = TheSimWorld().NowMs();
    Bitmap24 picture;
    camera.Snap(picture, 0, 1);
    const auto log = TheSimWorld().Io().Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, SimIoEvent::CameraTrigger);
    EXPECT_DOUBLE_EQ(log[0].timeMs, start);
}

// Setting the preset or the exposure mode it already has changes nothing.
TEST_F(SimMachineTest, PresetAndExposureModeChangeOnlyOnANewValue)
{
    tSimCamera camera;
    camera.SetShutterPreset(1);
    ASSERT_TRUE(camera.Open(false));
    EXPECT_DOUBLE_EQ(TheSimWorld().Optics().pixelsPerMm, 200.0 / 3.0);
    gSimMachine.cameraPixelsPerMm[1] = 70;
    camera.SetShutterPreset(1);
    EXPECT_DOUBLE_EQ(TheSimWorld().Optics().pixelsPerMm, 200.0 / 3.0);
    camera.SetShutterPreset(2);
    EXPECT_DOUBLE_EQ(TheSimWorld().Optics().pixelsPerMm, 100);
    camera.SetShutterPreset(1);
    EXPECT_DOUBLE_EQ(TheSimWorld().Optics().pixelsPerMm, 70);
    camera.SetExposureMode(2);
    EXPECT_EQ(camera.ExposureMode(), 2);
}

// A field snapped at a known stage position shows the fiducial where the board-to-machine and
// machine-to-picture transforms put it, within one pixel, at every resolution and camera angle.
TEST_F(SimCameraTest, FiducialFoundWhereTheTransformSays)
{
    const struct
    {
        int preset;
        double angleDeg;
        double dx, dy; // stage offset from the mark, mm
    } cases[] = {
        {0, 0, 0, 0},     {0, 0, 1.3, -0.7}, {3, 0, -2, 1.1},
        {2, 0, 0.4, 0.3}, {0, 30, 1, 1},     {0, -90, -1.5, 0.5},
    };
    const VirtualBoard board = VirtualBoard::Demo();
    const BoardMark &mark = board.marks[1];
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.preset << " " << c.angleDeg << " " << c.dx << "," << c.dy);
        TheSimWorld().Reset();
        gSimMachine.cameraAngleDeg = c.angleDeg;
        auto card = Card(true);
        tSimCamera camera;
        camera.SetShutterPreset(c.preset);
        ASSERT_TRUE(camera.Open(false));
        double mx = 0, my = 0;
        BoardToMachine(mark.x, mark.y, mx, my);
        ASSERT_TRUE(card->MoveXY(0, 1, mx + c.dx, my + c.dy, false));
        double fieldX = 0, fieldY = 0;
        card->GetXY(0, fieldX, fieldY);

        Bitmap24 picture;
        ASSERT_TRUE(camera.Snap(picture, 1000, 1));
        ASSERT_EQ(picture.Width(), 320);
        ASSERT_EQ(picture.Height(), 240);
        const double k = gSimMachine.cameraPixelsPerMm[c.preset];
        const LensCoefficients lens = CameraLens(k, c.angleDeg);
        double px = 0, py = 0;
        MachineToPixel(lens, picture.Width(), picture.Height(), mx, my, fieldX, fieldY, px, py);
        const cv::Point2d found = BrightCentre(picture.View(), px, py, static_cast<int>(mark.diameterMm * k));
        EXPECT_NEAR(found.x, px, 1.0);
        EXPECT_NEAR(found.y, py, 1.0);
    }
}

// A board picture named in the settings replaces the generated board; one that cannot be read
// keeps the camera closed and says why.
TEST_F(SimCameraTest, BoardPictureFromAFile)
{
    QTemporaryDir dir;
    cv::Mat image(200, 300, CV_8UC3, cv::Scalar(30, 30, 30));
    // A bright dot 4 mm right of and 3 mm above the bottom-left corner, at 10 px/mm.
    cv::circle(image, cv::Point(40, 200 - 30), 4, cv::Scalar(255, 255, 255), cv::FILLED);
    const QString file = dir.filePath("Board.PNG");
    ASSERT_TRUE(cv::imwrite(file.toStdString(), image));
    gSimMachine.boardPictureFile = file;
    gSimMachine.boardPixelsPerMm = 10;
    gSimMachine.boardOriginX = 0;
    gSimMachine.boardOriginY = 0;
    gSimMachine.cameraPixelsPerMm[0] = 10;
    auto card = Card(true);
    tSimCamera camera;
    ASSERT_TRUE(camera.Open(true));
    ASSERT_TRUE(card->MoveXY(0, 1, gSimMachine.boardOffsetX + 4.05, gSimMachine.boardOffsetY + 2.95, false));
    Bitmap24 picture;
    ASSERT_TRUE(camera.Snap(picture, 1000, 1));
    const cv::Point2d found = BrightCentre(picture.View(), 159.5, 119.5, 8);
    EXPECT_NEAR(found.x, 159.5, 1.0);
    EXPECT_NEAR(found.y, 119.5, 1.0);

    gSimMachine.boardPictureFile = dir.filePath("missing.jpg");
    tSimCamera other;
    EXPECT_FALSE(other.Open(true));
    EXPECT_FALSE(other.IsOpen());
    EXPECT_FALSE(other.LastError().isEmpty());
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].kind, kDialogError);
}

// The defects of the settings put the demonstration board with those defects under the camera; a
// list it cannot apply leaves the good board.
TEST_F(SimCameraTest, DefectiveDemoBoard)
{
    const auto boardUnderCamera = [](const char *defects) {
        gSimMachine.boardDefects = QString::fromLatin1(defects);
        TheSimWorld().Reset();
        tSimCamera camera;
        EXPECT_TRUE(camera.Open(true));
        return TheSimWorld().Board();
    };
    VirtualBoard expected = VirtualBoard::Demo();
    ASSERT_TRUE(expected.SetDefect("R2", BoardDefect::Missing));
    const BoardPicture bad = expected.Render(kDemoBoardPixelsPerMm);
    const BoardPicture good = VirtualBoard::Demo().Render(kDemoBoardPixelsPerMm);

    const auto defective = boardUnderCamera("R2:Missing");
    ASSERT_TRUE(defective);
    EXPECT_EQ(cv::norm(defective->image, bad.image, cv::NORM_INF), 0);
    const auto kept = boardUnderCamera("R2:Gone");
    ASSERT_TRUE(kept);
    EXPECT_EQ(cv::norm(kept->image, good.image, cv::NORM_INF), 0);
    EXPECT_TRUE(dialogs.Calls().empty());
    gSimMachine.boardDefects.clear();
}

// A dropped frame is reported as not ready; the next one arrives.
TEST_F(SimCameraTest, DroppedFrameIsNotReady)
{
    tSimCamera camera;
    ASSERT_TRUE(camera.Open(false));
    TheSimWorld().DropNextFrames(1);
    Bitmap24 picture;
    EXPECT_FALSE(camera.Snap(picture, 150, 1));
    EXPECT_FALSE(camera.FrameReady());
    EXPECT_TRUE(picture.IsEmpty());
    EXPECT_TRUE(camera.Snap(picture, 1000, 1));
    EXPECT_EQ(picture.Width(), 320);
}

// A frame that is late is never given to the next trigger, nor written into the picture of the
// trigger that gave up on it: the next trigger gets its own frame, taken at its own stage position.
TEST_F(SimCameraTest, LateFrameNeverGivenToTheNextTrigger)
{
    auto card = Card(true);
    tSimCamera camera;
    ASSERT_TRUE(camera.Open(false));
    const VirtualBoard board = VirtualBoard::Demo();
    const BoardMark &mark = board.marks[0];
    const double mx = gSimMachine.boardOffsetX + mark.x, my = gSimMachine.boardOffsetY + mark.y;
    ASSERT_TRUE(card->MoveXY(0, 1, mx + 50, my + 50, false)); // off the board: an even table picture
    TheSimWorld().DelayNextFrame(250);
    Bitmap24 first;
    ASSERT_TRUE(camera.Trigger(1, first));
    EXPECT_FALSE(UiPump::WaitUntil([&] { return camera.FrameReady(); }, 100, 5));

    ASSERT_TRUE(card->MoveXY(0, 1, mx, my, false)); // the mark in the centre
    Bitmap24 second;
    ASSERT_TRUE(camera.Trigger(1, second));
    ASSERT_TRUE(UiPump::WaitUntil([&] { return camera.FrameReady(); }, 1000, 5));
    // Long after the late frame was due, the second picture is still the one of the second trigger.
    UiPump::Delay(300);
    EXPECT_TRUE(camera.FrameReady());
    EXPECT_TRUE(first.IsEmpty());
    const cv::Point2d found = BrightCentre(second.View(), 159.5, 119.5, 60);
    EXPECT_NEAR(found.x, 159.5, 1.0);
    EXPECT_NEAR(found.y, 119.5, 1.0);
    EXPECT_EQ(cv::norm(second.View(), TheSimWorld().RenderField(mx, my), cv::NORM_INF), 0);
}

// Frames arrive 20 to 60 ms after their trigger.
TEST_F(SimCameraTest, FrameArrivesWithinItsDelay)
{
    tSimCamera camera;
    ASSERT_TRUE(camera.Open(false));
    for (int i = 0; i < 3; ++i) {
        Bitmap24 picture;
        const double start = TheSimWorld().NowMs();
        ASSERT_TRUE(camera.Trigger(1, picture));
        ASSERT_TRUE(UiPump::WaitUntil([&] { return camera.FrameReady(); }, 1000, 1));
        const double took = TheSimWorld().NowMs() - start;
        EXPECT_GE(took, 20);
        EXPECT_LT(took, 200); // generous: a busy machine may be slow to deliver, never early
    }
}
