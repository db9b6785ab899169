#include "vision/CodeReading.h"

#include "platform/vision/ModelRegistry.h"
#include "platform/vision/VisionError.h"

#include "tests/support/CodeSymbols.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cstring>

using namespace code_symbols;

namespace {

// A light, noisy picture with the symbol pasted at (x, y); inverted on request.
Bitmap24 Picture(const cv::Mat &symbol, int width, int height, int x, int y, int seed, bool invert = false)
{
    cv::Mat grey(height, width, CV_8UC1, cv::Scalar(230));
    symbol.copyTo(grey(cv::Rect(x, y, symbol.cols, symbol.rows)));
    cv::Mat noise(height, width, CV_16SC1), wide;
    cv::RNG rng(seed);
    rng.fill(noise, cv::RNG::NORMAL, 0, 15);
    grey.convertTo(wide, CV_16SC1);
    wide += noise;
    wide.convertTo(grey, CV_8UC1);
    if (invert)
        grey = 255 - grey;
    cv::Mat bgr;
    cv::cvtColor(grey, bgr, cv::COLOR_GRAY2BGR);
    return Bitmap24(bgr);
}

// The six bar-code types, narrow elements module pixels wide, without quiet zones of their own.
struct BarSymbol
{
    int codeType;
    cv::Mat symbol;
    QString text;
};
std::vector<BarSymbol> BarSymbols(int module, int height)
{
    using F = ZXing::BarcodeFormat;
    return {
        {0, DrawIndustrial25("20240815", module, height, 3, 0), "20240815"},
        {1, DrawSymbol(F::ITF, "12345678", module, height), "12345678"},
        {2, DrawSymbol(F::Code39, "ZEP970", module, height), "ZEP970"},
        {3, DrawSymbol(F::Code128, "Board-0815", module, height), "Board-0815"},
        {4, DrawSymbol(F::EAN13, "590123412345", module, height), "5901234123457"},
        {5, DrawSymbol(F::EAN8, "9638507", module, height), "96385074"},
    };
}

// The grey picture turned by angle degrees on a canvas that holds all of it, the rest light.
cv::Mat Turned(const cv::Mat &grey, double angle)
{
    const double r = angle * CV_PI / 180, c = std::abs(std::cos(r)), s = std::abs(std::sin(r));
    const cv::Size size(int(std::ceil(grey.cols * c + grey.rows * s)),
                        int(std::ceil(grey.cols * s + grey.rows * c)));
    cv::Mat turn =
        cv::getRotationMatrix2D(cv::Point2f((grey.cols - 1) / 2.f, (grey.rows - 1) / 2.f), angle, 1);
    turn.at<double>(0, 2) += (size.width - grey.cols) / 2.0;
    turn.at<double>(1, 2) += (size.height - grey.rows) / 2.0;
    cv::Mat out;
    cv::warpAffine(grey, out, turn, size, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(kLight));
    return out;
}

Bitmap24 FromGrey(const cv::Mat &grey)
{
    cv::Mat bgr;
    cv::cvtColor(grey, bgr, cv::COLOR_GRAY2BGR);
    return Bitmap24(bgr);
}

bool Read(Bitmap24 &bitmap, int codeType, QString &text, bool shrink = false)
{
    return codeType < 6 ? ReadBarcode1D(bitmap, codeType, text, 1, 20, shrink)
                        : ReadDataCode2D(bitmap, codeType, text, shrink);
}

} // namespace

// The names passed to the vision layer, by index.
TEST(CodeReadingTest, CodeTypeNames)
{
    const char *expected[] = {"2/5 Industrial", "2/5 Interleaved",     "Code 39", "Code 128", "EAN-13",
                              "EAN-8",          "Data Matrix ECC 200", "QR Code", "PDF417"};
    for (int i = 0; i < 9; ++i)
        EXPECT_STREQ(gCodeTypeNames[i], expected[i]);
}

