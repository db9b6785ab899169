// The code reader controls: each reader reads its own kind of symbol from an image object, applies
// its polarity, symbology and decoding switches, and keeps its results until cleared or replaced.

#include "platform/vision/CProBarcodeCtrl.h"
#include "platform/vision/VisionError.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <functional>
#include <memory>

using namespace VisionLib;

namespace {

// A symbol from ZXing's writer, dark on light, 4 pixels per module, with a light border.
cv::Mat DrawSymbol(ZXing::BarcodeFormat format, const std::string &text, int barHeight = 0)
{
    const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(format).setMargin(0).encode(text, 0, 0);
    cv::Mat small(bits.height(), bits.width(), CV_8UC1);
    for (int y = 0; y < bits.height(); ++y)
        for (int x = 0; x < bits.width(); ++x)
            small.at<uint8_t>(y, x) = bits.get(x, y) ? 30 : 220;
    const int module = 4;
    cv::Mat big;
    cv::resize(small, big, cv::Size(small.cols * module, barHeight > 0 ? barHeight : small.rows * module), 0,
               0, cv::INTER_NEAREST);
    cv::Mat framed;
    cv::copyMakeBorder(big, framed, 40, 40, 40, 40, cv::BORDER_CONSTANT, cv::Scalar(220));
    return framed;
}

CProImageCtrl ImageOf(const cv::Mat &grey)
{
    CProImageCtrl image;
    EXPECT_TRUE(image.SetImageData(grey.cols, grey.rows, CProImageCtrl::kFormatGrey8, grey.data, true));
    return image;
}

cv::Mat Inverted(const cv::Mat &grey)
{
    cv::Mat out;
    cv::bitwise_not(grey, out);
    return out;
}

} // namespace

// Each reader reads the symbol of its kind and only that kind.
TEST(CProBarcodeCtrl, EachReaderReadsItsKind)
{
    CProBarcodeLinearCtrl linear;
    CProBarcodeMatrixCtrl matrix;
    CProBarcodeQRCtrl qr;
    CProBarcodePDF417Ctrl pdf417;
    const struct
    {
        const char *name;
        CProBarcodeCtrl *reader;
        ZXing::BarcodeFormat format;
        int barHeight;
    } cases[] = {
        {"Code 128", &linear, ZXing::BarcodeFormat::Code128, 80},
        {"Data Matrix", &matrix, ZXing::BarcodeFormat::DataMatrix, 0},
        {"QR", &qr, ZXing::BarcodeFormat::QRCode, 0},
        {"PDF417", &pdf417, ZXing::BarcodeFormat::PDF417, 0},
    };
    const std::string text = "SN-20261231-07";
    for (const auto &symbol : cases) {
        const CProImageCtrl image = ImageOf(DrawSymbol(symbol.format, text, symbol.barHeight));
        for (const auto &reader : cases) {
            SCOPED_TRACE(std::string(symbol.name) + " by the reader of " + reader.name);
            const bool own = reader.reader == symbol.reader;
            EXPECT_EQ(reader.reader->Decode(image), own);
            ASSERT_EQ(reader.reader->NumResults(), own ? 1 : 0);
            if (own) {
                EXPECT_EQ(reader.reader->ResultText(0), text);
            }
        }
    }
}

// Polarity: a light code on dark is read with automatic polarity or as a light code, not as a dark
// one; a dark code is not read as a light one.
TEST(CProBarcodeCtrl, Polarity)
{
    const cv::Mat dark = DrawSymbol(ZXing::BarcodeFormat::DataMatrix, "POLARITY");
    const struct
    {
        bool lightPicture, autoLightDark, lightCode, read;
    } cases[] = {
        {true, true, false, true},   {true, false, true, true},   {true, false, false, false},
        {false, false, true, false}, {false, false, false, true}, {false, true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.lightPicture << c.autoLightDark << c.lightCode);
        CProBarcodeMatrixCtrl reader;
        reader.AutoLightDark = c.autoLightDark;
        reader.LightCode = c.lightCode;
        EXPECT_EQ(reader.Decode(ImageOf(c.lightPicture ? Inverted(dark) : dark)), c.read);
    }
}

// The switches that turn reading off: decoding disabled, a linear symbology left out of type_.
TEST(CProBarcodeCtrl, SwitchesThatStopReading)
{
    const CProImageCtrl code128 = ImageOf(DrawSymbol(ZXing::BarcodeFormat::Code128, "A1B2", 80));
    CProBarcodeLinearCtrl linear;
    EXPECT_TRUE(linear.Decode(code128));
    linear.DecodingEnabled = false;
    EXPECT_FALSE(linear.Decode(code128));
    EXPECT_EQ(linear.NumResults(), 0);
    linear.DecodingEnabled = true;
    linear.type_ = 33279 & ~CProBarcodeLinearCtrl::kCode128;
    EXPECT_FALSE(linear.Decode(code128));
    linear.type_ = CProBarcodeLinearCtrl::kCode128;
    EXPECT_TRUE(linear.Decode(code128));
}

// Results stay until cleared; a result index out of range and an image object without a picture
// raise the vision error.
TEST(CProBarcodeCtrl, ResultsAndErrors)
{
    CProBarcodeQRCtrl qr;
    ASSERT_TRUE(qr.Decode(ImageOf(DrawSymbol(ZXing::BarcodeFormat::QRCode, "KEEP"))));
    EXPECT_EQ(qr.ResultText(0), "KEEP");
    EXPECT_THROW(qr.ResultText(1), VisionError);
    EXPECT_THROW(qr.ResultText(-1), VisionError);
    qr.ClearResults();
    EXPECT_EQ(qr.NumResults(), 0);
    EXPECT_THROW(qr.ResultText(0), VisionError);
    EXPECT_THROW(qr.Decode(CProImageCtrl()), VisionError);

    CProErrorCtrl manager;
    EXPECT_FALSE(manager.HasError());
    manager.SetError("reader failed");
    EXPECT_TRUE(manager.HasError());
    manager.ResetError();
    EXPECT_FALSE(manager.HasError());
}
