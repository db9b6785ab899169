#include "vision/LearnedImage.h"

#include "tests/support/RandomPicture.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace {

Bitmap24 Filled(int width, int height, int b, int g, int r)
{
    Bitmap24 picture(width, height);
    picture.View().setTo(cv::Scalar(b, g, r));
    return picture;
}

std::array<uint8_t, 4> Cell(const Bitmap24 &packed, int x, int y, int channel)
{
    const uint8_t *c = packed.Row(y) + 4 * (3 * x + channel);
    return {c[0], c[1], c[2], c[3]};
}

// Packs samples one after the other from an empty count, as teaching a new standard does.
Bitmap24 Learn(const std::vector<Bitmap24> &samples)
{
    Bitmap24 packed;
    ExpandBitmap4x(samples.front(), packed);
    for (size_t n = 1; n < samples.size(); ++n)
        UpdateMeanDeviation(packed, static_cast<int>(n), samples[n]);
    return packed;
}

} // namespace

// A single sample packs to (v, 0, 0, 0) cells and unpacks to itself with no deviation; folding in
// the same picture again changes nothing.
TEST(LearnedImage, PackingRoundTrip)
{
    std::mt19937 rng(1);
    const Bitmap24 picture = RandomPicture(rng, 13, 7);
    Bitmap24 packed;
    ExpandBitmap4x(picture, packed);
    ASSERT_EQ(packed.Width(), 52);
    ASSERT_EQ(packed.Height(), 7);
    EXPECT_EQ(Cell(packed, 5, 3, 2), (std::array<uint8_t, 4>{picture.Pixel(5, 3)[2], 0, 0, 0}));

    const Bitmap24 before = packed;
    for (int n = 1; n < 5; ++n)
        UpdateMeanDeviation(packed, n, picture);
    EXPECT_EQ(packed, before);

    Bitmap24 mean, deviation, smoothed;
    UnpackMeanImage(packed, mean);
    UnpackDeviationImage(packed, deviation);
    GetSmoothedDeviation(packed, smoothed);
    EXPECT_EQ(mean, picture);
    EXPECT_EQ(deviation, Bitmap24(13, 7));
    EXPECT_EQ(smoothed, Bitmap24(13, 7));
}

// The running mean and deviation figure (twice the standard deviation) as exact 8.8 byte pairs.
TEST(LearnedImage, MeanAndDeviationBytes)
{
    const struct
    {
        std::vector<int> samples;
        std::array<uint8_t, 4> cell;
        int mean, deviation; // unpacked
    } cases[] = {
        {{10, 20}, {15, 0, 10, 0}, 15, 10},          // mean 15, sd 5
        {{0, 255}, {127, 128, 255, 0}, 128, 255},    // mean 127.5 rounds up by the fraction's top bit
        {{100, 101, 102}, {101, 0, 1, 162}, 101, 2}, // sd sqrt(2/3): figure 1.633 = 1 + 162/256
        {{7, 7, 7, 7}, {7, 0, 0, 0}, 7, 0},
        {{200, 0, 0, 0}, {50, 0, 173, 53}, 50, 173}, // sd 86.6: figure 173.2, stored steps rounded
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.samples.size() << " samples, first " << c.samples[0]);
        std::vector<Bitmap24> samples;
        for (int v : c.samples)
            samples.push_back(Filled(3, 2, v, v, v));
        const Bitmap24 packed = Learn(samples);
        EXPECT_EQ(Cell(packed, 2, 1, 1), c.cell);
        Bitmap24 mean, deviation;
        UnpackMeanImage(packed, mean);
        UnpackDeviationImage(packed, deviation);
        EXPECT_EQ(mean.Pixel(1, 0)[0], c.mean);
        EXPECT_EQ(deviation.Pixel(1, 0)[2], c.deviation);
    }
}

