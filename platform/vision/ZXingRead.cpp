/*
 * Reads the codes in a grey picture with ZXing: ReadZXingResults filters the results and turns
 * exceptions into VisionError, and ReadWithZXing reduces them to their texts.
 */
#include "platform/vision/ZXingRead.h"

#include "platform/vision/VisionError.h"

#include <ZXing/ReadBarcode.h>

namespace VisionLib {

std::vector<ZXing::Result> ReadZXingResults(const cv::Mat &grey, const ZXing::DecodeHints &hints)
{
    // The view borrows the pixels of grey, so nothing is copied; passing step as the row stride
    // lets padded rows and cut-outs read correctly.
    const ZXing::ImageView view(grey.data, grey.cols, grey.rows, ZXing::ImageFormat::Lum, int(grey.step));
    std::vector<ZXing::Result> valid;
    try {
        for (ZXing::Result &result : ZXing::ReadBarcodes(view, hints))
            if (result.isValid() && !result.text().empty())
                valid.push_back(std::move(result));
    } catch (const std::exception &e) {
        throw VisionError(std::string("code reader: ") + e.what());
    }
    return valid;
}

std::vector<std::string> ReadWithZXing(const cv::Mat &grey, const ZXing::DecodeHints &hints)
{
    std::vector<std::string> texts;
    for (const ZXing::Result &result : ReadZXingResults(grey, hints))
        texts.push_back(result.text());
    return texts;
}

} // namespace VisionLib
