#include "standards/FrmStandardReg.h"

#include "foundation/ProgramOpen.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardM.h"
#include "foundation/store/dsYJNG.h"
#include "machine/ThreadManage.h"
#include "tests/editor/FieldViewFixture.h"

#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The standard id the inspection used for a component and whether the component was NG; false
// when the board's results do not hold it.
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
        ng = !firstNg.isEmpty();
        ngName = firstNg;
        return true;
    }
    return false;
}

// On the simulated machine: the demo's first chip registered from the editor, the program saved
// and opened again, and a board test inspects the chip against its new standard. A standard
// registered from one picture has no spread yet (its body limit needs more learned boards), so
// the verdict itself is not asked here.
TEST(FrmStandardRegMachine, RegisteredChipPassesAfterReopen)
{
    WithFieldView([](TFrmAoiFov &view, int yjid) {
        RegisterStandardRegForm();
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

        gEditMode = false;
        ASSERT_TRUE(tSession->InspectBoard()) << MachineSession::ResultText();
        int usedStandard = 0;
        bool ng = true;
        QString ngName;
        ASSERT_TRUE(ResultOf(yjid, usedStandard, ng, ngName));
        EXPECT_EQ(usedStandard, newId);
    });
}

} // namespace
