#include "platform/vision/Industrial25.h"

#include "platform/vision/ImageOps.h"
#include "platform/vision/ScanLine.h"
#include "platform/vision/VisionError.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <map>

namespace VisionLib {

namespace {

constexpr int kMaxScanLines = 64;     // per direction
constexpr int kMinContrast = 20;      // grey range a scan line needs to be read
constexpr double kMinWideRatio = 1.6; // wide to narrow width, less a pixel of rounding
constexpr int kMinEdges = 12;         // a start, one digit and a stop have more
constexpr double kQuietZone = 3;      // light space before and after the symbol, in narrow widths
constexpr int kMaxDigits = 80;
constexpr int kMinVotes = 2;

// Bars of each digit, wide = true, in the order they are drawn.
constexpr std::array<std::array<bool, 5>, 10> kDigits = {{
    {false, false, true, true, false}, // 0
    {true, false, false, false, true}, // 1
    {false, true, false, false, true}, // 2
    {true, true, false, false, false}, // 3
    {false, false, true, false, true}, // 4
    {true, false, true, false, false}, // 5
    {false, true, true, false, false}, // 6
    {false, false, false, true, true}, // 7
    {true, false, false, true, false}, // 8
    {false, true, false, true, false}, // 9
}};

using Run = ScanRun;

// Splits widths into narrow and wide; false unless exactly wideCount are wide and they are clearly
// wider than the narrow ones. Measured widths are whole pixels and blur moves each edge, so a wide
// element one pixel wider would do: at 2 px modules a ratio of 2 : 1 may measure 3 against 4 px.
bool Classify(const int *widths, int count, int wideCount, std::array<bool, 5> &wide, double &narrowWidth)
{
    std::array<int, 5> sorted{};
    std::copy(widths, widths + count, sorted.begin());
    std::sort(sorted.begin(), sorted.begin() + count);
    const int maxNarrow = sorted[count - wideCount - 1], minWide = sorted[count - wideCount];
    if (minWide <= maxNarrow || minWide + 1 < kMinWideRatio * maxNarrow)
        return false;
    double sum = 0;
    for (int i = 0; i < count - wideCount; ++i)
        sum += sorted[i];
    narrowWidth = sum / (count - wideCount);
    for (int i = 0; i < count; ++i)
        wide[i] = widths[i] >= minWide;
    return true;
}

bool SpacesNarrow(const std::vector<Run> &runs, size_t from, int count, double narrowWidth)
{
    for (int i = 0; i < count; ++i)
        if (runs[from + 2 * i].length - 1 >= kMinWideRatio * narrowWidth)
            return false;
    return true;
}

// The end of the scanned line is never a quiet zone: a line that ends inside a symbol would
// otherwise give the text of the part it shows.
bool QuietBefore(const std::vector<Run> &runs, size_t bar, double narrowWidth)
{
    return bar > 0 && runs[bar - 1].length >= kQuietZone * narrowWidth;
}

bool QuietAfter(const std::vector<Run> &runs, size_t bar, double narrowWidth)
{
    return bar + 1 < runs.size() && runs[bar + 1].length >= kQuietZone * narrowWidth;
}

bool CheckDigitHolds(const std::string &digits)
{
    if (digits.size() < 2)
        return false;
    int sum = 0, weight = 3;
    for (size_t i = digits.size() - 1; i-- > 0;) {
        sum += weight * (digits[i] - '0');
        weight = 4 - weight;
    }
    return (10 - sum % 10) % 10 == digits.back() - '0';
}

// The symbol whose start pattern begins at runs[first], or an empty text.
std::string DecodeAt(const std::vector<Run> &runs, size_t first, const Industrial25Options &options)
{
    if (first + 5 >= runs.size())
        return {};
    const int startBars[3] = {runs[first].length, runs[first + 2].length, runs[first + 4].length};
    std::array<bool, 5> wide{};
    double narrow = 0;
    if (!Classify(startBars, 3, 2, wide, narrow) || !wide[0] || !wide[1])
        return {};
    if (!QuietBefore(runs, first, narrow) || !SpacesNarrow(runs, first + 1, 3, narrow))
        return {};
    std::string digits;
    size_t at = first + 6;
    while (at + 4 < runs.size() && int(digits.size()) <= kMaxDigits) {
        const int stopBars[3] = {runs[at].length, runs[at + 2].length, runs[at + 4].length};
        std::array<bool, 5> stop{};
        double stopNarrow = 0;
        if (!digits.empty() && Classify(stopBars, 3, 2, stop, stopNarrow) && stop[0] && !stop[1] && stop[2] &&
            SpacesNarrow(runs, at + 1, 2, stopNarrow) && QuietAfter(runs, at + 4, stopNarrow)) {
            if (options.checkDigit && !CheckDigitHolds(digits))
                return {};
            return digits;
        }
        if (at + 9 >= runs.size())
            return {};
        int bars[5];
        for (int i = 0; i < 5; ++i)
            bars[i] = runs[at + 2 * i].length;
        double digitNarrow = 0;
        if (!Classify(bars, 5, 2, wide, digitNarrow) || !SpacesNarrow(runs, at + 1, 5, digitNarrow))
            return {};
        const auto digit = std::find(kDigits.begin(), kDigits.end(), wide);
        if (digit == kDigits.end())
            return {};
        digits.push_back(char('0' + (digit - kDigits.begin())));
        at += 10;
    }
    return {};
}

// Reads the part of the line that shows the picture, both ways, and counts what it gives.
void ScanLine(const uint8_t *line, int length, const Industrial25Options &options,
              std::map<std::string, int> &votes, int &lines)
{
    const int threshold = EdgeThreshold(line, length, kMinContrast, kMinEdges);
    if (threshold < 0)
        return;
    std::vector<Run> runs = RunsOf(line, length, threshold);
    ++lines;
    for (int pass = 0; pass < 2; ++pass) {
        std::string found;
        for (size_t i = 0; i < runs.size() && found.empty(); ++i)
            if (runs[i].dark)
                found = DecodeAt(runs, i, options);
        if (!found.empty())
            ++votes[found];
        std::reverse(runs.begin(), runs.end());
    }
}

void ScanRows(const cv::Mat &image, const std::vector<cv::Range> &spans, const Industrial25Options &options,
              std::map<std::string, int> &votes, int &lines)
{
    const int count = std::min(image.rows, kMaxScanLines);
    for (int k = 0; k < count; ++k) {
        const int row = int((k + 0.5) * image.rows / count);
        const cv::Range span = spans.empty() ? cv::Range(0, image.cols) : spans[row];
        if (span.size() > 0)
            ScanLine(image.ptr<uint8_t>(row) + span.start, span.size(), options, votes, lines);
    }
}

std::vector<std::string> Agreed(const std::map<std::string, int> &votes, int lines)
{
    const int needed = lines < kMinVotes ? 1 : kMinVotes;
    std::vector<std::pair<std::string, int>> agreed;
    for (const auto &[text, count] : votes)
        if (count >= needed)
            agreed.emplace_back(text, count);
    std::stable_sort(agreed.begin(), agreed.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    std::vector<std::string> texts;
    for (const auto &entry : agreed)
        texts.push_back(entry.first);
    return texts;
}

} // namespace

std::vector<std::string> ReadIndustrial25(const cv::Mat &grey, const Industrial25Options &options)
{
    if (!IsGreyImage(grey))
        throw VisionError("ReadIndustrial25: needs a non-empty grey image");
    std::map<std::string, int> votes;
    int lines = 0;
    // Averaging along the bars keeps their widths while it calms the noise.
    cv::Mat along;
    cv::blur(grey, along, cv::Size(1, 3), cv::Point(-1, -1), cv::BORDER_REPLICATE);
    ScanRows(along, {}, options, votes, lines);
    if (options.tryTurned) {
        cv::Mat across;
        cv::blur(grey, across, cv::Size(3, 1), cv::Point(-1, -1), cv::BORDER_REPLICATE);
        ScanRows(across.t(), {}, options, votes, lines);
    }
    return Agreed(votes, lines);
}

std::vector<std::string> ReadIndustrial25Rows(const ScanPicture &picture, const Industrial25Options &options)
{
    if (!IsGreyImage(picture.grey) ||
        (!picture.spans.empty() && int(picture.spans.size()) != picture.grey.rows))
        throw VisionError("ReadIndustrial25Rows: needs a non-empty grey image and a span per row");
    std::map<std::string, int> votes;
    int lines = 0;
    cv::Mat along;
    cv::blur(picture.grey, along, cv::Size(1, 3), cv::Point(-1, -1), cv::BORDER_REPLICATE);
    ScanRows(along, picture.spans, options, votes, lines);
    return Agreed(votes, lines);
}

} // namespace VisionLib
