// The template search as the vision threads call it (fast: a prepared standard; fast_plain: a bare
// picture; fast_busy: while another search runs, so without bands), against its plain reference
// version and against cv::matchTemplate at full resolution (squared differences, or normed cross
// correlation) on the same pictures, for a chip window and an IC window, four pyramid levels.
// Prints the ratios at the end.
#include "bench/RatioReporter.h"
#include "vision/TemplateSearch.h"
#include "vision/TemplateSearchReference.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <atomic>
#include <cstdio>
#include <map>
#include <string>
#include <thread>

namespace {

constexpr int kLevels = 4;

struct Case
{
    Bitmap24 window;
    Bitmap24 standard;
};

// A component on a board: noisy ground, a darker body with printed marks, shifted from the centre.
Case MakeCase(int windowW, int windowH, int standardW, int standardH, int shiftX, int shiftY)
{
    cv::RNG rng(12345);
    cv::Mat board(windowH, windowW, CV_8UC3);
    rng.fill(board, cv::RNG::NORMAL, cv::Scalar(95, 120, 105), cv::Scalar(12, 12, 12));
    const int bodyW = standardW * 3 / 4;
    const int bodyH = standardH * 3 / 4;
    const cv::Point origin((windowW - bodyW) / 2 + shiftX, (windowH - bodyH) / 2 + shiftY);
    cv::rectangle(board, cv::Rect(origin.x, origin.y, bodyW, bodyH), cv::Scalar(35, 38, 40), cv::FILLED);
    for (int i = 0; i < 12; ++i) {
        const cv::Point p(origin.x + rng.uniform(0, bodyW), origin.y + rng.uniform(0, bodyH));
        cv::circle(board, p, std::max(1, bodyW / 30), cv::Scalar(200, 205, 210), cv::FILLED);
    }
    cv::Mat noise(windowH, windowW, CV_8UC3);
    rng.fill(noise, cv::RNG::UNIFORM, cv::Scalar::all(0), cv::Scalar::all(6));
    board += noise;
    Case c;
    c.window = Bitmap24(board);
    // The standard was taught at the centred position, with slightly different noise.
    cv::Mat taught = board.clone();
    cv::Mat shifted;
    const cv::Mat m = (cv::Mat_<double>(2, 3) << 1, 0, -shiftX, 0, 1, -shiftY);
    cv::warpAffine(taught, shifted, m, taught.size(), cv::INTER_NEAREST, cv::BORDER_REPLICATE);
    const cv::Rect cut((windowW - standardW) / 2, (windowH - standardH) / 2, standardW, standardH);
    c.standard = Bitmap24(shifted(cut).clone());
    return c;
}

const Case &Chip()
{
    static const Case c = MakeCase(360, 340, 60, 40, 7, -5);
    return c;
}

const Case &Ic()
{
    static const Case c = MakeCase(1300, 1300, 1000, 1000, -23, 31);
    return c;
}

void RunFast(benchmark::State &state, const Case &c, bool correlation)
{
    const PreparedTemplate prepared(c.standard);
    for (auto _ : state) {
        uint32_t score = 0;
        int x = 0, y = 0;
        double dx = 0, dy = 0;
        MatchTemplate(c.window, prepared, score, x, y, dx, dy, correlation, kLevels);
        benchmark::DoNotOptimize(score);
    }
}

// Without a prepared template: the template's pyramid is built on every call.
void RunFastPlain(benchmark::State &state, const Case &c, bool correlation)
{
    for (auto _ : state) {
        uint32_t score = 0;
        int x = 0, y = 0;
        double dx = 0, dy = 0;
        MatchTemplate(c.window, c.standard, score, x, y, dx, dy, correlation, kLevels);
        benchmark::DoNotOptimize(score);
    }
}

// The same while another thread keeps searching, as on a machine whose vision threads are all busy:
// the search then stays on its own thread.
void RunFastBusy(benchmark::State &state, const Case &c, bool correlation)
{
    std::atomic<bool> stop{false};
    std::thread other([&] {
        const PreparedTemplate chip(Chip().standard);
        while (!stop.load()) {
            uint32_t score = 0;
            int x = 0, y = 0;
            double dx = 0, dy = 0;
            MatchTemplate(Chip().window, chip, score, x, y, dx, dy, false, kLevels);
        }
    });
    RunFast(state, c, correlation);
    stop = true;
    other.join();
}

void RunReference(benchmark::State &state, const Case &c, bool correlation)
{
    for (auto _ : state) {
        uint32_t score = 0;
        int x = 0, y = 0;
        double dx = 0, dy = 0;
        MatchTemplateReference(c.window, c.standard, score, x, y, dx, dy, correlation, kLevels);
        benchmark::DoNotOptimize(score);
    }
}

void RunOpenCv(benchmark::State &state, const Case &c, bool correlation)
{
    cv::Mat result;
    for (auto _ : state) {
        cv::matchTemplate(c.window.View(), c.standard.View(), result,
                          correlation ? cv::TM_CCORR_NORMED : cv::TM_SQDIFF);
        double minValue = 0, maxValue = 0;
        cv::Point minAt, maxAt;
        cv::minMaxLoc(result, &minValue, &maxValue, &minAt, &maxAt);
        benchmark::DoNotOptimize(minValue);
    }
}

// The first reduction of the IC window, the largest single step of its pyramid.
void RunDownsample(benchmark::State &state, bool reference)
{
    const Bitmap24 &window = Ic().window;
    Bitmap24 out;
    for (auto _ : state) {
        if (reference)
            DownsampleBlocksReference(window, out, 2, 2);
        else
            DownsampleBlocks(window, out, 2, 2);
        benchmark::DoNotOptimize(out.View().data);
    }
}

} // namespace

