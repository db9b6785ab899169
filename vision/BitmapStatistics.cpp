/*
 * Boils a 24-bit picture down to a few numbers: OpenCV byte sums give the plain means, histograms
 * give the deviations, and two routines crop the centre of the picture first. Rows hold their
 * bytes in the order B, G, R while the outputs are listed R first, so the mapping of index 0 to
 * blue and 2 to red recurs throughout. The averages divide by the pixel count, which is why empty
 * pictures leave before any arithmetic. Nothing is shared between calls: intermediate pictures and
 * counts are locals.
 */
#include "vision/BitmapStatistics.h"

#include "foundation/core/Rounding.h"
#include "vision/BitmapPrimitives.h"

#include <opencv2/core.hpp>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// The width is converted before the multiplication, so the product is formed in double and cannot
// overflow int.
double PixelCount(const Bitmap24 &bitmap)
{
    return static_cast<double>(bitmap.Width()) * bitmap.Height();
}

// Mean and deviation from a histogram with p(i) = count / n, the deviation from sum i^2 p(i) - mean^2,
// which rounding can leave slightly below zero for a uniform picture: clamped at 0.
void MeanStdDevOfHistogram(const int64_t *counts, int bins, double n, double &mean, double &deviation)
{
    // Two pixels with the values 10 and 20 give p = 0.5 each, m = 15 and m2 = 50 + 200 = 250,
    // hence a deviation of sqrt(250 - 225) = 5. n is a divisor, so callers rule out empty pictures
    // first.
    double m = 0, m2 = 0;
    for (int i = 0; i < bins; ++i) {
        if (counts[i] == 0)
            continue;
        const double p = counts[i] / n;
        m += i * p;
        m2 += static_cast<double>(i) * i * p;
    }
    mean = m;
    deviation = std::sqrt(std::max(0.0, m2 - m * m));
}

} // namespace

double MeanAbsDifference(const Bitmap24 &a, const Bitmap24 &b)
{
    if (a.IsEmpty())
        return 0;
    cv::Mat diff;
    // absdiff needs two pictures of equal size; the resized copy is made only when they differ.
    if (b.Width() == a.Width() && b.Height() == a.Height()) {
        cv::absdiff(a.View(), b.View(), diff);
    } else {
        const Bitmap24 sized = ResizedKeepingOverlap(b, a.Width(), a.Height());
        cv::absdiff(a.View(), sized.View(), diff);
    }
    const cv::Scalar sum = cv::sum(diff);
    return (sum[0] + sum[1] + sum[2]) / (3.0 * PixelCount(a));
}

double MeanBrightness(const Bitmap24 &bitmap)
{
    if (bitmap.IsEmpty())
        return 0;
    const cv::Scalar sum = cv::sum(bitmap.View());
    return (sum[0] + sum[1] + sum[2]) / PixelCount(bitmap);
}

double MeanByteValue(const Bitmap24 &bitmap)
{
    if (bitmap.IsEmpty())
        return 0;
    return MeanBrightness(bitmap) / 3.0;
}

void BrightnessMeanStdDev(const Bitmap24 &bitmap, double &mean, double &deviation)
{
    mean = deviation = 0;
    if (bitmap.IsEmpty())
        return;
    // Three bytes add up to at most 765, the last of the 766 bins; the addition is done in int, so
    // it does not wrap at 256.
    std::vector<int64_t> counts(kGreySums, 0);
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint8_t *p = bitmap.Row(y);
        for (int x = 0; x < bitmap.Width(); ++x, p += 3)
            ++counts[p[0] + p[1] + p[2]];
    }
    MeanStdDevOfHistogram(counts.data(), kGreySums, PixelCount(bitmap), mean, deviation);
}

void ChannelMeans(const Bitmap24 &bitmap, double &meanR, double &meanG, double &meanB)
{
    meanR = meanG = meanB = 0;
    if (bitmap.IsEmpty())
        return;
    const cv::Scalar sum = cv::sum(bitmap.View());
    const double n = PixelCount(bitmap);
    meanB = sum[0] / n;
    meanG = sum[1] / n;
    meanR = sum[2] / n;
}

void ChannelMeanStdDev(const Bitmap24 &bitmap, double &meanR, double &deviationR, double &meanG,
                       double &deviationG, double &meanB, double &deviationB)
{
    meanR = deviationR = meanG = deviationG = meanB = deviationB = 0;
    if (bitmap.IsEmpty())
        return;
    int64_t counts[3][256] = {};
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint8_t *p = bitmap.Row(y);
        for (int x = 0; x < bitmap.Width(); ++x, p += 3) {
            ++counts[0][p[0]];
            ++counts[1][p[1]];
            ++counts[2][p[2]];
        }
    }
    const double n = PixelCount(bitmap);
    MeanStdDevOfHistogram(counts[0], 256, n, meanB, deviationB);
    MeanStdDevOfHistogram(counts[1], 256, n, meanG, deviationG);
    MeanStdDevOfHistogram(counts[2], 256, n, meanR, deviationR);
}

