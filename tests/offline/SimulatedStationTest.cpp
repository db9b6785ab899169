// The offline station's simulated card and camera on a synthetic board cut into JPEG tiles: fields
// composed at known positions compared with the decoded tiles, the edge rules of the grid, the
// overlap search, the card's moves, stops and jogs, and grabs while another thread moves the card.
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsNcCompM.h"
#include "machine/CreateSLT.h"
#include "machine/devices/MachineState.h"
#include "offline/CameraOLP.h"
#include "offline/MotionOLP.h"
#include "offline/OfflineSide.h"
#include "vision/BitmapPrimitives.h"
#include "vision/PictureCodecs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

constexpr int kTileW = 100, kTileH = 80, kColumns = 4, kRows = 4;
constexpr int kBoardW = kTileW * kColumns, kBoardH = kTileH * kRows;
constexpr int kVideoW = 150, kVideoH = 120;
constexpr double kPpm = 10;

// A board picture, top row first, with structure everywhere so a wrong tile shows.
Bitmap24 Board(int margin)
{
    cv::Mat board(kBoardH + 2 * margin, kBoardW + 2 * margin, CV_8UC3);
    cv::RNG rng(7);
    for (int y = 0; y < board.rows; ++y)
        for (int x = 0; x < board.cols; ++x)
            board.at<cv::Vec3b>(y, x) =
                cv::Vec3b(static_cast<uchar>(x * 255 / board.cols), static_cast<uchar>(y * 255 / board.rows),
                          static_cast<uchar>((x / 9 + y / 7) % 2 ? 200 : 60));
    for (int i = 0; i < 40; ++i)
        cv::circle(board, cv::Point(rng.uniform(0, board.cols), rng.uniform(0, board.rows)),
                   rng.uniform(3, 12),
                   cv::Scalar(rng.uniform(0, 255), rng.uniform(0, 255), rng.uniform(0, 255)), cv::FILLED);
    return Bitmap24(board);
}

class SimulatedStation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = {gProgramOpen.load(),  gPixelsPerMm.load(), gCameraWidth.load(),
                 gCameraHeight.load(), gExpandPixel.load(), gMotion};
        gProgramOpen = true;
        gPixelsPerMm = kPpm;
        gCameraWidth = kVideoW;
        gCameraHeight = kVideoH;
        gExpandPixel = 0;
        gMotion = &motion;
        SetOfflineSideSource([](OfflineSide &side) {
            side = {QStringLiteral("A"), kBoardW / kPpm, kBoardH / kPpm};
            return true;
        });
        camera.Open(false);
    }
    void TearDown() override
    {
        SetOfflineSideSource({});
        gProgramOpen = saved.open;
        gPixelsPerMm = saved.ppm;
        gCameraWidth = saved.w;
        gCameraHeight = saved.h;
        gExpandPixel = saved.expand;
        gMotion = saved.motion;
    }

    // Tiles of the board with margin pixels of the neighbours on every side; the decoded tiles are
    // laid into `decoded` at their cores, as the camera should show them.
    void LoadTiles(int margin)
    {
        const Bitmap24 board = Board(margin);
        decoded = Bitmap24(kBoardW, kBoardH);
        for (int c = 0; c < kColumns; ++c)
            for (int r = 0; r < kRows; ++r) {
                const int top = kBoardH - (r + 1) * kTileH;
                Bitmap24 tile(
                    board.View()(cv::Rect(c * kTileW, top, kTileW + 2 * margin, kTileH + 2 * margin))
                        .clone());
                camera.Tiles().Append();
                ASSERT_TRUE(camera.Tiles().SetTile(QStringLiteral("A"), c, r, tile));
                ASSERT_TRUE(camera.Tiles().Post());
                Bitmap24 back;
                ASSERT_TRUE(
                    DecodeJpeg(camera.Tiles().GetFieldValue(QStringLiteral("Img")).toByteArray(), back));
                Bitmap24 core(back.View()(cv::Rect(margin, margin, kTileW, kTileH)).clone());
                CopyPicture24(core, decoded, c * kTileW, top);
            }
        gExpandPixel = margin;
        camera.SetTileGeometry(kTileW, kTileH, kColumns - 1, kRows - 1, kVideoW, kVideoH);
        camera.SetDataLoaded(true);
    }

    Bitmap24 GrabAt(double xmm, double ymm)
    {
        EXPECT_TRUE(motion.MoveXY(0, 1, xmm, ymm, false));
        Bitmap24 picture;
        EXPECT_TRUE(camera.Trigger(1, picture));
        EXPECT_TRUE(camera.FrameReady());
        return picture;
    }

    // The part of the decoded board the field at (px, py) board pixels shows.
    Bitmap24 Expected(int px, int py) const
    {
        const int left = px - kVideoW / 2, bottom = py - kVideoH / 2;
        return Bitmap24(decoded.View()(cv::Rect(left, kBoardH - kVideoH - bottom, kVideoW, kVideoH)).clone());
    }

    struct
    {
        bool open;
        double ppm;
        int w, h, expand;
        tMotion *motion;
    } saved{};
    TMotionOLP motion;
    tCameraOLP camera;
    Bitmap24 decoded;
};

