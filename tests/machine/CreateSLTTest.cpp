// Board scans on the simulated machine: area checks, the grid of each mode, the assembled pictures
// against the board, the offline tiles, and the pause dialog on a stop request.

#include "machine/CreateSLT.h"

#include "foundation/AoiSys.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsODFJtImage.h"
#include "machine/RunState.h"
#include "machine/ThreadManage.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/SimCamera.h"
#include "machine/devices/SimMotion.h"
#include "platform/devices/SimWorld.h"
#include "tests/machine/BoardScanFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "vision/PictureCodecs.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace {
using boardscan::BoardScanTest;
} // namespace

// An area reaching past a soft limit is refused with the first offending edge; an uncalibrated
// camera is refused with S2425; a good area sizes the work picture to the camera.
TEST_F(BoardScanTest, AreaChecks)
{
    // Soft limits X -10..400, Y -400..10 machine mm; the board's (0, 0) lies at (20, -120).
    const struct
    {
        double x0, y0, width, height;
        const char *edge;
    } refused[] = {
        {-40, 0, 10, 10, ":X- "}, {300, 0, 100, 10, ":X+ "},  {0, -300, 10, 10, ":Y- "},
        {0, 100, 10, 40, ":Y+ "}, {-40, 100, 10, 40, ":X- "},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.edge);
        TCreateSLT scan(&view);
        const size_t before = dialogs.Calls().size();
        EXPECT_FALSE(scan.SetScanArea(c.x0, c.y0, c.width, c.height));
        ASSERT_EQ(dialogs.Calls().size(), before + 1);
        EXPECT_EQ(dialogs.Calls().back().text, QString("Board size exceed soft limit") + c.edge);
        EXPECT_EQ(dialogs.Calls().back().kind, kDialogWarning);
    }

    gAoiSys.PixelsPerMmX = 52; // beyond the tolerance of 1.5
    TCreateSLT uncalibrated(&view);
    EXPECT_FALSE(uncalibrated.SetScanArea(0, 0, 10, 10));
    EXPECT_EQ(dialogs.Calls().back().text, "The system not calibrated, cannot carry out this operation!");

    gAoiSys.PixelsPerMmX = 50;
    gGrabBitmap = Bitmap24();
    const size_t before = dialogs.Calls().size();
    TCreateSLT good(&view);
    EXPECT_TRUE(good.SetScanArea(0, 0, 10, 10));
    EXPECT_EQ(dialogs.Calls().size(), before);
    EXPECT_EQ(gGrabBitmap.Width(), 1628);
    EXPECT_EQ(gGrabBitmap.Height(), 1236);
}

