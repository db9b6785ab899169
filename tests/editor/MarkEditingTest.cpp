// The mark editor's decisions without a form: the first free id, the row read back with its
// undefined fiducials and written rounded, the template box, the block border, the overview frame,
// the decoded length and the second decoding method over real code symbols.
#include "editor/MarkEditing.h"

#include "foundation/store/dsMarkData.h"
#include "tests/support/CodeSymbols.h"
#include "vision/Zbzh.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

using namespace MarkEditing;

namespace {

Bitmap24 Grey(const cv::Mat &grey)
{
    cv::Mat colour;
    cv::cvtColor(grey, colour, cv::COLOR_GRAY2BGR);
    return Bitmap24(colour);
}

// A few symbols side by side on a light ground.
Bitmap24 SymbolsSideBySide(const std::vector<cv::Mat> &symbols)
{
    int width = 20, height = 0;
    for (const cv::Mat &s : symbols) {
        width += s.cols + 20;
        height = std::max(height, s.rows);
    }
    cv::Mat picture(height + 40, width, CV_8UC1, cv::Scalar(code_symbols::kLight));
    int x = 20;
    for (const cv::Mat &s : symbols) {
        s.copyTo(picture(cv::Rect(x, 20, s.cols, s.rows)));
        x += s.cols + 20;
    }
    return Grey(picture);
}

void StartRow(TdsMarkData &table)
{
    EXPECT_TRUE(table.CreateTable());
    table.Append();
    table.SetMarkID(5);
    table.SetSideName(QStringLiteral("A"));
}

} // namespace

TEST(MarkEditing, FirstFreeId)
{
    const struct
    {
        std::vector<int> ids;
        int expected;
    } cases[] = {{{}, 0}, {{0, 1, 3}, 2}, {{0, 1, 2}, 3}, {{3, 1, 0}, 2}, {{1, 2}, 0}, {{0, 0, 1}, 2}};
    for (const auto &c : cases)
        EXPECT_EQ(FirstFreeMarkId(c.ids), c.expected);
}

TEST(MarkEditing, NewBlockCoversTheBoardWithA20mmCodeWindow)
{
    const MarkWork work = NewBlock(2, QStringLiteral("B"), 60, 45, 7, 50);
    EXPECT_EQ(work.MarkId, 2);
    EXPECT_EQ(work.SideName, "B");
    EXPECT_EQ(work.zbx0, 0);
    EXPECT_EQ(work.zby0, 0);
    EXPECT_EQ(work.zbx1, 60);
    EXPECT_EQ(work.zby1, 45);
    for (int n = 1; n <= 2; ++n) {
        EXPECT_FALSE(work.Mark(n).HasTemplate());
        EXPECT_EQ(work.Mark(n).MarkSSFWmm, 1.5);
        EXPECT_EQ(work.Mark(n).Dmp, 20);
        EXPECT_EQ(work.Mark(n).MxaNew, 100);
        EXPECT_EQ(work.Mark(n).mmvsp1, 50);
    }
    EXPECT_EQ(work.Code.CodeType, -1);
    EXPECT_EQ(work.Code.zby3, 7) << "the symbology of the block shown before carries over";
    EXPECT_EQ(work.Code.CodeX0, 0);
    EXPECT_EQ(work.Code.CodeW, 20);
    EXPECT_EQ(work.Code.CodeH, 20);
    EXPECT_EQ(work.Code.CodeScaleX, 1.5);
    EXPECT_EQ(work.Code.CodeScaleY, 15);
    EXPECT_EQ(work.Code.CodeNB, 1);
}

// A fiducial taught at X or Y exactly 0 is undefined when the row is read again: its template and
// values go back to the defaults. A code window of width 0 is reset; the angle is taken mod 360.
TEST(MarkEditing, ReadRowDropsUndefinedFiducials)
{
    const struct
    {
        double mx, my;
        bool defined;
    } cases[] = {{0.0, 5.0, false}, {5.0, 0.0, false}, {0.01, 5.0, true}, {-3.0, 7.5, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mx);
        TdsMarkData table;
        StartRow(table);
        table.SetMarkParams(1, c.mx, c.my, 2.5, 12, 80, 7, 3, 1);
        table.SetMarkImg(1, Bitmap24(10, 10));
        table.SetCodeParams(1, 8, 450, 2, 2, 90, 5, 2, 12, 3, 4, 0, 10);
        table.Post();
        MarkWork work;
        ASSERT_TRUE(ReadRow(table, work, 50));
        EXPECT_EQ(work.MarkId, 5);
        EXPECT_EQ(work.Mark(1).HasTemplate(), c.defined);
        EXPECT_EQ(work.Mark(1).mx, c.defined ? c.mx : 0);
        EXPECT_EQ(work.Mark(1).Dmp, c.defined ? 12 : 20);
        EXPECT_EQ(work.Mark(1).MxaNew, c.defined ? 80 : 100);
        EXPECT_EQ(work.Code.CodeType, -1);
        EXPECT_EQ(work.Code.CodeW, 0);
        EXPECT_EQ(work.Code.CodeNB, 1) << "code defaults after a window of width 0";
        EXPECT_EQ(work.Code.zby3, 8) << "kept by the code defaults";
    }
    TdsMarkData table;
        StartRow(table);
    table.SetCodeParams(1, 8, 450, 2, 2, 90, 5, 2, 12, 3, 4, 10, 10);
    table.Post();
    MarkWork work;
    ASSERT_TRUE(ReadRow(table, work, 50));
    EXPECT_EQ(work.Code.CodeBmJD, 90);
    EXPECT_EQ(work.Code.CodeType, 1);
}

