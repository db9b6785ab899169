// The code readers as the run engine calls them (shrink on, element sizes 1 to 20) over a set of
// code windows: every code type on a noisy label, dark on light and axis-aligned as most boards
// carry them, plus a window of bare board per family. The baseline is the library's own read of the
// same grey windows (ZXing with the window's format; all linear formats for 2/5 Industrial, which
// the library does not read). Prints the ratio of our readers to it per family and over all windows:
// what the checks around the library (quiet zones, direction, polarity, our own decoder) cost.
#include "bench/RatioReporter.h"
#include "platform/vision/ZXingRead.h"
#include "tests/support/CodeSymbols.h"
#include "vision/CodeReading.h"
#include "vision/VisionWrapper.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <string>
#include <vector>

using namespace code_symbols;

namespace {

struct Window
{
    int codeType;
    ZXing::BarcodeFormat format; // None for 2/5 Industrial and for bare board
    Bitmap24 picture;
};

Bitmap24 OnLabel(const cv::Mat &symbol, int seed)
{
    cv::Mat grey(symbol.rows + 60, symbol.cols + 80, CV_8UC1, cv::Scalar(kLight));
    symbol.copyTo(grey(cv::Rect(40, 30, symbol.cols, symbol.rows)));
    cv::GaussianBlur(grey, grey, cv::Size(0, 0), 0.6);
    AddNoise(grey, 10, seed);
    cv::Mat bgr;
    cv::cvtColor(grey, bgr, cv::COLOR_GRAY2BGR);
    return Bitmap24(bgr);
}

Bitmap24 BareBoard(int seed)
{
    cv::Mat board(240, 360, CV_8UC3);
    cv::RNG rng(seed);
    rng.fill(board, cv::RNG::NORMAL, cv::Scalar(95, 120, 105), cv::Scalar(14, 14, 14));
    cv::rectangle(board, cv::Rect(60, 70, 120, 60), cv::Scalar(35, 38, 40), cv::FILLED);
    cv::circle(board, cv::Point(260, 120), 30, cv::Scalar(200, 205, 210), cv::FILLED);
    return Bitmap24(board);
}

std::vector<Window> Windows(bool dataCodes)
{
    using F = ZXing::BarcodeFormat;
    if (!dataCodes)
        return {
            {0, F::None, OnLabel(DrawIndustrial25("20240815", 3, 70, 3, 0), 1)},
            {1, F::ITF, OnLabel(DrawSymbol(F::ITF, "12345678", 3, 70), 2)},
            {2, F::Code39, OnLabel(DrawSymbol(F::Code39, "ZEP970", 3, 70), 3)},
            {3, F::Code128, OnLabel(DrawSymbol(F::Code128, "Board-0815", 3, 70), 4)},
            {4, F::EAN13, OnLabel(DrawSymbol(F::EAN13, "590123412345", 3, 70), 5)},
            {5, F::EAN8, OnLabel(DrawSymbol(F::EAN8, "9638507", 3, 70), 6)},
            {3, F::Code128, BareBoard(7)},
        };
    return {
        {6, F::DataMatrix, OnLabel(DrawSymbol(F::DataMatrix, "SN 2024-0042", 6), 8)},
        {7, F::QRCode, OnLabel(DrawSymbol(F::QRCode, "https://example.com/pcb/42", 5), 9)},
        {8, F::PDF417, OnLabel(DrawSymbol(F::PDF417, "LOT 7781 PANEL 3", 3), 10)},
        {7, F::QRCode, BareBoard(11)},
    };
}

bool ReadOurs(const Window &w)
{
    Bitmap24 picture = w.picture;
    QString text;
    return w.codeType < 6 ? ReadBarcode1D(picture, w.codeType, text, 1, 20, true)
                          : ReadDataCode2D(picture, w.codeType, text, true);
}

bool ReadLibrary(const Window &w)
{
    cv::Mat grey;
    BitmapToGreyImage(w.picture, grey);
    ZXing::DecodeHints hints;
    hints.setFormats(w.format == ZXing::BarcodeFormat::None ? ZXing::BarcodeFormat::LinearCodes : w.format);
    return !VisionLib::ReadWithZXing(grey, hints).empty();
}

// families: 1 bar codes, 2 data codes, 3 both.
void Run(benchmark::State &state, int families, bool ours)
{
    std::vector<Window> windows;
    for (const bool dataCodes : {false, true})
        if (families & (dataCodes ? 2 : 1))
            for (Window &w : Windows(dataCodes))
                windows.push_back(std::move(w));
    for (auto _ : state)
        for (const Window &w : windows)
            benchmark::DoNotOptimize(ours ? ReadOurs(w) : ReadLibrary(w));
}

} // namespace

int main(int argc, char **argv)
{
    // Our readers must read every code window and nothing on bare board, or the times compare
    // different work (the library alone does not read 2/5 Industrial).
    for (const bool dataCodes : {false, true})
        for (const Window &w : Windows(dataCodes)) {
            const bool code = w.picture.Width() != 360;
            if (ReadOurs(w) != code)
                std::printf("window of %s: read %d, expected %d\n", gCodeTypeNames[w.codeType], ReadOurs(w),
                            code);
        }
    for (const auto &[name, families] :
         {std::pair{"BarCodes", 1}, std::pair{"DataCodes", 2}, std::pair{"AllWindows", 3}})
        for (const bool ours : {true, false})
            benchmark::RegisterBenchmark((std::string(name) + (ours ? "/ours" : "/library")).c_str(), Run,
                                         families, ours)
                ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.PrintRatio("BarCodes/ours", "BarCodes/library", "bar codes, ours / library");
    reporter.PrintRatio("DataCodes/ours", "DataCodes/library", "data codes, ours / library");
    reporter.PrintRatio("AllWindows/ours", "AllWindows/library", "all windows, ours / library");
    return 0;
}
