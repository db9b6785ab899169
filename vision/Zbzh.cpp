/*
 * Carries points between board, machine and picture in two stages: the affine transform held in a
 * Tzbzh, and the lens polynomial held in one process-wide snapshot. BoardToPixel applies the
 * affine stage and then the lens, and PixelToBoard undoes them in the opposite order. The two lens
 * directions are separate coefficient sets, so a round trip is only as exact as those sets agree.
 * SetFromMarks fits both affine directions and takes Angle from the forward one.
 */
#include "vision/Zbzh.h"

#include <atomic>
#include <cmath>
#include <numbers>

namespace {

// A function-local static is built on first use, whichever source file asks first. It starts with
// a pointer to all-zero coefficients, so readers can dereference it without a null test.
std::atomic<std::shared_ptr<const LensCoefficients>> &CurrentLens()
{
    static std::atomic<std::shared_ptr<const LensCoefficients>> lens{
        std::make_shared<const LensCoefficients>()};
    return lens;
}

double Polynomial(const std::array<double, 5> &k, double u, double v)
{
    // Without a constant term, offset (0, 0) gives 0, so the field centre maps exactly onto itself
    // in both directions.
    return k[0] * u * u + k[1] * u * v + k[2] * v * v + k[3] * u + k[4] * v;
}

// Rows (s·cos θ, -s·sin θ, qx - s·cos θ·px + s·sin θ·py), (s·sin θ, s·cos θ, qy - s·sin θ·px - s·cos θ·py).
std::array<double, 6> Similarity(double s, double theta, double px, double py, double qx, double qy)
{
    const double sc = s * std::cos(theta);
    const double ss = s * std::sin(theta);
    // The offsets are chosen so that (px, py) lands exactly on (qx, qy). With s = 1, theta = 90
    // degrees, p = (1, 0) and q = (5, 5) they are 5 and 4, and (1, 0) maps to (5, 5).
    return {sc, -ss, qx - sc * px + ss * py, ss, sc, qy - ss * px - sc * py};
}

// One direction of the fit: from the source set onto the target set.
std::array<double, 6> FromPairs(const double *srcX, const double *srcY, const double *dstX,
                                const double *dstY, int count, double dx, double dy, double rot)
{
    // Coinciding source points have distance 0, which would divide by zero in the scale below, so
    // the first pair is used alone with the given rotation.
    if (count >= 2 && srcX[0] == srcX[1] && srcY[0] == srcY[1])
        count = 1;
    if (count >= 2) {
        const double s = std::hypot(dstX[1] - dstX[0], dstY[1] - dstY[0]) /
                         std::hypot(srcX[1] - srcX[0], srcY[1] - srcY[0]);
        // The difference may leave the range of ±pi, which does no harm because it is used only
        // through its sine and cosine.
        const double theta = DirectionAngle(dstX[0], dstY[0], dstX[1], dstY[1]) -
                             DirectionAngle(srcX[0], srcY[0], srcX[1], srcY[1]);
        return Similarity(s, theta, srcX[0], srcY[0], dstX[0], dstY[0]);
    }
    if (count == 1)
        return Similarity(1, rot, srcX[0], srcY[0], dstX[0], dstY[0]);
    return Similarity(1, rot, 0, 0, dx, dy);
}

} // namespace

// pixelsPerMm must not be 0, since its reciprocal is stored.
LensCoefficients LensCoefficients::Default(double pixelsPerMm)
{
    LensCoefficients lens;
    lens.pixelToMachine[0][3] = 1.0 / pixelsPerMm;
    lens.pixelToMachine[1][4] = -1.0 / pixelsPerMm;
    lens.machineToPixel[0][3] = pixelsPerMm;
    lens.machineToPixel[1][4] = -pixelsPerMm;
    return lens;
}

std::shared_ptr<const LensCoefficients> LensSnapshot()
{
    // The returned pointer keeps its calibration alive even when another one is installed
    // meanwhile. The acquire pairs with the release in SetLensCoefficients, so the coefficients
    // are seen fully written.
    return CurrentLens().load(std::memory_order_acquire);
}

void SetLensCoefficients(const LensCoefficients &coefficients)
{
    CurrentLens().store(std::make_shared<const LensCoefficients>(coefficients), std::memory_order_release);
}

LensRows gPixelToMachineCoef()
{
    return LensSnapshot()->pixelToMachine;
}

LensRows gMachineToPixelCoef()
{
    return LensSnapshot()->machineToPixel;
}

void PixelToMachine(const LensCoefficients &lens, int w, int h, double px, double py, double fieldX,
                    double fieldY, double &x, double &y)
{
    // The half pixel puts the field centre between the middle pixels: for w = 640, px = 319.5
    // gives u = 0. MachineToPixel applies the same shift with the opposite sign.
    const double u = px - w / 2.0 + 0.5;
    const double v = py - h / 2.0 + 0.5;
    x = fieldX + Polynomial(lens.pixelToMachine[0], u, v);
    y = fieldY + Polynomial(lens.pixelToMachine[1], u, v);
}

void PixelToMachine(int w, int h, double px, double py, double fieldX, double fieldY, double &x, double &y)
{
    PixelToMachine(*LensSnapshot(), w, h, px, py, fieldX, fieldY, x, y);
}