// Written positions keep 4 decimals; the expected length comes from the leading digits of its text.
TEST(MarkEditing, WriteRowRoundsPositionsAndReadsTheLength)
{
    TdsMarkData table;
        StartRow(table);
    MarkWork work = NewBlock(5, QStringLiteral("A"), 60, 45, 0, 50);
    work.zbx0 = 1.234567;
    work.zby0 = -2.000049;
    work.Mark(1).mx = 10.123456;
    work.Mark(1).my = 11.99995;
    work.Code.CodeX0 = 3.33333;
    ASSERT_TRUE(WriteRow(table, work, QStringLiteral("12ab")));
    table.Post();
    double x0 = 0, y0 = 0, w = 0, h = 0;
    table.GetRect(x0, y0, w, h);
    EXPECT_DOUBLE_EQ(x0, 1.2346);
    EXPECT_DOUBLE_EQ(y0, -2.0);
    EXPECT_EQ(w, 60);
    double mx = 0, my = 0, ssfw = 0, dmp = 0;
    int xa = 0, xb = 0, na = 0, nb = 0;
    table.GetMarkParams(1, mx, my, ssfw, dmp, xa, xb, na, nb);
    EXPECT_DOUBLE_EQ(mx, 10.1235);
    EXPECT_DOUBLE_EQ(my, 12.0);
    int length = -1;
    table.GetCodeLength(length);
    EXPECT_EQ(length, 12);
    EXPECT_FALSE(WriteRow(table, work, QString())) << "only a row being edited is written";

    const struct
    {
        const char *text;
        int number;
    } lengths[] = {{"", 0}, {"abc", 0}, {"7", 7}, {"13 chars", 13}, {" 5", 0}, {"-4", 0}};
    for (const auto &c : lengths)
        EXPECT_EQ(LeadingNumber(QString::fromLatin1(c.text)), c.number) << c.text;
}

// A side above 350 pixels is refused; accepted sides are truncated to even numbers.
TEST(MarkEditing, TemplateBox)
{
    const struct
    {
        int w, h;
        bool ok;
        int ew, eh;
    } cases[] = {{351, 100, false, 351, 100}, {100, 351, false, 100, 351}, {350, 201, true, 350, 200},
                 {349, 201, true, 348, 200}, {50, 50, true, 50, 50}, {1, 3, true, 0, 2}};
    for (const auto &c : cases) {
        int w = c.w, h = c.h;
        EXPECT_EQ(EvenTemplateBox(w, h), c.ok) << c.w << " x " << c.h;
        EXPECT_EQ(w, c.ew);
        EXPECT_EQ(h, c.eh);
    }
}

// A fiducial with a template must lie strictly inside the block: on the border it is out.
TEST(MarkEditing, FiducialOnTheBorderIsOutside)
{
    const struct
    {
        int n;
        double x, y;
        int outside;
    } cases[] = {{1, 10, 10, 0}, {1, 0, 10, 1}, {1, 60, 10, 1}, {1, 10, 45, 1}, {2, 10, 0, 2},
                 {2, 59.9999, 44.9999, 0}, {2, 60.0001, 10, 2}};
    for (const auto &c : cases) {
        MarkWork work = NewBlock(0, QStringLiteral("A"), 60, 45, 0, 50);
        work.Mark(c.n).Img = Bitmap24(4, 4);
        work.Mark(c.n).mx = c.x;
        work.Mark(c.n).my = c.y;
        Fiducial &other = work.Mark(3 - c.n);
        other.Img = Bitmap24(4, 4);
        other.mx = 30;
        other.my = 20;
        EXPECT_EQ(FiducialOutsideBlock(work), c.outside) << c.n << " at " << c.x << ", " << c.y;
    }
    MarkWork untaught = NewBlock(0, QStringLiteral("A"), 60, 45, 0, 50);
    EXPECT_EQ(FiducialOutsideBlock(untaught), 0) << "fiducials without a template are not checked";
}

// The overview frame of a rectangle and the rectangle of a frame are inverse (at whole pixels).
TEST(MarkEditing, OverviewFrame)
{
    const QRect r = OverviewFrameRect(4, 200, 10, 5, 2.5, 3, 20, 10);
    EXPECT_EQ(r, QRect(0, 200 - 52 - 5, 80, 40));
    double x0 = 0, y0 = 0, w = 0, h = 0;
    RectOfOverviewFrame(4, 200, 10, 5, r, x0, y0, w, h);
    EXPECT_DOUBLE_EQ(x0, 2.5);
    EXPECT_DOUBLE_EQ(y0, 3);
    EXPECT_DOUBLE_EQ(w, 20);
    EXPECT_DOUBLE_EQ(h, 10);
}

