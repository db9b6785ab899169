#pragma once
// The solder checks (kinds SOLDER, SOLDER2, BGA): pad pixels are classified into solder (white),
// bare copper (pure red) and other (black) by colour, and areas are measured in mm2. A pixel is
// judged in the space (B, g, r) with g = abs(G - B) and r = abs(R - B). TSolderFunc keeps no
// state; gSolderFunc is its one instance. Side state comes in through the inspection context.

#include "vision/Bitmap24.h"
#include "vision/InspectionContext.h"

#include <vector>

// A colour range in the order the solder parameter record stores it.
struct SolderColorRange
{
    double RMin = 0, RMax = 0; // limits of r = abs(R - B)
    double GMin = 0, GMax = 0; // limits of g = abs(G - B)
    double BMin = 0, BMax = 0; // limits of B

    bool Contains(int b, int g, int r) const;
};

// One pad of a BGA window, in pixels of the test window.
struct SolderPad
{
    int left = 0, top = 0, width = 0, height = 0;
    double centroidX = 0, centroidY = 0; // written: mean column and row of its solder pixels
    double solderArea = 0;               // mm2: the taught area on entry, the measured one on return
    double otherArea = 0;                // mm2, written
};

class TSolderFunc
{
public:
    // Means of the three channels; nothing is written for an empty picture.
    void MeanColor(const Bitmap24 &picture, double &r, double &g, double &b) const;
    // The colour range of a sample: mean +- k deviations of B, then of r and g over the pixels
    // inside the blue range. Nothing is written for an empty sample.
    void SampleColorRange(const Bitmap24 &sample, int k, SolderColorRange &range) const;
    // destination = source with copper-coloured pixels pure red and pixels that cannot be solder black.
    void MaskBackground(const InspectionContext &context, const Bitmap24 &source,
                        Bitmap24 &destination) const;
    // destination = the classified picture; the areas of solder and other pixels in mm2.
    void MeasureSolderArea(const InspectionContext &context, const Bitmap24 &source, Bitmap24 &destination,
                           const SolderColorRange &range, double &solderArea, double &otherArea) const;
    // Judges the pads 0..highIndex on the classified test window (the result picture); failing pads
    // are outlined on test and result. ngCount is the number of findings (a pad can count twice).
    void InspectPadAreas(const InspectionContext &context, Bitmap24 &test, Bitmap24 &result,
                         const SolderColorRange &range, double areaLimit, double offsetFactor,
                         bool markBridges, std::vector<SolderPad> &pads, int highIndex, int &ngCount) const;
    // Connected non-black regions (4-neighbourhood) that hold a pixel with green byte 255.
    int CountBlobs(const Bitmap24 &picture) const;
    // SOLDER2: 0.10, plus 0.02 for too little solder, plus 0.01 for too much copper. shift is
    // clamped to -20..20 and written back.
    double InspectSolder2(const InspectionContext &context, const Bitmap24 &standard, const Bitmap24 &test,
                          Bitmap24 &result, const SolderColorRange &range, double ignored, int &shift,
                          int rowOffset, double shortagePercent, double copperFactor) const;
};

inline const TSolderFunc gSolderFunc{};

// Shared steps, also used by the previews.
void Mean3x3(Bitmap24 &picture);
void PaintReferenceColour(Bitmap24 &picture, double r0, double g0, double b0, double tolerance);
void KeepSolderColours(const BackgroundColors &colors, Bitmap24 &picture);
void ClassifySolderColours(Bitmap24 &picture, const SolderColorRange &range);
// Fills the centres of the pads 0..highIndex and counts the pads whose centre an earlier pad's
// solder region reaches; those are outlined yellow on test and result.
int MarkBridgedPads(Bitmap24 &test, Bitmap24 &result, const std::vector<SolderPad> &pads, int highIndex);
// Column of the pad edge: the strongest drop of the column profile of G + R - 2B, near hint when
// hint > 0; then moved by shift + 1 and kept below the width.
int FindPadEdgeColumn(const Bitmap24 &picture, int shift, int rowOffset, int hint);
