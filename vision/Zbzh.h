#pragma once
// Conversions between board millimetres, machine millimetres and field-picture pixels.
// Board and machine are related by the affine transform of a mark set (Tzbzh); machine and picture
// by the lens calibration, a second-order polynomial of the offset from the field centre.
// The lens coefficients are one immutable snapshot: vision threads read it while the user interface
// may install a new calibration, and a reader always sees one whole calibration, never half of one.

#include <array>
#include <memory>

// One direction of the lens polynomial: row 0 gives x (X), row 1 gives y (Y); the five coefficients
// multiply u², u·v, v², u, v of the offset (u, v) from the field centre. There is no constant term.
using LensRows = std::array<std::array<double, 5>, 2>;

struct LensCoefficients
{
    LensRows pixelToMachine{}; // P2mx0..P2mx4, P2my0..P2my4
    LensRows machineToPixel{}; // M2px0..M2px4, M2py0..M2py4

    // k pixels per mm, no rotation: P2mx3 = 1/k, P2my4 = -1/k, M2px3 = k, M2py4 = -k (picture rows
    // run downward, machine Y upward).
    static LensCoefficients Default(double pixelsPerMm);
};

// The current calibration, shared and never changed once installed. All zeros until the first
// SetLensCoefficients (the machine settings load installs the stored one at start-up).
std::shared_ptr<const LensCoefficients> LensSnapshot();
void SetLensCoefficients(const LensCoefficients &coefficients);
// The two arrays of the current snapshot, by value.
LensRows gPixelToMachineCoef();
LensRows gMachineToPixelCoef();

// W, H: field picture size in pixels; (fieldX, fieldY): machine position of the field centre, mm.
// The overloads without a snapshot read the current one once per call.
void PixelToMachine(int w, int h, double px, double py, double fieldX, double fieldY, double &x, double &y);
void PixelToMachine(const LensCoefficients &lens, int w, int h, double px, double py, double fieldX,
                    double fieldY, double &x, double &y);
void MachineToPixel(int w, int h, double x, double y, double fieldX, double fieldY, double &px, double &py);
void MachineToPixel(const LensCoefficients &lens, int w, int h, double x, double y, double fieldX,
                    double fieldY, double &px, double &py);

// Rotation angle (degrees, within [-90, 90]) and the two scale factors of the 2×2 matrix
// (a, -b; c, d). Returns false, with angle 0, when a step divides by zero; a ratio |a| / P just
// above 1 from rounding gives angle 0 and true.
bool AffineAngleScales(double a, double b, double c, double d, double &angle, double &p, double &q);

// atan2(y2 - y1, x2 - x1) in radians; 0 for equal points or when it cannot be evaluated.
double DirectionAngle(double x1, double y1, double x2, double y2);

// Board ↔ machine transform of one mark set. A new transform is all zeros (maps every point to
// (0, 0)); SetIdentity or SetFromMarks sets it up.
class Tzbzh
{
public:
    std::array<double, 6> Fwd{}; // board → machine: X = a·x + b·y + c, Y = d·x + e·y + f
    std::array<double, 6> Inv{}; // machine → board, same layout
    double Angle = 0;            // degrees, rotation of Fwd

    void BoardToMachine(double x, double y, double &mx, double &my) const;
    void MachineToBoard(double mx, double my, double &x, double &y) const;
    void BoardToPixel(int w, int h, double x, double y, double fieldX, double fieldY, double &px,
                      double &py) const;
    void PixelToBoard(int w, int h, double px, double py, double fieldX, double fieldY, double &x,
                      double &y) const;

    void SetIdentity();

    // Fits the transform from count (0, 1 or 2) pairs of design points (board mm) and their measured
    // machine positions; dx, dy, rot (radians) give the transform when count is 0, rot the rotation
    // when count is 1. Two pairs with equal design points count as one pair (the first). Returns
    // false and leaves the transform unchanged when two pairs cannot give a transform: the measured
    // points coincide while the design points do not, which would collapse the whole board onto one
    // point.
    bool SetFromMarks(const double *designX, const double *designY, const double *measuredX,
                      const double *measuredY, int count, double dx, double dy, double rot);
};
