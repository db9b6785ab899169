#include "platform/vision/BarcodeReader.h"
#include "platform/vision/Industrial25.h"
#include "platform/vision/VisionError.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

using namespace VisionLib;

namespace {

// Bar and space widths in modules (narrow 1, wide 3) of an Industrial 2 of 5 symbol, first bar first.
std::vector<int> Industrial25Modules(const std::string &digits)
{
    static const char *const patterns[] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                           "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};
    std::vector<int> widths = {3, 1, 3, 1, 1, 1};
    for (const char d : digits)
        for (const char *p = patterns[d - '0']; *p; ++p) {
            widths.push_back(*p == 'w' ? 3 : 1);
            widths.push_back(1);
        }
    for (const int w : {3, 1, 1, 1, 3})
        widths.push_back(w);
    return widths;
}

// Dark bars on a light ground, module pixels wide, with a quiet zone of ten modules.
cv::Mat DrawIndustrial25(const std::string &digits, int module, int height)
{
    const std::vector<int> widths = Industrial25Modules(digits);
    int total = 20;
    for (const int w : widths)
        total += w;
    cv::Mat image(height, total * module, CV_8UC1, cv::Scalar(230));
    int x = 10 * module;
    for (size_t i = 0; i < widths.size(); ++i) {
        if (i % 2 == 0)
            image(cv::Rect(x, 0, widths[i] * module, height)).setTo(cv::Scalar(25));
        x += widths[i] * module;
    }
    return image;
}

void AddNoise(cv::Mat &image, double sigma, int seed)
{
    cv::Mat noise(image.size(), CV_16SC1);
    cv::RNG rng(seed);
    rng.fill(noise, cv::RNG::NORMAL, 0, sigma);
    cv::Mat wide;
    image.convertTo(wide, CV_16SC1);
    wide += noise;
    wide.convertTo(image, CV_8UC1);
}

// A symbol from ZXing's writer, module pixels per module, dark on light, with a light border.
cv::Mat DrawSymbol(ZXing::BarcodeFormat format, const std::string &text, int module, int height = 0)
{
    const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(format).setMargin(0).encode(text, 0, 0);
    cv::Mat small(bits.height(), bits.width(), CV_8UC1);
    for (int y = 0; y < bits.height(); ++y)
        for (int x = 0; x < bits.width(); ++x)
            small.at<uint8_t>(y, x) = bits.get(x, y) ? 25 : 230;
    cv::Mat big;
    const int h = height > 0 ? height : small.rows * module;
    cv::resize(small, big, cv::Size(small.cols * module, h), 0, 0, cv::INTER_NEAREST);
    cv::Mat framed;
    cv::copyMakeBorder(big, framed, 12 * module, 12 * module, 12 * module, 12 * module, cv::BORDER_CONSTANT,
                       cv::Scalar(230));
    return framed;
}

} // namespace

// Industrial 2 of 5 symbols are read in noise, at several module widths, turned by a quarter and
// upside down, and light on dark through the inverted retry of the bar-code model.
TEST(BarcodeReaderTest, ReadsIndustrial25)
{
    const struct
    {
        const char *name;
        std::string digits;
        int module;
        int turn; // -1 none, else a cv::RotateFlags code
    } cases[] = {
        {"narrow modules", "0123456789", 2, -1},
        {"wide modules", "4711", 5, -1},
        {"one digit", "7", 3, -1},
        {"turned a quarter", "90210", 3, cv::ROTATE_90_CLOCKWISE},
        {"upside down", "555123", 3, cv::ROTATE_180},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        cv::Mat image = DrawIndustrial25(c.digits, c.module, 60);
        if (c.turn >= 0)
            cv::rotate(image, image, c.turn);
        AddNoise(image, 18, 3);
        const std::vector<std::string> texts = ReadIndustrial25(image, {});
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.front(), c.digits);
    }
}

