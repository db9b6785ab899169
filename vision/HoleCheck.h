#pragma once
// The hole check (kind HOLE): a round hole with its ring inside a component window. Copper-like
// pixels are marked against the side's copper reference, the hole's centre and diameter come from
// the longest chords of non-copper pixels inside the elliptical mask, and the mask pixels clearly
// outside the hole that are not copper-coloured are counted. THoleFunc keeps no state; gHoleFunc
// is its one instance. Masks are white (255, 255, 255) where pixels are examined.

#include "vision/Bitmap24.h"
#include "vision/InspectionContext.h"

// picture becomes a mask of its own size: black, with a white ellipse inscribed in the whole
// picture; when innerFraction > 0.01 a black ellipse over the box from Round((1 - x) W),
// Round((1 - x) H) to Round(x W) - 1, Round(x H) - 1 (right and bottom exclusive) leaves a ring.
void DrawRingMask(Bitmap24 &picture, double innerFraction);

class THoleFunc
{
public:
    void MakeEllipseMask(Bitmap24 &picture) const;
    // count = the ring pixels (a retry about the window centre when below limit); picture receives
    // the worked picture: pure blue for dark copper-like and counted pixels, pure red for the other
    // copper-like pixels. Mask pixels outside the picture's size are not examined.
    void InspectHole(const InspectionContext &context, Bitmap24 &picture, const Bitmap24 &mask,
                     int toleranceAdd, int limit, int &count) const;
};

inline const THoleFunc gHoleFunc{};
