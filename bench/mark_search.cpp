// A 200 x 200 calibration mark in a 2456 x 2058 camera field, searched over -6 to +6 degrees in
// steps of 1 degree: the correlation model (turned templates prepared once, pyramid search) against
// OpenCV's normalised correlation of each turned template over the whole field. Prints the ratio.
// OpenCV runs on one thread, as each vision thread searches on its own.
#include "bench/RatioReporter.h"
#include "platform/vision/NccMatcher.h"
#include "vision/MarkModels.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kFieldW = 2456, kFieldH = 2058;
constexpr int kMark = 200;
constexpr double kMarkX = 1311, kMarkY = 877, kMarkAngle = 3;

// A ring with a cross inside, bright on a mid-grey ground, turned by angle degrees about centre.
void DrawMark(cv::Mat &image, cv::Point2d centre, double angle)
{
    const double a = angle * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    auto bar = [&](double hx, double hy) {
        std::vector<cv::Point> points;
        for (const cv::Point2d p : {cv::Point2d(-hx, -hy), {hx, -hy}, {hx, hy}, {-hx, hy}})
            points.emplace_back(int(std::lround((centre.x + c * p.x + s * p.y) * 16)),
                                int(std::lround((centre.y - s * p.x + c * p.y) * 16)));
        cv::fillConvexPoly(image, points, cv::Scalar::all(230), cv::LINE_AA, 4);
    };
    cv::circle(image, cv::Point(int(centre.x * 16), int(centre.y * 16)), 80 * 16, cv::Scalar::all(230), 12,
               cv::LINE_AA, 4);
    bar(60, 8);
    bar(8, 60);
    bar(20, 30); // off-centre block so that turns are told apart
}

cv::Mat Field()
{
    cv::Mat field(kFieldH, kFieldW, CV_8UC1, cv::Scalar(90));
    cv::Mat noise(kFieldH, kFieldW, CV_8UC1);
    cv::RNG rng(17);
    rng.fill(noise, cv::RNG::NORMAL, 0, 10);
    field += noise;
    DrawMark(field, {kMarkX, kMarkY}, kMarkAngle);
    return field;
}

const cv::Mat &TheField()
{
    static const cv::Mat field = Field();
    return field;
}

cv::Mat MarkTemplate()
{
    cv::Mat t(kMark, kMark, CV_8UC1, cv::Scalar(90));
    DrawMark(t, {(kMark - 1) / 2.0, (kMark - 1) / 2.0}, 0);
    return t;
}

void BM_CorrelationModel(benchmark::State &state)
{
    Bitmap24 picture(TheField());
    int handle = -1;
    cv::Mat templ = MarkTemplate();
    cv::Mat bgr;
    cv::cvtColor(templ, bgr, cv::COLOR_GRAY2BGR);
    CreateCorrelationModel(Bitmap24(bgr), 0, std::nullopt, handle);
    double x = 0, y = 0, angle = 0;
    int deviation = 100;
    for (auto _ : state) {
        FindCorrelationModel(handle, true, picture, false, x, y, angle, deviation);
        benchmark::DoNotOptimize(x);
    }
    state.counters["x"] = x;
    state.counters["y"] = y;
    state.counters["angle"] = angle;
    VisionLib::ClearNccModel(handle);
}
BENCHMARK(BM_CorrelationModel)->Unit(benchmark::kMillisecond);

// The same search with one full-size normalised correlation per angle; the turned templates are
// prepared outside the timing, as the model prepares its own once.
void BM_MatchTemplatePerAngle(benchmark::State &state)
{
    const cv::Mat templ = MarkTemplate();
    std::vector<cv::Mat> turned;
    for (int a = -6; a <= 6; ++a) {
        cv::Mat m = cv::getRotationMatrix2D(cv::Point2f((kMark - 1) / 2.0f, (kMark - 1) / 2.0f), a, 1.0);
        cv::Mat t;
        cv::warpAffine(templ, t, m, templ.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        turned.push_back(t);
    }
    cv::Point best;
    double bestAngle = 0;
    for (auto _ : state) {
        double bestScore = -2;
        for (int i = 0; i < int(turned.size()); ++i) {
            cv::Mat result;
            cv::matchTemplate(TheField(), turned[i], result, cv::TM_CCOEFF_NORMED);
            double maxValue = 0;
            cv::Point at;
            cv::minMaxLoc(result, nullptr, &maxValue, nullptr, &at);
            if (maxValue > bestScore)
                bestScore = maxValue, best = at, bestAngle = i - 6;
        }
        benchmark::DoNotOptimize(best);
    }
    state.counters["x"] = best.x + (kMark - 1) / 2.0;
    state.counters["y"] = best.y + (kMark - 1) / 2.0;
    state.counters["angle"] = bestAngle;
}
BENCHMARK(BM_MatchTemplatePerAngle)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    cv::setNumThreads(1);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_CorrelationModel", "BM_MatchTemplatePerAngle");
    benchmark::Shutdown();
    return 0;
}