// Pictures without a complete symbol read as nothing: blank, noise, a symbol cut short, another
// symbology, a failing check digit.
TEST(BarcodeReaderTest, Industrial25ReadsNothingWithoutASymbol)
{
    cv::Mat noise(80, 300, CV_8UC1, cv::Scalar(128));
    AddNoise(noise, 60, 9);
    const cv::Mat whole = DrawIndustrial25("123456", 3, 40);
    const struct
    {
        const char *name;
        cv::Mat image;
        bool checkDigit;
    } cases[] = {
        {"blank", cv::Mat(80, 300, CV_8UC1, cv::Scalar(200)), false},
        {"noise", noise, false},
        {"cut short", whole(cv::Rect(0, 0, whole.cols - 40, 40)).clone(), false},
        {"interleaved symbol", DrawSymbol(ZXing::BarcodeFormat::ITF, "12345678", 3, 60), false},
        {"wrong check digit", DrawIndustrial25("123456", 3, 40), true}, // check of 12345 is 7
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Industrial25Options options;
        options.checkDigit = c.checkDigit;
        EXPECT_TRUE(ReadIndustrial25(c.image, options).empty());
    }
    Industrial25Options check;
    check.checkDigit = true;
    const std::vector<std::string> ok = ReadIndustrial25(DrawIndustrial25("123457", 3, 40), check);
    ASSERT_EQ(ok.size(), 1u);
    EXPECT_EQ(ok.front(), "123457");
    EXPECT_THROW(ReadIndustrial25(cv::Mat(), {}), VisionError);
}

// Bar-code types are read through the model, light-on-dark symbols too; an unknown type or a
// parameter outside its range raises VisionError.
TEST(BarcodeReaderTest, BarCodeModelReadsAndChecksParameters)
{
    BarCodeModel model;
    cv::Mat code = DrawSymbol(ZXing::BarcodeFormat::Code128, "AOI-0815", 3, 80);
    AddNoise(code, 15, 1);
    const std::vector<std::string> normal = model.Find(code, "Code 128");
    ASSERT_FALSE(normal.empty());
    EXPECT_EQ(normal.front(), "AOI-0815");
    const std::vector<std::string> inverted = model.Find(255 - code, "Code 128");
    ASSERT_FALSE(inverted.empty());
    EXPECT_EQ(inverted.front(), "AOI-0815");

    EXPECT_THROW(model.Find(code, "QR Code"), VisionError);
    EXPECT_THROW(model.SetParam("element_size_min", 0.0), VisionError);
    EXPECT_THROW(model.SetParam("orientation_tol", 91.0), VisionError);
    EXPECT_THROW(model.SetParam("check_char", std::string("maybe")), VisionError);
    EXPECT_THROW(model.SetParam("check_char", 1.0), VisionError);
    EXPECT_THROW(model.SetParam("no_such_parameter", 1.0), VisionError);
    model.SetParam("element_size_min", 3.0);
    EXPECT_THROW(model.SetParam("element_size_max", 2.0), VisionError);
    model.SetParam("element_size_max", 20.0);
    EXPECT_EQ(std::get<double>(model.GetParam("element_size_max")), 20.0);
}

// Data codes follow the polarity parameter: dark on light only, light on dark only, or either.
TEST(BarcodeReaderTest, DataCodePolarity)
{
    cv::Mat dark = DrawSymbol(ZXing::BarcodeFormat::DataMatrix, "PCB-42", 6);
    AddNoise(dark, 12, 4);
    const cv::Mat light = 255 - dark;
    const struct
    {
        const char *polarity;
        bool readsDark, readsLight;
    } cases[] = {{"dark_on_light", true, false}, {"light_on_dark", false, true}, {"any", true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.polarity);
        DataCodeModel model("Data Matrix ECC 200");
        model.SetParam("polarity", std::string(c.polarity));
        EXPECT_EQ(!model.Find(dark).empty(), c.readsDark);
        EXPECT_EQ(!model.Find(light).empty(), c.readsLight);
    }
}

// Models live in the registry under their kinds; unknown types and parameters are refused.
TEST(BarcodeReaderTest, ModelHandles)
{
    const int bar = CreateBarCodeModel();
    const int data = CreateDataCode2dModel("QR Code");
    EXPECT_EQ(TheModelRegistry().KindOf(bar), "BarCode");
    EXPECT_EQ(TheModelRegistry().KindOf(data), "DataCode2D");
    EXPECT_THROW(SetDataCode2dParam(bar, "polarity", std::string("any")), VisionError);
    EXPECT_THROW(SetDataCode2dParam(data, "polarity", std::string("sideways")), VisionError);
    EXPECT_THROW(SetDataCode2dParam(data, "contrast_min", 0.0), VisionError);
    EXPECT_THROW(SetDataCode2dParam(data, "element_size_min", 2.0), VisionError);
    SetDataCode2dParam(data, "version_max", 40.0);
    ClearBarCodeModel(bar);
    ClearDataCode2dModel(data);
    EXPECT_FALSE(TheModelRegistry().Contains(bar));
    EXPECT_FALSE(TheModelRegistry().Contains(data));
    EXPECT_THROW(CreateDataCode2dModel("Aztec"), VisionError);
    EXPECT_THROW(FindBarCode(cv::Mat(10, 10, CV_8UC1), bar, "Code 39"), VisionError);
}
