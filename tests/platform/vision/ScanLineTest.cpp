#include "platform/vision/ScanLine.h"
#include "platform/vision/CodeDirection.h"

#include "tests/support/CodeSymbols.h"

#include <gtest/gtest.h>

using namespace VisionLib;
using namespace code_symbols;

// The threshold of a line lies between the levels of its bars and spaces, however much of the
// line a dark board or a bright surround fills; a flat or faint line has none.
TEST(ScanLineTest, EdgeThreshold)
{
    std::vector<uint8_t> line(300, 15); // board
    for (int x = 60; x < 240; ++x)
        line[x] = 200; // label
    for (int x = 100; x < 200; x += 8)
        for (int k = 0; k < 4; ++k)
            line[x + k] = 90; // bars
    const int threshold = EdgeThreshold(line.data(), int(line.size()), 20);
    EXPECT_GT(threshold, 120);
    EXPECT_LT(threshold, 170);
    const std::vector<ScanRun> runs = RunsOf(line.data(), int(line.size()), threshold);
    ASSERT_GE(runs.size(), 5u);
    EXPECT_TRUE(runs[0].dark);
    EXPECT_EQ(runs[0].length, 60);
    EXPECT_FALSE(runs[1].dark);
    EXPECT_EQ(runs[1].length, 40);
    EXPECT_EQ(runs[2].length, 4);

    const std::vector<uint8_t> flat(100, 128), faint = {100, 110, 100, 110, 100, 110, 100, 110, 100, 110};
    EXPECT_EQ(EdgeThreshold(flat.data(), int(flat.size()), 20), -1);
    EXPECT_EQ(EdgeThreshold(faint.data(), int(faint.size()), 20), -1);
    EXPECT_EQ(EdgeThreshold(line.data(), 2, 20), -1);
}

// A symbol has quiet zones only where the picture shows enough light space beyond both ends: not
// where the picture, or the part of a turned picture that shows the original, ends too soon, and
// not where something dark lies in them.
TEST(ScanLineTest, QuietZones)
{
    const cv::Mat symbol = DrawSymbol(ZXing::BarcodeFormat::Code128, "QZ-1", 2, 30, 12);
    const cv::Point2f start(24, 40), stop(float(symbol.cols - 25), 40);
    auto spansFrom = [&](int left) {
        return std::vector<cv::Range>(symbol.rows, cv::Range(left, symbol.cols));
    };
    cv::Mat speck = symbol.clone();
    speck(cv::Rect(14, 0, 4, speck.rows)).setTo(cv::Scalar(kDark));
    const struct
    {
        const char *name;
        ScanPicture picture;
        bool quiet;
    } cases[] = {
        {"whole picture", {symbol, {}}, true},
        {"shown from 14 pixels out", {symbol, spansFrom(24 - 14)}, true},
        {"shown from 6 pixels out", {symbol, spansFrom(24 - 6)}, false},
        {"dark speck in the quiet zone", {speck, {}}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HasQuietZones(c.picture, start, stop, 5), c.quiet);
    }
    const ScanPicture whole{symbol, {}};
    EXPECT_FALSE(HasQuietZones(whole, start, start + cv::Point2f(2, 0), 5)); // too short to be a symbol
    EXPECT_FALSE(HasQuietZones(whole, cv::Point2f(2, 40), stop, 5));         // runs out of the picture
}

// The direction across the bars is found at any angle, and a picture turned by it shows the bars
// upright, with spans that never reach outside the original picture.
TEST(ScanLineTest, CodeDirectionAndTurnedPicture)
{
    const cv::Mat symbol = DrawSymbol(ZXing::BarcodeFormat::Code128, "DIR-42", 3, 60, 10);
    for (const double angle : {0.0, 20.0, 45.0, 100.0, 160.0}) {
        SCOPED_TRACE(angle);
        // Turned by -angle as cv::getRotationMatrix2D counts, the code runs at +angle as shown.
        const ScanPicture turnedBack = TurnPicture(symbol, -angle);
        const CodeDirection found = FindCodeDirection(turnedBack.grey);
        EXPECT_NEAR(std::remainder(found.angle - angle, 180), 0, 1);
        EXPECT_GT(found.coherence, 0.5);
        const ScanPicture upright = TurnPicture(turnedBack.grey, found.angle);
        EXPECT_NEAR(std::remainder(FindCodeDirection(upright.grey).angle, 180), 0, 1);
        ASSERT_EQ(upright.spans.size(), size_t(upright.grey.rows));
        // The centre of the picture is shown; the corners of the canvas are not, unless upright.
        EXPECT_TRUE(upright.Shows(upright.grey.cols / 2, upright.grey.rows / 2));
        if (std::abs(std::remainder(angle, 90)) > 5) {
            EXPECT_FALSE(upright.Shows(0, 0));
        }
    }
    cv::Mat noise(120, 160, CV_8UC1, cv::Scalar(128));
    AddNoise(noise, 30, 7);
    EXPECT_LT(FindCodeDirection(noise).coherence, 0.3);
    EXPECT_EQ(FindCodeDirection(cv::Mat(50, 50, CV_8UC1, cv::Scalar(90))).coherence, 0);
}
