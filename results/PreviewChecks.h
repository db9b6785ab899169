#pragma once
// The verdicts of the live preview dialogs (wave solder, bridges, chip joints, holes, red glue and
// solder paste of a solder board): each check runs on copies of the window's pictures with the
// values the dialog's bars hold and gives the value, the allowed value, "OK" or not, and the
// picture to show. Plain functions without state.

#include "foundation/ViewDialogs.h"
#include "vision/Bitmap24.h"
#include "vision/InspectionContext.h"
#include "vision/SolderFunctions.h"

struct PreviewVerdict
{
    bool ok = false;
    double value = 0;
    double allowed = 0;
    Bitmap24 picture; // the check's colour or binary picture
};

// The side's copper reference and background values at the machine's scale.
InspectionContext CurrentSideContext();

// CREST: with automatic on the pin is found in the window (factor 0.75) and cut out, else the whole
// window is the pin picture; the joint score (mode 9) above 10.0 fails.
constexpr double kWaveSolderAllowed = 10.0;
PreviewVerdict RunWaveSolderCheck(const Bitmap24 &window, const WaveSolderValues &values, bool polarity);

// SHORT2: the bridge count beyond the allowed count; any bridge fails (allowed 0).
PreviewVerdict RunShort2Check(const Short2Setup &setup, int thresholdAdd);

// The chip value of a good share f: max(0, 100 - 100 f).
double ChipJointValue(double ratio);
// CHIP: value max(0, 100 - 100 f) of the joint's good share f, allowed DPXS x 10.
PreviewVerdict RunChipCheck(const Bitmap24 &window, const Bitmap24 &cutOut, const ChipSolderValues &values);

// HOLE: the ring pixels inside the window's ellipse; a count below the area threshold fails.
PreviewVerdict RunHoleCheck(const InspectionContext &context, const Bitmap24 &window, int segmentationAdd,
                            int areaThreshold);

// RGLUE: allowed = areaPercent x redArea / 100; the glue value of the test picture against the
// standard with threshold round(redFz) + thresholdAdd; positionAdd is clamped to -15..15 and written
// back. A value above the allowed area fails.
PreviewVerdict RunRedGlueCheck(const Bitmap24 &standard, const Bitmap24 &test, double redFz, double redArea,
                               int areaPercent, int thresholdAdd, int maskSizeAdd, int &positionAdd);

// SOLDER2: the result code of the standard picture against itself with the sample's colour range;
// value = code x 100, above 0.1 fails (allowed shown as 10). positionAdd is clamped and written back.
PreviewVerdict RunSolder2Check(const InspectionContext &context, const Bitmap24 &standard,
                               const SolderColorRange &range, double areaFactor, double solderTolerance,
                               int thresholdAdd, int maskSizeAdd, int &positionAdd);

// SHORT: the bridges of the test picture against the standard's lead lines (projection threshold
// as given, not computed). standardView is what the standard box shows: the lead-line picture with
// only "Through Line Image" on, the lead lines ANDed over the standard with both on, else the plain
// standard; judged is the test picture as the check marked it.
struct ShortPreview
{
    int count = 0;
    Bitmap24 standardView;
    Bitmap24 judged;
};
ShortPreview RunShortCheck(const Bitmap24 &standard, const Bitmap24 &test, int projection, int difference,
                           int direction, int colourMode, int channelCode, bool showStandard, bool showLines);