// Mapping the shown positions to the machine frame and back gives the positions again.
TEST(MarkEditing, MapPositionsRoundTrip)
{
    Tzbzh t;
    const double dx[2] = {3, 57}, dy[2] = {3, 42}, mx[2] = {3.4, 57.3}, my[2] = {3.1, 42.2};
    ASSERT_TRUE(t.SetFromMarks(dx, dy, mx, my, 2, 0, 0, 0));
    MarkWork work = NewBlock(0, QStringLiteral("A"), 60, 45, 0, 50);
    work.Mark(1).mx = 3;
    work.Mark(1).my = 3;
    work.zbx0 = 1;
    work.Code.CodeX0 = 20;
    work.Code.CodeY0 = 30;
    MarkWork mapped = work;
    MapPositions(mapped, t, true);
    EXPECT_NEAR(mapped.Mark(1).mx, 3.4, 1e-9);
    EXPECT_NEAR(mapped.Mark(1).my, 3.1, 1e-9);
    MapPositions(mapped, t, false);
    EXPECT_NEAR(mapped.zbx0, 1, 1e-9);
    EXPECT_NEAR(mapped.Code.CodeX0, 20, 1e-9);
    EXPECT_NEAR(mapped.Code.CodeY0, 30, 1e-9);
}

// Only a text that is neither empty nor "Error" sets the expected length.
TEST(MarkEditing, DecodedLength)
{
    const struct
    {
        const char *text;
        int length;
    } cases[] = {{"Error", 9}, {"", 9}, {"ZEP970-0001", 11}, {"error", 5}};
    for (const auto &c : cases) {
        CodeWindow code;
        code.CodeLength = 9;
        TakeDecodedLength(QString::fromLatin1(c.text), code);
        EXPECT_EQ(code.CodeLength, c.length) << c.text;
    }
}

// With zby3 8 the three 2-D readers run, each result goes to its own label and the QR result is
// the code; the 1-D labels stay empty.
TEST(MarkEditing, SecondMethodTwoDimensional)
{
    using ZXing::BarcodeFormat;
    const Bitmap24 picture =
        SymbolsSideBySide({code_symbols::DrawSymbol(BarcodeFormat::DataMatrix, "DM-42", 4, 0, 2),
                           code_symbols::DrawSymbol(BarcodeFormat::QRCode, "QR-17", 4, 0, 2),
                           code_symbols::DrawSymbol(BarcodeFormat::PDF417, "PDF-9", 2, 0, 2)});
    CodeWindow code;
    code.zby3 = 8;
    code.CodeScaleX = 8;
    code.CodeScaleY = 4;
    const SecondMethodResult result = DecodeSecondMethod(picture, code);
    EXPECT_EQ(result.labels[6], "DM-42");
    EXPECT_EQ(result.labels[7], "QR-17");
    EXPECT_EQ(result.labels[8], "PDF-9");
    EXPECT_EQ(result.text, "QR-17");
    for (int i = 0; i <= 5; ++i)
        EXPECT_TRUE(result.labels[static_cast<size_t>(i)].isEmpty()) << i;
    EXPECT_EQ(code.CodeScaleY, 4) << "the element sizes belong to the 1-D readers";
}

// Each 1-D symbology has its own label; the chosen one is the code. A maximum element size below
// the minimum becomes 15 first.
TEST(MarkEditing, SecondMethodOneDimensional)
{
    using ZXing::BarcodeFormat;
    const Bitmap24 picture =
        SymbolsSideBySide({code_symbols::DrawSymbol(BarcodeFormat::Code128, "C128-5", 3, 60, 10),
                           code_symbols::DrawSymbol(BarcodeFormat::EAN13, "4006381333931", 3, 60, 10)});
    const struct
    {
        int zby3;
        double scaleX, scaleY, scaleYAfter;
        const char *text;
    } cases[] = {{4, 1.5, 15, 15, "C128-5"}, {5, 1.5, 4, 4, "4006381333931"}, {4, 8, 4, 15, "C128-5"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.zby3);
        CodeWindow code;
        code.zby3 = c.zby3;
        code.CodeScaleX = c.scaleX;
        code.CodeScaleY = c.scaleY;
        const SecondMethodResult result = DecodeSecondMethod(picture, code);
        EXPECT_EQ(code.CodeScaleY, c.scaleYAfter);
        EXPECT_EQ(result.labels[3], "C128-5");
        EXPECT_EQ(result.labels[4], "4006381333931");
        EXPECT_EQ(result.text, c.text);
        for (int i = 6; i <= 8; ++i)
            EXPECT_TRUE(result.labels[static_cast<size_t>(i)].isEmpty()) << i;
    }
    CodeWindow none;
    none.zby3 = -1;
    EXPECT_TRUE(DecodeSecondMethod(picture, none).text.isEmpty());
}
