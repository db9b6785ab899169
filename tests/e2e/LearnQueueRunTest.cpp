// The learn queue on the simulated machine: in study mode 5 each board with NG windows is saved
// for later learning, and closing the learning window walks its records one after another.
#include "tests/e2e/MachineSession.h"

#include "foundation/core/UiPump.h"
#include "machine/DoVision.h"
#include "machine/ThreadManage.h"
#include "standards/FrmLearn.h"

#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>

namespace {

using e2e::MachineSession;

// Two boards with a shifted part give two queue entries; every record of each board is shown once
// (the shown position names the board and the record), closing goes on with the next, and after
// the last record the window closes and the walk ends.
TEST(LearnQueueRun, StudyAfterTestWalksBothBoards)
{
    MachineSession session(1);
    const DemoSetup setup = DefaultDemoSetup();
    VirtualBoard board = setup.board;
    ASSERT_FALSE(e2e::ShiftFirstPolarisedPart(setup, board).empty());
    ASSERT_TRUE(session.Prepare(setup, board)) << session.Error().toStdString();
    std::set<QString> shown;
    std::vector<int> rowsPerBoard;
    bool runsEnded = true, walkEnded = true;
    session.Run([&] {
        ASSERT_TRUE(session.OpenProgram());
        gNgReviewMode = 0;
        gStudyMode = 5;
        gPauseMode = 1; // the run never stops for a window
        gStudyQty = 0;
        QTimer operatorHand;
        QObject::connect(&operatorHand, &QTimer::timeout, [&] {
            TFrmLearn *form = gFrmLearn;
            if (!form || !form->isVisible())
                return;
            shown.insert(form->LblDisp->text());
            form->close();
        });
        operatorHand.start(5);
        for (int i = 0; i < 2; ++i) {
            runsEnded = session.InspectBoard(60000) && runsEnded;
            walkEnded = UiPump::WaitUntil(
                            [] {
                                return gFrmLearn && !gFrmLearn->QueueWalk() && !gFrmLearn->isVisible() &&
                                       gThreadManage->LearnQueueCount() > 0 &&
                                       gThreadManage->UncheckedLearnQueueCount() == 0;
                            },
                            20000) &&
                        walkEnded;
        }
        for (int i = 1; i <= gThreadManage->LearnQueueCount(); ++i)
            rowsPerBoard.push_back(gThreadManage->LearnQueueEntry(i).ngCount);
    });
    EXPECT_TRUE(runsEnded) << MachineSession::ResultText();
    EXPECT_TRUE(walkEnded);
    ASSERT_EQ(rowsPerBoard.size(), 2u);
    std::set<QString> expected;
    for (int b = 0; b < 2; ++b) {
        EXPECT_GT(rowsPerBoard[b], 0);
        for (int r = 1; r <= rowsPerBoard[b]; ++r)
            expected.insert(
                QStringLiteral("PCB:%1/%2   NG:%3/%4").arg(b + 1).arg(b + 1).arg(r).arg(rowsPerBoard[b]));
    }
    EXPECT_EQ(shown, expected);
}

} // namespace
