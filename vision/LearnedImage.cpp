/*
 * Teaches standards sample by sample and scores windows against them. AddLearnSample drives the
 * learning: it folds the sample into the packed cells, unpacks mean and deviation, scores the
 * sample against the result and updates the two learning figures that CalcAllowedError later turns
 * into a limit. Sums are made in doubles and only the results are rounded back into byte pairs.
 * The deviation floor is the one state shared between calls; scoring takes a snapshot of it.
 */
#include "vision/LearnedImage.h"

#include "foundation/core/Rounding.h"
#include "vision/BitmapPrimitives.h"
#include "vision/TemplateSearch.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// The picture itself when it already has the size, else a resized copy kept in storage.
const Bitmap24 &AtSize(const Bitmap24 &picture, int width, int height, Bitmap24 &storage)
{
    // The result may refer to either argument, so both picture and storage must outlive its use.
    if (picture.Width() == width && picture.Height() == height)
        return picture;
    storage = ResizedKeepingOverlap(picture, width, height);
    return storage;
}

// The high and low byte of Round(value) in 8.8 fixed point. As the packed format has it, only the
// integer (high) byte is capped at 255 and the low byte stays that of the rounded value; a figure
// beyond 255.99, which only a stored cell with extreme deviation bytes can give, unpacks to 255
// either way.
void StoreFixed(uint8_t *pair, double value)
{
    // The caller passes the figure times 256: 100.5 arrives as 25728 and is stored as 100 and 128.
    const int fixed = std::max(0, RoundHalfEven(value));
    pair[0] = static_cast<uint8_t>(std::min(255, fixed >> 8));
    pair[1] = static_cast<uint8_t>(fixed & 0xFF);
}

// Each byte of picture = min(255, packed byte `offset` + (byte `offset` + 1 >> 7)) of its cell.
void UnpackPair(const Bitmap24 &packed, Bitmap24 &picture, int offset)
{
    Bitmap24 out(packed.Width() / 4, packed.Height());
    const int bytes = 3 * out.Width();
    for (int y = 0; y < out.Height(); ++y) {
        const uint8_t *cell = packed.Row(y);
        uint8_t *dst = out.Row(y);
        // The top bit of the fraction rounds up from one half: (100, 128) gives 101 and (100, 127)
        // gives 100. The cap keeps 255 with a high fraction from wrapping to 0.
        for (int i = 0; i < bytes; ++i, cell += 4)
            dst[i] = static_cast<uint8_t>(std::min(255, cell[offset] + (cell[offset + 1] >> 7)));
    }
    picture = std::move(out);
}

bool AllBlack(const Bitmap24 &picture)
{
    for (int y = 0; y < picture.Height(); ++y) {
        const uint8_t *row = picture.Row(y);
        if (std::any_of(row, row + 3 * picture.Width(), [](uint8_t b) { return b != 0; }))
            return false;
    }
    return true;
}

std::atomic<double> gFloorNoise{DeviationFloor().noise};
std::atomic<double> gFloorShare{DeviationFloor().brightnessShare};

// 1 / (the floor's divisor) squared for each learned mean byte.
struct FloorWeights
{
    float byMean[256];
};

// Worked out once per score, so all bytes of a score meet the same floor and the pixel loop needs
// no division. With noise 2 and share 0.02, a mean of 100 gives a divisor of 4 and a weight of
// 0.0625. The minimum of 1 holds even when both settings are 0.
FloorWeights CurrentFloorWeights()
{
    FloorWeights w;
    const DeviationFloor floor = CurrentDeviationFloor();
    for (int j = 0; j < 256; ++j) {
        const double least = std::max(1.0, floor.noise + floor.brightnessShare * j);
        w.byMean[j] = static_cast<float>(1 / (least * least));
    }
    return w;
}

} // namespace

