/*
 * Recolours a picture pixel by pixel according to a channel selection. Each public function brings
 * its mode into range, looks up the Selection for it and hands ForEachPixel a small function that
 * clears channels or writes one value to all three bytes. That function runs on several threads at
 * once, so it may change its own pixel but must treat everything it captures as read-only. The
 * rounding tables are built on first use and then only read.
 */
#include "vision/ColorModes.h"

#include "foundation/core/Rounding.h"
#include "vision/BitmapFilters.h"
#include "vision/GreyLevels.h"
#include "vision/PixelMath.h"

#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <array>

namespace {

// Channels (byte indices) that a mode selects: blue 0, green 1, red 2.
struct Selection
{
    bool b, g, r;
};

// Indexed by mode, so a mode has to be brought into 0 to 6 first.
constexpr Selection kSelections[7] = {
    {true, true, true},  {true, false, false}, {false, true, false}, {false, false, true},
    {true, true, false}, {true, false, true},  {false, true, true},
};

// Out-of-range modes fall back to 0 and not to the nearest limit: 7 gives 0, not 6.
int ClampMode(int mode)
{
    return mode < 0 || mode > 6 ? 0 : mode;
}

int ClampSubMode(int subMode)
{
    return subMode < 0 || subMode > 2 ? 0 : subMode;
}

// Covers the sums 0 to 510 of two bytes, with halves going to the even number: 3 gives 2 and 5
// also gives 2. C++ initialises a local static once even when several threads arrive together.
const std::array<uint8_t, 511> &HalfOfSumTable()
{
    static const std::array<uint8_t, 511> table = [] {
        std::array<uint8_t, 511> t{};
        for (int s = 0; s < 511; ++s)
            t[s] = static_cast<uint8_t>(RoundHalfEven(s / 2.0));
        return t;
    }();
    return table;
}

// Covers the sums 0 to 765 of three bytes; 765 x 0.33333 is 254.997 and still rounds to 255.
const std::array<uint8_t, 766> &ThirdOfSumTable()
{
    static const std::array<uint8_t, 766> table = [] {
        std::array<uint8_t, 766> t{};
        for (int s = 0; s < 766; ++s)
            t[s] = static_cast<uint8_t>(std::min(255, RoundHalfEven(s * 0.33333)));
        return t;
    }();
    return table;
}

// Mean (Round of sum / count) of the selected channels; all three use the grey table.
uint8_t MeanOf(const uint8_t *p, const Selection &sel)
{
    // The flags add up as 0 or 1. With a single channel the sum is that byte itself, so no table
    // is needed.
    const int count = sel.b + sel.g + sel.r;
    const int sum = (sel.b ? p[0] : 0) + (sel.g ? p[1] : 0) + (sel.r ? p[2] : 0);
    if (count == 3)
        return GreyOfSumTable()[sum];
    if (count == 2)
        return HalfOfSumTable()[sum];
    return static_cast<uint8_t>(sum);
}

// A channel that is not selected enters as 0 and so cannot raise the result.
uint8_t MaxOf(const uint8_t *p, const Selection &sel)
{
    return std::max({sel.b ? p[0] : uint8_t{0}, sel.g ? p[1] : uint8_t{0}, sel.r ? p[2] : uint8_t{0}});
}

// Runs f on every pixel, rows spread over OpenCV's worker threads.
template <typename F> void ForEachPixel(Bitmap24 &bitmap, F f)
{
    // Capturing by reference works because parallel_for_ returns after all rows are done.
    cv::parallel_for_(cv::Range(0, bitmap.Height()), [&](const cv::Range &range) {
        for (int y = range.start; y < range.end; ++y) {
            uint8_t *p = bitmap.Row(y);
            for (int x = 0; x < bitmap.Width(); ++x, p += 3)
                f(p);
        }
    });
}

// The value arrives as a copy, so callers may compute it from the same pixel that is overwritten
// here.
void Fill(uint8_t *p, uint8_t v)
{
    p[0] = p[1] = p[2] = v;
}

} // namespace

void ApplyColorMode(Bitmap24 &bitmap, int mode, int subMode)
{
    mode = ClampMode(mode);
    subMode = ClampSubMode(subMode);
    if (bitmap.IsEmpty() || (mode == 0 && subMode == 0))
        return;
    const Selection sel = kSelections[mode];
    if (subMode == 0) {
        ForEachPixel(bitmap, [&](uint8_t *p) {
            if (!sel.b)
                p[0] = 0;
            if (!sel.g)
                p[1] = 0;
            if (!sel.r)
                p[2] = 0;
        });
    } else if (subMode == 1) {
        ForEachPixel(bitmap, [&](uint8_t *p) { Fill(p, MeanOf(p, sel)); });
    } else {
        ForEachPixel(bitmap, [&](uint8_t *p) { Fill(p, MaxOf(p, sel)); });
    }
}

void ApplyColorModeNormalized(Bitmap24 &bitmap, int mode, int subMode)
{
    mode = ClampMode(mode);
    subMode = ClampSubMode(subMode);
    if (bitmap.IsEmpty())
        return;
    const Selection sel = kSelections[mode];
    if (subMode == 0) {
        // Has to come before the loop, because the shares are taken from the saturated channels.
        IncreaseSaturation(bitmap, 3);
        ForEachPixel(bitmap, [&](uint8_t *p) {
            const int s = p[0] + p[1] + p[2];
            // The largest selected channel over the sum: blue 50, green 100, red 50 in mode 2
            // gives 100 x 255 / 200 = 127.5, stored as 128. A black pixel is caught first, as its
            // sum would divide by zero.
            Fill(p, s == 0 ? 0 : static_cast<uint8_t>(RoundHalfEvenFast(MaxOf(p, sel) * 255.0 / s)));
        });
    } else if (subMode == 1) {
        ForEachPixel(bitmap, [&](uint8_t *p) { Fill(p, MeanOf(p, sel)); });
    } else {
        ForEachPixel(bitmap, [&](uint8_t *p) { Fill(p, MaxOf(p, sel)); });
    }
}

void ConvertChannels(Bitmap24 &bitmap, int type, int subMode)
{
    if (bitmap.IsEmpty())
        return;
    const int mode = type >= 1 && type <= 6 ? type : 0;
    const Selection sel = kSelections[mode];
    // The mean of all three channels has its own table here and does not go through MeanOf, which
    // would use the grey table.
    if (subMode == 1 && mode == 0) {
        const auto &third = ThirdOfSumTable();
        ForEachPixel(bitmap, [&](uint8_t *p) { Fill(p, third[p[0] + p[1] + p[2]]); });
    } else if (subMode == 1) {
        ForEachPixel(bitmap, [&](uint8_t *p) { Fill(p, MeanOf(p, sel)); });
    } else {
        ForEachPixel(bitmap, [&](uint8_t *p) { Fill(p, MaxOf(p, sel)); });
    }
}
