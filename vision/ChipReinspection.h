#pragma once
// The second, colour-based look at a chip component whose body window failed: the body of a "ChipC"
// component (is the centre the colour of the standard, are the corners bright) and an end window of a
// chip component (does the end strip show the electrode and no dark gap). Both compare the located
// window with the standard picture of the same size and give a result code; 10 means passed. Free
// functions on the caller's pictures; the vision threads call them at once.

#include "vision/Bitmap24.h"

// Body codes: 10 passed; 11 the centre matches the standard's colour in less than CentreShare %;
// 12 a corner is bright in less than CornerShare %; 13 both, or the pictures are empty, of different
// sizes, or the standard's centre is black (no colour to compare with). OutPicture is the classified
// copy of the window (centre white or black, the rest blue below GreySplit, red otherwise).
void ChipBodyCheck(const Bitmap24 &standard, const Bitmap24 &window, Bitmap24 &outPicture, int &code,
                   int cornerShare, int centreShare, int shareTol, int greySplit, int levelTol);

// End codes: 10 passed; 11 more than one dark column in the end strip's edge; 12 the edge is coloured
// in less than ColourShare % of its non-white pixels; 14 the body part beside the edge fails; 17 the
// pictures are empty or of different sizes. The end strip is the rightmost Percent % of the width,
// at least one column and at most the whole picture. A part in which every pixel is white counts as
// wholly coloured and without red (it is bright electrode).
void ChipEndCheck(const Bitmap24 &standard, const Bitmap24 &window, int percent, int &code, int redShare,
                  int colourShare);

// The re-inspections with their fixed constants; true when the code is at most 10.
bool ChipCBodyRecheck(const Bitmap24 &standard, const Bitmap24 &window);
bool ChipHdRecheck(const Bitmap24 &standard, const Bitmap24 &window, int percent);
