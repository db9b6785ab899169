/*
 * Smooths pictures and corrects their colour, brightness and saturation. Smoothing builds a new
 * picture row by row, through a scalar or an AVX2 routine that must agree byte for byte, and hands
 * it over at the end. The colour and brightness corrections first compute lookup tables from the
 * picture's statistics or the parameters, then map the pixels in place. The saturation changes
 * work out each pixel from its own three bytes. Brightness and saturation spread their rows over
 * threads, so their row functions share only data that is read.
 */
#include "vision/BitmapFilters.h"

#include "foundation/core/Rounding.h"
#include "vision/BitmapStatistics.h"
#include "vision/PixelMath.h"

#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

// Runs f(row, width) for every row, rows spread over OpenCV's worker threads.
template <typename F> void ForEachRow(Bitmap24 &bitmap, F f)
{
    // Rows are handled at the same time and in no fixed order, so f may write only to the row it
    // is given.
    cv::parallel_for_(cv::Range(0, bitmap.Height()), [&](const cv::Range &range) {
        for (int y = range.start; y < range.end; ++y)
            f(bitmap.Row(y), bitmap.Width());
    });
}

uint8_t ClampByte(int v)
{
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

// Indices of the largest, middle and smallest byte of a pixel; equal bytes keep byte order.
void OrderBytes(const uint8_t *p, int &hi, int &mid, int &lo)
{
    hi = 0;
    mid = 1;
    lo = 2;
    // Strict comparisons leave ties in place. For bytes 10, 50, 90 the first swap gives hi = 1,
    // mid = 0; then 90 beats 10 and 50 in turn, ending with hi = 2, mid = 1, lo = 0.
    if (p[mid] > p[hi])
        std::swap(hi, mid);
    if (p[lo] > p[mid]) {
        std::swap(mid, lo);
        if (p[mid] > p[hi])
            std::swap(hi, mid);
    }
}

// The target of one statistic: the current value moved toward abs(reference) by at most limit.
double StepToward(double current, double reference, double limit)
{
    const double goal = std::fabs(reference);
    // Limiting the step to the remaining distance prevents overshoot: from 100 toward 130 with
    // limit 15 the result is 115, with limit 50 it is 130.
    const float step = static_cast<float>(std::min(limit, std::fabs(current - goal)));
    return current < goal ? current + step : current - step;
}

std::array<uint8_t, 256> ChannelTable(double mean, double deviation, double refMean, double refDeviation,
                                      double meanStep, double deviationStep)
{
    std::array<uint8_t, 256> table;
    for (int v = 0; v < 256; ++v)
        table[v] = static_cast<uint8_t>(v);
    // The floors of 15 and 10 let a channel move even when the step factors or the references are
    // near zero. A reference mean of 120 with meanStep 0.25 allows a move of 30.
    const double meanLimit = std::max(15.0, std::fabs(refMean * meanStep));
    const double deviationLimit = std::max(10.0, std::fabs(refDeviation * deviationStep));
    const double targetMean = StepToward(mean, refMean, meanLimit);
    const double targetDeviation = StepToward(deviation, refDeviation, deviationLimit);
    // When both moves are below one level the identity table is returned, so the channel keeps its
    // bytes exactly.
    if (std::fabs(targetMean - mean) < 1 && std::fabs(targetDeviation - deviation) < 1)
        return table;
    // A flat channel has deviation 0 and cannot be scaled; gain 0 then sends every byte to the
    // target mean and avoids the division.
    float gain = 0, offset = static_cast<float>(targetMean);
    if (deviation != 0) {
        gain = static_cast<float>(targetDeviation / deviation);
        // The offset makes the old mean land on the target mean. With mean 100, deviation 20 and
        // targets 115 and 30, gain is 1.5 and offset -35, so byte 100 becomes 115 and byte 120
        // becomes 145.
        offset = static_cast<float>(targetMean - mean * gain);
    }
    for (int v = 0; v < 256; ++v)
        table[v] = ClampByte(RoundHalfEven(v * static_cast<double>(gain) + offset));
    return table;
}

} // namespace

