/*
 * Decodes the picture of an image object with ZXing according to the properties of a reader
 * control. The base class runs the whole decoding in Decode, while the derived readers supply the
 * formats and, for linear codes, the rotation and check-digit settings through virtual calls. The
 * texts stay in the object for ResultText until the next decoding or ClearResults.
 */
#include "platform/vision/CProBarcodeCtrl.h"

#include "platform/vision/VisionError.h"
#include "platform/vision/ZXingRead.h"

#include <ZXing/ReadBarcode.h>

#include <opencv2/core.hpp>

namespace VisionLib {

namespace {

using ZXing::BarcodeFormat;

// ZXing formats are single-bit flags, so as integers they can be joined with |.
int Bits(BarcodeFormat format)
{
    return static_cast<int>(format);
}

} // namespace

bool CProBarcodeCtrl::Decode(const CProImageCtrl &image)
{
    const cv::Mat &grey = image.Image();
    if (grey.empty())
        throw VisionError("code reader: the image object holds no picture");
    // Cleared after the picture check: a missing picture throws and keeps the old results, while a
    // disabled reader returns false with none.
    m_results.clear();
    // ZXing takes an empty format set as all formats, so a reader with none selected must stop
    // here.
    if (!DecodingEnabled || Formats() == 0)
        return false;
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormats(static_cast<BarcodeFormat>(Formats())));
    hints.setTryHarder(true);
    hints.setTryRotate(TryRotate());
    hints.setValidateCode39CheckSum(CheckChar());
    hints.setValidateITFCheckSum(CheckChar());
    hints.setBinarizer(ThreshType == 0 ? ZXing::Binarizer::FixedThreshold : ZXing::Binarizer::LocalAverage);
    const cv::Mat grey8 = grey.isContinuous() ? grey : grey.clone();
    cv::Mat inverted;
    cv::bitwise_not(grey8, inverted);
    // With AutoLightDark on, LightCode has no influence, and the inverted picture is read only
    // when the normal one gave nothing.
    if (AutoLightDark) {
        m_results = ReadWithZXing(grey8, hints);
        if (m_results.empty())
            m_results = ReadWithZXing(inverted, hints);
    } else {
        m_results = ReadWithZXing(LightCode ? inverted : grey8, hints);
    }
    return !m_results.empty();
}

std::string CProBarcodeCtrl::ResultText(int index) const
{
    if (index < 0 || index >= NumResults())
        throw VisionError("code reader: no result " + std::to_string(index));
    return m_results[static_cast<size_t>(index)];
}

// Translates the bits of type_ into ZXing flags: 5 is 1 + 4 and gives Code 39 with ITF. The
// default 33279 is 511 + 32768, all ten rows. Bits without a row add nothing.
int CProBarcodeLinearCtrl::Formats() const
{
    const struct
    {
        int bit;
        BarcodeFormat format;
    } symbologies[] = {
        {kCode39, BarcodeFormat::Code39},     {kCode128, BarcodeFormat::Code128},
        {kInterleaved25, BarcodeFormat::ITF}, {kCodabar, BarcodeFormat::Codabar},
        {kEan13, BarcodeFormat::EAN13},       {kEan8, BarcodeFormat::EAN8},
        {kUpcA, BarcodeFormat::UPCA},         {kUpcE, BarcodeFormat::UPCE},
        {kCode93, BarcodeFormat::Code93},     {kDataBar, BarcodeFormat::DataBar},
    };
    int formats = 0;
    for (const auto &s : symbologies)
        if (type_ & s.bit)
            formats |= Bits(s.format);
    return formats;
}

int CProBarcodeMatrixCtrl::Formats() const
{
    return Bits(BarcodeFormat::DataMatrix);
}

int CProBarcodeQRCtrl::Formats() const
{
    return Bits(BarcodeFormat::QRCode) | Bits(BarcodeFormat::MicroQRCode);
}

int CProBarcodePDF417Ctrl::Formats() const
{
    return Bits(BarcodeFormat::PDF417);
}

} // namespace VisionLib
