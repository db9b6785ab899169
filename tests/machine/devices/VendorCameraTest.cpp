// The GigE and SV2000FC camera drivers on the stand-ins of their makers' libraries with the
// simulated machine behind them: open steps and their failures, triggers and their retries, frames
// that are late or lost, exposure presets, the factory's choice, and fields that show the board
// where the transform says.
#include "SimMachineFixture.h"

#include "foundation/core/MessageTable.h"
#include "foundation/core/UiPump.h"
#include "machine/devices/Camera.h"
#include "machine/devices/JAI500GE.h"
#include "machine/devices/SV2000FCCamera.h"
#include "machine/devices/SimCamera.h"
#include "platform/devices/SimFrameStream.h"
#include "platform/devices/VirtualBoard.h"
#include "platform/devices/hv/HvDevice.h"
#include "platform/devices/jai/JaiFactory.h"
#include "vision/Bitmap24.h"
#include "vision/Zbzh.h"

#include <opencv2/imgproc.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kJaiOpenWrites = {
    "AcquisitionStop=0",
    "ShutterMode=PresetShutter",
    "PresetShutter=Shutter_60",
    "ExposureMode=EdgePreSelect",
    "GainRaw=180",
    "LineSelector=CameraTrigger0",
    "LineSource=SoftwareTrigger0",
    "PulseGeneratorClear=FreeRun",
    "GevCurrentIPConfigurationDHCP=0",
    "GevCurrentIPConfigurationPersistentIP=1",
    "GevSCPSPacketSize=4036",
    "GevSCPD=929",
    "UserSetSelector=1",
    "UserSetSave!",
    "AcquisitionStart!",
};

int Count(const std::vector<std::string> &log, const std::string &entry)
{
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

} // namespace

// The stand-ins reset, nothing connected; on the real clock unless a test puts the manual one in.
class VendorCameraTest : public SimMachineTest
{
protected:
    void SetUp() override
    {
        SimMachineTest::SetUp();
        SetClock(nullptr);
        TheJaiSim().Reset();
        TheHvSim().Reset();
        AttachSimWorldToClock();
    }
    void TearDown() override
    {
        FreeCamera();
        TheJaiSim().Reset();
        TheHvSim().Reset();
        SimMachineTest::TearDown();
    }
    static std::unique_ptr<tJAI500GE> SmallJai()
    {
        TheJaiSim().SetConnected(true);
        TheJaiSim().SetSensorSize(320, 240);
        return std::make_unique<tJAI500GE>();
    }
    static std::unique_ptr<tSV2000FCCamera> Sv()
    {
        TheHvSim().SetConnected(true);
        return std::make_unique<tSV2000FCCamera>();
    }
};

// The open writes the set-up in the camera's order, every value unverified, and starts the stream.
TEST_F(VendorCameraTest, JaiOpenWritesTheNodesInOrder)
{
    auto camera = SmallJai();
    ASSERT_TRUE(camera->Open(false));
    EXPECT_TRUE(camera->IsOpen());
    EXPECT_EQ(camera->GetName(), kJaiCameraName);
    EXPECT_EQ(TheJaiSim().Writes(), kJaiOpenWrites);
    TheJaiSim().ClearWrites();
    camera->Close();
    EXPECT_FALSE(camera->IsOpen());
    EXPECT_EQ(TheJaiSim().Writes(), std::vector<std::string>{"AcquisitionStop!"});
}

// A camera that refuses one node of the set-up is not open: a trigger fails at once without
// touching the camera or the tick of the last trigger, and the open went no further than that
// node. A refused "AcquisitionStop" before the set-up does not matter.
TEST_F(VendorCameraTest, JaiRefusedNodeLeavesTheCameraClosed)
{
    const struct
    {
        const char *node;
        size_t writes; // writes of the open up to and with the refused one
        bool opens;
    } cases[] = {
        {"ShutterMode", 2, false},      {"GainRaw", 5, false},         {"GevSCPD", 12, false},
        {"UserSetSelector", 13, false}, {"AcquisitionStart", 15, false}, {"AcquisitionStop", 15, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.node);
        TheJaiSim().ClearWrites();
        TheJaiSim().RefuseNode(c.node);
        auto camera = SmallJai();
        EXPECT_EQ(camera->Open(false), c.opens);
        EXPECT_EQ(camera->IsOpen(), c.opens);
        const auto writes = TheJaiSim().Writes();
        ASSERT_EQ(writes.size(), c.writes);
        EXPECT_TRUE(std::equal(writes.begin(), writes.end(), kJaiOpenWrites.begin()));
        if (!c.opens) {
            gLastTriggerTick = 9;
            Bitmap24 picture;
            EXPECT_FALSE(camera->Trigger(3, picture));
            EXPECT_EQ(TheJaiSim().Writes().size(), c.writes);
            EXPECT_EQ(gLastTriggerTick.load(), 9u);
            EXPECT_FALSE(camera->FrameReady());
        }
    }
}

