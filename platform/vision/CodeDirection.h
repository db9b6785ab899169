#pragma once
// The direction in which a bar code runs in a picture, from the orientation of its grey-level
// gradients (across the bars), and a copy of the picture turned so that the code runs along the rows.

#include "platform/vision/ScanLine.h"

#include <opencv2/core.hpp>

namespace VisionLib {

struct CodeDirection
{
    double angle = 0;     // degrees from the rows towards the columns (clockwise as shown), 0 to 180
    double coherence = 0; // 0 when the gradients point every way, 1 when they are all parallel
};

// The gradient-weighted mean direction across the edges of a grey picture (structure tensor).
CodeDirection FindCodeDirection(const cv::Mat &grey);

// The grey picture turned by angle degrees so that a code running at that angle runs along the rows,
// on a canvas large enough for the whole picture; spans mark the part of each row that shows the
// picture (one pixel in from its edges, as interpolation mixes there).
ScanPicture TurnPicture(const cv::Mat &grey, double angle);

} // namespace VisionLib
