/*
 * Cuts a line of grey levels into dark and light runs and judges from them whether a bar code has
 * clear margins. EdgeThreshold picks the grey level, RunsOf applies it, and HasQuietZones uses
 * both on a profile sampled along the code, then carries that same threshold out past both ends.
 * ScanPicture::Shows guards each pixel read there, so a sample outside the visible part of the
 * picture ends the check with false.
 */
#include "platform/vision/ScanLine.h"

#include <algorithm>
#include <cmath>

namespace VisionLib {

namespace {

constexpr int kMinContrast = 20;
constexpr double kMaxDarkShare = 0.125; // of a quiet zone, for specks and the blurred edge of a bar

} // namespace

int EdgeThreshold(const uint8_t *line, int length, int minContrast, int minEdges)
{
    if (length < 3)
        return -1;
    const auto [low, high] = std::minmax_element(line, line + length);
    const int range = *high - *low;
    if (range < minContrast)
        return -1;
    // On a line spanning 200 grey levels with minContrast 20, a difference must reach 50 to count,
    // so faint texture adds no levels.
    const int steep = std::max(minContrast, range / 4);
    std::vector<int> levels;
    // One edge per stretch of steep differences of one sign, taken where it is steepest.
    int best = 0, bestAt = -1;
    for (int i = 1; i + 1 < length; ++i) {
        const int d = int(line[i + 1]) - int(line[i - 1]);
        const bool isSteep = std::abs(d) >= steep;
        // A change of sign closes the stretch in the same step that may open the next, so both
        // flanks of a thin bar count separately.
        if (bestAt >= 0 && (!isSteep || (d > 0) != (best > 0))) {
            // The level halfway across the edge: neighbours 200 and 50 give (200 + 50 + 1) / 2 =
            // 125.
            levels.push_back((int(line[bestAt - 1]) + int(line[bestAt + 1]) + 1) / 2);
            bestAt = -1;
        }
        if (isSteep && (bestAt < 0 || std::abs(d) > std::abs(best))) {
            best = d;
            bestAt = i;
        }
    }
    // A stretch still open at the end of the line has not been stored by the loop.
    if (bestAt >= 0)
        levels.push_back((int(line[bestAt - 1]) + int(line[bestAt + 1]) + 1) / 2);
    if (int(levels.size()) < minEdges)
        return -1;
    std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
    return levels[levels.size() / 2];
}

std::vector<ScanRun> RunsOf(const uint8_t *line, int length, int threshold)
{
    std::vector<ScanRun> runs;
    for (int i = 0; i < length; ++i) {
        const bool dark = line[i] <= threshold;
        if (runs.empty() || runs.back().dark != dark)
            runs.push_back({dark, 1});
        else
            ++runs.back().length;
    }
    return runs;
}

bool ScanPicture::Shows(int x, int y) const
{
    if (x < 0 || y < 0 || x >= grey.cols || y >= grey.rows)
        return false;
    // A span includes its start and excludes its end; spans that are not empty need one entry per
    // row of grey.
    return spans.empty() || (x >= spans[y].start && x < spans[y].end);
}

bool HasQuietZones(const ScanPicture &picture, cv::Point2f start, cv::Point2f stop, double quietNarrows)
{
    const cv::Point2f along = stop - start;
    const double length = std::hypot(along.x, along.y);
    if (length < 4)
        return false;
    const cv::Point2f unit(float(along.x / length), float(along.y / length));
    auto at = [&](double t, int &value) {
        const cv::Point2f p = start + unit * float(t);
        const int x = int(std::lround(p.x)), y = int(std::lround(p.y));
        if (!picture.Shows(x, y))
            return false;
        value = picture.grey.at<uint8_t>(y, x);
        return true;
    };
    std::vector<uint8_t> profile;
    for (int t = 0; t <= int(length); ++t) {
        int value = 0;
        if (!at(t, value))
            return false;
        profile.push_back(uint8_t(value));
    }
    const int threshold = EdgeThreshold(profile.data(), int(profile.size()), kMinContrast);
    if (threshold < 0)
        return false;
    const std::vector<ScanRun> runs = RunsOf(profile.data(), int(profile.size()), threshold);
    // Three runs leave at least one inner run, so widths below is never empty.
    if (runs.size() < 3)
        return false;
    // Most elements of a symbol are narrow; the lower quarter of the inner run widths is one.
    std::vector<int> widths;
    for (size_t i = 1; i + 1 < runs.size(); ++i)
        widths.push_back(runs[i].length);
    std::nth_element(widths.begin(), widths.begin() + widths.size() / 4, widths.end());
    const double narrow = std::max(1, widths[widths.size() / 4]);
    // With narrow = 2 and quietNarrows = 10 the zone is 20 pixels, of which at most 2 may be dark
    // (0.125 * 20 = 2.5).
    const int quiet = int(std::ceil(quietNarrows * narrow));
    // From two pixels out, so that the blurred edge of the outer bar does not count.
    for (const double direction : {-1.0, 1.0}) {
        const double from = direction < 0 ? 0 : length;
        int dark = 0;
        for (int k = 2; k < quiet + 2; ++k) {
            int value = 0;
            if (!at(from + direction * k, value))
                return false;
            dark += value <= threshold;
        }
        if (dark > kMaxDarkShare * quiet)
            return false;
    }
    return true;
}

} // namespace VisionLib
