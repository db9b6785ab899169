#include "results/FrmTestResult.h"
#include "tests/machine/EngineFixture.h"

#include <QCheckBox>

using namespace enginefixture;

namespace {
class TestResultHooksTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        RegisterTestResultHooks(TheRunHooks());
        gFrmTestResult = &form;
    }
    void TearDown() override
    {
        gFrmTestResult = nullptr;
        gThreadManage = nullptr;
        EngineTest::TearDown();
    }
    TFrmTestResult form;
};
} // namespace

// In automatic test with the GRR box checked, the last board's result joins the summary once, right
// before the sensor starts the next board; with the box unchecked nothing is added.
TEST_F(TestResultHooksTest, AutomaticStartAddsLastResultWhenGrrChecked)
{
    for (bool checked : {true, false}) {
        SCOPED_TRACE(checked);
        tThreadManage &e = Engine();
        gThreadManage = &e;
        startTests = 0;
        form.CkbGrr()->setChecked(checked);
        const size_t before = form.Summary().Rows().size();
        gAutoTest = true;
        SetInput(card->BoardSensorInput(), true);
        for (int i = 0; i < 30 && startTests == 0; ++i) {
            e.PollMachineIO();
            clock.Advance(100);
        }
        EXPECT_EQ(startTests, 1);
        EXPECT_EQ(form.Summary().Rows().size(), before + (checked ? 1 : 0));
        SetInput(card->BoardSensorInput(), false);
    }
}