// "There is no camera" comes only when the caller asks for messages.
TEST_F(VendorCameraTest, JaiNoCameraMessageOnlyWhenAsked)
{
    tJAI500GE camera;
    EXPECT_FALSE(camera.Open(false));
    EXPECT_TRUE(dialogs.Calls().empty());
    EXPECT_FALSE(camera.Open(true));
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].text, QString::fromLatin1(kNoJaiCameraText));
    EXPECT_EQ(dialogs.Calls()[0].kind, kDialogHint);
    EXPECT_FALSE(camera.IsOpen());
}

// The factory tries the GigE camera first and falls back to the SV2000FC camera; with neither, it
// keeps an SV2000FC camera that is not open. The simulated camera stays the default.
TEST_F(VendorCameraTest, CreateCameraChoosesByTheConnectedCamera)
{
    TheJaiSim().SetSensorSize(320, 240);
    const struct
    {
        SimCameraModel model;
        const char *refused;
        const char *name;
        bool open;
        int width, height;
    } cases[] = {
        {SimCameraModel::Simulated, "", kSimCameraName, true, 1628, 1236},
        {SimCameraModel::Jai, "", kJaiCameraName, true, 2456, 2058},
        {SimCameraModel::Jai, "GevSCPSPacketSize", kNoCameraName, false, 1628, 1236},
        {SimCameraModel::Sv2000fc, "", kSv2000fcCameraName, true, 1628, 1236},
        {SimCameraModel::None, "", kNoCameraName, false, 1628, 1236},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gSimMachine.camera = c.model;
        TheJaiSim().RefuseNode(c.refused);
        gMachineModelName.clear();
        tCamera *camera = CreateCamera(false, 1);
        ASSERT_EQ(camera, gCamera);
        EXPECT_EQ(camera->GetName(), QString::fromLatin1(c.name));
        EXPECT_EQ(camera->IsOpen(), c.open);
        EXPECT_EQ(gCameraWidth.load(), c.width);
        EXPECT_EQ(gCameraHeight.load(), c.height);
        EXPECT_EQ(gMachineModelName, "ZEP970J");
        EXPECT_EQ(camera->ShutterPreset(), 1);
        if (c.model == SimCameraModel::None || c.refused[0]) {
            EXPECT_NE(dynamic_cast<tSV2000FCCamera *>(camera), nullptr);
        }
        FreeCamera();
    }
    EXPECT_TRUE(dialogs.Calls().empty());
}

// A trigger retries: two failing edges, then one that fires; a single frame comes, for it.
TEST_F(VendorCameraTest, TriggerFailingTwiceThenSucceeding)
{
    auto jai = SmallJai();
    ASSERT_TRUE(jai->Open(false));
    TheJaiSim().ClearWrites();
    TheJaiSim().FailNextTriggers(2);
    Bitmap24 picture;
    ASSERT_TRUE(jai->Trigger(3, picture));
    EXPECT_EQ(Count(TheJaiSim().Writes(), "SoftwareTrigger0=1"), 3);
    ASSERT_TRUE(UiPump::WaitUntil([&] { return jai->FrameReady(); }, 1000, 2));
    EXPECT_EQ(picture.Width(), 320);
    TheJaiSim().FailNextTriggers(2);
    EXPECT_FALSE(jai->Trigger(2, picture));
    EXPECT_FALSE(jai->FrameReady());

    auto sv = Sv();
    ASSERT_TRUE(sv->Open(false));
    TheHvSim().ClearCalls();
    TheHvSim().FailNextTriggers(2);
    Bitmap24 other;
    ASSERT_TRUE(sv->Trigger(3, other));
    EXPECT_EQ(Count(TheHvSim().Calls(), "Trigger"), 3);
    ASSERT_TRUE(UiPump::WaitUntil([&] { return sv->FrameReady(); }, 1000, 2));
    TheHvSim().FailNextTriggers(2);
    EXPECT_FALSE(sv->Trigger(2, other));
}