int main(int argc, char **argv)
{
    BuildLookupTables();
    for (const auto &[name, c] : {std::pair{"Chip", &Chip}, std::pair{"Ic", &Ic}}) {
        for (const bool correlation : {false, true}) {
            const std::string kind = correlation ? "Correlation" : "Difference";
            const Case &pictures = c();
            benchmark::RegisterBenchmark((std::string(name) + kind + "/fast").c_str(), RunFast, pictures,
                                         correlation)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((std::string(name) + kind + "/fast_plain").c_str(), RunFastPlain,
                                         pictures, correlation)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((std::string(name) + kind + "/fast_busy").c_str(), RunFastBusy,
                                         pictures, correlation)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((std::string(name) + kind + "/reference").c_str(), RunReference,
                                         pictures, correlation)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((std::string(name) + kind + "/opencv").c_str(), RunOpenCv, pictures,
                                         correlation)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RegisterBenchmark("IcDownsample/fast", RunDownsample, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("IcDownsample/reference", RunDownsample, true)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratios of time per search (above 1: the fast search is quicker)\n");
    for (const char *name :
         {"ChipDifference", "ChipCorrelation", "IcDifference", "IcCorrelation", "IcDownsample"}) {
        const std::string base(name);
        const auto fast = reporter.times.find(base + "/fast");
        if (fast == reporter.times.end() || fast->second <= 0)
            continue;
        const auto time = [&](const char *variant) {
            const auto it = reporter.times.find(base + "/" + variant);
            return it == reporter.times.end() ? 0.0 : it->second;
        };
        std::printf("%-16s reference / fast %6.2fx", name, time("reference") / fast->second);
        if (time("opencv") > 0)
            std::printf("   cv::matchTemplate / fast %7.2fx", time("opencv") / fast->second);
        if (time("fast_plain") > 0)
            std::printf("   unprepared template %6.2fx", time("reference") / time("fast_plain"));
        if (time("fast_busy") > 0)
            std::printf("   beside another search %6.2fx", time("reference") / time("fast_busy"));
        std::printf("\n");
    }
    benchmark::Shutdown();
    return 0;
}
