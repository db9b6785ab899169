#pragma once
// The verdict of the copper impurity view: a copy of the window picture is segmented into copper
// with the threshold and element increments, and its foreign-matter pixels are counted against the
// reference copper picture with the limit area increment + 5.

#include "vision/Bitmap24.h"
#include "vision/InspectionContext.h"

struct CuImpurityVerdict
{
    bool ok = false;
    // The count of foreign-matter pixels; the limit when the pictures could not be compared.
    int count = 0;
    // The segmented window picture.
    Bitmap24 work;
};

CuImpurityVerdict RunCuImpurityCheck(const InspectionContext &context, const Bitmap24 &window,
                                     const Bitmap24 &reference, int thresholdAdd, int elementAdd,
                                     int areaAdd);
