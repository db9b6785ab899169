/*
 * Segments a copy of the window picture in place, then judges that copy against the reference;
 * nothing is kept between calls.
 */
#include "results/CuImpurityCheck.h"

#include "vision/CopperCheck.h"

CuImpurityVerdict RunCuImpurityCheck(const InspectionContext &context, const Bitmap24 &window,
                                     const Bitmap24 &reference, int thresholdAdd, int elementAdd, int areaAdd)
{
    CuImpurityVerdict verdict;
    verdict.work = window; // a copy: the window picture stays as it was
    gCuFunc.SegmentCopper(context, verdict.work, thresholdAdd, elementAdd);
    // The count carries the limit into CheckImpurity and the result out; an areaAdd of 0 gives 5.
    verdict.count = areaAdd + 5;
    verdict.ok = gCuFunc.CheckImpurity(reference, verdict.work, verdict.count);
    return verdict;
}