// Every code type is read from a noisy picture with its own reader.
TEST(CodeReadingTest, ReadsEveryCodeType)
{
    using F = ZXing::BarcodeFormat;
    const struct
    {
        int codeType;
        cv::Mat symbol;
        QString text;
    } cases[] = {
        {0, DrawIndustrial25("20240815", 3, 70, 3, 0), "20240815"},
        {1, DrawSymbol(F::ITF, "12345678", 3, 70), "12345678"},
        {2, DrawSymbol(F::Code39, "ZEP970", 3, 70), "ZEP970"},
        {3, DrawSymbol(F::Code128, "Board-0815", 3, 70), "Board-0815"},
        {4, DrawSymbol(F::EAN13, "590123412345", 3, 70), "5901234123457"},
        {5, DrawSymbol(F::EAN8, "9638507", 3, 70), "96385074"},
        {6, DrawSymbol(F::DataMatrix, "SN 2024-0042", 6, 0), "SN 2024-0042"},
        {7, DrawSymbol(F::QRCode, "https://example.com/pcb/42", 5, 0), "https://example.com/pcb/42"},
        {8, DrawSymbol(F::PDF417, "LOT 7781 PANEL 3", 3, 0), "LOT 7781 PANEL 3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(gCodeTypeNames[c.codeType]);
        Bitmap24 picture = Picture(c.symbol, c.symbol.cols + 80, c.symbol.rows + 60, 40, 30, c.codeType);
        QString text = "old";
        EXPECT_TRUE(Read(picture, c.codeType, text));
        EXPECT_EQ(text, c.text);
    }
}

// A blank picture, an empty picture and an index outside the table read as nothing, with an empty
// text.
TEST(CodeReadingTest, NothingToRead)
{
    for (int codeType = 0; codeType < 9; ++codeType) {
        SCOPED_TRACE(gCodeTypeNames[codeType]);
        Bitmap24 blank(cv::Mat(200, 300, CV_8UC3, cv::Scalar::all(180)));
        Bitmap24 empty;
        QString text = "old";
        EXPECT_FALSE(Read(blank, codeType, text));
        EXPECT_TRUE(text.isEmpty());
        text = "old";
        EXPECT_FALSE(Read(empty, codeType, text));
        EXPECT_TRUE(text.isEmpty());
    }
    Bitmap24 picture(100, 100);
    QString text = "old";
    EXPECT_FALSE(ReadBarcode1D(picture, 9, text, 1, 20, false));
    EXPECT_FALSE(ReadDataCode2D(picture, -1, text, false));
    EXPECT_TRUE(text.isEmpty());
}

// Light-on-dark codes are read through the inverted retry.
TEST(CodeReadingTest, ReadsInvertedCodes)
{
    const struct
    {
        int codeType;
        cv::Mat symbol;
        QString text;
    } cases[] = {
        {6, DrawSymbol(ZXing::BarcodeFormat::DataMatrix, "INV-DM-77", 6, 0), "INV-DM-77"},
        {7, DrawSymbol(ZXing::BarcodeFormat::QRCode, "INV-QR", 5, 0), "INV-QR"},
        {3, DrawSymbol(ZXing::BarcodeFormat::Code128, "INV-128", 3, 70), "INV-128"},
        {0, DrawIndustrial25("1357", 3, 70, 3, 0), "1357"},
        {8, DrawSymbol(ZXing::BarcodeFormat::PDF417, "INV-PDF 417", 3, 0), "INV-PDF 417"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(gCodeTypeNames[c.codeType]);
        Bitmap24 picture = Picture(c.symbol, c.symbol.cols + 80, c.symbol.rows + 60, 40, 30, 5, true);
        QString text;
        EXPECT_TRUE(Read(picture, c.codeType, text));
        EXPECT_EQ(text, c.text);
    }
}

// A window whose edge moves across a bar code, 2 pixels at a time from either side, reads the whole
// text or nothing: never the shorter text of the part it shows.
TEST(CodeReadingTest, CutCodesReadWholeOrNothing)
{
    for (const BarSymbol &c : BarSymbols(2, 40)) {
        SCOPED_TRACE(gCodeTypeNames[c.codeType]);
        Bitmap24 whole = Picture(c.symbol, c.symbol.cols + 60, c.symbol.rows + 20, 30, 10, c.codeType);
        const cv::Mat picture = whole.View().clone();
        QString text;
        ASSERT_TRUE(Read(whole, c.codeType, text));
        ASSERT_EQ(text, c.text);
        int wholeReads = 0;
        for (const bool fromLeft : {true, false})
            for (int cut = 2; cut < picture.cols - 8; cut += 2) {
                const cv::Rect window = fromLeft ? cv::Rect(cut, 0, picture.cols - cut, picture.rows)
                                                 : cv::Rect(0, 0, picture.cols - cut, picture.rows);
                Bitmap24 part(picture(window).clone());
                if (Read(part, c.codeType, text)) {
                    EXPECT_EQ(text, c.text) << (fromLeft ? "left" : "right") << " edge at " << cut;
                    ++wholeReads;
                }
            }
        // The windows that keep the symbol and part of its quiet zones still read it.
        EXPECT_GT(wholeReads, 0);
    }
}

// Bar codes turned by any angle are read along their direction, turned a quarter too; the bars are
// short for the symbols' length, so the direction must be found to about a degree.
TEST(CodeReadingTest, ReadsTurnedBarCodes)
{
    int seed = 20;
    for (const BarSymbol &c : BarSymbols(3, 24))
        for (const double angle : {30.0, 45.0, 60.0, 90.0, 135.0}) {
            SCOPED_TRACE(testing::Message() << gCodeTypeNames[c.codeType] << " at " << angle << " degrees");
            cv::Mat label;
            cv::copyMakeBorder(c.symbol, label, 30, 30, 40, 40, cv::BORDER_CONSTANT, cv::Scalar(kLight));
            cv::Mat grey = Turned(label, angle);
            AddNoise(grey, 12, ++seed);
            Bitmap24 picture = FromGrey(grey);
            QString text;
            EXPECT_TRUE(Read(picture, c.codeType, text));
            EXPECT_EQ(text, c.text);
        }
}

// Of two symbols in one picture, the text is one of theirs (the one the layer returns first).
TEST(CodeReadingTest, TwoSymbolsGiveOneText)
{
    const cv::Mat a = DrawSymbol(ZXing::BarcodeFormat::QRCode, "FIRST", 5, 0);
    const cv::Mat b = DrawSymbol(ZXing::BarcodeFormat::QRCode, "SECOND", 5, 0);
    Bitmap24 picture = Picture(a, a.cols + b.cols + 120, std::max(a.rows, b.rows) + 60, 40, 30, 2);
    cv::Mat grey;
    cv::cvtColor(picture.View(), grey, cv::COLOR_BGR2GRAY);
    b.copyTo(grey(cv::Rect(a.cols + 80, 30, b.cols, b.rows)));
    cv::cvtColor(grey, picture.View(), cv::COLOR_GRAY2BGR);
    QString text;
    EXPECT_TRUE(ReadDataCode2D(picture, 7, text, false));
    EXPECT_TRUE(text == "FIRST" || text == "SECOND") << text.toStdString();
}

// Pictures above 500 pixels on a side shrink in proportion; smaller ones stay; an extreme picture
// keeps at least one pixel on its short side.
TEST(CodeReadingTest, LimitBitmapSize)
{
    const struct
    {
        int width, height, expectedWidth, expectedHeight;
    } cases[] = {
        {1000, 400, 500, 200}, {400, 300, 400, 300}, {500, 500, 500, 500}, {501, 10, 500, 10},
        {400, 1200, 167, 500}, {100000, 1, 500, 1},  {1, 3000, 1, 500},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        Bitmap24 bitmap(c.width, c.height);
        LimitBitmapSize(bitmap);
        EXPECT_EQ(bitmap.Width(), c.expectedWidth);
        EXPECT_EQ(bitmap.Height(), c.expectedHeight);
    }
    Bitmap24 empty;
    LimitBitmapSize(empty);
    EXPECT_TRUE(empty.IsEmpty());
}

// With the shrink flag the caller's bitmap is limited in size whether or not a code is read, and a
// large code is still read after shrinking; without it the bitmap stays as it was.
TEST(CodeReadingTest, ShrinkChangesTheCallersBitmap)
{
    const struct
    {
        bool shrink;
        int codeType;
        int expectedWidth, expectedHeight;
    } cases[] = {{true, 3, 500, 200}, {false, 3, 1000, 400}, {true, 7, 500, 200}, {false, 8, 1000, 400}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.shrink << " " << c.codeType);
        Bitmap24 bitmap(cv::Mat(400, 1000, CV_8UC3, cv::Scalar::all(200)));
        QString text;
        EXPECT_FALSE(Read(bitmap, c.codeType, text, c.shrink));
        EXPECT_EQ(bitmap.Width(), c.expectedWidth);
        EXPECT_EQ(bitmap.Height(), c.expectedHeight);
    }
    const cv::Mat symbol = DrawSymbol(ZXing::BarcodeFormat::Code128, "BIG-CODE", 6, 300);
    Bitmap24 big = Picture(symbol, 1000, 400, 40, 50, 6);
    QString text;
    EXPECT_TRUE(ReadBarcode1D(big, 3, text, 3, 20, true));
    EXPECT_EQ(text, "BIG-CODE");
    EXPECT_EQ(big.Width(), 500);
}

// Element sizes: a minimum below 1.5 is raised, so a minimum of 0 is accepted; a maximum below the
// minimum is a layer error that reaches the caller, and the model is released all the same.
TEST(CodeReadingTest, ElementSizesAndReleasedModels)
{
    const cv::Mat symbol = DrawSymbol(ZXing::BarcodeFormat::Code39, "E1", 3, 60);
    Bitmap24 picture = Picture(symbol, symbol.cols + 80, symbol.rows + 60, 40, 30, 8);
    QString text;
    EXPECT_TRUE(ReadBarcode1D(picture, 2, text, 0, 20, false));
    EXPECT_EQ(text, "E1");
    const int before = VisionLib::TheModelRegistry().Add("Probe", std::make_shared<VisionLib::VisionModel>());
    EXPECT_THROW(ReadBarcode1D(picture, 2, text, 3, 1, false), VisionLib::VisionError);
    EXPECT_THROW(ReadBarcode1D(picture, 7, text, 3, 20, false), VisionLib::VisionError);
    EXPECT_THROW(ReadDataCode2D(picture, 1, text, false), VisionLib::VisionError);
    const int after = VisionLib::TheModelRegistry().Add("Probe", std::make_shared<VisionLib::VisionModel>());
    for (int handle = before + 1; handle < after; ++handle)
        EXPECT_FALSE(VisionLib::TheModelRegistry().Contains(handle)) << handle;
    VisionLib::TheModelRegistry().Free("Probe", before);
    VisionLib::TheModelRegistry().Free("Probe", after);
}