// A sample of another size is taken at the packed size (its overlap, black beyond) without being
// changed itself; empty pictures change nothing; a negative count counts as none.
TEST(LearnedImage, UpdateEdgeCases)
{
    Bitmap24 packed;
    ExpandBitmap4x(Filled(4, 3, 50, 50, 50), packed);
    const Bitmap24 small = Filled(2, 2, 150, 150, 150);
    const Bitmap24 smallCopy = small;
    UpdateMeanDeviation(packed, 1, small);
    EXPECT_EQ(small, smallCopy);
    EXPECT_EQ(Cell(packed, 1, 1, 0), (std::array<uint8_t, 4>{100, 0, 100, 0})); // overlap: 50 and 150
    EXPECT_EQ(Cell(packed, 3, 2, 0), (std::array<uint8_t, 4>{25, 0, 50, 0}));   // beyond: 50 and 0

    const Bitmap24 before = packed;
    UpdateMeanDeviation(packed, 2, Bitmap24());
    EXPECT_EQ(packed, before);
    Bitmap24 empty;
    UpdateMeanDeviation(empty, 2, small);
    EXPECT_TRUE(empty.IsEmpty());

    UpdateMeanDeviation(packed, -3, Filled(4, 3, 9, 9, 9));
    EXPECT_EQ(Cell(packed, 0, 0, 0), (std::array<uint8_t, 4>{9, 0, 0, 0}));
}

// A deviation figure beyond 255.99 caps only its high byte: a stored cell of mean 0 and figure
// 255 + 255/256 folded with one sample 255 gives mean 127.5 and sd^2 = (255^2 + 127.998^2) / 2 - 127.5^2
// = 24448, figure 2 sqrt(24448) = 312.717, Round(x 256) = 80056 = 312 x 256 + 184: bytes 255 and 184.
TEST(LearnedImage, DeviationHighByteCapped)
{
    Bitmap24 packed(4, 1);
    packed.Row(0)[2] = 255;
    packed.Row(0)[3] = 255;
    Bitmap24 sample(1, 1);
    sample.Row(0)[0] = 255;
    UpdateMeanDeviation(packed, 1, sample);
    EXPECT_EQ(Cell(packed, 0, 0, 0), (std::array<uint8_t, 4>{127, 128, 255, 184}));
    Bitmap24 deviation;
    UnpackDeviationImage(packed, deviation);
    EXPECT_EQ(deviation.Pixel(0, 0)[0], 255);
}

// The weighted root mean square of the neighbours, border repeated, rounded half to even.
TEST(LearnedImage, SmoothDeviation3x3)
{
    const struct
    {
        int px, py, value; // one non-black byte in a black 3 x 3 picture
        int atX, atY, expected;
    } cases[] = {
        {1, 1, 1, 1, 1, 0}, // sqrt(4/16) = 0.5 -> 0
        {1, 1, 3, 1, 1, 2}, // sqrt(36/16) = 1.5 -> 2
        {1, 1, 8, 0, 0, 2}, // corner neighbour weight 1: sqrt(64/16)
        {1, 1, 8, 1, 0, 3}, // edge neighbour weight 2: sqrt(128/16) = 2.83
        {0, 0, 1, 0, 0, 1}, // corner repeated: weight 9, sqrt(9/16) = 0.75
        {0, 0, 4, 1, 0, 2}, // weights 1 + 2 from the repeated row: sqrt(48/16) = 1.73
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " at " << c.px << "," << c.py);
        Bitmap24 deviation(3, 3);
        deviation.Pixel(c.px, c.py)[1] = static_cast<uint8_t>(c.value);
        Bitmap24 out;
        SmoothDeviation3x3(deviation, out);
        EXPECT_EQ(out.Pixel(c.atX, c.atY)[1], c.expected);
        EXPECT_EQ(out.Pixel(c.atX, c.atY)[0], 0);
    }
    const Bitmap24 flat = Filled(5, 4, 17, 200, 255);
    Bitmap24 out = flat;
    SmoothDeviation3x3(out, out);
    EXPECT_EQ(out, flat);
    SmoothDeviation3x3(Bitmap24(), out);
    EXPECT_TRUE(out.IsEmpty());
}

