#pragma once
// The bridge check between the leads of a component (kind SHORT) and the lead counting it shares
// with IC registration and the colour-band reading. The standard picture becomes a stripe mask
// (lead rows white, gap rows black); test pixels clearly brighter than the standard are marked,
// and every gap that the marks close between the left and the right edge is one bridge.
// Free routines without state; the vision threads and the preview windows call them at once on
// pictures of their own.

#include "vision/Bitmap24.h"

#include <vector>

// Bridged gaps (0 = no bridge). standard becomes the stripe mask and test the result picture:
// white lead rows and marks, green (0, 128, 0) open gaps, red (0, 0, 255) the left-connected part
// of a bridged gap, black elsewhere. deviation is read only. direction 2: the leads lie side by
// side horizontally; the pictures are turned for the check and handed back in their orientation.
// rowThreshold is written when computeThreshold is set.
int InspectShort(Bitmap24 &standard, const Bitmap24 &deviation, Bitmap24 &test, int channelType,
                 int channelSubMode, bool computeThreshold, int sampleCount, int direction,
                 int differenceLimit, int &rowThreshold);

// Number of dark bands of picture (leads of an IC); the picture is unchanged.
int CountLeads(int direction, int channelType, int channelSubMode, const Bitmap24 &picture);

// Turns picture into the stripe mask: dark rows black, all others white. threshold is the limit
// of the row profile (0..255), derived by Otsu x 1.25 and written when computeThreshold is set.
void BinariseRowProfile(bool computeThreshold, Bitmap24 &picture, int &threshold);

// The stripe computation without painting: one flag per row, true for the rows of a dark band.
// With shrinkRuns every band also loses rows at both ends, as the stripe mask needs it.
std::vector<bool> DarkRowsOfProfile(const Bitmap24 &picture, bool computeThreshold, int &threshold,
                                    bool shrinkRuns);
// Paints every flagged row black and every other row white.
void PaintRows(Bitmap24 &picture, const std::vector<bool> &darkRows);

// test becomes the non-negative difference test - standard, normalised by the deviation when
// sampleCount > 1. test takes the standard's size; deviation is read at that size on a copy.
void DifferenceImage(const Bitmap24 &standard, const Bitmap24 &deviation, Bitmap24 &test, int sampleCount);

// Pixels with a byte above limit, widened by their four neighbours, become white; all others black.
void MarkDifferencePixels(int limit, Bitmap24 &picture);

// The picture's bytes are ORed with the mask's when both have one size.
void OrMask(const Bitmap24 &mask, Bitmap24 &picture);

// Counts the gaps of mask (runs of at least two rows) that no black path crosses in picture from
// the left edge to the right edge; open gaps are painted openColor (B, G, R), closed parts red.
int CountBridgeRegions(const Bitmap24 &mask, Bitmap24 &picture, const cv::Scalar &openColor);
