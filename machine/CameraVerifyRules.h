#pragma once
// The decisions of the camera calibration window, free of widgets and devices: the limits of the
// box drawn around the mark, the grid of stage positions over which the mark is searched, where
// the mark is expected in each picture, how results are shown and whether they may be saved.
// P is the nominal resolution in pixels per mm and T its tolerance; W × H the camera's picture.

#include <QString>

namespace CameraVerify {

constexpr int kMaxBox = 128;
constexpr int kMinBox = 20;
constexpr int kGridSteps = 8; // 17 positions per row and column
constexpr int kGridSide = 2 * kGridSteps + 1;
constexpr int kGridPositions = kGridSide * kGridSide; // 289
constexpr double kShownAngle = 0.3;                   // degrees beyond which the angle is marked
constexpr double kMaxAngle = 0.5;                     // degrees beyond which nothing is saved
constexpr double kLostMarkDifference = 10;            // a search difference from this on loses the mark

// The box around the mark: S2095 above 128 pixels either way, S2306 below 20.
enum class BoxCheck { Ok, TooLarge, TooSmall };
BoxCheck CheckBox(int width, int height);
// An even size grows by one, so the mark has a centre pixel.
int OddSize(int size);

// Half ranges of the grid, mm: ((W - 128) / 2) / (P + T) - 1 and ((H - 128) / 2) / (P + T) - 0.8.
void HalfRanges(int width, int height, double p, double t, double &hx, double &hy);
// Stage position i (0..288, row i div 17, column i mod 17) of the grid from origin in steps of a
// sixteenth of the full ranges.
void GridPosition(double originX, double originY, double hx, double hy, int i, double &x, double &y);
// Where the mark is expected in the picture taken at stage (x, y) when it was at the picture
// centre with the stage at (refX, refY).
void PredictedPixel(double refX, double refY, double x, double y, double p, int width, int height, double &px,
                    double &py);

// The angle marks: 1 turned anticlockwise (above 0.3 degrees, LblSetFx1), -1 clockwise (below
// -0.3, LblSetFx2), 0 neither; the angle shows red with either.
int AngleSide(double angleDeg);
// Coefficients and the angle with four decimals.
QString FormatResult(double value);

// Whether a calibration may be saved: the scale within P +- T on both axes and the angle within
// +-0.5 degrees.
enum class SaveCheck { Ok, ScaleOutOfTolerance, AngleOutOfRange };
SaveCheck CheckSave(double pixelsPerMmX, double pixelsPerMmY, double angleDeg, double p, double t);
// The allowed scale after S2097: P - T and P + T with one decimal, " , " between, "." after.
QString ToleranceText(double p, double t);
// A coefficient as it is stored: six decimals.
double StoredCoefficient(double value);

} // namespace CameraVerify
