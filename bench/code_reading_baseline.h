#pragma once
// The earlier code readers, the baseline of the code-reading benchmark: the texts read from a grey
// picture as the bar-code and data-code models read them with the parameters the readers set.

#include <ZXing/BarcodeFormat.h>

#include <opencv2/core.hpp>

#include <string>
#include <vector>

namespace baseline {

// A bar code of the format, None for "2/5 Industrial"; quarter turns and light on dark included.
std::vector<std::string> ReadBarCode(const cv::Mat &grey, ZXing::BarcodeFormat format);
// Data Matrix, QR Code or PDF417.
std::vector<std::string> ReadDataCode(const cv::Mat &grey, ZXing::BarcodeFormat format);

} // namespace baseline
