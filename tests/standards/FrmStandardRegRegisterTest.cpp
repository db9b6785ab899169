#include "standards/FrmStandardReg.h"

#include "foundation/ProgramOpen.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardM.h"
#include "foundation/store/dsYJNG.h"
#include "machine/ThreadManage.h"
#include "platform/devices/SimWorld.h"
#include "platform/devices/VirtualBoard.h"
#include "tests/editor/FieldViewFixture.h"

#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The standard id the inspection used for a component, whether the component was NG and its first
// NG name; false when the board's results do not hold it.
bool ResultOf(int yjid, int &standardId, bool &ng, QString &ngName)
{
    TdsYJNG &table = gThreadManage->YJNG();
    for (table.First(); !table.Eof(); table.Next()) {
        int id = 0, sid = 0, angle = 0;
        QString loc, name, item, firstNg;
        table.GetComponent(id, sid, angle, loc, name, item);
        if (id != yjid)
            continue;
        table.GetFirstNGName(firstNg);
        standardId = sid;
        ng = !firstNg.isEmpty() && firstNg != QLatin1String("OK");
        ngName = firstNg;
        return true;
    }
    return false;
}

// The board the camera looks at from now on.
void ShowBoard(const VirtualBoard &board)
{
    TheSimWorld().SetBoardPicture(board.Render(DefaultDemoSetup().optics.pixelsPerMm));
}

// On the simulated machine, with the camera's noise, light drift and sub-pixel settling on: the
// demo's first chip, under the camera after the mark correction, registered from the editor, the
// program saved and opened again. The good board passes the chip against its new standard, which
// has learned that one picture only; a board without the chip, or with a polarised part or a smaller
// chip in its place, calls it NG "Wrong part".
TEST(FrmStandardRegMachine, RegisteredChipPassesAfterReopen)
{
    WithFieldView([](TFrmAoiFov &view, int yjid) {
        RegisterStandardRegForm();
        // The board is located first, as the operator does: the field view then shows the chip.
        FrmMain->ActEditMarkCheckExecute();
        ASSERT_EQ(gBoardMoved.load(), 0);
        ASSERT_EQ(ShowFirstComponent(view), yjid);
        TFrameModel &body = BodyOf(view, yjid);
        ClearFocus(view);
        FieldFrames::FocusCompFrames(body);
        const int standardsBefore = gdsStandardM->RecordCount();
        int newId = 0;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!gFrmStandardReg || gFrmStandardReg->Resolution().checked == 0)
                return;
            poll.stop();
            TFrmStandardReg &form = *gFrmStandardReg;
            form.BtnReg->click();
            newId = form.NewStandardId();
            EXPECT_TRUE(form.BtnReg->isEnabled());
            EXPECT_TRUE(form.BtnClose->isEnabled());
            form.BtnCloseClick();
        });
        poll.start();
        view.RegisterStandard();
        ASSERT_GT(newId, 0);
        EXPECT_EQ(gdsStandardM->RecordCount(), standardsBefore + 1);
        EXPECT_EQ(CompField(yjid, "StandardID").toInt(), newId);

        FrmMain->ActFileSaveExecute();
        ProgramOpen::CloseProgram();
        ASSERT_TRUE(tSession->OpenProgram());
        EXPECT_EQ(CompField(yjid, "StandardID").toInt(), newId);
        {
            AllRows all(*gdsStandardD);
            EXPECT_TRUE(gdsStandardD->Locate(QStringLiteral("StandardID"), newId));
        }
        const std::string chip = CompField(yjid, "LOC").toString().toStdString();
        const VirtualBoard good = DefaultDemoSetup().board;
        const BoardPart *original = good.FindPart(chip);
        ASSERT_TRUE(original) << chip;

        gEditMode = false;
        const struct
        {
            const char *board;
            bool ng;
        } cases[] = {{"good", false}, {"missing", true}, {"polarised", true}, {"smaller", true}, {"good again", false}};
        for (const auto &c : cases) {
            SCOPED_TRACE(c.board);
            VirtualBoard board = good;
            BoardPart &part = board.parts[static_cast<size_t>(original - good.parts.data())];
            const std::string variant = c.board;
            if (variant == "missing")
                part.defect = BoardDefect::Missing;
            else if (variant == "polarised")
                part.polarized = true;
            else if (variant == "smaller") {
                part.lengthMm = 1.6;
                part.widthMm = 0.8;
            }
            ShowBoard(board);
            ASSERT_TRUE(tSession->InspectBoard()) << MachineSession::ResultText();
            int usedStandard = 0;
            bool ng = false;
            QString ngName;
            const bool listed = ResultOf(yjid, usedStandard, ng, ngName);
            if (c.ng) {
                ASSERT_TRUE(listed);
                EXPECT_EQ(usedStandard, newId);
                EXPECT_TRUE(ng);
                EXPECT_EQ(ngName, TheMessageTable().Text(QStringLiteral("S3022")));
            } else {
                EXPECT_FALSE(listed && ng) << ngName.toStdString();
            }
        }
    });
}

} // namespace
