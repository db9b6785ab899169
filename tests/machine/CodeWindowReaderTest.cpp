// The code-window reader: the board's code symbols scanned and decoded to their text, the run kind
// around a scan, decoding of empty and unreadable pictures, the preprocessing, and the manual entry
// of the board codes.

#include "machine/CodeWindowReader.h"

#include "machine/CodeReaders.h"
#include "tests/machine/BoardScanFixture.h"
#include "tools/demo_generator/DemoProgram.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace {

using boardscan::BoardScanTest;

// A Data Matrix of 6 pixels per module, modules of colour dark (B, G, R) on white.
Bitmap24 DataMatrixPicture(const std::string &text, const cv::Scalar &dark)
{
    const ZXing::BitMatrix bits =
        ZXing::MultiFormatWriter(ZXing::BarcodeFormat::DataMatrix).setMargin(0).encode(text, 0, 0);
    const int module = 6, border = 36;
    cv::Mat picture(bits.height() * module + 2 * border, bits.width() * module + 2 * border, CV_8UC3,
                    cv::Scalar(255, 255, 255));
    for (int y = 0; y < bits.height(); ++y)
        for (int x = 0; x < bits.width(); ++x)
            if (bits.get(x, y))
                cv::rectangle(picture, cv::Rect(border + x * module, border + y * module, module, module),
                              dark, cv::FILLED);
    return Bitmap24(picture);
}

} // namespace

// The code symbols of the board, each in its code window, scan and decode to their exact text; the
// run kind is the barcode picture's during the scan and idle afterwards.
TEST_F(BoardScanTest, CodeWindowsOfTheBoardDecode)
{
    std::vector<int> kindsDuringScan;
    view.onGrab = [&](int) { kindsDuringScan.push_back(gActivity); };
    SetCodeWindowView(&view);
    DemoSetup setup = DefaultDemoSetup();
    ASSERT_FALSE(setup.board.codes.empty());
    for (size_t i = 0; i < setup.board.codes.size(); ++i) {
        const BoardCode &code = setup.board.codes[i];
        SCOPED_TRACE(code.content);
        ASSERT_TRUE(AddCodeWindow(setup, i));
        const DemoCodeWindow w = setup.codeWindow;
        const int reader = code.kind == BoardCodeKind::DataMatrix ? kReaderDataMatrix : kReaderLinear;
        kindsDuringScan.clear();
        Bitmap24 picture(3, 3);
        ASSERT_TRUE(CutCodeWindow(picture, w.x0, w.y0, w.width, w.height));
        EXPECT_EQ(gActivity, kActivityIdle);
        ASSERT_FALSE(kindsDuringScan.empty());
        EXPECT_EQ(kindsDuringScan.front(), kActivityBarcodeImage);
        EXPECT_EQ(picture.Width(), static_cast<int>(std::lround(w.width * 40)));
        EXPECT_EQ(picture.Height(), static_cast<int>(std::lround(w.height * 40)));
        QString text;
        EXPECT_TRUE(DecodeWithPreprocess(picture, 0, false, text, reader, 0, 0, 0));
        EXPECT_EQ(text.toStdString(), code.content);
        DecodeCode(picture, reader, text);
        EXPECT_EQ(text.toStdString(), code.content);
    }
    SetCodeWindowView(nullptr);
}

// A refused window (past a soft limit, too large) leaves the run kind idle and the target as it was.
TEST_F(BoardScanTest, RefusedCodeWindowResetsTheRunKind)
{
    const struct
    {
        double x0, y0, width, height;
    } cases[] = {{-40, 0, 10, 10}, {0, 0, 250, 10}};
    for (const auto &c : cases) {
        Bitmap24 target(3, 3);
        EXPECT_FALSE(CutCodeWindow(target, c.x0, c.y0, c.width, c.height));
        EXPECT_EQ(gActivity, kActivityIdle);
    }
    Bitmap24 kept(3, 3);
    EXPECT_FALSE(CutCodeWindow(kept, -40, 0, 10, 10));
    EXPECT_EQ(kept.Width(), 3);
}

// Decoding: an empty picture gives an empty text (not "Error") and counts as read; a blank picture,
// an unknown reader type and a code of another kind give "Error".
TEST(CodeWindowReader, DecodingResults)
{
    const Bitmap24 matrix = DataMatrixPicture("LOT-42", cv::Scalar(20, 20, 20));
    Bitmap24 blank(200, 200);
    blank.View().setTo(cv::Scalar(200, 200, 200));
    const struct
    {
        const char *name;
        Bitmap24 picture;
        int reader;
        QString text;
        bool result;
    } cases[] = {
        {"empty", Bitmap24(), kReaderLinear, "", true},
        {"blank", blank, kReaderDataMatrix, "Error", false},
        {"unknown reader", matrix, 7, "Error", false},
        {"other kind", matrix, kReaderQr, "Error", false},
        {"data matrix", matrix, kReaderDataMatrix, "LOT-42", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap24 picture = c.picture;
        QString text = "old";
        EXPECT_EQ(DecodeWithPreprocess(picture, 0, false, text, c.reader, 0, 0, 0), c.result);
        EXPECT_EQ(text, c.text);
        text = "old";
        DecodeCode(c.picture, c.reader, text);
        EXPECT_EQ(text, c.text);
    }
}

// Preprocessing applies the colour mode only when asked for and when a setting is not 0: a code that
// shows in the blue channel alone reads through colour mode 1, and the other channels are cleared.
TEST(CodeWindowReader, PreprocessingSelectsTheChannel)
{
    // Dark modules: blue 0, green and red 255; in grey they are light.
    const Bitmap24 code = DataMatrixPicture("BLUE-7", cv::Scalar(0, 255, 255));
    QString text;
    Bitmap24 picture = code;
    EXPECT_TRUE(DecodeWithPreprocess(picture, 1, true, text, kReaderDataMatrix, 0, 0, 0));
    EXPECT_EQ(text, "BLUE-7");
    EXPECT_EQ(picture.Pixel(0, 0)[2], 0) << "red cleared by colour mode 1";

    picture = code;
    DecodeWithPreprocess(picture, 0, true, text, kReaderDataMatrix, 0, 0, 0);
    EXPECT_EQ(picture, code) << "nothing to do with every setting 0";
    picture = code;
    DecodeWithPreprocess(picture, 1, false, text, kReaderDataMatrix, 0, 0, 0);
    EXPECT_EQ(picture, code) << "no preprocessing asked for";

    Bitmap24 empty;
    EXPECT_TRUE(DecodeWithPreprocess(empty, 2, true, text, kReaderDataMatrix, 10, 50, 1));
    EXPECT_EQ(text, "");
}

// The manual entry of a run goes to the registered form, and fails without one.
TEST(CodeWindowReader, InputBoardCodesUsesTheForm)
{
    QStringList codes;
    SetInputBoardCodesForm({});
    EXPECT_FALSE(InputBoardCodes(3, codes));
    int asked = 0;
    SetInputBoardCodesForm([&](int boards, QStringList &typed) {
        asked = boards;
        typed = {"A1", "A2", "A3"};
        return true;
    });
    EXPECT_TRUE(InputBoardCodes(3, codes));
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(codes, QStringList({"A1", "A2", "A3"}));
    SetInputBoardCodesForm({});
}
