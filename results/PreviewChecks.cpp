/*
 * Runs one vision check per preview and packs its result into a verdict or, for shorts, a
 * ShortPreview. Each function sets up the picture the check will mark, calls the check, then
 * compares the value with a limit. The direction of that comparison differs: the hole check needs
 * at least its limit, while the other verdicts need a value no greater than theirs. Two checks
 * also hand positionAdd back through the caller's variable.
 */
#include "results/PreviewChecks.h"

#include "foundation/core/Rounding.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsNcCompM.h"
#include "vision/ChipSolderCheck.h"
#include "vision/HoleCheck.h"
#include "vision/PinBridgeCheck.h"
#include "vision/RedGlueCheck.h"
#include "vision/ShortCheck.h"
#include "vision/WaveSolderCheck.h"

#include <algorithm>
#include <cmath>

InspectionContext CurrentSideContext()
{
    InspectionContext context;
    context.pixelsPerMm = gPixelsPerMm.load();
    // Before a side is loaded the copper reference and background colours keep the context's
    // defaults; only the scale is filled in.
    if (gSideDataManage) {
        context.copperRef = gSideDataManage->CopperRef;
        context.backColors = gSideDataManage->BackColors;
    }
    return context;
}

PreviewVerdict RunWaveSolderCheck(const Bitmap24 &window, const WaveSolderValues &v, bool polarity)
{
    PreviewVerdict verdict;
    verdict.allowed = kWaveSolderAllowed;
    Bitmap24 pin;
    if (v.automatic) {
        int left = 0, top = 0;
        gWSSolder.LocatePin(window, pin, v.ShortFz, v.BGjz, v.RectArea, 0.75, left, top);
    }
    // Covers both the manual mode, where no pin is looked for, and a search that leaves the pin
    // picture empty.
    if (pin.IsEmpty())
        pin = window;
    Bitmap24 aligned;
    int position1 = 0, position2 = 0;
    verdict.value = gWSSolder.InspectJoint(window, pin, aligned, verdict.picture, v.ShortFz, v.TyFz, v.BGjz,
                                           v.RectArea, v.OverflowLen, v.BGfc, v.GRjz, v.GRfc, polarity,
                                           v.automatic, v.fill, v.directionFree, 9, position1, position2);
    verdict.ok = verdict.value <= kWaveSolderAllowed;
    return verdict;
}

PreviewVerdict RunShort2Check(const Short2Setup &setup, int thresholdAdd)
{
    PreviewVerdict verdict;
    std::vector<PinPoint> pins;
    pins.reserve(setup.pins.size());
    // Position and size are rounded separately, halves to the even number: x 2.5 becomes 2 and
    // width 3.5 becomes 4.
    for (const QRectF &r : setup.pins)
        pins.push_back({RoundHalfEven(r.x()), RoundHalfEven(r.y()), RoundHalfEven(r.width()),
                        RoundHalfEven(r.height())});
    verdict.picture = setup.picture;
    verdict.value = InspectShort2(setup.picture, verdict.picture, setup.backgrounds, thresholdAdd,
                                  setup.allowed, pins, true);
    verdict.ok = verdict.value == 0;
    return verdict;
}

double ChipJointValue(double ratio)
{
    // A ratio of 0.75 gives 25; a ratio above 1 is held at 0 instead of turning negative.
    return std::max(0.0, 100 - 100 * ratio);
}

PreviewVerdict RunChipCheck(const Bitmap24 &window, const Bitmap24 &cutOut, const ChipSolderValues &v)
{
    PreviewVerdict verdict;
    verdict.allowed = v.areaTolerance * 10;
    Bitmap24 reference = window;
    // Starting at 0 means that a check which sets no ratio counts as the worst joint, value 100.
    double ratio = 0;
    InspectChipSolder(cutOut, reference, verdict.picture, v.threshold, v.grayThreshold, v.grayDifference,
                      v.splitLine, window.Width(), window.Height(), ratio);
    verdict.value = ChipJointValue(ratio);
    verdict.ok = verdict.value <= verdict.allowed;
    return verdict;
}

PreviewVerdict RunHoleCheck(const InspectionContext &context, const Bitmap24 &window, int segmentationAdd,
                            int areaThreshold)
{
    PreviewVerdict verdict;
    verdict.allowed = areaThreshold;
    Bitmap24 mask = window;
    DrawRingMask(mask, 0);
    verdict.picture = window;
    int count = 0;
    gHoleFunc.InspectHole(context, verdict.picture, mask, segmentationAdd, areaThreshold, count);
    verdict.value = count;
    // Here allowed is a minimum: with a threshold of 200, a count of 200 passes and 199 fails.
    verdict.ok = count >= areaThreshold;
    return verdict;
}

PreviewVerdict RunRedGlueCheck(const Bitmap24 &standard, const Bitmap24 &test, double redFz, double redArea,
                               int areaPercent, int thresholdAdd, int maskSizeAdd, int &positionAdd)
{
    PreviewVerdict verdict;
    verdict.allowed = areaPercent * redArea / 100;
    verdict.picture = test;
    // The check works with the rounded area, the verdict with the exact one. With areaPercent 15
    // and redArea 250, allowed is 37.5 and the check receives 38, yet a value of 38 fails.
    verdict.value = InspectRedGlue(standard, verdict.picture, RoundHalfEven(redFz) + thresholdAdd,
                                   positionAdd, maskSizeAdd, RoundHalfEven(verdict.allowed));
    verdict.ok = verdict.value <= verdict.allowed;
    return verdict;
}

PreviewVerdict RunSolder2Check(const InspectionContext &context, const Bitmap24 &standard,
                               const SolderColorRange &range, double areaFactor, double solderTolerance,
                               int thresholdAdd, int maskSizeAdd, int &positionAdd)
{
    PreviewVerdict verdict;
    verdict.allowed = 10;
    verdict.picture = standard;
    const double code =
        gSolderFunc.InspectSolder2(context, standard, standard, verdict.picture, range, thresholdAdd,
                                   positionAdd, maskSizeAdd, solderTolerance, areaFactor);
    verdict.value = code * 100;
    // This limit and the allowed 10 are the same bound on two scales and must change together:
    // code 0.07 shows as 7 and passes.
    verdict.ok = code <= 0.1;
    return verdict;
}

ShortPreview RunShortCheck(const Bitmap24 &standard, const Bitmap24 &test, int projection, int difference,
                           int direction, int colourMode, int channelCode, bool showStandard, bool showLines)
{
    ShortPreview preview;
    Bitmap24 lines = standard;
    const Bitmap24 black(standard.Width(), standard.Height());
    preview.judged = test;
    // With either picture empty the check is skipped and count stays 0. Otherwise InspectShort
    // turns lines into the lead-line picture used below.
    if (!lines.IsEmpty() && !preview.judged.IsEmpty())
        preview.count = InspectShort(lines, black, preview.judged, channelCode, colourMode, false, 0,
                                     direction, difference, projection);
    preview.standardView = standard;
    // bitwise_and needs pictures of equal size, so lines that no longer match leave the plain
    // standard in view.
    if (showLines && !lines.IsEmpty() && lines.Width() == standard.Width() &&
        lines.Height() == standard.Height()) {
        if (showStandard)
            cv::bitwise_and(lines.View(), standard.View(), preview.standardView.View());
        else
            preview.standardView = lines;
    }
    return preview;
}
