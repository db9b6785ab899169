/*
 * Pure calculations without shared state: each result follows from the arguments and the limits in
 * the header. HalfRanges sizes the stage grid, GridPosition turns an index into a stage position
 * within it, and PredictedPixel gives the pixel where the mark should then appear. CheckSave
 * decides on the measured scale and angle.
 */
#include "machine/CameraVerifyRules.h"

#include "foundation/Conversions.h"

#include <cmath>

namespace CameraVerify {

BoxCheck CheckBox(int width, int height)
{
    // The upper limit is tested first, so 200 x 10 is TooLarge; 20 and 128 themselves pass.
    if (width > kMaxBox || height > kMaxBox)
        return BoxCheck::TooLarge;
    if (width < kMinBox || height < kMinBox)
        return BoxCheck::TooSmall;
    return BoxCheck::Ok;
}

int OddSize(int size)
{
    return size % 2 == 0 ? size + 1 : size;
}

void HalfRanges(int width, int height, double p, double t, double &hx, double &hy)
{
    const double scale = p + t;
    // With W = 1280 and P + T = 40 this is 576 / 40 - 1 = 13.4 mm.
    hx = ((width - kMaxBox) / 2.0) / scale - 1;
    hy = ((height - kMaxBox) / 2.0) / scale - 0.8;
}

void GridPosition(double originX, double originY, double hx, double hy, int i, double &x, double &y)
{
    const int row = i / kGridSide;
    const int column = i % kGridSide;
    // The origin is the grid's low corner: column 8 lies at originX + hx, column 16 at originX + 2
    // hx.
    x = originX + column * hx / kGridSteps;
    y = originY + row * hy / kGridSteps;
}

void PredictedPixel(double refX, double refY, double x, double y, double p, int width, int height, double &px,
                    double &py)
{
    px = (refX - x) * p + (width - 1) / 2.0;
    // Negated because picture rows count downward while stage y counts upward.
    py = -(refY - y) * p + (height - 1) / 2.0;
}

int AngleSide(double angleDeg)
{
    if (angleDeg > kShownAngle)
        return 1;
    if (angleDeg < -kShownAngle)
        return -1;
    return 0;
}

QString FormatResult(double value)
{
    return QString::number(value, 'f', 4);
}

SaveCheck CheckSave(double pixelsPerMmX, double pixelsPerMmY, double angleDeg, double p, double t)
{
    if (std::fabs(pixelsPerMmX - p) > t || std::fabs(pixelsPerMmY - p) > t)
        return SaveCheck::ScaleOutOfTolerance;
    if (std::fabs(angleDeg) > kMaxAngle)
        return SaveCheck::AngleOutOfRange;
    return SaveCheck::Ok;
}

QString ToleranceText(double p, double t)
{
    return QString::number(p - t, 'f', 1) + QStringLiteral(" , ") + QString::number(p + t, 'f', 1) +
           QStringLiteral(".");
}

double StoredCoefficient(double value)
{
    return Conversions::RoundDecimals(6, value);
}

} // namespace CameraVerify