namespace {

// The deviation score of flat 4 x 4 pictures of one grey level each.
double FlatScore(int mean, int deviation, int test)
{
    return DeviationScore(Filled(4, 4, mean, mean, mean), Filled(4, 4, deviation, deviation, deviation),
                          Filled(4, 4, test, test, test));
}

// Sets the deviation floor for one test and puts the former one back.
class FloorSetting
{
public:
    explicit FloorSetting(DeviationFloor floor) : m_old(CurrentDeviationFloor()) { SetDeviationFloor(floor); }
    ~FloorSetting() { SetDeviationFloor(m_old); }

private:
    DeviationFloor m_old;
};

} // namespace

// Without a floor: 0 against the own mean; 0.1 with an empty mean; otherwise the RMS of the
// difference over half the deviation (at least 1), divided by 10, an all-black deviation included.
TEST(LearnedImage, DeviationScore)
{
    const FloorSetting noFloor({0, 0});
    std::mt19937 rng(2);
    const Bitmap24 mean = RandomPicture(rng, 9, 8);
    const Bitmap24 deviation = Filled(9, 8, 10, 10, 10);
    EXPECT_DOUBLE_EQ(DeviationScore(mean, deviation, mean), 0.0);
    EXPECT_NEAR(DeviationScore(Filled(4, 4, 100, 100, 100), Bitmap24(4, 4), Filled(4, 4, 130, 130, 130)), 3.0,
                1e-6);
    EXPECT_DOUBLE_EQ(DeviationScore(mean, Bitmap24(), mean), 0.0); // an empty deviation is all black
    EXPECT_DOUBLE_EQ(DeviationScore(Bitmap24(), deviation, mean), 0.1);

    const struct
    {
        int mean, deviation, test;
        double expected;
    } cases[] = {
        {100, 10, 110, 0.2},                                   // z = 10 / 5
        {100, 10, 90, 0.2},      {100, 2, 110, 1.0},           // divisor 1 up to a deviation of 2
        {100, 1, 103, 0.3},      {100, 3, 110, 10 / 1.5 / 10}, // divisor 1.5
        {0, 255, 255, 2.0 / 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mean << " " << c.deviation << " " << c.test);
        EXPECT_NEAR(FlatScore(c.mean, c.deviation, c.test), c.expected, 1e-6);
    }
    // A test picture of another size counts black beyond its overlap and stays unchanged.
    const Bitmap24 small = Filled(2, 4, 100, 100, 100);
    const Bitmap24 smallCopy = small;
    EXPECT_NEAR(DeviationScore(Filled(4, 4, 100, 100, 100), Filled(4, 4, 200, 200, 200), small),
                std::sqrt(0.5 * 1.0) / 10, 1e-6);
    EXPECT_EQ(small, smallCopy);
}

// The deviation picture is cut to the mean picture's size before it is scored: deviation beyond the
// mean picture does not count, deviation inside it does even when the picture is smaller (black
// beyond its overlap).
TEST(LearnedImage, DeviationScoreAfterCut)
{
    const Bitmap24 mean = Filled(4, 4, 100, 100, 100);
    const Bitmap24 test = Filled(4, 4, 110, 110, 110);
    const double plain = DeviationScore(mean, Bitmap24(4, 4), test);
    Bitmap24 wider(6, 4);
    wider.View().colRange(4, 6).setTo(cv::Scalar(10, 10, 10));
    EXPECT_DOUBLE_EQ(DeviationScore(mean, wider, test), plain);
    Bitmap24 taller(4, 6);
    taller.View().rowRange(4, 6).setTo(cv::Scalar(10, 10, 10));
    EXPECT_DOUBLE_EQ(DeviationScore(mean, taller, test), plain);

    // A 2 x 4 deviation of 10 counts over its overlap: z = 10 / 5 there; beyond it the test picture
    // equals the mean.
    Bitmap24 halfOff = mean;
    halfOff.View().colRange(0, 2).setTo(cv::Scalar(110, 110, 110));
    EXPECT_NEAR(DeviationScore(mean, Filled(2, 4, 10, 10, 10), halfOff), std::sqrt(0.5 * 4) / 10, 1e-6);
}