void MachineToPixel(const LensCoefficients &lens, int w, int h, double x, double y, double fieldX,
                    double fieldY, double &px, double &py)
{
    const double du = x - fieldX;
    const double dv = y - fieldY;
    px = Polynomial(lens.machineToPixel[0], du, dv) + w / 2.0 - 0.5;
    py = Polynomial(lens.machineToPixel[1], du, dv) + h / 2.0 - 0.5;
}

void MachineToPixel(int w, int h, double x, double y, double fieldX, double fieldY, double &px, double &py)
{
    MachineToPixel(*LensSnapshot(), w, h, x, y, fieldX, fieldY, px, py);
}

bool AffineAngleScales(double a, double b, double c, double d, double &angle, double &p, double &q)
{
    angle = 0;
    p = 0;
    q = 0;
    const double aa = a * a, bb = b * b, cc = c * c, dd = d * d;
    // For rows p(cos, -sin) and q(sin, cos) the common factor cos(2·angle) cancels in both
    // quotients. At scale 2 and 30 degrees the squares are 3, 1, 1, 3, so det = 8, dd - cc = 2 and
    // p = sqrt(4) = 2.
    const double det = aa * dd - bb * cc;
    // A scale that cannot be computed stays 0.
    if (dd - cc != 0)
        p = std::sqrt(std::fabs(det / (dd - cc)));
    if (aa - bb != 0)
        q = std::sqrt(std::fabs(det / (aa - bb)));
    if (!std::isfinite(p))
        p = 0;
    if (!std::isfinite(q))
        q = 0;
    if (p == 0 || q == 0)
        return false;
    const double ratio = std::fabs(a) / p;
    if (ratio > 1)
        return true;
    // Using |a| folds the angle into 0 to 90 degrees, and the sign then comes from c, so a turn of
    // 120 degrees is reported as 60.
    angle = std::acos(ratio) * 180.0 / std::numbers::pi;
    if (c < 0)
        angle = -angle;
    return true;
}

double DirectionAngle(double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    if ((dx == 0 && dy == 0) || !std::isfinite(dx) || !std::isfinite(dy))
        return 0;
    return std::atan2(dy, dx);
}

void Tzbzh::BoardToMachine(double x, double y, double &mx, double &my) const
{
    mx = Fwd[0] * x + Fwd[1] * y + Fwd[2];
    my = Fwd[3] * x + Fwd[4] * y + Fwd[5];
}

void Tzbzh::MachineToBoard(double mx, double my, double &x, double &y) const
{
    x = Inv[0] * mx + Inv[1] * my + Inv[2];
    y = Inv[3] * mx + Inv[4] * my + Inv[5];
}

void Tzbzh::BoardToPixel(int w, int h, double x, double y, double fieldX, double fieldY, double &px,
                         double &py) const
{
    double mx = 0, my = 0;
    BoardToMachine(x, y, mx, my);
    MachineToPixel(w, h, mx, my, fieldX, fieldY, px, py);
}

void Tzbzh::PixelToBoard(int w, int h, double px, double py, double fieldX, double fieldY, double &x,
                         double &y) const
{
    double mx = 0, my = 0;
    PixelToMachine(w, h, px, py, fieldX, fieldY, mx, my);
    MachineToBoard(mx, my, x, y);
}

void Tzbzh::SetIdentity()
{
    Fwd = {1, 0, 0, 0, 1, 0};
    Inv = Fwd;
    Angle = 0;
}

bool Tzbzh::SetFromMarks(const double *designX, const double *designY, const double *measuredX,
                         const double *measuredY, int count, double dx, double dy, double rot)
{
    if (count < 0)
        count = 0;
    if (count >= 2) {
        const bool designSame = designX[0] == designX[1] && designY[0] == designY[1];
        const bool measuredSame = measuredX[0] == measuredX[1] && measuredY[0] == measuredY[1];
        // Two measured positions of one place for two design points would shrink the whole board
        // onto that place.
        if (measuredSame && !designSame)
            return false;
        // Two equal design points are one pair, in both directions: the inverse is then the exact
        // inverse of the forward transform, not a fit onto a single design point.
        if (designSame)
            count = 1;
    }
    Fwd = FromPairs(designX, designY, measuredX, measuredY, count, dx, dy, rot);
    if (count >= 1) {
        // The inverse is fitted the same way from the measured set onto the design set.
        Inv = FromPairs(measuredX, measuredY, designX, designY, count, 0, 0, -rot);
    } else {
        // Exact inverse of the rotation about the origin followed by the offset.
        const double c = std::cos(-rot), s = std::sin(-rot);
        // With rot = 90 degrees and offset (5, 0) the forward transform takes (1, 0) to (5, 1),
        // and these rows take (5, 1) back to (1, 0).
        Inv = {c, -s, -(c * dx - s * dy), s, c, -(s * dx + c * dy)};
    }
    double p = 0, q = 0;
    // Fwd[1] holds the matrix entry -b, hence the sign change. The result is not tested: the
    // transform stands even when no angle can be computed, and Angle is then 0.
    AffineAngleScales(Fwd[0], -Fwd[1], Fwd[3], Fwd[4], Angle, p, q);
    return true;
}