// Another device size is not opened; with messages and the language set, "ID101" says so.
TEST_F(VendorCameraTest, SvOtherDeviceSizeNotOpened)
{
    const struct
    {
        int width, height;
        bool opens;
    } cases[] = {{1628, 1236, true}, {1600, 1200, false}, {1628, 1235, false}, {2456, 2058, false}};
    TsiLang lang(nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        TheHvSim().SetDeviceSize(c.width, c.height);
        const size_t before = dialogs.Calls().size();
        auto camera = Sv();
        EXPECT_EQ(camera->Open(true), c.opens);
        EXPECT_EQ(camera->IsOpen(), c.opens);
        EXPECT_EQ(camera->GetName(), QString::fromLatin1(c.opens ? kSv2000fcCameraName : kNoCameraName));
        EXPECT_EQ(dialogs.Calls().size(), before); // no language component yet
        camera->SetLang(&lang);
        EXPECT_EQ(camera->Open(true), c.opens);
        EXPECT_EQ(camera->Open(false), c.opens);
        ASSERT_EQ(dialogs.Calls().size(), before + (c.opens ? 0 : 1));
        if (!c.opens) {
            EXPECT_EQ(dialogs.Calls().back().text, TheMessageTable().Text(QStringLiteral("ID101")));
            EXPECT_EQ(dialogs.Calls().back().kind, kDialogWarning);
        }
    }
}

// The exposure and gains of every preset in every exposure mode, and the after-trigger wait of
// exposure + 10 ms on the manual clock.
TEST_F(VendorCameraTest, SvPresetsByExposureMode)
{
    ScopedClock manual(clock);
    const struct
    {
        int preset, mode;
        int exposure, gain, agc16, agc19;
    } cases[] = {
        {0, 0, 6, 250, 20, 1},  {0, 1, 8, 250, 20, 1},  {0, 2, 12, 250, 31, 5}, {1, 0, 12, 250, 20, 1},
        {1, 1, 16, 250, 20, 1}, {1, 2, 24, 250, 31, 5}, {2, 0, 18, 310, 20, 1}, {2, 1, 24, 310, 20, 1},
        {2, 2, 36, 310, 31, 5}, {3, 0, 6, 125, 20, 1},  {3, 1, 8, 125, 20, 1},  {3, 2, 12, 125, 31, 5},
    };
    auto camera = Sv();
    ASSERT_TRUE(camera->Open(false));
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "preset " << c.preset << " mode " << c.mode);
        // From a set-up that differs in both, so each change reprograms.
        camera->SetShutterPreset(c.preset == 0 ? 1 : 0);
        camera->SetExposureMode(c.mode == 0 ? 1 : 0);
        camera->SetShutterPreset(c.preset);
        TheHvSim().ClearCalls();
        camera->SetExposureMode(c.mode);
        EXPECT_EQ(TheHvSim().Calls(),
                  (std::vector<std::string>{"AEC 3 1", "AEC 2 " + std::to_string(c.exposure),
                                            "AGC 2 " + std::to_string(c.gain), "AGC 16 " + std::to_string(c.agc16),
                                            "AGC 19 " + std::to_string(c.agc19)}));
        EXPECT_EQ(camera->Exposure(), c.exposure);
        const int64_t start = clock.NowMs();
        camera->AfterTrigger();
        EXPECT_EQ(clock.NowMs() - start, c.exposure + 10);
        // The same values again reprogram nothing.
        TheHvSim().ClearCalls();
        camera->SetShutterPreset(c.preset);
        camera->SetExposureMode(c.mode);
        EXPECT_TRUE(TheHvSim().Calls().empty());
    }
}

