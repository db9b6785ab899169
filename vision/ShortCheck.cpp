/*
 * Looks for bridges in the dark gaps between bright bands of rows. InspectShort turns the standard
 * into a mask of white and black rows, turns test into white marks where it is brighter than the
 * standard, joins the two, and lets CountBridgeRegions check whether each gap is still passable
 * from left to right. All analysis runs along rows, so direction 2 turns the pictures first.
 * CountLeads uses the same row profile alone.
 */
#include "vision/ShortCheck.h"

#include "foundation/core/Rounding.h"
#include "vision/BitmapPrimitives.h"
#include "vision/BitmapStatistics.h"
#include "vision/ColorModes.h"
#include "vision/GreyLevels.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdint>

namespace {

const cv::Scalar kBlue(255, 0, 0);
const cv::Scalar kRed(0, 0, 255);

bool IsBlack(const uint8_t *p)
{
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

bool IsPureBlue(const uint8_t *p)
{
    return p[0] == 255 && p[1] == 0 && p[2] == 0;
}

// Drops dark runs that touch the first or last row, as they do not lie between two bright bands: 1
// 1 0 1 0 1 becomes 0 0 0 1 0 0. A wholly dark profile ends up with no dark row.
void ClearEdgeRuns(std::vector<bool> &d)
{
    const int h = static_cast<int>(d.size());
    for (int i = 0; i < h && d[i]; ++i)
        d[i] = false;
    for (int i = h - 1; i >= 0 && d[i]; --i)
        d[i] = false;
}

// Isolated rows that differ from both rows three apart take their side: bands split or joined
// by a single noisy row are mended.
void MendFlips(std::vector<bool> &d)
{
    const int h = static_cast<int>(d.size());
    if (h > 4) {
        if (d[0] != d[2] && d[2] != d[4])
            d[1] = d[2] = d[3] = d[4];
        if (d[h - 1] != d[h - 3] && d[h - 3] != d[h - 5])
            d[h - 2] = d[h - 3] = d[h - 4] = d[h - 5];
    }
    if (h > 6) {
        for (int j = 3; j <= h - 4; ++j) {
            // For booleans the two inequalities mean that d[j - 3] equals d[j + 3], so the five
            // rows between take their common side. An isolated dark run of five rows is wiped this
            // way, while one of six stays.
            if (d[j - 3] != d[j] && d[j] != d[j + 3])
                for (int k = j - 2; k <= j + 2; ++k)
                    d[k] = d[j + 3];
        }
    }
}

// A dark row survives only with dark neighbours on both sides (the end rows need their one).
void Thin(std::vector<bool> &d)
{
    const int h = static_cast<int>(d.size());
    // Neighbours are read from an untouched copy, or each removal would trigger the next. Dark
    // rows 3 to 8 become 4 to 7.
    const std::vector<bool> e = d;
    for (int i = 0; i < h - 1; ++i)
        d[i] = e[i] && e[i + 1];
    for (int i = h - 1; i >= 1; --i)
        d[i] = d[i] && e[i] && e[i - 1];
}

void ShrinkRuns(std::vector<bool> &d)
{
    const int h = static_cast<int>(d.size());
    int i = 0;
    while (i < h) {
        if (!d[i]) {
            ++i;
            continue;
        }
        const int f = i;
        int k = i;
        while (k + 1 < h && d[k + 1])
            ++k;
        // k - f is the run length less one. Rows 10 to 20 give g = 1 and keep 12 to 18; rows 10 to
        // 30 give g = 4 and keep 15 to 25. Runs of one or two rows vanish.
        const int g = RoundHalfEven((k - f) * (k - f < 12 ? 0.1 : 0.2));
        for (int r = f; r <= k; ++r)
            d[r] = r >= f + g + 1 && r <= k - g - 1;
        i = k + 1;
    }
}

int CountRuns(const std::vector<bool> &d)
{
    int runs = 0;
    for (size_t i = 0; i < d.size(); ++i)
        if (d[i] && (i == 0 || !d[i - 1]))
            ++runs;
    return runs;
}

} // namespace

// threshold is an input when computeThreshold is false and is overwritten when it is true; an
// empty picture leaves it as it was.
std::vector<bool> DarkRowsOfProfile(const Bitmap24 &picture, bool computeThreshold, int &threshold,
                                    bool shrinkRuns)
{
    const int h = picture.Height();
    std::vector<bool> d(std::max(h, 0), false);
    if (picture.IsEmpty())
        return d;
    std::vector<int> profile(h, 0);
    int64_t maximum = 0;
    std::vector<int64_t> sums(h, 0);
    for (int y = 0; y < h; ++y) {
        const uint8_t *row = picture.Row(y);
        int64_t sum = 0;
        // Only the first byte of each pixel is summed; InspectShort and CountLeads run
        // ConvertChannels beforehand.
        for (int x = 0; x < picture.Width(); ++x)
            sum += row[3 * x];
        sums[y] = sum;
        maximum = std::max(maximum, sum);
    }
    // Scales the brightest row to 255: sums 500 and 1000 become 128 and 255. An all-zero picture
    // takes the other branch, which avoids dividing by 0.
    for (int y = 0; y < h; ++y)
        profile[y] = maximum == 0 ? static_cast<int>(std::min<int64_t>(sums[y], 255))
                                  : std::min(255, RoundHalfEven(double(sums[y]) * 255.0 / double(maximum)));
    if (computeThreshold) {
        Histogram256 histogram{};
        for (int v : profile)
            ++histogram[v];
        // The factor moves more rows to the dark side: an Otsu value of 100 becomes 125. A row
        // equal to the threshold still counts as bright.
        threshold = RoundHalfEven(OtsuThreshold(histogram) * 1.25);
    }
    const int t = threshold;
    for (int i = 0; i < h; ++i)
        d[i] = profile[i] < t;
    // Single rows between two rows of one side take that side.
    for (int i = 1; i <= h - 3; ++i) {
        // Reads the profile and not d, so one repair does not feed the next. Rows i and i + 1
        // change together when the rows around the pair agree.
        const bool above = profile[i - 1] < t;
        if (above == (profile[i + 2] < t))
            d[i] = d[i + 1] = above;
    }
    ClearEdgeRuns(d);
    // Mending comes before Thin, which would widen every bright hole in a dark band by one row on
    // each side.
    MendFlips(d);
    Thin(d);
    if (shrinkRuns)
        ShrinkRuns(d);
    return d;
}

void PaintRows(Bitmap24 &picture, const std::vector<bool> &darkRows)
{
    for (int y = 0; y < picture.Height() && y < static_cast<int>(darkRows.size()); ++y)
        std::fill(picture.Row(y), picture.Row(y) + 3 * picture.Width(), uint8_t(darkRows[y] ? 0 : 255));
}

void BinariseRowProfile(bool computeThreshold, Bitmap24 &picture, int &threshold)
{
    if (picture.IsEmpty())
        return;
    PaintRows(picture, DarkRowsOfProfile(picture, computeThreshold, threshold, true));
}

int CountLeads(int direction, int channelType, int channelSubMode, const Bitmap24 &picture)
{
    if (picture.IsEmpty())
        return 0;
    Bitmap24 copy = picture;
    if (direction == 2)
        RotateBy90(copy, 90);
    ConvertChannels(copy, channelType, channelSubMode);
    int threshold = 0;
    // The threshold is computed here, so its initial 0 is never used. Runs are not shrunk, since
    // that would delete the shortest ones and lower the count.
    const std::vector<bool> d = DarkRowsOfProfile(copy, true, threshold, false);
    PaintRows(copy, d);
    return CountRuns(d);
}

void DifferenceImage(const Bitmap24 &standard, const Bitmap24 &deviation, Bitmap24 &test, int sampleCount)
{
    const int w = standard.Width();
    const int h = standard.Height();
    if (standard.IsEmpty()) {
        test = Bitmap24();
        return;
    }
    // Brings the deviation, and below it test, to the size of the standard, so that one byte index
    // serves all three rows.
    const Bitmap24 d = ResizedKeepingOverlap(deviation, w, h);
    if (test.Width() != w || test.Height() != h)
        test = ResizedKeepingOverlap(test, w, h);
    const double m = MeanByteValue(d);
    // With a single sample or an all-zero deviation the plain difference is stored, so a limit
    // applied later works on another scale than in the normalised case.
    const bool normalise = sampleCount > 1 && m / 6 != 0;
    for (int y = 0; y < h; ++y) {
        const uint8_t *c = standard.Row(y);
        const uint8_t *dv = d.Row(y);
        uint8_t *t = test.Row(y);
        for (int i = 0; i < 3 * w; ++i) {
            // One-sided: a test byte darker than the standard counts as no difference.
            const int g = t[i] > c[i] ? t[i] - c[i] : 0;
            if (!normalise) {
                t[i] = static_cast<uint8_t>(g);
                continue;
            }
            // The difference is divided by half the deviation: g = 20 with deviation 10 gives 4,
            // stored as 120. Deviation 0 acts like 0.5, so g = 2 gives 8 and 240, and g = 3 is
            // capped at 255.
            const double q = dv[i] == 0 ? 4.0 * g : g / (dv[i] / 2.0);
            t[i] = static_cast<uint8_t>(std::min(255, RoundHalfEven(q * 30)));
        }
    }
}

void MarkDifferencePixels(int limit, Bitmap24 &picture)
{
    if (picture.IsEmpty())
        return;
    const int w = picture.Width();
    const int h = picture.Height();
    // The marks need their own matrix because the picture is overwritten while neighbours are
    // still being looked up. A lone mark grows to a plus of five pixels.
    cv::Mat marked(h, w, CV_8UC1, cv::Scalar(0));
    for (int y = 0; y < h; ++y) {
        const uint8_t *p = picture.Row(y);
        for (int x = 0; x < w; ++x)
            marked.at<uint8_t>(y, x) = std::max({p[3 * x], p[3 * x + 1], p[3 * x + 2]}) > limit ? 1 : 0;
    }
    // Every mark widens to its four neighbours, clipped to the picture.
    for (int y = 0; y < h; ++y) {
        uint8_t *p = picture.Row(y);
        for (int x = 0; x < w; ++x) {
            const bool white = marked.at<uint8_t>(y, x) || (x > 0 && marked.at<uint8_t>(y, x - 1)) ||
                               (x + 1 < w && marked.at<uint8_t>(y, x + 1)) ||
                               (y > 0 && marked.at<uint8_t>(y - 1, x)) ||
                               (y + 1 < h && marked.at<uint8_t>(y + 1, x));
            std::fill(p + 3 * x, p + 3 * x + 3, uint8_t(white ? 255 : 0));
        }
    }
}

void OrMask(const Bitmap24 &mask, Bitmap24 &picture)
{
    if (picture.IsEmpty() || mask.Width() != picture.Width() || mask.Height() != picture.Height())
        return;
    // White mask rows become white in the picture; black rows keep the difference marks as they
    // are.
    cv::bitwise_or(picture.View(), mask.View(), picture.View());
}

int CountBridgeRegions(const Bitmap24 &mask, Bitmap24 &picture, const cv::Scalar &openColor)
{
    if (picture.IsEmpty() || mask.Width() != picture.Width() || mask.Height() != picture.Height())
        return 0;
    const int w = picture.Width();
    const int h = picture.Height();
    int bridges = 0;
    int y = 0;
    while (y < h) {
        // Column 0 stands for the whole row, which holds for masks made by PaintRows.
        if (mask.Pixel(0, y)[0] == 255) {
            ++y;
            continue;
        }
        const int first = y;
        while (y < h && mask.Pixel(0, y)[0] != 255)
            ++y;
        const int last = y - 1;
        // A gap of a single row is skipped and never counted as a bridge.
        if (last == first)
            continue;
        bool open = false;
        // Tries each black pixel of the left column as the start of a path, until one region
        // reaches the right edge.
        for (int r = first; r <= last && !open; ++r) {
            if (!IsBlack(picture.Pixel(0, r)))
                continue;
            cv::Rect box;
            // Fills exact black only and through four neighbours, so marks that touch just at
            // their corners still block the way.
            cv::floodFill(picture.View(), cv::Point(0, r), kBlue, &box, cv::Scalar(), cv::Scalar(), 4);
            int columns = 0;
            // The filled region is connected and starts in column 0, so it reaches the right edge
            // exactly when every column holds blue. In a 40-column gap with a white line at column
            // 20, the count stops at 20.
            for (int x = 0; x < w; ++x) {
                bool hasBlue = false;
                for (int yy = box.y; yy < box.y + box.height && !hasBlue; ++yy)
                    hasBlue = IsPureBlue(picture.Pixel(x, yy));
                if (!hasBlue)
                    break;
                ++columns;
            }
            open = columns == w;
            // Repainting removes the blue before the next fill is measured, and the region is no
            // longer black, so later rows do not start in it again.
            cv::floodFill(picture.View(), cv::Point(0, r), open ? openColor : kRed, nullptr, cv::Scalar(),
                          cv::Scalar(), 4);
        }
        // A gap whose left column has no black pixel at all counts as a bridge too.
        if (!open)
            ++bridges;
    }
    return bridges;
}

int InspectShort(Bitmap24 &standard, const Bitmap24 &deviation, Bitmap24 &test, int channelType,
                 int channelSubMode, bool computeThreshold, int sampleCount, int direction,
                 int differenceLimit, int &rowThreshold)
{
    if (standard.IsEmpty())
        return 0;
    Bitmap24 turnedDeviation = deviation;
    if (direction == 2) {
        RotateBy90(standard, 90);
        RotateBy90(turnedDeviation, 90);
        RotateBy90(test, 90);
    }
    // DifferenceImage needs the turned standard with its original pixels, and the next steps turn
    // standard itself into the mask.
    const Bitmap24 copy = standard;
    // Type 0 with sub-mode 0 is replaced by 4 and 2 here; CountLeads passes its values on
    // unchanged.
    if (channelType == 0 && channelSubMode == 0)
        ConvertChannels(standard, 4, 2);
    else
        ConvertChannels(standard, channelType, channelSubMode);
    BinariseRowProfile(computeThreshold, standard, rowThreshold);
    DifferenceImage(copy, turnedDeviation, test, sampleCount);
    MarkDifferencePixels(differenceLimit, test);
    OrMask(standard, test);
    const int bridges = CountBridgeRegions(standard, test, cv::Scalar(0, 128, 0));
    // Completes the full turn, so mask and marked result return in the caller's orientation.
    if (direction == 2) {
        RotateBy90(standard, 270);
        RotateBy90(test, 270);
    }
    return bridges;
}
