// The batch study window in a run of the machine program on the simulated machine: the failing
// windows of two shifted components fill its page and one confirm teaches them.
#include "tests/e2e/MachineSession.h"

#include "foundation/store/dsFrameNG.h"
#include "foundation/store/dsStandardImg.h"
#include "machine/DoVision.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "standards/FrmBatchStudy.h"

#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using e2e::MachineSession;

struct Cell
{
    int yjid = 0, yjidd = 0, imgId = 0;
    bool rotated = false;
    QString ngType; // of its NG record after the board
};

// With batch study on (study mode 1, pause mode 2, nothing reviews the board), two shifted polarised
// components fill the batch page; confirm raises each standard's StudyQty by its number of cells
// and marks their NG records "OK"; the board is finished.
TEST(BatchStudyRun, ShiftedComponentsLearnedFromOnePage)
{
    MachineSession session(1);
    const DemoSetup setup = DefaultDemoSetup();
    VirtualBoard board = setup.board;
    std::vector<std::string> parts;
    for (const BoardPart &p : setup.board.parts)
        if (p.polarized && parts.size() < 2)
            parts.push_back(p.name);
    ASSERT_EQ(parts.size(), 2u);
    for (const std::string &part : parts)
        ASSERT_TRUE(board.SetDefect(part, BoardDefect::Shifted)) << part;
    ASSERT_TRUE(session.Prepare(setup, board)) << session.Error().toStdString();
    std::vector<Cell> cells;
    bool countsRose = true, runEnded = false;
    session.Run([&] {
        ASSERT_TRUE(session.OpenProgram());
        gNgReviewMode = 0;
        gSavePass = false;
        gStudyMode = 1;
        gPauseMode = 2;
        gBatchStudy = true;
        QTimer operatorHand;
        QObject::connect(&operatorHand, &QTimer::timeout, [&] {
            TFrmBatchStudy *form = gFrmBatchStudy;
            if (!form || !form->isVisible() || !form->BtnConfirm->isEnabled() || !form->LearnData->Active() ||
                !gThreadManage->LearnSlotFree())
                return;
            TClientDataSet &grid = *form->LearnData;
            std::map<int, int> rowsOfImage;
            for (grid.First(); !grid.Eof(); grid.Next()) {
                Cell c;
                c.yjid = grid.FieldByName(QStringLiteral("YJID"))->AsInteger();
                c.yjidd = grid.FieldByName(QStringLiteral("YJIDD"))->AsInteger();
                c.imgId = grid.FieldByName(QStringLiteral("ImgId"))->AsInteger();
                c.rotated = grid.FieldByName(QStringLiteral("Rotate180"))->AsBoolean();
                ++rowsOfImage[c.imgId];
                cells.push_back(c);
            }
            std::map<int, int> before;
            for (const auto &[imgId, rows] : rowsOfImage)
                before[imgId] = e2e::StudyQtyOfImage(imgId);
            form->BtnConfirm->click();
            for (const auto &[imgId, rows] : rowsOfImage)
                countsRose = countsRose && e2e::StudyQtyOfImage(imgId) == std::min(before[imgId] + rows, 125);
        });
        operatorHand.start(5);
        runEnded = session.InspectBoard(60000);
        TdsFrameNG &records = gThreadManage->FrameNG();
        for (Cell &c : cells) {
            double dx = 0, dy = 0, da = 0, cy = 0;
            if (records.Locate(QStringLiteral("YJID;YJIDD"), QVariantList{c.yjid, c.yjidd}))
                records.GetDeviation0(dx, dy, da, cy, c.ngType);
        }
        gBatchStudy = false;
    });
    EXPECT_TRUE(runEnded) << MachineSession::ResultText();
    std::set<int> components;
    for (const Cell &c : cells)
        components.insert(c.yjid);
    EXPECT_EQ(components.size(), 2u) << "both shifted components are on the page";
    EXPECT_TRUE(countsRose);
    for (const Cell &c : cells) {
        SCOPED_TRACE(c.yjidd);
        EXPECT_FALSE(c.rotated);
        EXPECT_EQ(c.ngType, QStringLiteral("OK"));
    }
}

} // namespace
