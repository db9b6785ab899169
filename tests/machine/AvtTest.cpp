// The line-camera reader: frames go into a ring of six that never overruns the decoder, are
// copied keeping their bottom-up row order, and decoded codes fill gCodeList by the side's rules
// until the last slot is filled.
#include "machine/Avt.h"

#include "foundation/StartupData.h"
#include "foundation/core/UiDispatcher.h"
#include "foundation/core/UiPump.h"
#include "machine/BoardCodes.h"
#include "machine/GetBarcodeThread.h"
#include "platform/devices/ActiveCam.h"
#include "platform/devices/VirtualBoard.h"

#include <gtest/gtest.h>

namespace {

// Side code settings and the reader globals as a fresh start leaves them; restored afterwards.
class LineCamera : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UiDispatcher::Restart();
        gBarCodeImgHeight = 960;
        gSideCodeType = 4;
        gSideCodeLength = 0;
        gSideCodeStep = 0;
        gCodeList.clear();
    }
    void TearDown() override
    {
        CloseLineCameraReader();
        gCodeList.clear();
        gCodesReceived = false;
        gSideCodeStep = 0;
        gSideCodeLength = 0;
    }
};

cv::Mat Code128Picture(const std::string &content)
{
    // The decoder reads a frame shrunk to 500 pixels wide: modules of 6 pixels stay readable.
    return SymbolPicture(VirtualBoard::EncodeSymbol(BoardCodeKind::Code128, content), 6, 300);
}

// A reader with its camera open and a scan of the given slotCount running, without a decoder.
std::unique_ptr<tAvt> ScanningReader(int slotCount)
{
    auto avt = std::make_unique<tAvt>();
    avt->OpenCamera();
    avt->codeCount = slotCount;
    avt->StartAcquisition();
    return avt;
}

} // namespace

// A height of 50 or less becomes 960 when the reader is made; others stay.
TEST_F(LineCamera, CreateAppliesHeightDefault)
{
    const struct
    {
        int configured, expected;
    } cases[] = {{0, 960}, {50, 960}, {-3, 960}, {51, 51}, {480, 480}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.configured);
        gBarCodeImgHeight = c.configured;
        gCodesReceived = true;
        tAvt avt;
        EXPECT_EQ(gBarCodeImgHeight.load(), c.expected);
        EXPECT_FALSE(gCodesReceived.load());
        EXPECT_EQ(avt.lastDecoded.load(), -1);
        EXPECT_EQ(avt.LastFilled(), -1);
        EXPECT_FALSE(avt.stopFlag.load());
        EXPECT_FALSE(avt.displayFlag.load());
    }
}

// OpenCamera sets the control up as the reader needs it; a scan turns acquisition on and its stop
// turns it off and clears the counters.
TEST_F(LineCamera, OpenStartStop)
{
    tAvt avt;
    avt.StartAcquisition(); // camera not opened: nothing
    EXPECT_FALSE(avt.scanRunning);
    avt.OpenCamera();
    ActiveCam *cam = avt.Control();
    ASSERT_NE(cam, nullptr);
    EXPECT_TRUE(avt.cameraOpened);
    EXPECT_EQ(cam->Camera, 0);
    EXPECT_EQ(cam->Mode, 6);
    EXPECT_DOUBLE_EQ(cam->Rate(), 30.0);
    EXPECT_EQ(cam->Shutter, 30);
    EXPECT_EQ(cam->Gain, 10);
    EXPECT_TRUE(cam->Asynch);
    EXPECT_EQ(cam->Bayer, 2);
    EXPECT_EQ(cam->BayerLayout, 1);
    EXPECT_FALSE(cam->Display);
    EXPECT_FALSE(cam->Acquire());

    avt.SetShutter(55);
    avt.SetGain(7);
    EXPECT_EQ(cam->Shutter, 55);
    EXPECT_EQ(cam->Gain, 7);

    gCodeList = {"old", "older", "oldest"};
    avt.codeCount = 2;
    avt.StartAcquisition();
    EXPECT_TRUE(avt.scanRunning);
    EXPECT_TRUE(cam->Acquire());
    EXPECT_EQ(gCodeList, (std::vector<QString>{"", ""}));
    cam->FireFrame();
    cam->FireFrame();
    avt.droppedFrames = 3;
    avt.decoderWaits = 4;
    avt.decodedCount = 5;
    avt.StopAcquisition();
    EXPECT_FALSE(avt.scanRunning);
    EXPECT_FALSE(cam->Acquire());
    EXPECT_TRUE(avt.stopFlag.load());
    EXPECT_EQ(avt.droppedFrames.load() + avt.decoderWaits.load() + avt.decodedCount.load(), 0);

    // With a code count and the board's codes already received a scan starts no acquisition.
    gCodesReceived = true;
    gCodeList = {"A1", "B2"};
    avt.StartAcquisition();
    EXPECT_TRUE(avt.scanRunning);
    EXPECT_FALSE(cam->Acquire());
    EXPECT_EQ(gCodeList, (std::vector<QString>{"A1", "B2"}));
    avt.FreeControl();
    EXPECT_EQ(avt.Control(), nullptr);
    EXPECT_FALSE(avt.cameraOpened);
}

