#include "vision/LensCalibration.h"

#include "vision/Zbzh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// A 17 x 17 grid of machine offsets (-4 .. 4 mm in steps of 0.5) seen by a camera of k px/mm turned
// by angleDeg, with the target found at pixel offset (r1, r2) from the reference at machine (0, 0).
std::vector<TCalibSample> Grid(double k, double angleDeg, double r1 = 0, double r2 = 0)
{
    const double a = angleDeg * kPi / 180;
    std::vector<TCalibSample> samples;
    for (int i = 0; i < 17; ++i) {
        for (int j = 0; j < 17; ++j) {
            TCalibSample s;
            s.X = (i - 8) * 0.5;
            s.Y = (j - 8) * 0.5;
            s.PixX = k * (std::cos(a) * s.X + std::sin(a) * s.Y) + r1;
            s.PixY = k * (std::sin(a) * s.X - std::cos(a) * s.Y) + r2;
            samples.push_back(s);
        }
    }
    return samples;
}

// Small deterministic disturbances, different for every sample.
void Disturb(std::vector<TCalibSample> &samples)
{
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i].PixX += 0.01 * std::sin(1.7 * i + 0.3);
        samples[i].PixY += 0.01 * std::cos(2.3 * i + 0.1);
    }
}

TCalibSample Sample(double x, double y, double pixX, double pixY)
{
    TCalibSample s;
    s.X = x;
    s.Y = y;
    s.PixX = pixX;
    s.PixY = pixY;
    return s;
}

} // namespace

// The samples the offline camera resets with give the default calibration of k px/mm.
TEST(LensCalibrationTest, PointPairsOfPureScale)
{
    for (double k : {50.0, 66.67, 100.0, 40.0}) {
        SCOPED_TRACE(k);
        LensCalibrationResult r;
        EXPECT_TRUE(CalibrateFromPointPairs(
            {Sample(0, 0, 0, 0), Sample(1, 0, k, 0), Sample(0, 0, 0, 0), Sample(0, -1, 0, k)}, r));
        const LensCoefficients def = LensCoefficients::Default(k);
        for (int c = 0; c < 5; ++c) {
            EXPECT_DOUBLE_EQ(r.C1[c], def.pixelToMachine[0][c]);
            EXPECT_DOUBLE_EQ(r.C2[c], def.pixelToMachine[1][c]);
            EXPECT_DOUBLE_EQ(r.C3[c], def.machineToPixel[0][c]);
            EXPECT_DOUBLE_EQ(r.C4[c], def.machineToPixel[1][c]);
        }
        EXPECT_DOUBLE_EQ(r.P, k);
        EXPECT_DOUBLE_EQ(r.Q, k);
        EXPECT_EQ(r.Angle, 0);
    }
}

// A camera turned by 2 degrees: both pairs see the turn, and the two directions are inverses.
TEST(LensCalibrationTest, PointPairsOfTurnedCamera)
{
    const double k = 50, a = 2 * kPi / 180;
    LensCalibrationResult r;
    ASSERT_TRUE(
        CalibrateFromPointPairs({Sample(0, 0, 0, 0), Sample(1, 0, k * std::cos(a), k * std::sin(a)),
                                 Sample(0, 0, 0, 0), Sample(0, -1, -k * std::sin(a), k * std::cos(a))},
                                r));
    EXPECT_NEAR(r.Angle, 2, 1e-9);
    EXPECT_NEAR(r.P, k, 1e-9);
    EXPECT_NEAR(r.Q, k, 1e-9);
    // pixel → machine after machine → pixel is the unit matrix
    EXPECT_NEAR(r.C1[3] * r.C3[3] + r.C1[4] * r.C4[3], 1, 1e-12);
    EXPECT_NEAR(r.C1[3] * r.C3[4] + r.C1[4] * r.C4[4], 0, 1e-12);
    EXPECT_NEAR(r.C2[3] * r.C3[3] + r.C2[4] * r.C4[3], 0, 1e-12);
    EXPECT_NEAR(r.C2[3] * r.C3[4] + r.C2[4] * r.C4[4], 1, 1e-12);
}

