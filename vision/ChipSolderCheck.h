#pragma once
// The chip solder joint check (kind CHIP): the pixels of a joint window are classified into colour
// classes, the band of rows holding the joint is found, and the share of the joint area that looks
// like good solder is measured. Free routines without state, shared by the dispatcher and the chip
// preview. Classes (B, G, R): grey (128, 128, 128) left of the examined columns, blue (255, 0, 0),
// green (0, 255, 0), red (0, 0, 255), yellow (0, 255, 255), black.

#include "vision/Bitmap24.h"

#include <vector>

// Classifies window, finds the joint band and measures it. reference: in, the joint used when no
// band is found; out, the band cut from window when one is found. result receives the four-colour
// joint and ratio the good share (0..1). A window without rows or columns changes nothing.
void InspectChipSolder(const Bitmap24 &window, Bitmap24 &reference, Bitmap24 &result, int segThr, int greyThr,
                       int greyDiff, int jointPct, int refWidth, int refHeight, double &ratio);

void ClassifyForBand(Bitmap24 &picture, int segThr, int greyDiff, int jointPct);
void ClassifyJoint(Bitmap24 &picture, int segThr, int greyThr, int jointPct);
// Per row from the top: pixels that are neither grey nor black.
std::vector<int> CountClassifiedRows(const Bitmap24 &picture);

struct SolderBand
{
    int start = 0;
    int end = 0;
    bool found = false;
};
// The first run of solder rows (count >= threshold) at least minimumRun long. The counts of the top
// row and the two bottom rows are cleared first, as far as the picture has them.
void FindSolderRun(std::vector<int> &counts, int threshold, int minimumRun, int &start, int &end);
// Last row of the run of solder rows that starts at or after row i.
int SolderRunEnd(const std::vector<int> &counts, int threshold, int i);
SolderBand FindSolderBand(const Bitmap24 &classified, int refWidth, int refHeight, int jointPct);
double JointGoodRatio(const Bitmap24 &classified, int jointPct);