// Decoding slower than acquisition: while the decoder works on one frame the ring takes five more;
// after these six undecoded frames each further frame only raises the dropped count. Once the
// decoder takes the next frame, one more fits.
TEST_F(LineCamera, FullRingDropsFrames)
{
    gBarCodeImgHeight = 60;
    auto avt = ScanningReader(1);
    ActiveCam *cam = avt->Control();
    cam->SetFrameRows(60);
    Bitmap24 work;
    int scan = -1;
    EXPECT_FALSE(avt->TakeFrame(work, scan)); // nothing acquired yet
    cam->FireFrame();
    ASSERT_TRUE(avt->TakeFrame(work, scan)); // frame 0 is being decoded
    EXPECT_EQ(scan, avt->Scan());
    EXPECT_EQ(work.Width(), 1280);
    EXPECT_EQ(work.Height(), 60);
    for (int i = 0; i < 9; ++i)
        cam->FireFrame();
    EXPECT_EQ(avt->framesAcquired.load(), 6);
    EXPECT_EQ(avt->droppedFrames.load(), 4);

    ASSERT_TRUE(avt->TakeFrame(work, scan));
    EXPECT_EQ(avt->lastDecoded.load(), 1);
    cam->FireFrame();
    EXPECT_EQ(avt->framesAcquired.load(), 7);
    cam->FireFrame();
    EXPECT_EQ(avt->framesAcquired.load(), 7);
    EXPECT_EQ(avt->droppedFrames.load(), 5);

    // The decoder takes the frames in order and finds nothing once it has caught up.
    for (int i = 2; i < 7; ++i)
        ASSERT_TRUE(avt->TakeFrame(work, scan)) << i;
    EXPECT_FALSE(avt->TakeFrame(work, scan));
    EXPECT_EQ(avt->lastDecoded.load(), 6);
}

// The frame's rows land in the slot in picture order: a marked top row is the slot's top row, a
// marked bottom row its last line; a frame shorter than the slot fills its lower lines.
TEST_F(LineCamera, CopyKeepsBottomUpOrder)
{
    const struct
    {
        int frameRows, slotRows;
    } cases[] = {{100, 100}, {60, 100}, {150, 100}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameRows << " rows into " << c.slotRows);
        gBarCodeImgHeight = c.slotRows;
        auto avt = ScanningReader(1);
        ActiveCam *cam = avt->Control();
        cam->SetFrameRows(c.frameRows);
        cv::Mat picture(c.frameRows, 1280, CV_8UC3, cv::Scalar(255, 255, 255));
        picture.row(0).setTo(cv::Scalar(0, 0, 255));
        picture.row(c.frameRows - 1).setTo(cv::Scalar(255, 0, 0));
        picture.at<cv::Vec3b>(c.frameRows - 1, 1279) = cv::Vec3b(0, 255, 0);
        cam->SetPicture(picture);
        cam->FireFrame();
        const Bitmap24 &slot = avt->Slot(0);
        ASSERT_EQ(slot.Height(), c.slotRows);
        ASSERT_EQ(slot.Width(), 1280);
        const uint8_t *last = slot.Pixel(0, c.slotRows - 1);
        EXPECT_EQ((std::array<int, 3>{last[0], last[1], last[2]}), (std::array<int, 3>{255, 0, 0}));
        const uint8_t *corner = slot.Pixel(1279, c.slotRows - 1);
        EXPECT_EQ((std::array<int, 3>{corner[0], corner[1], corner[2]}), (std::array<int, 3>{0, 255, 0}));
        // The picture's top row sits frameRows above the bottom, when it fits.
        const int topLine = c.slotRows - c.frameRows;
        if (topLine >= 0) {
            const uint8_t *top = slot.Pixel(0, topLine);
            EXPECT_EQ((std::array<int, 3>{top[0], top[1], top[2]}), (std::array<int, 3>{0, 0, 255}));
        }
    }
}