// Samples from which no scale can be divided out give false with finite rows, all 0, that nobody
// could take for a calibration; the first row is a stage that moved while the picture did not.
TEST(LensCalibrationTest, PointPairsWithoutPixelMovementAreRefused)
{
    const struct
    {
        const char *name;
        std::array<TCalibSample, 4> samples;
    } cases[] = {
        {"no pixel movement",
         {Sample(0, 0, 12, 7), Sample(1, 0, 12, 7), Sample(0, 0, 12, 7), Sample(0, -1, 12, 7)}},
        {"no pixel movement, turned stage moves",
         {Sample(3, 4, -5, 9), Sample(4.5, 2, -5, 9), Sample(-1, 0, 0, 0), Sample(-1, 2.5, 0, 0)}},
        {"scale too small to divide by",
         {Sample(0, 0, 0, 0), Sample(1, 0, 1e-310, 0), Sample(0, 0, 0, 0), Sample(0, -1, 0, 0)}},
        {"scale too large to average",
         {Sample(0, 0, 0, 0), Sample(1, 0, 1.5e308, 0), Sample(0, 0, 0, 0), Sample(0, -1, 0, 1.5e308)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LensCalibrationResult r;
        r.C1[3] = 99; // whatever was there before goes
        EXPECT_FALSE(CalibrateFromPointPairs(c.samples, r));
        for (const auto *row : {&r.C1, &r.C2, &r.C3, &r.C4})
            EXPECT_EQ(*row, (std::array<double, 5>{}));
        for (const double v : {r.P, r.Q, r.Angle, r.MachineToPixelConst[0], r.MachineToPixelConst[1]}) {
            EXPECT_TRUE(std::isfinite(v));
            EXPECT_EQ(v, 0);
        }
    }
}

// A pair without machine or pixel distance gives ratio 1 or angle 0 instead of failing.
TEST(LensCalibrationTest, PairScaleAngleTable)
{
    const struct
    {
        const char *name;
        TCalibSample a, b;
        double ratio, angle;
    } cases[] = {
        {"move along X", Sample(0, 0, 0, 0), Sample(2, 0, 100, 0), 50, 0},
        {"move along Y", Sample(0, 0, 0, 0), Sample(0, -2, 0, 100), 50, 0},
        {"turned by 45 along X", Sample(0, 0, 0, 0), Sample(1, 0, 10, 10), std::sqrt(200.0), 45},
        {"no machine move", Sample(1, 1, 0, 0), Sample(1, 1, 30, 40), 1, std::atan(-30.0 / 40) * 180 / kPi},
        {"no pixel move", Sample(0, 0, 5, 5), Sample(1, 0, 5, 5), 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        double ratio = -1, angle = -1;
        PairScaleAngle(c.a, c.b, ratio, angle);
        EXPECT_NEAR(ratio, c.ratio, 1e-12);
        EXPECT_NEAR(angle, c.angle, 1e-12);
    }
}

// A 17 x 17 grid of a turned, scaled camera is recovered to 1e-9 in both directions.
TEST(LensCalibrationTest, GridRecoversRotationAndScale)
{
    const struct
    {
        double k, angle, r1, r2;
    } cases[] = {{50, 0, 0, 0}, {47.3, 2.5, 0.4, -0.7}, {100, -1.25, 3, 2}, {66.67, 10, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.k << " px/mm at " << c.angle);
        LensCalibrationResult r;
        ASSERT_TRUE(FitCameraCalibration(Grid(c.k, c.angle, c.r1, c.r2), r));
        const double a = c.angle * kPi / 180;
        EXPECT_NEAR(r.C3[3], c.k * std::cos(a), 1e-9);
        EXPECT_NEAR(r.C3[4], c.k * std::sin(a), 1e-9);
        EXPECT_NEAR(r.C4[3], c.k * std::sin(a), 1e-9);
        EXPECT_NEAR(r.C4[4], -c.k * std::cos(a), 1e-9);
        EXPECT_NEAR(r.MachineToPixelConst[0], c.r1, 1e-9);
        EXPECT_NEAR(r.MachineToPixelConst[1], c.r2, 1e-9);
        EXPECT_NEAR(r.C1[3], std::cos(a) / c.k, 1e-9);
        EXPECT_NEAR(r.C1[4], std::sin(a) / c.k, 1e-9);
        EXPECT_NEAR(r.C2[3], std::sin(a) / c.k, 1e-9);
        EXPECT_NEAR(r.C2[4], -std::cos(a) / c.k, 1e-9);
        EXPECT_NEAR(r.P, c.k, 1e-9);
        EXPECT_NEAR(r.Q, c.k, 1e-9);
        EXPECT_NEAR(r.Angle, c.angle, 1e-9);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(r.C1[i], 0);
            EXPECT_EQ(r.C2[i], 0);
            EXPECT_EQ(r.C3[i], 0);
            EXPECT_EQ(r.C4[i], 0);
        }
    }
}

// One sample found 5 pixels off is the first excluded, 43 go in all, and the refit on the rest
// is exact again.
TEST(LensCalibrationTest, OutlierExcludedFirst)
{
    std::vector<TCalibSample> samples = Grid(50, 1.5);
    const int outlier = 17 * 5 + 11;
    samples[outlier].PixX += 5;

    std::vector<TCalibSample> own = samples;
    LensCalibrationResult first;
    FitCalibration(own, first);
    const std::vector<int> order = ExcludeWorstSamples(own, first, ExclusionCount(289));
    ASSERT_EQ(order.size(), 43u);
    EXPECT_EQ(order.front(), outlier);
    EXPECT_TRUE(own[outlier].Excluded);

    LensCalibrationResult r;
    ASSERT_TRUE(FitCameraCalibration(samples, r));
    const double a = 1.5 * kPi / 180;
    EXPECT_NEAR(r.C3[3], 50 * std::cos(a), 1e-9);
    EXPECT_NEAR(r.C3[4], 50 * std::sin(a), 1e-9);
    EXPECT_NEAR(r.C4[3], 50 * std::sin(a), 1e-9);
    EXPECT_NEAR(r.C4[4], -50 * std::cos(a), 1e-9);
    EXPECT_NEAR(r.Angle, 1.5, 1e-9);
    // The caller's samples keep their flags.
    EXPECT_FALSE(samples[outlier].Excluded);
}

// The worst 15 % are excluded, rounded half to even.
TEST(LensCalibrationTest, ExclusionCountTable)
{
    const struct
    {
        int count, excluded;
    } cases[] = {{3, 0}, {6, 1}, {10, 2}, {30, 4}, {100, 15}, {289, 43}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(ExclusionCount(c.count), c.excluded);
        // Spread over the grid (97 and 289 have no common factor), so the samples are not on one line.
        const std::vector<TCalibSample> grid = Grid(50, 0.5);
        std::vector<TCalibSample> samples;
        for (int i = 0; i < c.count; ++i)
            samples.push_back(grid[(i * 97) % 289]);
        Disturb(samples);
        LensCalibrationResult fit;
        FitCalibration(samples, fit);
        const std::vector<int> order = ExcludeWorstSamples(samples, fit, ExclusionCount(c.count));
        EXPECT_EQ(static_cast<int>(order.size()), c.excluded);
        int flagged = 0;
        for (const TCalibSample &s : samples)
            flagged += s.Excluded;
        EXPECT_EQ(flagged, c.excluded);
    }
}

// Samples that all fit exactly have no error to reject, so the rejection ends at once.
TEST(LensCalibrationTest, ExactGridExcludesNothing)
{
    std::vector<TCalibSample> samples = Grid(50, 0);
    LensCalibrationResult fit;
    FitCalibration(samples, fit);
    EXPECT_TRUE(ExcludeWorstSamples(samples, fit, 43).empty());
    for (const TCalibSample &s : samples)
        EXPECT_FALSE(s.Excluded);
}

// Samples on one line or too few of them leave the normal equations singular: the coefficients of
// the skipped columns come out 0, nothing is raised and nothing is infinite.
TEST(LensCalibrationTest, SingularSamplesGiveZeros)
{
    std::vector<TCalibSample> line;
    for (int i = -4; i <= 4; ++i)
        line.push_back(Sample(i, 0, 50.0 * i, 0));
    LensCalibrationResult r;
    FitCameraCalibration(line, r);
    EXPECT_NEAR(r.C3[3], 50, 1e-9);
    EXPECT_EQ(r.C3[4], 0);
    EXPECT_EQ(r.C4[4], 0);
    EXPECT_NEAR(r.C1[3], 0.02, 1e-12);
    EXPECT_EQ(r.C1[4], 0);
    EXPECT_EQ(r.C2[4], 0);
    for (double v : {r.C1[3], r.C2[3], r.C3[3], r.C4[3], r.P, r.Q, r.Angle})
        EXPECT_TRUE(std::isfinite(v));

    const struct
    {
        const char *name;
        std::vector<TCalibSample> samples;
    } few[] = {{"none", {}},
               {"one", {Sample(1, 2, 50, -100)}},
               {"diagonal line", {Sample(0, 0, 0, 0), Sample(1, 1, 50, -50), Sample(2, 2, 100, -100)}}};
    for (const auto &c : few) {
        SCOPED_TRACE(c.name);
        LensCalibrationResult f;
        EXPECT_NO_THROW(FitCameraCalibration(c.samples, f));
        for (double v :
             {f.C1[3], f.C1[4], f.C2[3], f.C2[4], f.C3[3], f.C3[4], f.C4[3], f.C4[4], f.P, f.Q, f.Angle})
            EXPECT_FALSE(std::isnan(v));
    }
    LensCalibrationResult none;
    EXPECT_FALSE(FitCameraCalibration({}, none));
    EXPECT_EQ(none.C3, (std::array<double, 5>{}));
    EXPECT_EQ(none.Angle, 0);
}

// A column without a pivot is skipped and its variable is 0; the others are solved as usual.
TEST(LensCalibrationTest, SolverZeroPivotRule)
{
    const struct
    {
        const char *name;
        std::vector<std::vector<double>> m;
        std::vector<double> x;
    } cases[] = {
        {"regular", {{2, 1, 0, -5}, {1, 3, 1, -7.5}, {0, 1, 4, -11}}, {2, 1, 2.5}},
        {"needs a row exchange", {{0, 1, 1, -5}, {1, 0, 1, -4}, {1, 1, 0, -3}}, {1, 2, 3}},
        {"zero middle column", {{2, 0, 0, -4}, {0, 0, 0, 0}, {0, 0, 3, -9}}, {2, 0, 3}},
        {"zero first column", {{0, 1, 0, -2}, {0, 0, 1, -3}, {0, 0, 0, 0}}, {0, 0, 0}},
        {"all zero", {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, {0, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> x = SolveLinearSystem(c.m);
        ASSERT_EQ(x.size(), c.x.size());
        for (size_t i = 0; i < x.size(); ++i)
            EXPECT_NEAR(x[i], c.x[i], 1e-12);
    }
}
