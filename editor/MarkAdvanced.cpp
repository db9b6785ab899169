/*
 * Tries out mark settings on a pair of pictures. RunTrial preprocesses the template and the search
 * picture with the same values, draws the template's grey histogram, searches for the mark and
 * judges the difference found. The small rules after it check the threshold limits and read the
 * tolerance.
 */
#include "editor/MarkAdvanced.h"

#include "editor/MarkEditing.h"
#include "editor/ProgramSetRules.h"
#include "platform/vision/VisionError.h"
#include "vision/MarkModels.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace MarkAdvanced {

namespace {

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int Rounded(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

void Fill(Bitmap24 &picture, int x, int y, uint8_t b, uint8_t g, uint8_t r)
{
    uint8_t *p = picture.Pixel(x, y);
    p[0] = b;
    p[1] = g;
    p[2] = r;
}

} // namespace

int GreyOf(const uint8_t *bgr)
{
    return Rounded((bgr[0] + bgr[1] + bgr[2]) / 3.0);
}

// Groups the 256 grey levels into 32 bars, each 8 levels and 8 pixels wide, so a column's x is
// also its grey level and can be compared with low and high directly.
Bitmap24 HistogramPicture(const Bitmap24 &picture, int low, int high)
{
    Bitmap24 out(kHistogramWidth, kHistogramHeight);
    out.View().setTo(cv::Scalar(255, 255, 255));
    std::array<double, 256> bins{};
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            bins[static_cast<size_t>(std::clamp(GreyOf(picture.Pixel(x, y)), 0, 255))] += 1;
    std::array<int, 32> bars{};
    // Starts at 1 so that an empty picture, or one with too few pixels to fill a bar, does not
    // divide by zero below.
    int largest = 1;
    for (size_t i = 0; i < bars.size(); ++i) {
        double sum = 0;
        for (size_t k = 0; k < 8; ++k)
            sum += bins[8 * i + k];
        // The mean of 8 levels: 80 pixels in levels 8 to 15 give bar 1 the value 10.
        bars[i] = Rounded(sum / 8);
        largest = std::max(largest, bars[i]);
    }
    for (int i = 0; i < 32; ++i) {
        const int height = std::min(
            kHistogramHeight, Rounded(kHistogramHeight * double(bars[static_cast<size_t>(i)]) / largest));
        for (int x = 8 * i; x < 8 * i + 8; ++x) {
            const bool edge = x == 8 * i || x == 8 * i + 7;
            const bool inside = x >= low && x <= high;
            for (int row = kHistogramHeight - height; row < kHistogramHeight; ++row) {
                if (edge)
                    Fill(out, x, row, 0, 0, 0);
                else if (inside)
                    Fill(out, x, row, 0, 255, 0); // lime
                else
                    Fill(out, x, row, 0, 128, 0); // green
            }
        }
    }
    return out;
}

// Treats x and y as the centre of the match. With x 100 and a width of 40 the left edge is 80,
// plus pictureLeft.
QRect TrialResult::Outline(int pictureLeft, int pictureTop) const
{
    return QRect(Rounded(x - templ.Width() / 2.0) + pictureLeft,
                 Rounded(y - templ.Height() / 2.0) + pictureTop, templ.Width(), templ.Height());
}

// Strict, so a difference equal to the tolerance is rejected.
bool Accepted(double tolerance, double difference)
{
    return tolerance > difference;
}

TrialResult RunTrial(const Bitmap24 &templ, const Bitmap24 &searchPicture, const TrialValues &values)
{
    TrialResult r;
    r.templ = MarkEditing::Preprocessed(templ, values.channelCode, values.colorMode, values.contrast,
                                        values.brightness);
    r.histogram = HistogramPicture(r.templ, values.low, values.high);
    r.search = MarkEditing::Preprocessed(searchPicture, values.channelCode, values.colorMode, values.contrast,
                                         values.brightness);
    r.located = r.search;
    try {
        LocateMarkBlob(r.templ, r.located, values.low, values.high, r.templ.Width(), r.templ.Height(),
                       Rounded(values.tolerance), r.x, r.y, r.difference);
    } catch (const VisionLib::VisionError &) {
        // A failed search counts as a difference of 100, which no tolerance up to 100 accepts.
        r.difference = 100;
    }
    r.ok = Accepted(values.tolerance, r.difference);
    return r;
}

// Keeps low at least one below high: with high 100, 99 is allowed and 100 is not.
bool LowMoveAllowed(int value, int high)
{
    return value >= 0 && value < 256 && value <= high - 1;
}

bool HighMoveAllowed(int value, int low)
{
    return value >= 0 && value < 256 && value >= low + 1;
}

// Text that does not parse keeps the current value; the range is not checked here.
double ReadTolerance(const QString &text, double current)
{
    double value = 0;
    return ProgramSetRules::ParseNumber(text, value) ? value : current;
}

} // namespace MarkAdvanced
