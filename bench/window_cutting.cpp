// Component window cutting against OpenCV's affine warp of the same window (bilinear, border
// pixels repeated), both out of one camera-sized field picture: a 350 x 330 window turned by 7.3
// degrees, and the unturned cut against a plain block copy. Prints the ratio of each pair. OpenCV
// runs on one thread, as each vision thread cuts its own windows.
#include "bench/RatioReporter.h"
#include "vision/WindowCutting.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>

namespace {

constexpr int kFieldW = 2456, kFieldH = 2058;
constexpr int kCutW = 350, kCutH = 330;
constexpr double kCentreX = 1228.4, kCentreY = 1031.7;

const Bitmap24 &Field()
{
    static const Bitmap24 field = [] {
        cv::Mat mat(kFieldH, kFieldW, CV_8UC3);
        cv::randu(mat, cv::Scalar::all(0), cv::Scalar::all(256));
        return Bitmap24(mat);
    }();
    return field;
}

// The inverse map of the cut: output (i, j) reads source (c·i + s·j + tx, -s·i + c·j + ty).
cv::Mat WarpMatrix(double angle, double cx, double cy)
{
    const double t = angle * std::numbers::pi / 180;
    const double c = std::cos(t), s = std::sin(t);
    const double tx = cx - c * kCutW / 2.0 - s * kCutH / 2.0;
    const double ty = cy - c * kCutH / 2.0 + s * kCutW / 2.0;
    return (cv::Mat_<double>(2, 3) << c, s, tx, -s, c, ty);
}

void BM_CutRotatedWindow(benchmark::State &state)
{
    Bitmap24 out;
    for (auto _ : state) {
        CutRotatedWindow(Field(), out, kCutW, kCentreX, kCentreY, 7.3, 1, 1, kCutH);
        benchmark::DoNotOptimize(out.Row(0));
    }
}
BENCHMARK(BM_CutRotatedWindow);

void BM_WarpAffine(benchmark::State &state)
{
    const cv::Mat m = WarpMatrix(7.3, kCentreX, kCentreY);
    cv::Mat out(kCutH, kCutW, CV_8UC3);
    for (auto _ : state) {
        cv::warpAffine(Field().View(), out, m, out.size(), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                       cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(out.data);
    }
}
BENCHMARK(BM_WarpAffine);

void BM_CutUnturnedWindow(benchmark::State &state)
{
    Bitmap24 out;
    for (auto _ : state) {
        CutRotatedWindow(Field(), out, kCutW, 1228, 1031, 0, 1, 1, kCutH);
        benchmark::DoNotOptimize(out.Row(0));
    }
}
BENCHMARK(BM_CutUnturnedWindow);

void BM_BlockCopy(benchmark::State &state)
{
    cv::Mat out(kCutH, kCutW, CV_8UC3);
    const cv::Rect block(1228 - kCutW / 2, 1031 - kCutH / 2, kCutW, kCutH);
    for (auto _ : state) {
        Field().View()(block).copyTo(out);
        benchmark::DoNotOptimize(out.data);
    }
}
BENCHMARK(BM_BlockCopy);

} // namespace

int main(int argc, char **argv)
{
    cv::setNumThreads(1);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_CutRotatedWindow", "BM_WarpAffine");
    reporter.PrintRatio("BM_CutUnturnedWindow", "BM_BlockCopy");
    benchmark::Shutdown();
    return 0;
}