cv::Vec3b At(const Bitmap24 &picture, int x, int y)
{
    return picture.View().at<cv::Vec3b>(y, x);
}

} // namespace

// Inside the board a grab is the decoded tiles' mosaic, pixel for pixel, at the card's position.
TEST_F(SimulatedStation, FieldIsTheDecodedMosaicAtThePosition)
{
    LoadTiles(0);
    for (const auto &[px, py] :
         {std::pair{200, 160}, std::pair{75, 60}, std::pair{325, 260}, std::pair{133, 97}}) {
        SCOPED_TRACE(testing::Message() << px << "," << py);
        const Bitmap24 field = GrabAt(px / kPpm, py / kPpm);
        ASSERT_EQ(field.Width(), kVideoW);
        ASSERT_EQ(field.Height(), kVideoH);
        EXPECT_EQ(field, Expected(px, py));
    }
}

// At the board's lower-left corner the tiles beyond it are missing: black before any tile was
// decoded, then white at the size of the last decoded tile.
TEST_F(SimulatedStation, MissingTilesAtTheCornerBlackThenWhite)
{
    LoadTiles(0);
    const Bitmap24 first = GrabAt(0, 0);
    EXPECT_EQ(At(first, 10, 110), cv::Vec3b(0, 0, 0));
    const Bitmap24 second = GrabAt(0, 0);
    EXPECT_EQ(At(second, 10, 110), cv::Vec3b(255, 255, 255));
    // Inside the board both show the tile.
    EXPECT_EQ(At(second, 100, 30), At(decoded, 25, kBoardH - 1 - 29));
    EXPECT_EQ(At(first, 100, 30), At(second, 100, 30));
}

// A position beyond the board is held half a picture beyond its right and top edges.
TEST_F(SimulatedStation, PositionBeyondTheBoardIsHeld)
{
    LoadTiles(0);
    GrabAt(20, 20); // decode once, so missing tiles look the same in both grabs
    const Bitmap24 far = GrabAt(1000, 1000);
    const Bitmap24 held = GrabAt((kBoardW + kVideoW / 2) / kPpm, (kBoardH + kVideoH / 2) / kPpm);
    EXPECT_EQ(far, held);
}

TEST_F(SimulatedStation, GridEdgesAndCameraStates)
{
    const struct
    {
        int edge, step, first;
    } edges[] = {{0, 100, 0},    {99, 100, 0},    {100, 100, 1},  {-1, 100, -1},
                 {-99, 100, -1}, {-100, 100, -2}, {-101, 100, -2}};
    for (const auto &e : edges)
        EXPECT_EQ(tCameraOLP::FirstTileIndex(e.edge, e.step), e.first) << e.edge;

    tCameraOLP fresh;
    EXPECT_EQ(fresh.GetName(), QStringLiteral("No Camera !"));
    Bitmap24 picture;
    EXPECT_FALSE(fresh.Trigger(1, picture)); // no offline data
    EXPECT_FALSE(fresh.Snap(picture, 100, 1));
    fresh.Open(false);
    EXPECT_EQ(fresh.GetName(), QStringLiteral("Virtual Camera"));

    LoadTiles(0);
    camera.Close();
    EXPECT_FALSE(camera.FrameReady());
    EXPECT_EQ(GrabAt(20, 16), Expected(200, 160));
    // Without a margin every grab lays the tiles side by side: the mosaic keeps its black ground.
    EXPECT_EQ(camera.Mosaic().Width() % kTileW, 0);
}