void ChannelHistograms(const Bitmap24 &bitmap, Histogram256 &countsR, Histogram256 &countsG,
                       Histogram256 &countsB)
{
    // No test for an empty picture is needed here: nothing is divided, and without pixels the
    // counts stay 0.
    countsR.fill(0);
    countsG.fill(0);
    countsB.fill(0);
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint8_t *p = bitmap.Row(y);
        for (int x = 0; x < bitmap.Width(); ++x, p += 3) {
            ++countsB[p[0]];
            ++countsG[p[1]];
            ++countsR[p[2]];
        }
    }
}

void CentralMeanColor(const Bitmap24 &picture, double &meanR, double &meanG, double &meanB)
{
    meanR = meanG = meanB = 0;
    if (picture.IsEmpty())
        return;
    const int w = picture.Width(), h = picture.Height();
    Bitmap24 work(RoundHalfEven(0.97 * w), RoundHalfEven(0.97 * h));
    if (work.IsEmpty())
        return;
    // Half the margin lies on each side. A width of 100 gives a work width of 97 and 3 / 2.0 =
    // 1.5, rounded to the even 2; pasting at -2 then drops source columns 0 and 1 and column 99.
    const int offsetX = RoundHalfEven((w - work.Width()) / 2.0);
    const int offsetY = RoundHalfEven((h - work.Height()) / 2.0);
    CopyPicture24(picture, work, -offsetX, -offsetY);
    ChannelMeans(work, meanR, meanG, meanB);
}

int FocusValue(const Bitmap24 &picture, double pixelsPerMm)
{
    // The form !(x > 0) also rejects NaN, which a plain x <= 0 would let through.
    if (picture.IsEmpty() || !(pixelsPerMm > 0) || !std::isfinite(pixelsPerMm))
        return -1;
    const int w = picture.Width(), h = picture.Height();
    Bitmap24 central(RoundHalfEven(0.97 * w), RoundHalfEven(0.97 * h));
    if (central.IsEmpty())
        return -1;
    CopyPicture24(picture, central, -((w - central.Width()) / 2), -((h - central.Height()) / 2));

    // At 50 pixels per mm a central width of 970 becomes 970 * 25 / 50 = 485. The bound of 1e5 is
    // tested before rounding, so a tiny pixelsPerMm cannot produce a value too large for int.
    const double scaledW = central.Width() * 25.0 / pixelsPerMm;
    const double scaledH = central.Height() * 25.0 / pixelsPerMm;
    if (!(scaledW < 1e5 && scaledH < 1e5))
        return -1;
    Bitmap24 scaled(RoundHalfEven(scaledW), RoundHalfEven(scaledH));
    if (scaled.IsEmpty())
        return -1;
    StretchBitmap(central, scaled);

    const int ew = scaled.Width(), eh = scaled.Height();
    Bitmap24 edges(ew, eh);
    // Each byte gets the larger of its differences to the same channel of the right neighbour (i +
    // 3) and of the pixel above. The loops start at row 1 and stop one pixel before the end of the
    // row, so both neighbours exist.
    for (int y = 1; y < eh; ++y) {
        const uint8_t *p = scaled.Row(y);
        const uint8_t *above = scaled.Row(y - 1);
        uint8_t *o = edges.Row(y);
        for (int i = 0; i < 3 * (ew - 1); ++i)
            o[i] = static_cast<uint8_t>(std::max(std::abs(p[i] - p[i + 3]), std::abs(p[i] - above[i])));
    }

    Histogram256 counts[3];
    ChannelHistograms(edges, counts[2], counts[1], counts[0]);
    const double n = static_cast<double>(ew) * eh;
    int figure[2] = {0, 0};
    // Index 0 is blue and 1 is green; red is counted but not used. The bin that passes 8 % is
    // taken whole: with 100 pixels, 5 of value 200 and 10 of value 100, the loop stops at 100 with
    // 15 taken and gives 2000 / 15, rounded to 133.
    for (int channel = 0; channel < 2; ++channel) {
        double taken = 0, weighted = 0;
        for (int v = 255; v >= 0; --v) {
            taken += counts[channel][v];
            weighted += static_cast<double>(v) * counts[channel][v];
            if (taken / n > 0.08)
                break;
        }
        figure[channel] = taken > 0 ? RoundHalfEven(weighted / taken) : 0;
    }
    return figure[0] + figure[1];
}
