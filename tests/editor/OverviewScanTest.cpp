// Making a side's thumbnail on the simulated machine with the board overview open: the scan shows
// its growing picture at the overview's display scale and the lens frame over it, and gives the
// card's field-outline callback back to the overview.

#include "editor/BoardScanBindings.h"
#include "editor/FormPublicFunc.h"
#include "editor/FrameCanvas.h"
#include "editor/FrmMiniature.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/MarkSearch.h"
#include "tests/machine/BoardScanFixture.h"


#include <gtest/gtest.h>

namespace {

class OverviewScan : public boardscan::BoardScanTest
{
protected:
    void SetUp() override
    {
        BoardScanTest::SetUp();
        savedMarks = TheMarkSearchBindings();
        gFormPublicFunc = &facade;
        window = std::make_unique<TFrmMiniature>();
        window->resize(800, 600);
        RegisterBoardScanBindings({}, {});
    }
    void TearDown() override
    {
        ReleaseBoardScanBindings();
        window.reset();
        gFormPublicFunc = nullptr;
        SetMarkSearchBindings(savedMarks);
        BoardScanTest::TearDown();
    }

    MarkSearchBindings savedMarks;
    TFormPublicFunc facade;
    std::unique_ptr<TFrmMiniature> window;
};

} // namespace

TEST_F(OverviewScan, SideScanGrowsInTheOverview)
{
    const double width = 20, height = 15, displayScale = 0.4;
    const double scale = MiniatureScale(width, height);
    Bitmap24 picture;
    ASSERT_TRUE(TheMarkSearchBindings().ScanSide(0, 0, width, height, displayScale, picture));

    const int scanWidth = RoundHalfEven(scale * width * gPixelsPerMm);
    const int scanHeight = RoundHalfEven(scale * height * gPixelsPerMm);
    EXPECT_EQ(picture.Width(), scanWidth);
    EXPECT_EQ(picture.Height(), scanHeight);
    EXPECT_EQ(window->ShownPicture().width(), RoundHalfEven(scanWidth * displayScale));
    EXPECT_EQ(window->ShownPicture().height(), RoundHalfEven(scanHeight * displayScale));
    const TCanvasShape *lens = window->jtshape;
    ASSERT_NE(lens, nullptr);
    EXPECT_TRUE(lens->Visible);
    EXPECT_GT(lens->Width, 0);

    // The card reports its moves to the overview again after the scan.
    ASSERT_TRUE(gMotion->OnPositionChanged());
}
