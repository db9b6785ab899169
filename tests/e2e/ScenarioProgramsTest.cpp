// The programs the whole-board runs inspect: the panel of four blocks, the large board of the
// benchmark, the board-code window and the defective boards, as the generator writes them.

#include "tools/demo_generator/DemoProgram.h"

#include "foundation/StandardHelpers.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/StoreState.h"
#include "foundation/store/dsBlock.h"
#include "foundation/store/dsMarkData.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "tests/e2e/DemoCodes.h"
#include "tests/support/TempFolder.h"
#include "vision/CodeReading.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>

namespace {

using e2e::DataMatrixIndex;

// The program of a setup written and opened, its tables unfiltered.
class WrittenProgram
{
public:
    explicit WrittenProgram(const DemoSetup &setup)
    {
        const QString file = m_dir.path() + QStringLiteral("/Demo.Dat");
        QString error;
        EXPECT_TRUE(WriteDemoProgram(setup, file, error)) << error.toStdString();
        m_doc = std::make_unique<TSideDataManage>(file);
        if (!gProgramOpen)
            return;
        StandardHelpers::BindStandardTables({gdsStandardM, gdsStandardD, gdsStandardImg}, false);
        m_doc->NcCompD->SetMaster(nullptr, QString());
        m_doc->NcCompM->SetFilter(QString());
        m_doc->MarkData->SetFilter(QString());
        gdsBlock->SetFilter(QString());
    }
    bool IsOpen() const { return gProgramOpen; }
    TSideDataManage &Doc() { return *m_doc; }

private:
    TempFolder m_dir;
    std::unique_ptr<TSideDataManage> m_doc;
};

// The panel has four blocks of ten components each, with the NgRate asked for; every component
// belongs to the block around it.
TEST(ScenarioPrograms, PanelOfFourBlocks)
{
    const DemoSetup setup = DemoPanelSetup(50);
    ASSERT_EQ(setup.board.parts.size(), 40u);
    WrittenProgram program(setup);
    ASSERT_TRUE(program.IsOpen());
    TdsBlock &blocks = *gdsBlock;
    ASSERT_EQ(blocks.RecordCount(), 4);
    std::map<int, std::array<double, 4>> rects;
    for (blocks.First(); !blocks.Eof(); blocks.Next()) {
        int id = 0, ngRate = 0, compQty = 0, angle = 0;
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        ASSERT_TRUE(blocks.GetBlockID(id));
        ASSERT_TRUE(blocks.GetNgRateCompQty(ngRate, compQty));
        ASSERT_TRUE(blocks.GetRectAngle(x0, x1, y0, y1, angle));
        EXPECT_EQ(ngRate, 50);
        EXPECT_EQ(compQty, 10);
        rects[id] = {x0, y0, x1, y1};
    }
    EXPECT_EQ(rects.size(), 4u);
    TdsNcCompM &components = *program.Doc().NcCompM;
    ASSERT_EQ(components.RecordCount(), 40);
    std::map<int, int> perBlock;
    for (components.First(); !components.Eof(); components.Next()) {
        int block = 0;
        double x = 0, y = 0;
        ASSERT_TRUE(components.GetBlockID(block));
        ASSERT_TRUE(components.GetXmmYmm(x, y));
        ASSERT_TRUE(rects.count(block)) << block;
        const auto &r = rects[block];
        EXPECT_TRUE(x > r[0] && x < r[2] && y > r[1] && y < r[3]) << x << ", " << y;
        ++perBlock[block];
    }
    for (const auto &[block, count] : perBlock)
        EXPECT_EQ(count, 10) << block;
}

// The benchmark's board: about 150 components on a grid of 12 camera fields.
TEST(ScenarioPrograms, LargeBoardOnTwelveFields)
{
    const DemoSetup setup = DemoLargeBoardSetup();
    std::vector<int> partField;
    const std::vector<DemoField> fields = PlanDemoFields(setup, partField);
    EXPECT_EQ(fields.size(), 12u);
    EXPECT_EQ(setup.board.parts.size(), 156u);
    std::map<int, int> perField;
    for (int jt : partField)
        ++perField[jt];
    for (const auto &[jt, count] : perField)
        EXPECT_EQ(count, 13) << jt;
}

// The code window covers the board's Data Matrix: the symbol cut from the board picture at the
// window reads back, and the program's mark entry carries the window with its decoder and length.
TEST(ScenarioPrograms, CodeWindowOverTheSymbol)
{
    DemoSetup setup = DefaultDemoSetup();
    const size_t matrix = DataMatrixIndex(setup.board);
    ASSERT_TRUE(AddCodeWindow(setup, matrix));
    EXPECT_FALSE(AddCodeWindow(setup, setup.board.codes.size()));
    const DemoCodeWindow w = setup.codeWindow;
    EXPECT_EQ(w.decoderKind, 7);

    const BoardPicture picture = setup.board.Render(setup.optics.pixelsPerMm);
    double left = 0, top = 0, right = 0, bottom = 0;
    picture.BoardToPixel(w.x0, w.y0 + w.height, left, top);
    picture.BoardToPixel(w.x0 + w.width, w.y0, right, bottom);
    const cv::Rect area(cv::Point(static_cast<int>(left), static_cast<int>(top)),
                        cv::Point(static_cast<int>(right), static_cast<int>(bottom)));
    Bitmap24 cut(picture.image(area & cv::Rect(0, 0, picture.image.cols, picture.image.rows)).clone());
    QString text;
    ASSERT_TRUE(ReadDataCode2D(cut, w.decoderKind - 1, text, false));
    EXPECT_EQ(text.toStdString(), setup.board.codes[matrix].content);

    WrittenProgram program(setup);
    ASSERT_TRUE(program.IsOpen());
    TdsMarkData &marks = *program.Doc().MarkData;
    ASSERT_EQ(marks.RecordCount(), 1);
    marks.First();
    int codeType = 0, zby3 = 0, bmJd = 0, na = 0, nb = 0, xa = 0, xb = 0, length = 0;
    double scaleX = 0, scaleY = 0, x0 = 0, y0 = 0, cw = 0, ch = 0;
    ASSERT_TRUE(marks.GetCodeParams(codeType, zby3, bmJd, na, nb, xa, xb, scaleX, scaleY, x0, y0, cw, ch));
    ASSERT_TRUE(marks.GetCodeLength(length));
    EXPECT_EQ(codeType, -1);
    EXPECT_EQ(zby3, 7);
    EXPECT_DOUBLE_EQ(x0, w.x0);
    EXPECT_DOUBLE_EQ(y0, w.y0);
    EXPECT_DOUBLE_EQ(cw, w.width);
    EXPECT_DOUBLE_EQ(ch, w.height);
    EXPECT_EQ(length, static_cast<int>(setup.board.codes[matrix].content.size()));
}

// Defects go onto the named parts only; a name that is not on the board is refused.
TEST(ScenarioPrograms, DefectsOnNamedParts)
{
    VirtualBoard board = DefaultDemoSetup().board;
    EXPECT_TRUE(WithDefects(board, {{"R2", BoardDefect::Missing}, {"C1", BoardDefect::Shifted}}));
    for (const BoardPart &p : board.parts) {
        SCOPED_TRACE(p.name);
        const BoardDefect expected = p.name == "R2"   ? BoardDefect::Missing
                                     : p.name == "C1" ? BoardDefect::Shifted
                                                      : BoardDefect::None;
        EXPECT_EQ(p.defect, expected);
    }
    EXPECT_FALSE(WithDefects(board, {{"X9", BoardDefect::Missing}}));
}

} // namespace
