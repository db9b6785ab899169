#include "standards/FrmBatchStudy.h"
#include "standards/FrmLearn.h"

#include "foundation/RunMode.h"
#include "foundation/core/UiPump.h"
#include "machine/ThreadManage.h"
#include "platform/dataset/ClientDataSet.h"

#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {
class LearnWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RunHooks hooks;
        RegisterLearnWindows(hooks);
        SetRunHooks(std::move(hooks));
        gFrmLearn = new TFrmLearn();
        gFrmBatchStudy = new TFrmBatchStudy();
        engine = std::make_unique<tThreadManage>(1);
        gThreadManage = engine.get();
        gStudyMode = 0;
        gPauseMode = 1;
        gBatchStudy = false;
    }
    void TearDown() override
    {
        gThreadManage = nullptr;
        engine.reset();
        delete gFrmLearn;
        delete gFrmBatchStudy;
        SetRunHooks({});
        gStudyMode = 1;
        gPauseMode = 1;
        gBatchStudy = false;
    }
    static void Pump()
    {
        for (int i = 0; i < 5; ++i) {
            UiPump::ProcessPendingMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    static tLearnElement Record(int yjidd)
    {
        tLearnElement r;
        InitLearnRecord(r);
        r.YJIDD = yjidd;
        return r;
    }
    std::unique_ptr<tThreadManage> engine;
};

// The run engine's notice reaches the learning window as a queued call, which takes the record and
// frees the slot; in an unattended run (study mode 1, pause mode 1) the slot is only freed.
TEST_F(LearnWindowsTest, LearningWindowTakesTheRecord)
{
    const struct
    {
        int study;
        int pause;
        int takenYjidd;
    } cases[] = {{0, 1, 5}, {1, 1, 0}, {0, 0, 5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.study << "/" << c.pause);
        delete gFrmLearn;
        gFrmLearn = new TFrmLearn();
        gStudyMode = c.study;
        gPauseMode = c.pause;
        ASSERT_FALSE(engine->OfferLearnRecord(Record(5)));
        engine->NotifyLearnForm();
        EXPECT_FALSE(engine->LearnSlotFree()) << "the call is queued";
        Pump();
        EXPECT_TRUE(engine->LearnSlotFree());
        EXPECT_EQ(gFrmLearn->LearnRecord().YJIDD, c.takenYjidd);
    }
}

// The batch window showing a full grid or a disabled confirm button is not told; once rows are
// taken from the grid it takes the next record.
TEST_F(LearnWindowsTest, BatchWindowWithFullGridWaits)
{
    gBatchStudy = true;
    TFrmBatchStudy &batch = *gFrmBatchStudy;
    TClientDataSet &grid = *batch.LearnData;
    grid.FieldDefs().Add(QStringLiteral("N"), ftInteger);
    ASSERT_TRUE(grid.CreateDataSet());
    batch.Rv->setValue(1);
    batch.Cv->setValue(2);
    for (int i = 0; i < 2; ++i) {
        grid.Append();
        grid.FieldByName(QStringLiteral("N"))->SetAsInteger(i);
        grid.Post();
    }
    batch.show();
    ASSERT_FALSE(engine->OfferLearnRecord(Record(7)));
    engine->NotifyLearnForm();
    Pump();
    EXPECT_FALSE(engine->LearnSlotFree()) << "full grid";

    grid.First();
    grid.Delete();
    batch.BtnConfirm->setEnabled(false);
    engine->NotifyLearnForm();
    Pump();
    EXPECT_FALSE(engine->LearnSlotFree()) << "confirm button off";

    batch.BtnConfirm->setEnabled(true);
    engine->NotifyLearnForm();
    Pump();
    EXPECT_TRUE(engine->LearnSlotFree());
    EXPECT_EQ(batch.LearnRecord().YJIDD, 7);
    batch.hide();
}
} // namespace