// Codes go to the slotCount by the side's rules: a repeat fills nothing, a wrong length is skipped, a
// code step fills the remaining slotCount, and filling the last slot ends the scan.
TEST_F(LineCamera, StoreCodeRules)
{
    const struct
    {
        const char *name;
        int slotCount, step, length;
        std::vector<QString> texts;
        std::vector<QString> expected;
        bool received;
    } cases[] = {
        {"read twice", 2, 0, 0, {"A1", "A1"}, {"A1", ""}, false},
        {"two codes", 2, 0, 0, {"A1", "A1", "B2"}, {"A1", "B2"}, true},
        {"step 2 counts down", 2, 2, 0, {"10"}, {"10", "9"}, true},
        {"step 1 counts up", 3, 1, 0, {"10"}, {"10", "11", "12"}, true},
        {"step with a text", 2, 1, 0, {"AB"}, {"AB", ""}, false},
        {"step with zero", 2, 1, 0, {"0"}, {"0", ""}, false},
        {"wrong length", 1, 0, 3, {"1234", "123"}, {"123"}, true},
        {"beyond the list", 1, 0, 0, {"A1", "B2"}, {"A1"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gSideCodeStep = c.step;
        gSideCodeLength = c.length;
        gCodesReceived = false;
        auto avt = ScanningReader(c.slotCount);
        for (const QString &text : c.texts)
            avt->StoreCode(text, avt->Scan());
        EXPECT_EQ(gCodeList, c.expected);
        EXPECT_EQ(gCodesReceived.load(), c.received);
        EXPECT_EQ(avt->scanRunning, !c.received);
        EXPECT_EQ(avt->Control()->Acquire(), !c.received);
    }
}

// A text decoded from a frame of an earlier scan does not reach the list of the next one.
TEST_F(LineCamera, StaleCodeIgnored)
{
    auto avt = ScanningReader(1);
    const int earlier = avt->Scan();
    avt->StopAcquisition();
    avt->StartAcquisition();
    avt->StoreCode("OLD", earlier);
    EXPECT_EQ(gCodeList, (std::vector<QString>{""}));
    avt->StoreCode("NEW", avt->Scan());
    EXPECT_EQ(gCodeList, (std::vector<QString>{"NEW"}));
}

// The decoder reads each code type from its frame; an unknown type reads nothing.
TEST_F(LineCamera, DecodeByCodeType)
{
    const auto frame = [](BoardCodeKind kind, const char *content, int rows) {
        Bitmap24 bitmap(cv::Mat(SymbolPicture(VirtualBoard::EncodeSymbol(kind, content), 4, rows)));
        return bitmap;
    };
    Bitmap24 code128 = frame(BoardCodeKind::Code128, "LC-2024", 120);
    Bitmap24 matrix = frame(BoardCodeKind::DataMatrix, "DM77", 0);
    EXPECT_EQ(DecodeLineCameraFrame(code128, 4), "LC-2024");
    EXPECT_EQ(DecodeLineCameraFrame(matrix, 7), "DM77");
    EXPECT_EQ(DecodeLineCameraFrame(code128, 0), "");
    EXPECT_EQ(DecodeLineCameraFrame(code128, 10), "");
    Bitmap24 empty;
    EXPECT_EQ(DecodeLineCameraFrame(empty, 4), "");
}

// The whole chain: the camera shows a Code 128 at its rate, the ring and the decoder thread read
// it, the code lands in gCodeList and the scan stops by itself.
TEST_F(LineCamera, Code128ThroughWholeChain)
{
    OpenLineCameraReader();
    ASSERT_NE(gAvt, nullptr);
    ASSERT_NE(gGetBarcodeThread, nullptr);
    ActiveCam *cam = gAvt->Control();
    cam->SetPicture(Code128Picture("PCB-123"));
    cam->SetRate(100.0);
    gAvt->codeCount = 1;
    gAvt->StartAcquisition();
    EXPECT_TRUE(UiPump::WaitUntil([] { return gCodesReceived.load(); }, 10000, 5));
    EXPECT_EQ(gCodeList, (std::vector<QString>{"PCB-123"}));
    EXPECT_FALSE(gAvt->scanRunning);
    EXPECT_FALSE(cam->Acquire());
    EXPECT_GE(gAvt->framesAcquired.load(), 1);

    StopLineCameraScan(); // nothing running: no harm
    ResetLineCameraCodeCount();
    EXPECT_EQ(gAvt->codeCount, 0);
    CloseLineCameraReader();
    EXPECT_EQ(gAvt, nullptr);
    EXPECT_EQ(gGetBarcodeThread, nullptr);
}

// The reader can be closed while its decoder is busy with a running scan.
TEST_F(LineCamera, CloseWhileScanning)
{
    OpenLineCameraReader();
    gAvt->Control()->SetPicture(Code128Picture("X1"));
    gAvt->Control()->SetRate(200.0);
    gAvt->codeCount = 2;
    gAvt->StartAcquisition();
    UiPump::WaitUntil([] { return gAvt->decodedCount.load() >= 2; }, 5000, 5);
    StopLineCameraScan();
    EXPECT_FALSE(gAvt->scanRunning);
    CloseLineCameraReader();
    EXPECT_EQ(gAvt, nullptr);
    StopLineCameraScan(); // no reader: nothing
    ResetLineCameraCodeCount();
}
