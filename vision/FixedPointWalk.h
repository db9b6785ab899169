#pragma once
// The inverse walk that the rotation and the window cut share: every output pixel walks back to its
// source position in fixed point with 10 fractional bits (1/1024 pixel) and is read bilinearly.
// The walk keeps only the offset from the centre in its single-precision running sums; the centre
// is added in double just before each position is rounded, so the same content gives the same bytes
// wherever it lies in the picture.

#include <opencv2/core.hpp>

#include <vector>

struct AffineWalk
{
    double centreX = 0, centreY = 0; // source centre in 1/1024 pixels
    float startX = 0, startY = 0;    // output pixel (0, 0), relative to the centre
    float alongX = 0, alongY = 0;    // step to the next column
    float downX = 0, downY = 0;      // step to the next row
};

// What an output pixel gets where it cannot be blended from a 2 x 2 neighbourhood.
enum class WalkEdge {
    RepeatBorder, // the nearest pixel of the picture (window cuts)
    BlackOutside, // black outside the picture, a copy on its last row or column (rotation)
};

// Round(centre + offset) in 1/1024 pixels, halves to even; positions that are not numbers or lie
// beyond 2^30 are held at -2^30 or 2^30, far outside any picture.
int FixedPosition(double centre, float offset);

// Fills every pixel of destination (its size is the output size) by the walk. Rows run side by side
// in vector lanes where the processor has them, one row per lane, with exactly the sums and bytes of
// WalkAffineScalar. destination must not share pixels with source.
void WalkAffine(const cv::Mat &source, cv::Mat &destination, const AffineWalk &walk, WalkEdge edge);
// The same walk one pixel at a time: the portable path and the oracle of the lanes.
void WalkAffineScalar(const cv::Mat &source, cv::Mat &destination, const AffineWalk &walk, WalkEdge edge);

// Fills destination when the source column depends only on the output column and the source row only
// on the output row: exactly the pixels of the walk with RepeatBorder at (colFixed[i], rowFixed[j]),
// copying whole runs of pixels where no blending is needed.
void FillSeparable(const cv::Mat &source, cv::Mat &destination, const std::vector<int> &colFixed,
                   const std::vector<int> &rowFixed);