// A snap with a time-out of 200 ms takes at least that long once the trigger went out; the GigE
// camera waits 50 ms after its trigger.
TEST_F(VendorCameraTest, SnapWaitsOnTheManualClock)
{
    ScopedClock manual(clock);
    auto sv = Sv();
    ASSERT_TRUE(sv->Open(false));
    Bitmap24 picture;
    int64_t start = clock.NowMs();
    sv->Snap(picture, 200, 1);
    EXPECT_GE(clock.NowMs() - start, 200 + 16);
    EXPECT_EQ(picture.Width(), tSV2000FCCamera::kWidth);
    EXPECT_EQ(picture.Height(), tSV2000FCCamera::kHeight);
    TheHvSim().FailNextTriggers(1);
    start = clock.NowMs();
    EXPECT_FALSE(sv->Snap(picture, 200, 1));
    EXPECT_LT(clock.NowMs() - start, 200);

    auto jai = SmallJai();
    ASSERT_TRUE(jai->Open(false));
    start = clock.NowMs();
    jai->AfterTrigger();
    EXPECT_EQ(clock.NowMs() - start, 50);
}

// Both drivers: a frame that comes after its trigger was replaced is dropped, never written into
// the picture of that trigger nor given to the next; a lost frame makes the snap fail.
TEST_F(VendorCameraTest, LateAndLostFrames)
{
    const struct
    {
        const char *name;
        std::function<std::unique_ptr<tCamera>()> make;
    } drivers[] = {
        {"JAI", [] { return std::unique_ptr<tCamera>(SmallJai()); }},
        {"SV2000FC", [] { return std::unique_ptr<tCamera>(Sv()); }},
    };
    const VirtualBoard board = VirtualBoard::Demo();
    const BoardMark &mark = board.marks[0];
    const double mx = gSimMachine.boardOffsetX + mark.x, my = gSimMachine.boardOffsetY + mark.y;
    for (const auto &d : drivers) {
        SCOPED_TRACE(d.name);
        TheSimWorld().Reset();
        auto card = Card(true);
        auto camera = d.make();
        ASSERT_TRUE(camera->Open(false));
        ASSERT_TRUE(card->MoveXY(0, 1, mx + 50, my + 50, false)); // off the board
        TheSimWorld().DelayNextFrame(250);
        TheSimWorld().Io().ClearLog();
        Bitmap24 first;
        ASSERT_TRUE(camera->Trigger(1, first));
        const cv::Mat firstBefore = first.View().clone();
        EXPECT_FALSE(UiPump::WaitUntil([&] { return camera->FrameReady(); }, 100, 5));

        ASSERT_TRUE(card->MoveXY(0, 1, mx, my, false)); // the mark in the centre
        Bitmap24 second;
        ASSERT_TRUE(camera->Trigger(1, second));
        ASSERT_TRUE(UiPump::WaitUntil([&] { return camera->FrameReady(); }, 1000, 5));
        UiPump::Delay(350); // long after the late frame came
        EXPECT_TRUE(camera->FrameReady());
        EXPECT_EQ(cv::norm(first.View(), firstBefore, cv::NORM_INF), 0);
        const double cx = (second.Width() - 1) / 2.0, cy = (second.Height() - 1) / 2.0;
        const cv::Point2d found = BrightCentre(second.View(), cx, cy, 60);
        EXPECT_NEAR(found.x, cx, 1.0);
        EXPECT_NEAR(found.y, cy, 1.0);

        TheSimWorld().DropNextFrames(1);
        Bitmap24 lost;
        EXPECT_FALSE(camera->Snap(lost, 150, 1));
        EXPECT_FALSE(camera->FrameReady());
        EXPECT_TRUE(camera->Snap(lost, 1000, 1));
        camera->Close();
    }
    EXPECT_EQ(TheJaiSim().FramesDelivered(), 3u); // the late frame did come from the library
}

