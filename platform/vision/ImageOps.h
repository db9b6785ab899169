#pragma once
// Images of the vision layer and the filters on them. A grey image is a cv::Mat of CV_8UC1; a
// colour image is a CV_8UC3 matrix whose channels are red, green, blue in that order (channel 1
// of the vision library is red; this is not OpenCV's BGR order). Operators that make regions from
// an image with several channels use its first channel.

#include <opencv2/core.hpp>

namespace VisionLib {

bool IsGreyImage(const cv::Mat &image);
bool IsColorImage(const cv::Mat &image);
// Throws VisionError unless the image is a non-empty grey or colour image.
void RequireByteImage(const cv::Mat &image, const char *operatorName);

// Mean over a width x height window per channel, borders mirrored; results rounded to nearest.
cv::Mat MeanImage(const cv::Mat &image, int width, int height);

} // namespace VisionLib