// A grab that cannot be composed is a failure, and the frame is not ready.
TEST_F(SimulatedStation, FailedGrabIsReportedAsFailure)
{
    LoadTiles(0);
    gMotion = nullptr;
    Bitmap24 picture(5, 5);
    EXPECT_FALSE(camera.Trigger(1, picture));
    EXPECT_FALSE(camera.FrameReady());
    EXPECT_FALSE(camera.Snap(picture, 100, 1));
    gMotion = &motion;
}

TEST(OverlapSearch, NoRoomTiesAndKnownShift)
{
    int x = 0, y = 0;
    double score = 0;
    tCameraOLP::MatchOverlap(Bitmap24(10, 5), Bitmap24(8, 20), x, y, score);
    EXPECT_EQ(x, tCameraOLP::kNoMatch);
    EXPECT_EQ(y, tCameraOLP::kNoMatch);
    EXPECT_EQ(score, tCameraOLP::kNoMatch);
    tCameraOLP::MatchOverlap(Bitmap24(), Bitmap24(8, 20), x, y, score);
    EXPECT_EQ(x, tCameraOLP::kNoMatch);

    // A flat area: every placement ties; the lowest, then the leftmost wins.
    Bitmap24 flat(12, 10);
    tCameraOLP::MatchOverlap(Bitmap24(4, 3), flat, x, y, score);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 10 - 3);
    EXPECT_EQ(score, 0);

    // A template cut from a structured area is found where it was cut; the red byte is ignored.
    const Bitmap24 area = Board(0);
    Bitmap24 templ(area.View()(cv::Rect(37, 21, 15, 30)).clone());
    cv::Mat channels[3];
    cv::split(templ.View(), channels);
    channels[2].setTo(0);
    cv::merge(channels, 3, templ.View());
    Bitmap24 band(area.View()(cv::Rect(20, 0, 60, 80)).clone());
    tCameraOLP::MatchOverlap(templ, band, x, y, score);
    EXPECT_EQ(x, 17);
    EXPECT_EQ(y, 21);
    EXPECT_EQ(score, 0);

    Bitmap24 strip;
    tCameraOLP::CropStrip(area, 10, 6, strip, 5, 7, 2, 1);
    ASSERT_EQ(strip.Width(), 14);
    ASSERT_EQ(strip.Height(), 8);
    EXPECT_EQ(At(strip, 0, 0), At(area, 5, 7));
    Bitmap24 untouched(3, 3);
    tCameraOLP::CropStrip(area, area.Width(), 6, untouched, 1, 0, 0, 0);
    EXPECT_EQ(untouched.Width(), 3);
}

// Tiles carrying a margin are stitched by matching their overlaps: every part of the field lies
// within a pixel of where the board has it (the stitch steps place later columns one pixel left),
// whether the tiles carry the stitch margin or a smaller or larger one.
class StitchedMargins : public SimulatedStation, public ::testing::WithParamInterface<int>
{
};

TEST_P(StitchedMargins, FieldFromTilesWithMargin)
{
    const int margin = GetParam();
    LoadTiles(margin);
    const Bitmap24 field = GrabAt(20, 16);
    const Bitmap24 expected = Expected(200, 160);
    // Each block is compared within a pixel; a block across the left edge of the second column's
    // pictures (margin included) is split there, since the two columns sit a pixel apart (slivers narrower than
    // 4 pixels are left whole: the JPEG edge of a tile alone is too noisy to compare).
    const auto closest = [&](const cv::Rect &block) {
        double best = 1e9;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                cv::Mat diff;
                cv::absdiff(field.View()(block), expected.View()(block + cv::Point(dx, dy)), diff);
                best = std::min(best, cv::mean(diff)[0]);
            }
        return best;
    };
    const int seamX = kTileW - (200 - kVideoW / 2) % kTileW - margin - 1;
    constexpr int kBlock = 15;
    for (int by = 1; by + kBlock < kVideoH - 1; by += kBlock)
        for (int bx = 1; bx + kBlock < kVideoW - 1; bx += kBlock) {
            double best = 0;
            if (bx + 4 <= seamX && seamX + 4 <= bx + kBlock)
                best = std::max(closest(cv::Rect(bx, by, seamX - bx, kBlock)),
                                closest(cv::Rect(seamX, by, bx + kBlock - seamX, kBlock)));
            else
                best = closest(cv::Rect(bx, by, kBlock, kBlock));
            EXPECT_LT(best, 8.0) << "block at " << bx << ","
                                 << by; // JPEG seams; a tile out of place gives 40
        }
    // The stitched mosaic has the stitching size: whole steps plus the margin.
    EXPECT_EQ(camera.Mosaic().Width() % kTileW, margin);
}

