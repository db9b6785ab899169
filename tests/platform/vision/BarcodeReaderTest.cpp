#include "platform/vision/BarcodeReader.h"
#include "platform/vision/Industrial25.h"
#include "platform/vision/VisionError.h"

#include "tests/support/CodeSymbols.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

using namespace VisionLib;

using namespace code_symbols;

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
        {"interleaved symbol", DrawSymbol(ZXing::BarcodeFormat::ITF, "12345678", 3, 60, 12), false},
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

// 2/5 Industrial labels as printed and seen: wide-to-narrow ratios from 2 to 3, narrow elements of
// 2 and 3 pixels, greyish print (90 on 200), mildly blurred and noisy, on a light surround or as a
// light label on a black board, which must not pull the threshold down to the bars.
TEST(BarcodeReaderTest, Industrial25RatiosModulesAndSurrounds)
{
    constexpr int kBar = 90, kLabel = 200, kBoard = 15;
    int seed = 0;
    for (const double ratio : {2.0, 2.2, 3.0})
        for (const int module : {2, 3})
            for (const bool darkBoard : {false, true}) {
                SCOPED_TRACE(testing::Message() << "ratio " << ratio << ", module " << module
                                                << (darkBoard ? ", dark board" : ", light surround"));
                cv::Mat label = DrawIndustrial25("20240815", module, 50, ratio, 10);
                const double gain = double(kLabel - kBar) / (kLight - kDark);
                label.convertTo(label, CV_8UC1, gain, kBar - kDark * gain);
                cv::Mat picture(label.rows + 60, label.cols + 60, CV_8UC1,
                                cv::Scalar(darkBoard ? kBoard : kLabel));
                label.copyTo(picture(cv::Rect(30, 30, label.cols, label.rows)));
                cv::GaussianBlur(picture, picture, cv::Size(0, 0), 0.7);
                AddNoise(picture, 10, ++seed);
                const std::vector<std::string> texts = ReadIndustrial25(picture, {});
                ASSERT_FALSE(texts.empty());
                EXPECT_EQ(texts.front(), "20240815");
                const std::vector<std::string> model = BarCodeModel().Find(picture, "2/5 Industrial");
                ASSERT_FALSE(model.empty());
                EXPECT_EQ(model.front(), "20240815");
            }
}

// Bar-code types are read through the model, light-on-dark symbols too; an unknown type or a
// parameter outside its range raises VisionError.
TEST(BarcodeReaderTest, BarCodeModelReadsAndChecksParameters)
{
    BarCodeModel model;
    cv::Mat code = DrawSymbol(ZXing::BarcodeFormat::Code128, "AOI-0815", 3, 80, 12);
    AddNoise(code, 15, 1);
    const std::vector<std::string> normal = model.Find(code, "Code 128");
    ASSERT_FALSE(normal.empty());
    EXPECT_EQ(normal.front(), "AOI-0815");
    const std::vector<std::string> inverted = model.Find(255 - code, "Code 128");
    ASSERT_FALSE(inverted.empty());
    EXPECT_EQ(inverted.front(), "AOI-0815");

    // A large picture, where ZXing would also search downscaled copies, is read as well.
    cv::Mat large(640, 900, CV_8UC1, cv::Scalar(kLight));
    code.copyTo(large(cv::Rect(100, 200, code.cols, code.rows)));
    const std::vector<std::string> fromLarge = model.Find(large, "Code 128");
    ASSERT_FALSE(fromLarge.empty());
    EXPECT_EQ(fromLarge.front(), "AOI-0815");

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
    cv::Mat dark = DrawSymbol(ZXing::BarcodeFormat::DataMatrix, "PCB-42", 6, 0, 12);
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
    // A default set fixes the polarity too: either one beyond the standard set; a polarity set
    // afterwards holds.
    DataCodeModel pdf("PDF417");
    const auto polarity = [&] { return std::get<std::string>(pdf.GetParam("polarity")); };
    EXPECT_EQ(polarity(), "dark_on_light");
    pdf.SetParam("default_parameters", std::string("enhanced_recognition"));
    EXPECT_EQ(polarity(), "any");
    cv::Mat stacked = DrawSymbol(ZXing::BarcodeFormat::PDF417, "PANEL 7", 3, 0, 12);
    AddNoise(stacked, 10, 5);
    const std::vector<std::string> texts = pdf.Find(255 - stacked);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "PANEL 7");
    pdf.SetParam("polarity", std::string("light_on_dark"));
    EXPECT_EQ(polarity(), "light_on_dark");
    pdf.SetParam("default_parameters", std::string("standard_recognition"));
    EXPECT_EQ(polarity(), "dark_on_light");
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
