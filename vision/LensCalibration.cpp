/*
 * Fits linear maps between machine and pixel coordinates in both directions, either from two pairs
 * of points or by least squares over many samples. In the rows C1 to C4 the last two entries are
 * the linear terms; C3 and C4 lead from machine to pixel, C1 and C2 back. FitCameraCalibration
 * fits all samples, drops the worst ones by that fit and fits again. Angle and scales are derived
 * last, from C3 and C4.
 */
#include "vision/LensCalibration.h"

#include "foundation/core/Rounding.h"
#include "vision/Zbzh.h"

#include <cmath>
#include <numbers>

// Overwritten by every FitCalibration, so after FitCameraCalibration it holds the constants of the
// second fit. CalibrateFromPointPairs leaves it alone.
std::array<double, 2> gMachineToPixelConst{};

namespace {

constexpr double kDegPerRad = 180.0 / std::numbers::pi;

// Needs C3 and C4 filled in. The sign of C4[4] is turned because pixel y runs against machine y:
// in CalibrateFromPointPairs C4[4] is -r * c, which makes both diagonal terms equal here.
bool AnglesAndScales(LensCalibrationResult &result)
{
    return AffineAngleScales(result.C3[3], result.C3[4], result.C4[3], -result.C4[4], result.Angle, result.P,
                             result.Q);
}

} // namespace

// Up to 3 samples give 0, 4 give 1 and 20 give 3.
int ExclusionCount(int count)
{
    return RoundHalfEven(0.15 * count);
}

void PairScaleAngle(const TCalibSample &a, const TCalibSample &b, double &ratio, double &angle)
{
    double num = 0, den = 0;
    // The longer machine axis decides how the pixel movement is read, so that both kinds of pair
    // yield the same angle. At 45 degrees a move along X may give pixels (100, 100) and one along
    // Y (100, -100); the quotients are 100 / 100 and -100 / -100, both 1.
    if (std::fabs(a.X - b.X) > std::fabs(a.Y - b.Y)) {
        num = b.PixY - a.PixY;
        den = b.PixX - a.PixX;
    } else {
        num = a.PixX - b.PixX;
        den = b.PixY - a.PixY;
    }
    const double quotient = den != 0 ? num / den : NAN;
    angle = std::isfinite(quotient) ? std::atan(quotient) * kDegPerRad : 0;

    const double machine = std::hypot(b.X - a.X, b.Y - a.Y);
    const double pixels = std::hypot(b.PixX - a.PixX, b.PixY - a.PixY);
    // Two samples at the same machine position have no usable ratio and get 1.0; a pair without
    // pixel movement but with machine movement gets 0.
    ratio = machine != 0 ? pixels / machine : NAN;
    if (!std::isfinite(ratio))
        ratio = 1.0;
}

bool CalibrateFromPointPairs(const std::array<TCalibSample, 4> &samples, LensCalibrationResult &result)
{
    double r1 = 0, a1 = 0, r2 = 0, a2 = 0;
    PairScaleAngle(samples[0], samples[1], r1, a1);
    PairScaleAngle(samples[2], samples[3], r2, a2);
    const double r = (r1 + r2) / 2;
    const double a = (a1 + a2) / 2 / kDegPerRad;
    const double c = std::cos(a), s = std::sin(a);
    result = LensCalibrationResult{};
    // Without pixel movement in both pairs the scale is 0 and the pixel → machine rows would divide
    // by it: every row stays 0, the scales and angle too, and the result is refused.
    if (!(r > 0) || !std::isfinite(r) || !std::isfinite(1 / r) || !std::isfinite(a))
        return false;
    // The matrix (c, s; s, -c) is its own inverse, so the way back has the same pattern with 1 / r
    // in place of r. At angle 0 and r = 20, one machine unit is 20 pixels along x and -20 along y,
    // and a pixel is 0.05 units.
    result.C1 = {0, 0, 0, c / r, s / r};
    result.C2 = {0, 0, 0, s / r, -c / r};
    result.C3 = {0, 0, 0, r * c, r * s};
    result.C4 = {0, 0, 0, r * s, -r * c};
    return AnglesAndScales(result);
}

// Each of the n rows holds n coefficients and a constant, and stands for sum + constant = 0: the
// row {2, -6} gives 3. Rows are swapped to bring the largest pivot up, which limits rounding
// error. An unknown whose pivot is exactly 0 stays 0. The matrix is taken by value because
// elimination overwrites it.
std::vector<double> SolveLinearSystem(std::vector<std::vector<double>> m)
{
    const int n = static_cast<int>(m.size());
    for (int j = 0; j + 1 < n; ++j) {
        int pivot = j;
        for (int k = j + 1; k < n; ++k) {
            if (std::fabs(m[k][j]) > std::fabs(m[pivot][j]))
                pivot = k;
        }
        if (m[pivot][j] == 0)
            continue;
        std::swap(m[j], m[pivot]);
        for (int k = j + 1; k < n; ++k) {
            const double factor = m[k][j] / m[j][j];
            for (int c = j; c <= n; ++c)
                m[k][c] -= factor * m[j][c];
        }
    }
    std::vector<double> x(n, 0.0);
    for (int i = n - 1; i >= 0; --i) {
        if (m[i][i] == 0)
            continue;
        double sum = m[i][n];
        for (int c = i + 1; c < n; ++c)
            sum += m[i][c] * x[c];
        x[i] = -sum / m[i][i];
    }
    return x;
}

