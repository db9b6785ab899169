#pragma once
// Copper segmentation and the impurity check of exposed copper (kind CuImpurity): pictures are
// split into copper (white) and non-copper (black) by the side's copper reference, and dark test
// pixels well inside the standard's copper that form small clusters are counted. Black-and-white
// pictures are judged on their blue byte. TCuFunc keeps no state; gCuFunc is its one instance.

#include "vision/Bitmap24.h"
#include "vision/InspectionContext.h"

class TCuFunc
{
public:
    // window becomes the copper mask: white where the red byte lies within a + CuFZ of CuR and the
    // red share within (b + 10) / 100 of the reference's share, then opened by two erosions and two
    // dilations. Without a set copper reference nothing can be copper: the window becomes black
    // and the result is false. An empty window is left alone (true).
    bool SegmentCopper(const InspectionContext &context, Bitmap24 &window, int a, int b) const;

    // Counts the dark cluster pixels of testMask at least two pixels inside standardMask's copper.
    // True when the allowed count is at least the found one; count becomes the found count. False
    // with count untouched when a mask is empty or their sizes differ.
    bool CheckImpurity(const Bitmap24 &standardMask, const Bitmap24 &testMask, int &count) const;
};

inline const TCuFunc gCuFunc{};

// 3 x 3 erosion and dilation of a black-and-white picture in place; border pixels stay.
void Erode3x3(Bitmap24 &picture);
void Dilate3x3(Bitmap24 &picture);
