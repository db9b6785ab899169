#include "results/FrmTestResult.h"
#include "tests/machine/EngineFixture.h"

#include "foundation/store/dsFrameNG.h"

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

// In automatic test with the GRR box checked, the last board's window results join the summary once,
// right before the sensor starts the next board; with the box unchecked nothing is added.
TEST_F(TestResultHooksTest, AutomaticStartAddsLastResultWhenGrrChecked)
{
    for (bool checked : {true, false}) {
        SCOPED_TRACE(checked);
        tThreadManage &e = Engine();
        gThreadManage = &e;
        startTests = 0;
        // The last board's results: two NG windows.
        TdsFrameNG &results = e.FrameNG();
        if (!results.Active()) {
            ASSERT_TRUE(results.CreateTable());
        }
        results.EmptyTable();
        for (const char *loc : {"R1", "C2"}) {
            results.Append();
            results.SetWindow(QString::fromLatin1(loc), QStringLiteral("R0603"), 20, 10, 0, 1, 2);
            results.SetNGResult(QStringLiteral("OFFSET NG"));
            results.Post();
        }
        form.BindRunResults(&results);
        form.CkbGrr()->setChecked(checked);
        const int before = form.Summary().RecordCount();
        gAutoTest = true;
        SetInput(card->BoardSensorInput(), true);
        for (int i = 0; i < 30 && startTests == 0; ++i) {
            e.PollMachineIO();
            clock.Advance(100);
        }
        EXPECT_EQ(startTests, 1);
        EXPECT_EQ(form.Summary().RecordCount(), before + (checked ? 2 : 0));
        SetInput(card->BoardSensorInput(), false);
    }
}
