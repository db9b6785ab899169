#pragma once
// Fits the lens calibration: the linear relation between pixel offsets from the picture centre and
// machine offsets from the field centre, in both directions. Either from two pairs of samples (a quick
// calibration at a known resolution) or by least squares over a grid of measured samples, dropping
// the worst 15 % and fitting again. Pure arithmetic; the caller stores the rows (table Machine and
// SetLensCoefficients of vision/Zbzh.h).

#include <array>
#include <vector>

// One measured point: machine offset of the target (mm) and pixel offset where it was found.
struct TCalibSample
{
    double X = 0;
    double Y = 0;
    double PixX = 0;
    double PixY = 0; // picture rows, downward
    bool Excluded = false;
};

// The four coefficient rows (u², u·v, v², u, v; the quadratic terms are always 0 here) and the scale
// factors (pixels per mm) and rotation (degrees, within [-90, 90]) of the machine → pixel matrix.
struct LensCalibrationResult
{
    std::array<double, 5> C1{}; // pixel → machine X: P2mx0..P2mx4
    std::array<double, 5> C2{}; // pixel → machine Y: P2my0..P2my4
    std::array<double, 5> C3{}; // machine → pixel x: M2px0..M2px4
    std::array<double, 5> C4{}; // machine → pixel y: M2py0..M2py4
    double P = 0;
    double Q = 0;
    double Angle = 0;
    // Constant terms of the machine → pixel fit; only the rejection pass uses them.
    std::array<double, 2> MachineToPixelConst{};
};

// Constant terms of the last machine → pixel fit (user-interface thread only).
extern std::array<double, 2> gMachineToPixelConst;

// Samples 0-1 and 2-3 form the two pairs. Returns whether the angle and scales could be computed
// (false: Angle 0, an uncomputable scale 0). Samples without any pixel movement (or with values too
// large to scale) give false with every row, scale and angle 0.
bool CalibrateFromPointPairs(const std::array<TCalibSample, 4> &samples, LensCalibrationResult &result);

// Least-squares fit over all samples, then the worst ExclusionCount(count) samples are excluded and
// the fit repeated on the rest. The caller's samples are not changed. Return value as above.
bool FitCameraCalibration(const std::vector<TCalibSample> &samples, LensCalibrationResult &result);

// Internal steps, public for the calibration form's diagnostics and for tests.

// Round(0.15 · count), halves to even: 289 samples give 43.
int ExclusionCount(int count);

// Pixels per mm and angle (degrees) of the pair (a, b); ratio 1 and angle 0 where they cannot be
// evaluated (zero distance).
void PairScaleAngle(const TCalibSample &a, const TCalibSample &b, double &ratio, double &angle);

// Least-squares fit over the samples that are not excluded. Return value as above.
bool FitCalibration(const std::vector<TCalibSample> &samples, LensCalibrationResult &result);

// Marks up to k samples Excluded, worst error first against the machine → pixel rows of fit (which
// is not refitted in between); a sample whose error is 0 is never excluded. Returns the indices in
// the order they were excluded.
std::vector<int> ExcludeWorstSamples(std::vector<TCalibSample> &samples, const LensCalibrationResult &fit,
                                     int k);

// t ≈ p·a + q·b + r for both targets, from the normal equations.
void FitAffinePair(const std::vector<double> &a, const std::vector<double> &b, const std::vector<double> &t1,
                   const std::vector<double> &t2, std::array<double, 3> &first,
                   std::array<double, 3> &second);

// Gaussian elimination with partial pivoting on n rows of n + 1 columns, the right side stored
// negated in the last column. A column whose pivot is 0 is skipped and a zero diagonal gives the
// variable 0, so singular systems give zeros instead of failing.
std::vector<double> SolveLinearSystem(std::vector<std::vector<double>> m);