// A learned spread below the floor (noise plus a share of the mean) is judged by the floor, a larger
// one as before: a standard taught from identical pictures (all-black deviation) fails an empty
// place and still passes its part under the camera's noise.
TEST(LearnedImage, DeviationFloor)
{
    const FloorSetting floor({2.0, 0.02});
    const struct
    {
        int mean, deviation, test;
        double expected;
    } cases[] = {
        {100, 0, 100, 0.0},           {100, 0, 104, 0.1}, // floor 2 + 2 = 4
        {100, 2, 104, 0.1},           {200, 4, 212, 0.2}, // floor 2 + 4 = 6 above half the figure
        {100, 20, 110, 0.1},          {0, 0, 3, 0.15},    // half the figure 10 stays; floor 2 at black
        {200, 0, 60, 140 / 6.0 / 10},                     // the body is gone
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mean << " " << c.deviation << " " << c.test);
        EXPECT_NEAR(FlatScore(c.mean, c.deviation, c.test), c.expected, 1e-6);
    }
}

// Learning counts up to 125 samples and no further; the figures stay within 0..1 and the first
// sample gives x = 1, y = 0.
TEST(LearnedImage, AddLearnSampleCountsTo125)
{
    std::mt19937 rng(3);
    Bitmap24 packed;
    const Bitmap24 first = RandomPicture(rng, 12, 10);
    ExpandBitmap4x(first, packed);
    int count = 0;
    double x = -1, y = -1, score = -1;
    AddLearnSample(packed, first, count, x, y, score);
    EXPECT_EQ(count, 1);
    EXPECT_DOUBLE_EQ(x, 1.0);
    EXPECT_DOUBLE_EQ(y, 0.0);
    EXPECT_DOUBLE_EQ(score, 0.0); // one sample: it is its own mean

    std::normal_distribution<double> noise(0, 6);
    for (int i = 1; i < 200; ++i) {
        Bitmap24 sample = first;
        for (int r = 0; r < sample.Height(); ++r)
            for (int b = 0; b < 3 * sample.Width(); ++b)
                sample.Row(r)[b] = cv::saturate_cast<uint8_t>(sample.Row(r)[b] + noise(rng));
        const Bitmap24 sampleCopy = sample;
        AddLearnSample(packed, sample, count, x, y, score);
        EXPECT_EQ(sample, sampleCopy);
        EXPECT_GE(x, 0.0);
        EXPECT_LE(x, 1.0);
        EXPECT_GE(y, 0.0);
        EXPECT_LE(y, 1.0);
        EXPECT_GE(score, 0.0);
    }
    EXPECT_EQ(count, 125);
    Bitmap24 mean;
    UnpackMeanImage(packed, mean);
    Bitmap24 deviation;
    UnpackDeviationImage(packed, deviation);
    EXPECT_LT(DeviationScore(mean, deviation, first), 0.1); // the standard now fits its own picture
}