INSTANTIATE_TEST_SUITE_P(TileMargins, StitchedMargins, ::testing::Values(8, tCameraOLP::kStitchMargin, 20));

TEST_F(SimulatedStation, MovesStopsAndInputs)
{
    EXPECT_TRUE(motion.MoveXY(0, 1, 900, -900, true)); // outside the soft limits
    double x = 0, y = 0;
    for (uint8_t mode : {0, 1, 2}) {
        motion.GetXY(mode, x, y);
        EXPECT_EQ(x, 900);
        EXPECT_EQ(y, -900);
    }
    motion.StopXY();
    EXPECT_FALSE(motion.MoveXY(0, 1, 1, 1, false));
    motion.GetXY(0, x, y);
    EXPECT_EQ(x, 900);
    motion.ClearStop();
    EXPECT_TRUE(motion.MoveXY(0, 1, 1, 1, false));
    motion.EmergencyStopXY();
    EXPECT_TRUE(motion.MoveXY(0, 1, 2, 2, false));
    EXPECT_TRUE(motion.ReadInput(255));
    EXPECT_FALSE(motion.ReadInput(256));
    EXPECT_TRUE(motion.ReadInput(0));
    EXPECT_FALSE(motion.SafetyTripped());
    EXPECT_EQ(motion.CardName(), QStringLiteral("Virtual MotionCard"));
    EXPECT_TRUE(motion.Home());
    motion.GetXY(0, x, y);
    EXPECT_EQ(x, 0);
}

// A jog steps every tick and holds at the board's edges; without a program it does not move.
TEST_F(SimulatedStation, JogHeldInsideTheBoard)
{
    motion.MoveXY(0, 1, 1.5, 3, false);
    motion.JogAxis(0, -1);
    EXPECT_TRUE(motion.JogRunning(0));
    for (int i = 0; i < 3; ++i)
        motion.JogTimerX();
    double x = 0, y = 0;
    motion.GetXY(0, x, y);
    EXPECT_EQ(x, 0);
    motion.JogAxis(1, 25);
    motion.JogTimerY();
    motion.JogTimerY();
    motion.GetXY(0, x, y);
    EXPECT_EQ(y, kBoardH / kPpm);
    motion.StopAxis(1);
    EXPECT_FALSE(motion.JogRunning(1));
    motion.ClearStop();

    gProgramOpen = false;
    motion.JogTimerX();
    motion.JogAxis(0, 5);
    motion.JogTimerX();
    motion.GetXY(0, x, y);
    EXPECT_EQ(x, 0);
    motion.EmergencyStopXY();
    EXPECT_FALSE(motion.JogRunning(0));

    // The timer itself ticks on the event loop.
    gProgramOpen = true;
    motion.MoveXY(0, 1, 0, 0, false);
    motion.JogAxis(0, 1);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 400) {
        motion.GetXY(0, x, y);
        if (x >= 2)
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    motion.StopAxis(0);
    EXPECT_GE(x, 2);
}

// While the user-interface thread moves the card, grabs on another thread always see a pair that
// was set together.
TEST_F(SimulatedStation, GrabsSeeWholePositions)
{
    LoadTiles(0);
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0}, grabs{0};
    std::thread grabber([&] {
        Bitmap24 picture;
        while (!stop.load()) {
            double x = 0, y = 0;
            motion.GetXY(0, x, y);
            if (x != y)
                ++torn;
            if (camera.Snap(picture, 100, 1))
                ++grabs;
        }
    });
    for (int i = 0; i < 2000000 && (i < 20000 || grabs.load() < 20); ++i)
        motion.MoveXY(0, 1, i % 30, i % 30, false);
    stop = true;
    grabber.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(grabs.load(), 0);
}
