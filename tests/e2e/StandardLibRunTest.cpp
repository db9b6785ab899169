// The program's standard library in a run of the machine program on the simulated machine.
#include "tests/e2e/MachineSession.h"

#include "editor/FrmAoiFov.h"
#include "standards/FrmStandardLib.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using e2e::MachineSession;

// "设为模板" of the docked library makes its current standard the field view's model for drawing
// new components.
TEST(StandardLibRun, SetAsModelReachesTheFieldView)
{
    MachineSession session(1);
    const DemoSetup setup = DefaultDemoSetup();
    ASSERT_TRUE(session.Prepare(setup, setup.board)) << session.Error().toStdString();
    int chosen = 0, before = -1, model = -1;
    session.Run([&] {
        ASSERT_TRUE(session.OpenProgram());
        gEditMode = true;
        FrmMain->PcMain->setCurrentWidget(FrmMain->TsStandardLib);
        QCoreApplication::processEvents();
        ASSERT_TRUE(gFrmStandardLib);
        gFrmStandardLib->FormShow();
        ASSERT_GT(gFrmStandardLib->RecordCount(), 1);
        ASSERT_TRUE(gFrmStandardLib->BtnAsModel->isEnabled());
        gFrmStandardLib->List().Last();
        chosen = gFrmStandardLib->CurrentStandardId();
        ASSERT_TRUE(gFrmAoiFov);
        before = gFrmAoiFov->ModelStandardId();
        gFrmStandardLib->BtnAsModel->click();
        model = gFrmAoiFov->ModelStandardId();
    });
    EXPECT_GT(chosen, 0);
    EXPECT_NE(before, chosen);
    EXPECT_EQ(model, chosen);
}

} // namespace