void ExpandBitmap4x(const Bitmap24 &picture, Bitmap24 &packed)
{
    Bitmap24 out(4 * picture.Width(), picture.Height());
    const int bytes = 3 * picture.Width();
    for (int y = 0; y < out.Height(); ++y) {
        const uint8_t *src = picture.Row(y);
        uint8_t *cell = out.Row(y);
        for (int i = 0; i < bytes; ++i, cell += 4)
            cell[0] = src[i];
    }
    packed = std::move(out);
}

void UpdateMeanDeviation(Bitmap24 &packed, int sampleCount, const Bitmap24 &sample)
{
    if (packed.IsEmpty() || sample.IsEmpty())
        return;
    const int width = packed.Width() / 4;
    Bitmap24 resized;
    const Bitmap24 &s = AtSize(sample, width, packed.Height(), resized);
    // With 0 samples the old cell has no weight: the mean becomes the sample's byte and the
    // deviation 0, whatever was packed before.
    const double n = std::max(0, sampleCount);
    for (int y = 0; y < packed.Height(); ++y) {
        const uint8_t *src = s.Row(y);
        uint8_t *cell = packed.Row(y);
        for (int i = 0; i < 3 * width; ++i, cell += 4) {
            const double m = cell[0] + cell[1] / 256.0;
            const double sd = (cell[2] + cell[3] / 256.0) / 2.0;
            const double v = src[i];
            const double mean = (v + n * m) / (n + 1);
            // The old mean of squares is recovered as sd * sd + m * m, so no earlier sample is
            // needed. One sample of 100 followed by 110 gives mean 105 and variance 22100 / 2 -
            // 11025 = 25, stored as the cell (105, 0, 10, 0). Rounding in the stored cell can push
            // the difference slightly below 0, which would make the square root NaN.
            const double variance = std::max(0.0, (v * v + n * (sd * sd + m * m)) / (n + 1) - mean * mean);
            StoreFixed(cell, mean * 256);
            StoreFixed(cell + 2, 2 * std::sqrt(variance) * 256);
        }
    }
}

void UnpackMeanImage(const Bitmap24 &packed, Bitmap24 &picture)
{
    UnpackPair(packed, picture, 0);
}

void UnpackDeviationImage(const Bitmap24 &packed, Bitmap24 &picture)
{
    UnpackPair(packed, picture, 2);
}

void GetSmoothedDeviation(const Bitmap24 &packed, Bitmap24 &picture)
{
    Bitmap24 deviation;
    UnpackDeviationImage(packed, deviation);
    SmoothDeviation3x3(deviation, picture);
}

void SmoothDeviation3x3(const Bitmap24 &deviation, Bitmap24 &output)
{
    const int width = deviation.Width();
    const int height = deviation.Height();
    Bitmap24 out(width, height);
    static constexpr int kWeights[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
    for (int y = 0; y < height; ++y) {
        const uint8_t *rows[3] = {deviation.Row(std::max(0, y - 1)), deviation.Row(y),
                                  deviation.Row(std::min(height - 1, y + 1))};
        uint8_t *dst = out.Row(y);
        for (int x = 0; x < width; ++x) {
            const int columns[3] = {std::max(0, x - 1), x, std::min(width - 1, x + 1)};
            for (int k = 0; k < 3; ++k) {
                int sum = 0;
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c) {
                        const int v = rows[r][3 * columns[c] + k];
                        // Squares are averaged, not values, so a lone high deviation keeps more of
                        // its weight: 16 amid zeros gives sqrt(4 * 256 / 16) = 8, where a plain
                        // weighted mean gives 4. The weights add up to 16, so the result cannot
                        // exceed 255.
                        sum += kWeights[r][c] * v * v;
                    }
                dst[3 * x + k] = static_cast<uint8_t>(RoundHalfEven(std::sqrt(sum / 16.0)));
            }
        }
    }
    // Written to a separate bitmap first, because later rows still read the unsmoothed neighbours
    // when output is deviation itself.
    output = std::move(out);
}

