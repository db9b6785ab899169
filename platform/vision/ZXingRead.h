#pragma once
// The texts ZXing-cpp reads in a grey picture, shared by the code readers.

#include <ZXing/DecodeHints.h>
#include <ZXing/Result.h>

#include <opencv2/core.hpp>

#include <string>
#include <vector>

namespace VisionLib {

// The non-empty texts of the valid codes ZXing reads in a one-channel 8-bit picture with the hints.
// Raises VisionError when ZXing fails.
std::vector<std::string> ReadWithZXing(const cv::Mat &grey, const ZXing::DecodeHints &hints);

// The valid results with non-empty texts, with their positions. Raises VisionError when ZXing fails.
std::vector<ZXing::Result> ReadZXingResults(const cv::Mat &grey, const ZXing::DecodeHints &hints);

} // namespace VisionLib
