// Rotation and the preparation chain of a component window (colour mode, saturation, contrast,
// 3 x 3 smoothing) on a 1300 x 1300 picture, against cv::warpAffine and cv::GaussianBlur in the
// same run. After the table, one line per pair gives the ratio of our time to the baseline's.
// OpenCV runs on one thread, as each vision thread works on its own pictures while the others keep
// the remaining cores busy.
#include "bench/RatioReporter.h"
#include "vision/BitmapFilters.h"
#include "vision/BitmapPrimitives.h"
#include "vision/ColorModes.h"

#include <benchmark/benchmark.h>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kSide = 1300;
constexpr double kAngle = 7.5;

const Bitmap24 &Window()
{
    static const Bitmap24 window = [] {
        Bitmap24 bm(kSide, kSide);
        cv::randu(bm.View(), cv::Scalar::all(0), cv::Scalar::all(256));
        cv::GaussianBlur(bm.View(), bm.View(), cv::Size(5, 5), 0);
        return bm;
    }();
    return window;
}

void BM_RotateBitmap(benchmark::State &state)
{
    for (auto _ : state) {
        Bitmap24 bm = Window();
        RotateBitmap(bm, kAngle);
        benchmark::DoNotOptimize(bm.Row(0));
    }
}
BENCHMARK(BM_RotateBitmap)->Unit(benchmark::kMillisecond);

void BM_WarpAffine(benchmark::State &state)
{
    // The same output size and bilinear sampling with a black border.
    const double t = kAngle * CV_PI / 180.0;
    const int outW = static_cast<int>(std::lround(kSide * (std::fabs(std::sin(t)) + std::fabs(std::cos(t)))));
    for (auto _ : state) {
        Bitmap24 bm = Window();
        cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(kSide / 2.0f, kSide / 2.0f), kAngle, 1.0);
        m.at<double>(0, 2) += (outW - kSide) / 2.0;
        m.at<double>(1, 2) += (outW - kSide) / 2.0;
        cv::Mat out;
        cv::warpAffine(bm.View(), out, m, cv::Size(outW, outW), cv::INTER_LINEAR, cv::BORDER_CONSTANT);
        benchmark::DoNotOptimize(out.data);
    }
}
BENCHMARK(BM_WarpAffine)->Unit(benchmark::kMillisecond);

void BM_PreparationChain(benchmark::State &state)
{
    for (auto _ : state) {
        Bitmap24 bm = Window();
        ApplyColorMode(bm, 4, 0);
        IncreaseSaturation(bm, 3);
        AdjustBrightnessContrast(bm, 1.2, 10);
        Bitmap24 smoothed;
        GaussianSmooth3x3(bm, smoothed, true);
        benchmark::DoNotOptimize(smoothed.Row(0));
    }
}
BENCHMARK(BM_PreparationChain)->Unit(benchmark::kMillisecond);

void BM_GaussianSmooth3x3(benchmark::State &state)
{
    for (auto _ : state) {
        Bitmap24 bm = Window();
        Bitmap24 smoothed;
        GaussianSmooth3x3(bm, smoothed, true);
        benchmark::DoNotOptimize(smoothed.Row(0));
    }
}
BENCHMARK(BM_GaussianSmooth3x3)->Unit(benchmark::kMillisecond);

void BM_CvGaussianBlur(benchmark::State &state)
{
    for (auto _ : state) {
        Bitmap24 bm = Window();
        cv::Mat out;
        cv::GaussianBlur(bm.View(), out, cv::Size(3, 3), 0, 0, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(out.data);
    }
}
BENCHMARK(BM_CvGaussianBlur)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    cv::setNumThreads(1);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_RotateBitmap", "BM_WarpAffine", "rotate/warpAffine");
    reporter.PrintRatio("BM_PreparationChain", "BM_CvGaussianBlur", "preparation/GaussianBlur");
    reporter.PrintRatio("BM_GaussianSmooth3x3", "BM_CvGaussianBlur", "GaussianSmooth3x3/GaussianBlur");
    benchmark::Shutdown();
    return 0;
}