namespace {

// One output row of the 3 x 3 smoothing. Separable: a vertical 1 2 1 sum per byte into col, then the
// horizontal 1 2 1 sum; both are exact integers, so the one shift at the end truncates as the full
// 3 x 3 sum would. col has room for one pixel of border on each side (channels entries before it),
// which repeats the first and last column.
void SmoothRowScalar(const uint8_t *up, const uint8_t *mid, const uint8_t *down, uint8_t *o, int w,
                     bool allChannels, uint16_t *col)
{
    const int channels = allChannels ? 3 : 1;
    const int n = w * channels;
    if (allChannels) {
        for (int i = 0; i < n; ++i)
            col[i] = static_cast<uint16_t>(up[i] + 2 * mid[i] + down[i]);
    } else {
        // Only the first byte of each pixel is read, so col holds one entry per pixel and the
        // neighbours below are one entry away instead of three.
        for (int x = 0; x < w; ++x)
            col[x] = static_cast<uint16_t>(up[3 * x] + 2 * mid[3 * x] + down[3 * x]);
    }
    for (int c = 0; c < channels; ++c) {
        // The border entries must be filled after the vertical sums and before the horizontal
        // ones. A picture one pixel wide works too: both borders then copy its only column.
        col[c - channels] = col[c];
        col[n + c] = col[n - channels + c];
    }
    if (allChannels) {
        // The largest column sum is 4 x 255 = 1020 and the largest total 4080, which shifts down
        // to 255, so the result fits a byte without clamping.
        for (int i = 0; i < n; ++i)
            o[i] = static_cast<uint8_t>((col[i - 3] + 2 * col[i] + col[i + 3]) >> 4);
    } else {
        for (int x = 0; x < w; ++x) {
            const uint8_t v = static_cast<uint8_t>((col[x - 1] + 2 * col[x] + col[x + 1]) >> 4);
            o[3 * x] = o[3 * x + 1] = o[3 * x + 2] = v;
        }
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
#define AOI_SMOOTH_LANES 1

// (col[-3] + 2 col[0] + col[3]) >> 4 for sixteen entries.
__attribute__((target("avx2"))) inline __m256i HorizontalSum(const uint16_t *col)
{
    // Neighbouring pixels of the same channel lie three entries apart. The loads are unaligned
    // because col - 3 and col + 3 cannot both sit on a 32-byte boundary.
    const __m256i l = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(col - 3));
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(col));
    const __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(col + 3));
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(l, r), _mm256_slli_epi16(c, 1)), 4);
}

// The all-channel row of SmoothRowScalar, 32 bytes at a time in 16-bit lanes (the sums stay below
// 4 x 1020), the ends of the row one byte at a time.
__attribute__((target("avx2"))) void SmoothRowAvx2(const uint8_t *up, const uint8_t *mid, const uint8_t *down,
                                                   uint8_t *o, int w, uint16_t *col)
{
    const int n = 3 * w;
    int i = 0;
    // Sixteen bytes are widened to sixteen 16-bit lanes per step, since a column sum can exceed
    // 255.
    for (; i + 16 <= n; i += 16) {
        const __m256i u = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(up + i)));
        const __m256i m = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(mid + i)));
        const __m256i d = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(down + i)));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(col + i),
                            _mm256_add_epi16(_mm256_add_epi16(u, d), _mm256_slli_epi16(m, 1)));
    }
    for (; i < n; ++i)
        col[i] = static_cast<uint16_t>(up[i] + 2 * mid[i] + down[i]);
    // This has to wait for the one-byte loop above, because the last pixel's sums may come from
    // that tail.
    for (int c = 0; c < 3; ++c) {
        col[c - 3] = col[c];
        col[n + c] = col[n - 3 + c];
    }
    i = 0;
    // The furthest read is col[i + 34], which for i + 32 = n is col[n + 2], the last border entry;
    // a looser loop limit would read past the buffer.
    for (; i + 32 <= n; i += 32) {
        // The pack instruction works within each 128-bit half and interleaves the two inputs as
        // quarters 0, 2, 1, 3. The permutation 0xD8 puts the 64-bit quarters back in pixel order.
        const __m256i packed = _mm256_packus_epi16(HorizontalSum(col + i), HorizontalSum(col + i + 16));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(o + i), _mm256_permute4x64_epi64(packed, 0xD8));
    }
    for (; i < n; ++i)
        o[i] = static_cast<uint8_t>((col[i - 3] + 2 * col[i] + col[i + 3]) >> 4);
}
#endif