// The second sample's figures by hand: f from the deviation score, x = (f + n sqrt(h)) / (n + 1)
// lowered to 1, y = sqrt(1 - x^2).
TEST(LearnedImage, AddLearnSampleFigures)
{
    Bitmap24 packed;
    ExpandBitmap4x(Filled(2, 2, 10, 10, 10), packed);
    int count = 1;
    double x = 1, y = 0, score = 0;
    AddLearnSample(packed, Filled(2, 2, 20, 20, 20), count, x, y, score);
    // mean 15, figure 10: f = 10 x sqrt(((20 - 15) / 5)^2) / 10 = 1; h = 0 + 1 - 0 = 1; x = 1.
    EXPECT_EQ(count, 2);
    EXPECT_DOUBLE_EQ(x, 1.0);
    EXPECT_DOUBLE_EQ(y, 0.0);
    EXPECT_NEAR(score, 0.1, 1e-9); // the smoothed deviation of a flat picture is the same

    count = 3;
    y = 0.5;
    AddLearnSample(packed, Filled(2, 2, 15, 15, 15), count, x, y, score);
    // mean (15 + 3 x 15) / 4 = 15; sd sqrt((225 + 3 (25 + 225)) / 4 - 225) = sqrt(18.75): figure 8.66
    // packed as 8 + 169/256 and unpacked to 9; f = 0; h = 1/3 + 1 - 0.25; x = 3 sqrt(h) / 4.
    const double h = 1.0 / 3 + 1 - 0.25;
    EXPECT_EQ(count, 4);
    EXPECT_NEAR(x, 3 * std::sqrt(h) / 4, 1e-12);
    EXPECT_NEAR(y, std::sqrt(1 - x * x), 1e-12);
    EXPECT_DOUBLE_EQ(score, 0.0);
}

// A standard whose samples were all one picture has seen one picture, whatever its count says.
TEST(LearnedImage, LearnedPictureCount)
{
    const Bitmap24 black(4, 4);
    const Bitmap24 spread = Filled(4, 4, 0, 3, 0);
    EXPECT_EQ(LearnedPictureCount(0, black), 0);
    EXPECT_EQ(LearnedPictureCount(1, black), 1);
    EXPECT_EQ(LearnedPictureCount(2, black), 1);
    EXPECT_EQ(LearnedPictureCount(7, Bitmap24()), 1);
    EXPECT_EQ(LearnedPictureCount(2, spread), 2);
    EXPECT_EQ(LearnedPictureCount(10, spread), 10);
}

// 0 unless more than one sample; ((x2 x 3.2 + x1) / 10) x 1.1 x factor, a negative factor as 1.
TEST(LearnedImage, CalcAllowedError)
{
    const struct
    {
        double x1, x2, count, factor, expected;
    } cases[] = {{0.5, 0.5, 1, -1, 0},         {0.5, 0.5, 0, 2, 0}, {0.5, 0.5, 3, -1, 0.231},
                 {0.5, 0.5, 3, 2, 0.462},      {0.5, 0.5, 3, 0, 0}, {1.0, 0.0, 125, 1, 0.11},
                 {0.2, 0.1, 1.5, -0.5, 0.0572}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << " " << c.x2 << " " << c.count << " " << c.factor);
        double result = -1;
        CalcAllowedError(result, c.x1, c.x2, c.count, c.factor);
        EXPECT_NEAR(result, c.expected, 1e-12);
    }
}

// A stored packed picture whose width is not a multiple of 4 (a damaged record) is read as its
// whole cells: the partial cell at the right is ignored, nothing is read beyond the picture.
TEST(LearnedImage, PartialCellsIgnored)
{
    const struct
    {
        int packedWidth, pictureWidth;
    } cases[] = {{23, 5}, {21, 5}, {3, 0}, {4, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.packedWidth);
        Bitmap24 packed(c.packedWidth, 3);
        packed.View().setTo(cv::Scalar(40, 0, 0)); // every byte 40 or 0
        Bitmap24 mean, deviation;
        UnpackMeanImage(packed, mean);
        GetSmoothedDeviation(packed, deviation);
        EXPECT_EQ(mean.Width(), c.pictureWidth);
        EXPECT_EQ(deviation.Width(), c.pictureWidth);
        const auto tailOf = [&] {
            return Bitmap24(packed.View().colRange(4 * c.pictureWidth, c.packedWidth).clone());
        };
        const Bitmap24 tail = tailOf();
        UpdateMeanDeviation(packed, 3, Filled(7, 7, 10, 10, 10));
        EXPECT_EQ(tailOf(), tail);
        if (c.pictureWidth > 0) {
            EXPECT_GE(DeviationScore(mean, deviation, Filled(2, 9, 1, 2, 3)), 0.0);
        }
    }
}
