// The code readers as they were before the 2/5 Industrial decoder took its threshold from the
// symbol and refused the picture border as a quiet zone, before PDF417 was read in both polarities
// and before bar codes were read along their measured angle. Kept unchanged as the baseline of the
// code-reading benchmark, so that the ratio compares today's readers with these in the same run.
#include "bench/code_reading_baseline.h"

#include "platform/vision/ZXingRead.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <map>

namespace baseline {

namespace {

// ReadBarCode passes the defaults: rows and columns are both scanned, and the last digit is not
// tested against the others.
struct Industrial25Options
{
    bool tryTurned = true;
    bool checkDigit = false;
};

constexpr int kMaxScanLines = 64;     // per direction
constexpr int kMinContrast = 20;      // grey range a scan line needs to be read
constexpr double kMinWideRatio = 1.6; // wide to narrow width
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

// Neighbouring runs differ in dark, so counted from a bar, the bars lie at even offsets and the
// spaces at odd ones. The index steps of two in the decoder rest on this.
struct Run
{
    bool dark;
    int length;
};

std::vector<Run> RunsOf(const uint8_t *line, int length)
{
    std::vector<uint8_t> sorted(line, line + length);
    std::sort(sorted.begin(), sorted.end());
    // Taking the levels a twentieth in from each end keeps a few extreme pixels from setting the
    // threshold: of 100 sorted pixels, indexes 5 and 94 count. Levels 40 and 200 give threshold
    // 120, and a pixel of exactly 120 is dark. A line with too little contrast gives no runs, and
    // ScanRows then leaves it out of its line count.
    const int low = sorted[length / 20], high = sorted[length - 1 - length / 20];
    std::vector<Run> runs;
    if (high - low < kMinContrast)
        return runs;
    const int threshold = (low + high) / 2;
    for (int i = 0; i < length; ++i) {
        const bool dark = line[i] <= threshold;
        if (runs.empty() || runs.back().dark != dark)
            runs.push_back({dark, 1});
        else
            ++runs.back().length;
    }
    return runs;
}

// Splits widths into narrow and wide by the largest gap; false unless exactly wideCount are wide and
// they are clearly wider than the narrow ones.
bool Classify(const int *widths, int count, int wideCount, std::array<bool, 5> &wide, double &narrowWidth)
{
    // The split goes by rank: widths 9, 3, 8 with two wide sort to 3, 8, 9, and 8 passes since it
    // is at least 1.6 * 3 = 4.8. narrowWidth becomes 3 and wide starts true, false, true. count
    // must be above wideCount and at most 5. On false, wide and narrowWidth keep their old values.
    std::array<int, 5> sorted{};
    std::copy(widths, widths + count, sorted.begin());
    std::sort(sorted.begin(), sorted.begin() + count);
    const int maxNarrow = sorted[count - wideCount - 1], minWide = sorted[count - wideCount];
    if (minWide < kMinWideRatio * maxNarrow)
        return false;
    double sum = 0;
    for (int i = 0; i < count - wideCount; ++i)
        sum += sorted[i];
    narrowWidth = sum / (count - wideCount);
    for (int i = 0; i < count; ++i)
        wide[i] = widths[i] >= minWide;
    return true;
}

// from is the first space to test, and the caller must have made sure that runs reaches from + 2 *
// (count - 1). At a narrow width of 3 a space of 4 passes and one of 5 fails.
bool SpacesNarrow(const std::vector<Run> &runs, size_t from, int count, double narrowWidth)
{
    for (int i = 0; i < count; ++i)
        if (runs[from + 2 * i].length >= kMinWideRatio * narrowWidth)
            return false;
    return true;
}

// At a narrow width of 3 the light run must have at least 9 pixels; a bar that opens the line
// passes without one.
bool QuietBefore(const std::vector<Run> &runs, size_t bar, double narrowWidth)
{
    return bar == 0 || runs[bar - 1].length >= kQuietZone * narrowWidth;
}

bool QuietAfter(const std::vector<Run> &runs, size_t bar, double narrowWidth)
{
    return bar + 1 >= runs.size() || runs[bar + 1].length >= kQuietZone * narrowWidth;
}

bool CheckDigitHolds(const std::string &digits)
{
    if (digits.size() < 2)
        return false;
    // Weights 3 and 1 alternate leftwards from the digit before the last. For 1236 the sum is 3*3
    // + 1*2 + 3*1 = 14, which asks for a 6. The outer % 10 turns 10 into 0 when the sum is a
    // multiple of ten.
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
    // The start pattern, two wide bars and a narrow one, takes six runs with the space behind each
    // bar.
    size_t at = first + 6;
    while (at + 4 < runs.size() && int(digits.size()) <= kMaxDigits) {
        const int stopBars[3] = {runs[at].length, runs[at + 2].length, runs[at + 4].length};
        std::array<bool, 5> stop{};
        double stopNarrow = 0;
        // Digit 5 also begins with wide, narrow, wide bars. What marks the stop is the quiet zone
        // after the third bar, where a digit must have a narrow space.
        if (!digits.empty() && Classify(stopBars, 3, 2, stop, stopNarrow) && stop[0] && !stop[1] && stop[2] &&
            SpacesNarrow(runs, at + 1, 2, stopNarrow) && QuietAfter(runs, at + 4, stopNarrow)) {
            if (options.checkDigit && !CheckDigitHolds(digits))
                return {};
            return digits;
        }
        // A digit needs ten runs, five bars and the space behind each, so at + 9 must exist before
        // SpacesNarrow reads it.
        if (at + 9 >= runs.size())
            return {};
        int bars[5];
        for (int i = 0; i < 5; ++i)
            bars[i] = runs[at + 2 * i].length;
        double digitNarrow = 0;
        if (!Classify(bars, 5, 2, wide, digitNarrow) || !SpacesNarrow(runs, at + 1, 5, digitNarrow))
            return {};
        // Two wide bars out of five make ten patterns, each in kDigits once, and the index found
        // is the digit.
        const auto digit = std::find(kDigits.begin(), kDigits.end(), wide);
        if (digit == kDigits.end())
            return {};
        digits.push_back(char('0' + (digit - kDigits.begin())));
        at += 10;
    }
    return {};
}

void ScanRows(const cv::Mat &image, const Industrial25Options &options, std::map<std::string, int> &votes,
              int &lines)
{
    const int count = std::min(image.rows, kMaxScanLines);
    for (int k = 0; k < count; ++k) {
        // Takes the middle of count equal bands: 480 rows give rows 3, 11 and so on to 476. With
        // 64 rows or fewer each row is read once.
        const int row = int((k + 0.5) * image.rows / count);
        std::vector<Run> runs = RunsOf(image.ptr<uint8_t>(row), image.cols);
        if (runs.empty())
            continue;
        ++lines;
        // DecodeAt reads in one direction only, so the second pass takes the runs reversed to find
        // a symbol that stands upside down. Each pass adds at most one vote.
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
}

std::vector<std::string> ReadIndustrial25(const cv::Mat &grey, const Industrial25Options &options)
{
    std::map<std::string, int> votes;
    int lines = 0;
    cv::Mat along;
    // Averages three rows, along upright bars, which evens out noise without softening the edges
    // that the row scan measures. The turned scan averages three columns for the same reason, then
    // transposes so that ScanRows can read columns as rows.
    cv::blur(grey, along, cv::Size(1, 3), cv::Point(-1, -1), cv::BORDER_REPLICATE);
    ScanRows(along, options, votes, lines);
    if (options.tryTurned) {
        cv::Mat across;
        cv::blur(grey, across, cv::Size(3, 1), cv::Point(-1, -1), cv::BORDER_REPLICATE);
        ScanRows(across.t(), options, votes, lines);
    }
    // A text needs two votes to count, unless fewer than two lines in both directions together had
    // enough contrast; then one is enough.
    const int needed = lines < kMinVotes ? 1 : kMinVotes;
    std::vector<std::pair<std::string, int>> agreed;
    for (const auto &[text, count] : votes)
        if (count >= needed)
            agreed.emplace_back(text, count);
    // The map hands the texts over in alphabetical order, and the stable sort keeps that order
    // among equal votes, so the result is repeatable.
    std::stable_sort(agreed.begin(), agreed.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    std::vector<std::string> texts;
    for (const auto &entry : agreed)
        texts.push_back(entry.first);
    return texts;
}

cv::Mat Inverted(const cv::Mat &grey)
{
    cv::Mat out;
    cv::bitwise_not(grey, out);
    return out;
}

} // namespace

std::vector<std::string> ReadBarCode(const cv::Mat &grey, ZXing::BarcodeFormat format)
{
    auto read = [&](const cv::Mat &picture) {
        if (format == ZXing::BarcodeFormat::None)
            return ReadIndustrial25(picture, {});
        ZXing::DecodeHints hints;
        hints.setFormats(format);
        hints.setTryHarder(true);
        hints.setTryRotate(true);
        hints.setValidateITFCheckSum(false);
        hints.setValidateCode39CheckSum(false);
        return VisionLib::ReadWithZXing(picture, hints);
    };
    std::vector<std::string> texts = read(grey);
    // The inverted picture is read only when the first read finds nothing, so a light-on-dark code
    // costs two reads and is missed if the picture also holds a readable dark-on-light one.
    if (texts.empty())
        texts = read(Inverted(grey));
    return texts;
}

std::vector<std::string> ReadDataCode(const cv::Mat &grey, ZXing::BarcodeFormat format)
{
    // The parameters the readers set: Data Matrix and QR either polarity, not mirrored, contrast 10,
    // standard recognition; PDF417 dark on light only, mirrored either way, contrast 30, enhanced.
    const bool pdf = format == ZXing::BarcodeFormat::PDF417;
    std::vector<bool> inversions{false}, mirrors{false};
    if (!pdf)
        inversions.push_back(true);
    else
        mirrors.push_back(true);
    std::vector<ZXing::Binarizer> binarizers{ZXing::Binarizer::LocalAverage};
    if (pdf)
        binarizers.push_back(ZXing::Binarizer::GlobalHistogram);
    cv::Mat smooth;
    // The contrast test uses the 3 x 3 mean so that one stray pixel cannot pass for a symbol: 90
    // levels above its surroundings, it lifts the mean by only 10. Decoding still works on the
    // unsmoothed grey.
    cv::blur(grey, smooth, cv::Size(3, 3));
    double low = 0, high = 0;
    cv::minMaxLoc(smooth, &low, &high);
    if (high - low < (pdf ? 30 : 10))
        return {};
    for (const bool invert : inversions)
        for (const bool mirror : mirrors)
            for (const ZXing::Binarizer binarizer : binarizers) {
                cv::Mat picture = invert ? Inverted(grey) : grey;
                if (mirror)
                    cv::flip(picture, picture, 1);
                ZXing::DecodeHints hints;
                hints.setFormats(format);
                hints.setTryHarder(true);
                hints.setTryRotate(true);
                hints.setBinarizer(binarizer);
                // The first try that yields a text ends the search. Data Matrix and QR get two
                // tries at most, the picture as it is and then inverted.
                std::vector<std::string> texts = VisionLib::ReadWithZXing(picture, hints);
                if (!texts.empty())
                    return texts;
            }
    return {};
}

} // namespace baseline
