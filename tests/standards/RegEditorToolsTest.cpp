#include "standards/RegEditorTools.h"

#include "tests/support/CodeSymbols.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

using namespace RegEditorTools;

namespace {

Bitmap24 Symbol(ZXing::BarcodeFormat format, const std::string &text, int module, int height = 0)
{
    const cv::Mat grey = code_symbols::DrawSymbol(format, text, module, height, 10);
    cv::Mat colour;
    cv::cvtColor(grey, colour, cv::COLOR_GRAY2BGR);
    return Bitmap24(colour);
}

CodeReadInput OnSheet(CodeSheet sheet, int codeType, int group = 0)
{
    CodeReadInput input;
    input.sheet = sheet;
    input.codeType = codeType;
    input.codeGroup = group;
    return input;
}

// On TsCode with Code 39 chosen and a maximum element size below the minimum, the six linear
// readings run with maximum 15 and the Code 39 text is the result and the code length.
TEST(RegEditorTools, CodeSheetReadsAllLinearSymbologies)
{
    const Bitmap24 picture = Symbol(ZXing::BarcodeFormat::Code39, "AB12", 3, 60);
    CodeReadInput input = OnSheet(CodeSheet::Code, 3);
    input.minElementSize = 5.0;
    input.maxElementSize = 4;
    const CodeReadOutcome out = ReadWindowCode(input, picture);
    EXPECT_TRUE(out.refusal.isEmpty());
    EXPECT_TRUE(out.read);
    EXPECT_DOUBLE_EQ(out.maxElementSize, 15);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(out.labels[i].has_value()) << i;
    for (int i = 6; i < 9; ++i)
        EXPECT_FALSE(out.labels[i].has_value()) << i;
    EXPECT_EQ(out.labels[2].value_or(QString()), QStringLiteral("AB12"));
    EXPECT_EQ(out.result, QStringLiteral("AB12"));
    EXPECT_EQ(out.codeLength, 4);
}

// Without a chosen type the six labels are filled, the result is empty and the length 0; the code
// group is not checked on TsCode.
TEST(RegEditorTools, CodeSheetWithoutTypeGivesEmptyResult)
{
    const Bitmap24 picture = Symbol(ZXing::BarcodeFormat::Code128, "X-77", 3, 60);
    const CodeReadOutcome out = ReadWindowCode(OnSheet(CodeSheet::Code, 0, 5), picture);
    EXPECT_TRUE(out.refusal.isEmpty());
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(out.labels[i].has_value()) << i;
    EXPECT_EQ(out.labels[3].value_or(QString()), QStringLiteral("X-77"));
    EXPECT_TRUE(out.result.isEmpty());
    EXPECT_EQ(out.codeLength, 0);
}

// The two-dimensional types read the three data codes into Lbl6..Lbl8.
TEST(RegEditorTools, CodeSheetReadsDataCodes)
{
    const struct
    {
        ZXing::BarcodeFormat format;
        int codeType;
        const char *text;
    } cases[] = {{ZXing::BarcodeFormat::DataMatrix, 7, "DM-0042"},
                 {ZXing::BarcodeFormat::QRCode, 8, "QR-12345"},
                 {ZXing::BarcodeFormat::PDF417, 9, "PDF-9"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const Bitmap24 picture = Symbol(c.format, c.text, 4);
        const CodeReadOutcome out = ReadWindowCode(OnSheet(CodeSheet::Code, c.codeType), picture);
        for (int i = 0; i < 6; ++i)
            EXPECT_FALSE(out.labels[i].has_value()) << i;
        for (int i = 6; i < 9; ++i)
            EXPECT_TRUE(out.labels[i].has_value()) << i;
        EXPECT_EQ(out.result, QString::fromLatin1(c.text));
        EXPECT_EQ(out.codeLength, static_cast<int>(std::strlen(c.text)));
    }
}

// TSOther: a code group outside 0..3 is refused (S2410), an empty picture too (S2411); a decoded
// code gives its length, a failed decoding shows "Error" and leaves the length alone; other
// sheets read nothing.
TEST(RegEditorTools, OtherSheetRefusalsAndFailedDecoding)
{
    const Bitmap24 ean = Symbol(ZXing::BarcodeFormat::EAN13, "4006381333931", 3, 60);
    EXPECT_EQ(ReadWindowCode(OnSheet(CodeSheet::Other, 0, 5), ean).refusal, QStringLiteral("S2410"));
    EXPECT_EQ(ReadWindowCode(OnSheet(CodeSheet::Other, 0, 0), Bitmap24()).refusal, QStringLiteral("S2411"));
    EXPECT_EQ(ReadWindowCode(OnSheet(CodeSheet::Code, 3, 0), Bitmap24()).refusal, QStringLiteral("S2411"));

    const CodeReadOutcome read = ReadWindowCode(OnSheet(CodeSheet::Other, 0, 0), ean);
    EXPECT_EQ(read.result, QStringLiteral("4006381333931"));
    EXPECT_EQ(read.codeLength, 13);

    Bitmap24 blank(200, 80);
    blank.View().setTo(cv::Scalar::all(200));
    const CodeReadOutcome failed = ReadWindowCode(OnSheet(CodeSheet::Other, 0, 0), blank);
    EXPECT_TRUE(failed.read);
    EXPECT_EQ(failed.result, QStringLiteral("Error"));
    EXPECT_FALSE(failed.codeLength.has_value());

    const CodeReadOutcome elsewhere = ReadWindowCode(OnSheet(CodeSheet::Elsewhere, 3, 0), ean);
    EXPECT_FALSE(elsewhere.read);
    EXPECT_TRUE(elsewhere.result.isEmpty());
    EXPECT_FALSE(elsewhere.codeLength.has_value());
}

// Pin rectangles of the bridge view relative to the SHORT2 window at (100, 50).
TEST(RegEditorTools, Short2PinRectangles)
{
    const struct
    {
        int jd;
        int cx, cy, w, h;
    } cases[] = {{0, 30, 15, 20, 10}, {90, 25, 20, 10, 20}, {180, 30, 15, 20, 10}, {270, 25, 20, 10, 20}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.jd);
        const PinRectangle r = Short2PinRectangle(120, 60, 20, 10, c.jd, 100, 50);
        EXPECT_EQ(r.centreX, c.cx);
        EXPECT_EQ(r.centreY, c.cy);
        EXPECT_EQ(r.width, c.w);
        EXPECT_EQ(r.height, c.h);
    }
}

// Without pick-up the pin picture is the whole shown picture.
TEST(RegEditorTools, WavePinPictureWithoutPickup)
{
    Bitmap24 shown(30, 20);
    shown.Pixel(3, 4)[1] = 200;
    EXPECT_TRUE(WavePinPicture(shown, false, 60, 160, 255) == shown);
}

} // namespace
