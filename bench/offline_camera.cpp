// A 1392 x 1040 field of the offline station's camera from 500 x 400 JPEG tiles, laid side by side
// and (tiles with a margin of 8) stitched, against a baseline in the same run that decodes the same
// tiles and pastes them with cv::Mat copies. Prints both ratios.
#include "bench/RatioReporter.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsNcCompM.h"
#include "machine/CreateSLT.h"
#include "machine/devices/MachineState.h"
#include "offline/CameraOLP.h"
#include "offline/MotionOLP.h"
#include "offline/OfflineSide.h"
#include "vision/PictureCodecs.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <memory>
#include <vector>

namespace {

constexpr int kTileW = 500, kTileH = 400, kColumns = 6, kRows = 6;
constexpr double kPpm = 20;
// At 20 px/mm the centre is pixel 1500, 1200. The field then covers 804 to 2196 across and 680 to
// 1720 up, touching columns 1 to 4 and rows 1 to 4, 16 tiles in all.
constexpr double kX = 75, kY = 60; // mm: the field lies across four tiles or more

// Sets up the global machine state and a loaded camera for one benchmark. gMotion points to a
// member, so it is valid only while this object lives. The members are constructed before the
// constructor body sets the globals.
struct Station
{
    explicit Station(int margin)
    {
        gProgramOpen = true;
        gPixelsPerMm = kPpm;
        gCameraWidth = 1392;
        gCameraHeight = 1040;
        gExpandPixel = margin;
        gMotion = &motion;
        SetOfflineSideSource([](OfflineSide &side) {
            side = {QStringLiteral("A"), kTileW * kColumns / kPpm, kTileH * kRows / kPpm};
            return true;
        });
        // The margin surrounds the whole board, so edge tiles can be cut with their full margin
        // too. With a margin of 8 the board is 3016 x 2416.
        cv::Mat board(kTileH * kRows + 2 * margin, kTileW * kColumns + 2 * margin, CV_8UC3);
        cv::randu(board, cv::Scalar::all(0), cv::Scalar::all(256));
        cv::GaussianBlur(board, board, cv::Size(9, 9), 3);
        for (int c = 0; c < kColumns; ++c)
            for (int r = 0; r < kRows; ++r) {
                // Tile rows count from the bottom, image rows from the top: r = 0 starts at 2000
                // and r = 5 at 0.
                const int top = kTileH * kRows - (r + 1) * kTileH;
                Bitmap24 tile(
                    board(cv::Rect(c * kTileW, top, kTileW + 2 * margin, kTileH + 2 * margin)).clone());
                camera.Tiles().Append();
                camera.Tiles().SetTile(QStringLiteral("A"), c, r, tile);
                camera.Tiles().Post();
                // The JPEG bytes are read back from the stored tile, so the baseline decodes
                // exactly what the camera is given.
                jpegs.push_back(camera.Tiles().GetFieldValue(QStringLiteral("Img")).toByteArray());
            }
        // The column and row arguments are the last indices, 5 and 5, not the counts.
        camera.SetTileGeometry(kTileW, kTileH, kColumns - 1, kRows - 1, 1392, 1040);
        camera.SetDataLoaded(true);
        camera.Open(false);
        motion.MoveXY(0, 1, kX, kY, false);
    }
    TMotionOLP motion;
    tCameraOLP camera;
    std::vector<QByteArray> jpegs; // column-major, as the tiles were stored
};

void Grab(benchmark::State &state, int margin)
{
    // Storing and encoding the tiles happens here, outside the timing. The position is set once,
    // so each trigger grabs the same field.
    Station station(margin);
    Bitmap24 field;
    for (auto _ : state) {
        station.camera.Trigger(1, field);
        benchmark::DoNotOptimize(field.Row(0));
    }
}

// The tiles the same field needs, decoded and pasted at their places.
void Baseline(benchmark::State &state)
{
    // Without a margin a decoded tile is exactly as large as the place it fills.
    Station station(0);
    const int px = static_cast<int>(kX * kPpm), py = static_cast<int>(kY * kPpm);
    const int left = px - 696, bottom = py - 520;
    const int c0 = left / kTileW, c1 = (px + 696) / kTileW, r0 = bottom / kTileH, r1 = (py + 520) / kTileH;
    cv::Mat field(1040, 1392, CV_8UC3);
    for (auto _ : state) {
        field.setTo(cv::Scalar::all(0));
        for (int c = c0; c <= c1; ++c)
            for (int r = r0; r <= r1; ++r) {
                Bitmap24 tile;
                DecodeJpeg(station.jpegs[static_cast<size_t>(c * kRows + r)], tile);
                // Turns the upward row count into a downward image position. Tile c = 1, r = 1
                // lands at x = 500 - 804 = -304 and y = 1040 - (800 - 680) = 920.
                const int x = c * kTileW - left, y = 1040 - ((r + 1) * kTileH - bottom);
                // Cuts off what lies outside the field. For that tile 196 x 120 px remain at 0,
                // 920, copied from 304, 0 inside the tile.
                const cv::Rect place = cv::Rect(x, y, kTileW, kTileH) & cv::Rect(0, 0, 1392, 1040);
                tile.View()(cv::Rect(place.x - x, place.y - y, place.width, place.height))
                    .copyTo(field(place));
            }
        benchmark::DoNotOptimize(field.data);
    }
}

} // namespace

// The second argument becomes part of the name, giving Grab/Plain and Grab/Stitched. The
// PrintRatio calls in main must use the same spelling.
BENCHMARK_CAPTURE(Grab, Plain, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Grab, Stitched, 8)->Unit(benchmark::kMillisecond);
BENCHMARK(Baseline)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    cv::setNumThreads(1);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("Grab/Plain", "Baseline", "plain grab / decode and paste");
    reporter.PrintRatio("Grab/Stitched", "Baseline", "stitched grab / decode and paste");
    benchmark::Shutdown();
    return 0;
}