TEST(MiniatureScale, OfTheSide)
{
    const double saved = gPixelsPerMm;
    gPixelsPerMm = 50;
    const struct
    {
        double width, height, scale;
    } cases[] = {
        {200, 50, 0.25}, // min(10000, 2500, 2500) / 10000
        {40, 30, 0.75},  // min(2000, 1500, 2500) / 2000
        {0, 0, 0.4},
        {0, 10, 0.0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(MiniatureScale(c.width, c.height), c.scale) << c.width << " x " << c.height;
    gPixelsPerMm = saved;
}

// A 100 x 60 mm side at 20 px/mm with a 1628 x 1236 camera: steps of 75 and 55 mm, 2 x 2 tiles, one
// grab each, the picture at the miniature scale, the overview at the display scale, the lens frame
// over every tile in turn; the card's callback is off meanwhile and set back after.
TEST_F(BoardScanTest, MiniatureGrid)
{
    gPixelsPerMm = 20;
    gAoiSys.PixelsPerMmX = 20;
    gAoiSys.PixelsPerMmY = 20;
    TheSimWorld().Io().ClearLog();
    int outlineCalls = 0;
    card->SetOnPositionChanged([&](double, double) { ++outlineCalls; });
    TCreateSLT scan(&view);
    ASSERT_TRUE(scan.SetScanArea(0, 0, 100, 60));
    Bitmap24 picture;
    ASSERT_TRUE(scan.ScanMiniature(picture, 0.5));
    EXPECT_EQ(scan.StepX(), 75);
    EXPECT_EQ(scan.StepY(), 55);
    EXPECT_EQ(scan.Columns(), 2);
    EXPECT_EQ(scan.Rows(), 2);
    EXPECT_DOUBLE_EQ(scan.ScanScale(), 0.6); // min(2000, 1200, 2500) / 2000
    EXPECT_EQ(picture.Width(), 1200);
    EXPECT_EQ(picture.Height(), 720);
    EXPECT_EQ(view.overviewWidth, 600);
    EXPECT_EQ(view.overviewHeight, 360);
    EXPECT_EQ(Triggers(), 4);
    EXPECT_EQ(view.grabs, 4);
    // The first frame is the lens size; then one per tile: 900 px cells at 0.5, row 0 at the bottom.
    const std::vector<cv::Rect> frames = {
        {0, 0, 450, 330}, {0, 30, 450, 330}, {450, 30, 450, 330}, {0, -300, 450, 330}, {450, -300, 450, 330}};
    EXPECT_EQ(view.frames, frames);
    EXPECT_EQ(outlineCalls, 0) << "the field outline is off during the scan";
    card->NotifyPositionChanged();
    EXPECT_EQ(outlineCalls, 1);
    card->SetOnPositionChanged({});
}

// A side without a size scans nothing and says so.
TEST_F(BoardScanTest, MiniatureWithoutSize)
{
    TCreateSLT scan(&view);
    ASSERT_TRUE(scan.SetScanArea(0, 0, 0, 30));
    Bitmap24 picture;
    TheSimWorld().Io().ClearLog();
    EXPECT_FALSE(scan.ScanMiniature(picture, 1));
    EXPECT_EQ(dialogs.Calls().back().text, "PCB size not define,could not create miniature");
    EXPECT_EQ(Triggers(), 0);
}

// Code windows: sizes refused with their messages; a window smaller than one picture is one tile
// the size of the window.
TEST_F(BoardScanTest, CodeWindowSizes)
{
    const struct
    {
        double width, height;
        const char *message;
    } refused[] = {
        {0.1, 5, "Barcode range not defined, barcode image creation failed!"},
        {10, 0, "Barcode range not defined, barcode image creation failed!"},
        {201, 5, "Barcode range overpasses 200 mm, barcode image creation failed!"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.message);
        TCreateSLT scan(&view);
        ASSERT_TRUE(scan.SetScanArea(0, 0, c.width, c.height));
        Bitmap24 picture;
        EXPECT_FALSE(scan.ScanCodeWindow(picture, 50, 50));
        EXPECT_EQ(dialogs.Calls().back().text, c.message);
    }

    TCreateSLT scan(&view);
    ASSERT_TRUE(scan.SetScanArea(20, 10, 10, 5));
    Bitmap24 picture;
    TheSimWorld().Io().ClearLog();
    ASSERT_TRUE(scan.ScanCodeWindow(picture, 50, 50));
    EXPECT_EQ(scan.Columns(), 1);
    EXPECT_EQ(scan.Rows(), 1);
    EXPECT_EQ(scan.StepX(), 10);
    EXPECT_EQ(scan.StepY(), 5);
    EXPECT_EQ(Triggers(), 1);
    EXPECT_EQ(picture.Width(), 400);
    EXPECT_EQ(picture.Height(), 200);
}

// A code window wider than one picture is stitched from three columns and matches the board
// rendered at once at 40 px/mm, seams included.
TEST_F(BoardScanTest, StitchedCodeWindowMatchesTheBoard)
{
    const double x0 = 5, y0 = 10, width = 40, height = 6;
    TCreateSLT scan(&view);
    ASSERT_TRUE(scan.SetScanArea(x0, y0, width, height));
    Bitmap24 picture;
    ASSERT_TRUE(scan.ScanCodeWindow(picture, 50, 50));
    EXPECT_EQ(scan.StepX(), 16); // Trunc(1628 x 0.5 / 50)
    EXPECT_EQ(scan.Columns(), 3);
    EXPECT_EQ(scan.Rows(), 1);
    ASSERT_EQ(picture.Width(), 1600);
    ASSERT_EQ(picture.Height(), 240);
    const cv::Mat reference = BoardAt(x0, y0, width, height, 40);
    const int bands = 10;
    for (int b = 0; b < bands; ++b) {
        SCOPED_TRACE(b);
        const cv::Rect band(b * 160, 4, 160, 232);
        EXPECT_LT(MeanDifference(picture.View(), reference, band), 6.0);
    }
}

// A stop request during a scan asks the pause dialog with the run kind's question: Continue takes
// the same tile again (every tile grabbed once, the picture complete), Cancel ends the scan with
// false after the first tile.
TEST_F(BoardScanTest, StopRequestAsksThePauseDialog)
{
    const double x0 = 5, y0 = 10, width = 40, height = 6; // 3 tiles of 16 mm in one row
    const cv::Mat reference = BoardAt(x0, y0, width, height, 40);
    const cv::Rect secondTile(660, 4, 600, 232);
    for (const bool goOn : {true, false}) {
        SCOPED_TRACE(goOn);
        gActivity = kActivityBarcodeImage;
        TCreateSLT scan(&view);
        ASSERT_TRUE(scan.SetScanArea(x0, y0, width, height));
        view.grabs = 0;
        // The Stop button, pressed while the stage travels to the second tile.
        view.onGrab = [this](int grab) {
            if (grab == 1)
                card->StopXY();
        };
        pause->answer = goOn;
        pause->shown.clear();
        TheSimWorld().Io().ClearLog();
        Bitmap24 picture;
        EXPECT_EQ(scan.ScanCodeWindow(picture, 50, 50), goOn);
        ASSERT_EQ(pause->shown.size(), 1u);
        EXPECT_EQ(pause->shown[0].second, TheMessageTable().Text(PauseDialogLabelId(kActivityBarcodeImage)));
        EXPECT_EQ(Triggers(), goOn ? 3 : 1);
        EXPECT_FALSE(card->StopRequested());
        if (goOn) {
            EXPECT_LT(MeanDifference(picture.View(), reference, secondTile), 6.0);
        }
        view.onGrab = {};
    }
}

// Offline tiles: steps from half the camera picture less 128 pixels, one row per tile in grid order
// with the side name, each tile the size of its cell plus the margin on every side.
TEST_F(BoardScanTest, OfflineTileRows)
{
    gExpandPixel = 6;
    TdsODFJtImage tiles;
    ASSERT_TRUE(tiles.CreateTable());
    TCreateSLT scan(&view);
    ASSERT_TRUE(scan.SetScanArea(2, 3, 20, 12));
    int columns = 0, rows = 0, tileWidth = 0, tileHeight = 0;
    ASSERT_TRUE(scan.ScanOfflineTiles("A", tiles, columns, rows, tileWidth, tileHeight));
    EXPECT_EQ(scan.StepX(), 15); // Trunc(750 / 50)
    EXPECT_EQ(scan.StepY(), 11); // Trunc(554 / 50)
    EXPECT_EQ(columns, 2);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(tileWidth, 750);
    EXPECT_EQ(tileHeight, 550);
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    std::vector<std::pair<int, int>> cells;
    int index = 0;
    for (tiles.First(); !tiles.Eof(); tiles.Next(), ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(tiles.GetFieldValue("SideName").toString(), "A");
        cells.push_back({tiles.GetFieldValue("XCount").toInt(), tiles.GetFieldValue("YCount").toInt()});
        Bitmap24 tile;
        ASSERT_TRUE(DecodeJpeg(tiles.GetFieldValue("Img").toByteArray(), tile));
        EXPECT_EQ(tile.Width(), 762);
        EXPECT_EQ(tile.Height(), 562);
        // The cell of the board with its margin.
        const auto [column, row] = cells.back();
        const double margin = 6 / 50.0;
        const cv::Mat reference =
            BoardAt(2 + column * 15 - margin, 3 + row * 11 - margin, 15 + 2 * margin, 11 + 2 * margin, 50);
        EXPECT_LT(MeanDifference(tile.View(), reference, cv::Rect(4, 4, 754, 554)), 6.0);
    }
    EXPECT_EQ(cells, expected);
}

// A column whose centre lies beyond the X axis limit is taken at the area's far edge and drawn back
// by its shift: the assembled picture still matches the board up to the area's edge.
TEST_F(BoardScanTest, TileClampedAtTheAxisLimit)
{
    const double x0 = 5, y0 = 10, width = 36, height = 6;
    // The area ends at the limit (machine x 61); the third column's centre (board x 45) lies beyond.
    card->SetAxisLimits(card->AxisX(), -10, gSimMachine.boardOffsetX + x0 + width);
    TCreateSLT scan(&view);
    ASSERT_TRUE(scan.SetScanArea(x0, y0, width, height));
    Bitmap24 picture;
    TheSimWorld().Io().ClearLog();
    ASSERT_TRUE(scan.ScanCodeWindow(picture, 50, 50));
    EXPECT_EQ(scan.Columns(), 3);
    EXPECT_EQ(Triggers(), 3);
    ASSERT_EQ(picture.Width(), 1440);
    const cv::Mat reference = BoardAt(x0, y0, width, height, 40);
    for (const int left : {40, 700, 1290}) {
        SCOPED_TRACE(left);
        EXPECT_LT(MeanDifference(picture.View(), reference, cv::Rect(left, 4, 140, 232)), 6.0);
    }
}