void Smooth(const Bitmap24 &source, Bitmap24 &destination, bool allChannels, bool lanes)
{
    if (source.IsEmpty()) {
        destination = Bitmap24();
        return;
    }
    const int w = source.Width(), h = source.Height();
    // Every byte is written, so the new picture needs no clearing.
    Bitmap24 out(cv::Mat(h, w, CV_8UC3));
    const int channels = allChannels ? 3 : 1;
    // One row of sums plus one border pixel on each side: a colour row 4 pixels wide needs 12 + 6
    // entries. Moving col past the first border makes its negative indices valid.
    std::vector<uint16_t> buffer(static_cast<size_t>(w * channels + 2 * channels));
    uint16_t *col = buffer.data() + channels;
#if AOI_SMOOTH_LANES
    // The processor is asked once, on the first call; without AVX2 the scalar routine must run, as
    // the vector instructions would be illegal there.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    lanes = lanes && allChannels && avx2;
#else
    lanes = false;
#endif
    for (int y = 0; y < h; ++y) {
        // Clamping the row numbers repeats the top and bottom rows; in a picture one row high all
        // three pointers are the same row.
        const uint8_t *up = source.Row(std::max(y - 1, 0));
        const uint8_t *mid = source.Row(y);
        const uint8_t *down = source.Row(std::min(y + 1, h - 1));
#if AOI_SMOOTH_LANES
        if (lanes) {
            SmoothRowAvx2(up, mid, down, out.Row(y), w, col);
            continue;
        }
#endif
        SmoothRowScalar(up, mid, down, out.Row(y), w, allChannels, col);
    }
    // The destination is replaced only after the last row is read, which is what allows it to be
    // the source as well.
    destination = std::move(out);
}

} // namespace

void GaussianSmooth3x3(const Bitmap24 &source, Bitmap24 &destination, bool allChannels)
{
    Smooth(source, destination, allChannels, true);
}

void GaussianSmooth3x3Scalar(const Bitmap24 &source, Bitmap24 &destination, bool allChannels)
{
    Smooth(source, destination, allChannels, false);
}

void MatchColorStatistics(Bitmap24 &bitmap, double refMeanR, double refDeviationR, double refMeanG,
                          double refDeviationG, double refMeanB, double refDeviationB, double meanStep,
                          double deviationStep)
{
    if (bitmap.IsEmpty())
        return;
    double meanR, deviationR, meanG, deviationG, meanB, deviationB;
    ChannelMeanStdDev(bitmap, meanR, deviationR, meanG, deviationG, meanB, deviationB);
    const auto near = [](double reference, double current) { return std::fabs(reference - current) < 1; };
    if (near(refMeanR, meanR) && near(refDeviationR, deviationR) && near(refMeanG, meanG) &&
        near(refDeviationG, deviationG) && near(refMeanB, meanB) && near(refDeviationB, deviationB))
        return;
    // The tables follow the byte order blue, green, red, while the parameters come red first. All
    // statistics are taken before the first pixel changes.
    const std::array<uint8_t, 256> tables[3] = {
        ChannelTable(meanB, deviationB, refMeanB, refDeviationB, meanStep, deviationStep),
        ChannelTable(meanG, deviationG, refMeanG, refDeviationG, meanStep, deviationStep),
        ChannelTable(meanR, deviationR, refMeanR, refDeviationR, meanStep, deviationStep),
    };
    for (int y = 0; y < bitmap.Height(); ++y) {
        uint8_t *p = bitmap.Row(y);
        for (int x = 0; x < bitmap.Width(); ++x, p += 3) {
            p[0] = tables[0][p[0]];
            p[1] = tables[1][p[1]];
            p[2] = tables[2][p[2]];
        }
    }
}

