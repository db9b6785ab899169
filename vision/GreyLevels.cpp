/*
 * Reduces 24-bit pictures to grey, picks a threshold from a histogram and paints pictures black
 * and white. Both grey conversions look a pixel up by its byte sum in one shared table.
 * OtsuThreshold and ThresholdBitmap read just the first byte of a pixel, so a colour picture must
 * go through BitmapToGray before them if its grey value is to be judged.
 */
#include "vision/GreyLevels.h"

#include "foundation/core/Rounding.h"

const std::array<uint8_t, kGreySums> &GreyOfSumTable()
{
    static const std::array<uint8_t, kGreySums> table = [] {
        std::array<uint8_t, kGreySums> t{};
        for (int s = 0; s < kGreySums; ++s)
            t[s] = static_cast<uint8_t>(RoundHalfEven(s / 3.0));
        return t;
    }();
    return table;
}

void BitmapToGray(Bitmap24 &bitmap)
{
    const auto &grey = GreyOfSumTable();
    for (int y = 0; y < bitmap.Height(); ++y) {
        uint8_t *p = bitmap.Row(y);
        for (int x = 0; x < bitmap.Width(); ++x, p += 3) {
            const uint8_t v = grey[p[0] + p[1] + p[2]];
            p[0] = p[1] = p[2] = v;
        }
    }
}

cv::Mat GreyMat(const Bitmap24 &bitmap)
{
    if (bitmap.IsEmpty())
        return cv::Mat();
    const auto &grey = GreyOfSumTable();
    cv::Mat out(bitmap.Height(), bitmap.Width(), CV_8UC1);
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint8_t *p = bitmap.Row(y);
        uint8_t *o = out.ptr<uint8_t>(y);
        for (int x = 0; x < bitmap.Width(); ++x, p += 3)
            o[x] = grey[p[0] + p[1] + p[2]];
    }
    return out;
}

int OtsuThreshold(const Histogram256 &histogram)
{
    double count = 0, total = 0;
    for (int i = 0; i < 256; ++i) {
        count += histogram[i];
        total += static_cast<double>(i) * histogram[i];
    }
    if (count <= 0)
        return 0;
    const double mu = total / count;
    double w0 = 0, sum0 = 0, best = 0;
    int threshold = 0;
    for (int t = 0; t < 256; ++t) {
        w0 += histogram[t];
        sum0 += static_cast<double>(t) * histogram[t];
        const double w1 = count - w0;
        const double mu0 = w0 > 0 ? sum0 / w0 : 0.0;
        const double mu1 = w1 > 0 ? (total - sum0) / w1 : 0.0;
        // Not divided by count, which leaves the position of the maximum unchanged. With 10 pixels
        // at 50 and 10 at 200, mu is 125 and the figure is 112500 for every t from 50 to 199; the
        // strict comparison keeps 50. A picture of one value never exceeds 0.
        const double figure = w1 * (mu1 - mu) * (mu1 - mu) + w0 * (mu0 - mu) * (mu0 - mu);
        if (figure > best) {
            best = figure;
            threshold = t;
        }
    }
    return threshold;
}

int OtsuThreshold(const Bitmap24 &bitmap)
{
    Histogram256 histogram{};
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint8_t *p = bitmap.Row(y);
        for (int x = 0; x < bitmap.Width(); ++x, p += 3)
            ++histogram[p[0]];
    }
    return OtsuThreshold(histogram);
}

void ThresholdBitmap(Bitmap24 &bitmap, int threshold, bool whiteAbove)
{
    for (int y = 0; y < bitmap.Height(); ++y) {
        uint8_t *p = bitmap.Row(y);
        for (int x = 0; x < bitmap.Width(); ++x, p += 3) {
            const bool above = p[0] > threshold;
            const uint8_t v = above == whiteAbove ? 255 : 0;
            p[0] = p[1] = p[2] = v;
        }
    }
}