void FitAffinePair(const std::vector<double> &a, const std::vector<double> &b, const std::vector<double> &t1,
                   const std::vector<double> &t2, std::array<double, 3> &first, std::array<double, 3> &second)
{
    double saa = 0, sab = 0, sbb = 0, sa = 0, sb = 0;
    const std::vector<double> *targets[2] = {&t1, &t2};
    double sat[2] = {0, 0}, sbt[2] = {0, 0}, st[2] = {0, 0};
    const size_t m = a.size();
    for (size_t i = 0; i < m; ++i) {
        saa += a[i] * a[i];
        sab += a[i] * b[i];
        sbb += b[i] * b[i];
        sa += a[i];
        sb += b[i];
        for (int t = 0; t < 2; ++t) {
            const double v = (*targets[t])[i];
            sat[t] += a[i] * v;
            sbt[t] += b[i] * v;
            st[t] += v;
        }
    }
    std::array<double, 3> *results[2] = {&first, &second};
    for (int t = 0; t < 2; ++t) {
        // The normal equations of t = x[0] * a + x[1] * b + x[2]. The target sums are negated
        // because SolveLinearSystem expects each row to add up to 0. All four vectors must have
        // the same length; if they are empty, the coefficients are 0.
        const std::vector<double> x = SolveLinearSystem(
            {{saa, sab, sa, -sat[t]}, {sab, sbb, sb, -sbt[t]}, {sa, sb, static_cast<double>(m), -st[t]}});
        *results[t] = {x[0], x[1], x[2]};
    }
}

bool FitCalibration(const std::vector<TCalibSample> &samples, LensCalibrationResult &result)
{
    std::vector<double> x, y, px, py;
    for (const TCalibSample &s : samples) {
        if (s.Excluded)
            continue;
        x.push_back(s.X);
        y.push_back(s.Y);
        px.push_back(s.PixX);
        py.push_back(s.PixY);
    }
    result = LensCalibrationResult{};
    std::array<double, 3> first{}, second{};
    FitAffinePair(x, y, px, py, first, second);
    result.C3 = {0, 0, 0, first[0], first[1]};
    result.C4 = {0, 0, 0, second[0], second[1]};
    result.MachineToPixelConst = {first[2], second[2]};
    gMachineToPixelConst = result.MachineToPixelConst;
    // The constants of the pixel → machine direction are dropped.
    FitAffinePair(px, py, x, y, first, second);
    result.C1 = {0, 0, 0, first[0], first[1]};
    result.C2 = {0, 0, 0, second[0], second[1]};
    return AnglesAndScales(result);
}

std::vector<int> ExcludeWorstSamples(std::vector<TCalibSample> &samples, const LensCalibrationResult &fit,
                                     int k)
{
    std::vector<int> order;
    const double r1 = fit.MachineToPixelConst[0], r2 = fit.MachineToPixelConst[1];
    // The fit stays the same through all rounds, so this takes the k largest errors in descending
    // order, with the lower index first on a tie.
    for (int round = 0; round < k; ++round) {
        int chosen = -1;
        double worst = 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            const TCalibSample &s = samples[i];
            if (s.Excluded)
                continue;
            const double u = s.X, v = s.Y;
            const double xp = fit.C3[0] * u * u + fit.C3[1] * u * v + fit.C3[2] * v * v + fit.C3[3] * u +
                              fit.C3[4] * v + r1;
            const double yp = fit.C4[0] * u * u + fit.C4[1] * u * v + fit.C4[2] * v * v + fit.C4[3] * u +
                              fit.C4[4] * v + r2;
            const double error = (xp - s.PixX) * (xp - s.PixX) + (yp - s.PixY) * (yp - s.PixY);
            // A sample with error 0 or NaN is never chosen, so fewer than k may be excluded.
            if (error > worst) {
                worst = error;
                chosen = static_cast<int>(i);
            }
        }
        if (chosen < 0)
            break;
        samples[chosen].Excluded = true;
        order.push_back(chosen);
    }
    return order;
}

bool FitCameraCalibration(const std::vector<TCalibSample> &samples, LensCalibrationResult &result)
{
    // Works on a copy with the marks cleared: exclusions set by the caller are ignored, and those
    // made here do not reach the caller.
    std::vector<TCalibSample> own = samples;
    for (TCalibSample &s : own)
        s.Excluded = false;
    LensCalibrationResult first;
    FitCalibration(own, first);
    ExcludeWorstSamples(own, first, ExclusionCount(static_cast<int>(own.size())));
    return FitCalibration(own, result);
}