void AdjustBrightnessContrast(Bitmap24 &bitmap, double contrast, double brightness)
{
    if (bitmap.IsEmpty())
        return;
    if (std::fabs(std::fabs(contrast) - 1) <= 0.05 && std::fabs(brightness) <= 1)
        return;
    // One row of results per pixel sum s: entry (s, v) = Round(v x factor(s)) clamped.
    std::vector<uint8_t> table(766 * 256, 0);
    // Sums run from 0 to 3 x 255 = 765. Row 0 keeps its zeros, which avoids dividing by s = 0.
    for (int s = 1; s < 766; ++s) {
        // Dividing brightness by s spreads it over the channels in proportion. For bytes 50, 100,
        // 150 (s = 300), contrast 1 and brightness 30 the factor is 1.1, giving 55, 110, 165: the
        // sum grows by 30.
        const double factor = std::fabs(contrast) + brightness / s;
        uint8_t *row = table.data() + 256 * s;
        // The product is cut to -1..256 before rounding, so a huge factor cannot overflow the
        // integer conversion.
        for (int v = 0; v < 256; ++v)
            row[v] = ClampByte(RoundHalfEvenFast(std::clamp(v * factor, -1.0, 256.0)));
    }
    ForEachRow(bitmap, [&](uint8_t *p, int width) {
        for (int x = 0; x < width; ++x, p += 3) {
            // The row is chosen from the untouched bytes, before any of them is overwritten.
            const uint8_t *row = table.data() + 256 * (p[0] + p[1] + p[2]);
            p[0] = row[p[0]];
            p[1] = row[p[1]];
            p[2] = row[p[2]];
        }
    });
}

void IncreaseSaturation(Bitmap24 &bitmap, int a)
{
    if (a < 2)
        return;
    ForEachRow(bitmap, [a](uint8_t *p, int width) {
        for (int x = 0; x < width; ++x, p += 3) {
            if (p[0] == p[1] && p[1] == p[2])
                continue;
            int hi, mid, lo;
            OrderBytes(p, hi, mid, lo);
            const int mn = p[lo];
            if (mn <= 0)
                continue;
            // With a = 2 and bytes 40, 100, 200: e = 20, stretch = 200 / 180, and the result is
            // 22, 89, 200. A coloured pixel has p[hi] > mn >= e, so the divisor is positive, and
            // no stretched byte exceeds p[hi], so no clamp is needed.
            const int e = mn - mn / a;
            const double stretch = static_cast<double>(p[hi]) / (p[hi] - e);
            p[mid] = static_cast<uint8_t>(RoundHalfEvenFast((p[mid] - e) * stretch));
            p[lo] = static_cast<uint8_t>(RoundHalfEvenFast((mn - e) * stretch));
        }
    });
}

void ReduceSaturation(Bitmap24 &bitmap, int a)
{
    if (a < 2)
        return;
    ForEachRow(bitmap, [a](uint8_t *p, int width) {
        for (int x = 0; x < width; ++x, p += 3) {
            if (p[0] == p[1] && p[1] == p[2])
                continue;
            int hi, mid, lo;
            OrderBytes(p, hi, mid, lo);
            const double mx = p[hi], mn = p[lo];
            if (mn <= 0)
                continue;
            // With a = 2 and bytes 40, 100, 200: c = 16000 / 240 = 67 and k = 67 - 33 = 34. The
            // middle byte follows the line that takes 0 to k and mx to mx, so 100 becomes 83 + 34
            // = 117 and the largest byte stays 200.
            const int c = RoundHalfEvenFast(a * mx * mn / ((a - 1) * mn + mx));
            const int k = static_cast<uint8_t>(c - c / a);
            const int newMid = RoundHalfEvenFast(p[mid] * (mx - k) / mx + k);
            p[lo] = ClampByte(c);
            p[mid] = ClampByte(newMid);
        }
    });
}
