#include "platform/vision/ZXingRead.h"

#include "platform/vision/VisionError.h"

#include <ZXing/ReadBarcode.h>

namespace VisionLib {

std::vector<std::string> ReadWithZXing(const cv::Mat &grey, const ZXing::DecodeHints &hints)
{
    const ZXing::ImageView view(grey.data, grey.cols, grey.rows, ZXing::ImageFormat::Lum, int(grey.step));
    std::vector<std::string> texts;
    try {
        for (const ZXing::Result &result : ZXing::ReadBarcodes(view, hints))
            if (result.isValid() && !result.text().empty())
                texts.push_back(result.text());
    } catch (const std::exception &e) {
        throw VisionError(std::string("code reader: ") + e.what());
    }
    return texts;
}

} // namespace VisionLib