double DeviationScore(const Bitmap24 &mean, const Bitmap24 &deviation, const Bitmap24 &test)
{
    if (mean.IsEmpty())
        return 0.1;
    const int width = mean.Width();
    const int height = mean.Height();
    Bitmap24 resizedDeviation;
    Bitmap24 resizedTest;
    // The deviation picture is cut to the mean picture's size first: bytes beyond it never count.
    const Bitmap24 &d = AtSize(deviation, width, height, resizedDeviation);
    const Bitmap24 &t = AtSize(test, width, height, resizedTest);
    const auto &z = ZTable();
    const FloorWeights floor = CurrentFloorWeights();
    double sum = 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t *m = mean.Row(y);
        const uint8_t *dv = d.Row(y);
        const uint8_t *tv = t.Row(y);
        for (int i = 0; i < 3 * width; ++i) {
            // A byte whose learned spread is below the floor is divided by the floor instead.
            const float diff = float(tv[i] - m[i]);
            // The difference lies in -255..255, so adding 255 gives a row index from 0 to 510.
            // Both terms are squared quotients, and the smaller one belongs to the larger divisor.
            // With a floor of 4, a difference of 12 adds at most 9, however small the learned
            // deviation is.
            sum += std::min(z[tv[i] - m[i] + 255][dv[i]], diff * diff * floor.byMean[m[i]]);
        }
    }
    return std::sqrt(sum / (double(width) * height * 3)) / 10;
}

void SetDeviationFloor(const DeviationFloor &floor)
{
    // Negative settings become 0, and so does NaN, because std::max returns its first argument
    // when the comparison fails.
    gFloorNoise = std::max(0.0, floor.noise);
    gFloorShare = std::max(0.0, floor.brightnessShare);
}

DeviationFloor CurrentDeviationFloor()
{
    return {gFloorNoise.load(), gFloorShare.load()};
}

int LearnedPictureCount(int sampleCount, const Bitmap24 &deviation)
{
    if (sampleCount > 1 && AllBlack(deviation))
        return 1;
    return std::max(0, sampleCount);
}

void AddLearnSample(Bitmap24 &packed, const Bitmap24 &sample, int &count, double &x, double &y, double &score)
{
    // This count is the weight of what was learned before. Once it reaches kMaxLearnSamples it
    // stays there, so each further sample enters with weight 1/126 and old samples slowly fade.
    const int n = std::max(0, count);
    UpdateMeanDeviation(packed, n, sample);
    Bitmap24 mean;
    Bitmap24 deviation;
    UnpackMeanImage(packed, mean);
    UnpackDeviationImage(packed, deviation);
    // The factor 10 undoes the division in DeviationScore, leaving the plain RMS. The sample is
    // already part of the standard it is measured against here.
    const double f = 10 * DeviationScore(mean, deviation, sample);
    if (n == 0) {
        x = 1;
    } else {
        // y must still hold the value from the previous sample. After a first sample x = 1 and y =
        // 0; a second, equal one has f = 0, so h = 2, x = sqrt(2) / 2 and y is the same. Both
        // limits keep the square roots real when f is large.
        const double h = std::max(0.0, (1 - f * f) / n + 1 - y * y);
        x = std::min(1.0, (f + n * std::sqrt(h)) / (n + 1));
    }
    y = std::sqrt(std::max(0.0, 1 - x * x));
    Bitmap24 smoothed;
    SmoothDeviation3x3(deviation, smoothed);
    score = DeviationScore(mean, smoothed, sample);
    count = std::min(n + 1, kMaxLearnSamples);
}

void CalcAllowedError(double &result, double x1, double x2, double count, double factor)
{
    result = 0;
    if (count > 1) {
        const double k = factor >= 0 ? factor : 1;
        // With both figures at 0.7071 and factor 1 this is 2.97 / 10 * 1.1, about 0.327. A
        // negative or NaN factor counts as 1, while 0 allows no error at all.
        result = ((x2 * 3.2 + x1) / 10) * 1.1 * k;
    }
}