// With each driver at its full picture size, a field grabbed at a known stage position shows the
// fiducial upright where the transforms put it, within one pixel, and a red patch on the board
// stays red through the Bayer conversion.
TEST_F(VendorCameraTest, FieldShowsTheBoardWhereTheTransformSays)
{
    const struct
    {
        SimCameraModel model;
        double dx, dy; // stage offset from the mark, mm
        double redDx;  // the red patch this far right of the mark, mm
    } cases[] = {{SimCameraModel::Jai, 1.3, -0.7, 6}, {SimCameraModel::Sv2000fc, -2, 1.1, 4}};
    const VirtualBoard demo = VirtualBoard::Demo();
    const BoardMark &mark = demo.marks[1];
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.model));
        TheSimWorld().Reset();
        gSimMachine.camera = c.model;
        tCamera *camera = CreateCamera(false, 0);
        ASSERT_TRUE(camera->IsOpen());
        // A red patch of 1 mm beside the mark, above the upright fiducial.
        BoardPicture picture = *TheSimWorld().Board();
        double rx = 0, ry = 0;
        picture.BoardToPixel(mark.x + c.redDx, mark.y + 2, rx, ry);
        const int half = static_cast<int>(picture.pixelsPerMm / 2);
        cv::rectangle(picture.image, cv::Rect(int(rx) - half, int(ry) - half, 2 * half, 2 * half),
                      cv::Scalar(20, 20, 220), cv::FILLED);
        TheSimWorld().SetBoardPicture(picture);

        auto card = Card(true);
        double mx = 0, my = 0;
        BoardToMachine(mark.x, mark.y, mx, my);
        ASSERT_TRUE(card->MoveXY(0, 1, mx + c.dx, my + c.dy, false));
        double fieldX = 0, fieldY = 0;
        card->GetXY(0, fieldX, fieldY);

        Bitmap24 grabbed;
        ASSERT_TRUE(camera->Snap(grabbed, 1000, 1));
        ASSERT_EQ(grabbed.Width(), gCameraWidth.load());
        ASSERT_EQ(grabbed.Height(), gCameraHeight.load());
        const double k = gSimMachine.cameraPixelsPerMm[0];
        const LensCoefficients lens = CameraLens(k);
        double px = 0, py = 0;
        MachineToPixel(lens, grabbed.Width(), grabbed.Height(), mx, my, fieldX, fieldY, px, py);
        const cv::Point2d found = BrightCentre(grabbed.View(), px, py, static_cast<int>(mark.diameterMm * k));
        EXPECT_NEAR(found.x, px, 1.0);
        EXPECT_NEAR(found.y, py, 1.0);

        double qx = 0, qy = 0;
        MachineToPixel(lens, grabbed.Width(), grabbed.Height(), mx + c.redDx, my + 2, fieldX, fieldY, qx, qy);
        ASSERT_LT(qy, py); // above the mark in the picture: the field is upright
        const cv::Vec3b red = grabbed.View().at<cv::Vec3b>(int(qy), int(qx));
        EXPECT_GT(red[2], 180);
        EXPECT_LT(red[1], 60);
        EXPECT_LT(red[0], 60);
        FreeCamera();
    }
}

// The raw frame of the stand-ins and its conversions: a picture goes through the mosaic and back
// unchanged where its colour is even, and the SV2000FC conversion flips and looks up as asked.
TEST(VendorCameraLibrary, BayerConversions)
{
    cv::Mat picture(40, 60, CV_8UC3, cv::Scalar(30, 160, 220));
    const cv::Mat raw = MosaicBayerRg(picture);
    const cv::Mat back = DemosaicBayerRg(raw);
    EXPECT_EQ(cv::norm(back(cv::Rect(2, 2, 56, 36)), picture(cv::Rect(2, 2, 56, 36)), cv::NORM_INF), 0);

    cv::Mat graded(40, 60, CV_8UC3);
    for (int y = 0; y < graded.rows; ++y)
        graded.row(y).setTo(cv::Scalar(0, 0, 100 + 3 * y));
    const cv::Mat gradedRaw = MosaicBayerRg(graded);
    std::array<uint8_t, 256> identity{}, inverse{};
    for (int i = 0; i < 256; ++i) {
        identity[i] = uint8_t(i);
        inverse[i] = uint8_t(255 - i);
    }
    cv::Mat straight(40, 60, CV_8UC3), flipped(40, 60, CV_8UC3);
    ASSERT_EQ(ConvertBayer2Rgb(straight.data, gradedRaw.data, 60, 40, 0, identity.data(), identity.data(),
                               identity.data(), false, 4),
              kHvOk);
    ASSERT_EQ(ConvertBayer2Rgb(flipped.data, gradedRaw.data, 60, 40, 0, inverse.data(), identity.data(),
                               identity.data(), true, 4),
              kHvOk);
    EXPECT_NEAR(straight.at<cv::Vec3b>(10, 30)[2], 130, 3);
    EXPECT_NEAR(flipped.at<cv::Vec3b>(40 - 1 - 10, 30)[2], 255 - 130, 3);
    EXPECT_NE(ConvertBayer2Rgb(straight.data, gradedRaw.data, 60, 40, 0, identity.data(), identity.data(),
                               identity.data(), false, 7),
              kHvOk);
}
