// The learning window in a run of the machine program on the simulated machine: a shifted
// component stops the run in pause-on-error mode, the operator studies it and the run goes on.
#include "tests/e2e/MachineSession.h"

#include "foundation/store/dsFrameNG.h"
#include "foundation/store/dsStandardImg.h"
#include "machine/DoVision.h"
#include "standards/FrmLearn.h"

#include <QAction>
#include <QCheckBox>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using e2e::MachineSession;

struct Studied
{
    int yjid = 0, yjidd = 0, imgId = 0;
    int before = 0, after = 0;
    QString ngType; // of its NG record after the board
};

// With study mode 0 and pause mode 2, the shifted component's failing windows open the learning
// window one at a time; Study with "学习自动关闭" ticked teaches each (StudyQty up by one), the last
// closes the window, the board is finished and the studied windows' records are marked "OK"
// (nothing reviews the board).
TEST(LearnWindowRun, StudyOfShiftedComponentAndRunGoesOn)
{
    MachineSession session(1);
    const DemoSetup setup = DefaultDemoSetup();
    VirtualBoard board = setup.board;
    ASSERT_FALSE(e2e::ShiftFirstPolarisedPart(setup, board).empty());
    ASSERT_TRUE(session.Prepare(setup, board)) << session.Error().toStdString();
    std::vector<Studied> studied;
    bool runEnded = false, windowHidden = false;
    session.Run([&] {
        ASSERT_TRUE(session.OpenProgram());
        gNgReviewMode = 0;
        gSavePass = false;
        gStudyMode = 0;
        gPauseMode = 2;
        QTimer operatorHand;
        QObject::connect(&operatorHand, &QTimer::timeout, [&] {
            TFrmLearn *form = gFrmLearn;
            if (!form || !form->isVisible() || !form->isModal())
                return;
            const tLearnElement &record = form->LearnRecord();
            if (!studied.empty() && studied.back().yjidd == record.YJIDD)
                return;
            if (!form->StudyAct->isEnabled()) {
                form->CloseAct->trigger();
                return;
            }
            Studied s;
            s.yjid = record.YJID;
            s.yjidd = record.YJIDD;
            s.imgId = form->WorkRecord().ImgId;
            s.before = e2e::StudyQtyOfImage(s.imgId);
            form->LearnAutoCheck->setChecked(true);
            form->BtnStudy->click();
            s.after = e2e::StudyQtyOfImage(s.imgId);
            studied.push_back(s);
        });
        operatorHand.start(5);
        runEnded = session.InspectBoard(60000);
        windowHidden = gFrmLearn && !gFrmLearn->isVisible();
        // Nothing reviews the board: its records stay with the run engine.
        TdsFrameNG &records = gThreadManage->FrameNG();
        for (Studied &s : studied) {
            double dx = 0, dy = 0, da = 0, cy = 0;
            if (records.Locate(QStringLiteral("YJID;YJIDD"), QVariantList{s.yjid, s.yjidd}))
                records.GetDeviation0(dx, dy, da, cy, s.ngType);
        }
    });
    EXPECT_TRUE(runEnded) << MachineSession::ResultText();
    EXPECT_TRUE(windowHidden);
    ASSERT_FALSE(studied.empty()) << "the shifted component opened the learning window";
    for (const Studied &s : studied) {
        SCOPED_TRACE(s.yjidd);
        EXPECT_EQ(s.after, std::min(s.before + 1, 125));
    }
    for (const Studied &s : studied) {
        SCOPED_TRACE(s.yjidd);
        EXPECT_EQ(s.ngType, QStringLiteral("OK"));
    }
}

} // namespace
