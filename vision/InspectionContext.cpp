/*
 * Checks that a copper colour is usable and scales pixel counts to areas; NaN or infinite settings
 * count as unset.
 */
#include "vision/InspectionContext.h"

#include <cmath>

bool CopperReference::IsSet() const
{
    const double sum = CuR + CuG + CuB;
    return std::isfinite(sum) && sum > 0;
}

double InspectionContext::PixelsToSquareMm(double count) const
{
    if (!std::isfinite(pixelsPerMm) || pixelsPerMm <= 0)
        return 0;
    return count / (pixelsPerMm * pixelsPerMm);
}
