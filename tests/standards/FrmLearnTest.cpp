// The learning window on the demonstration program with the real dispatcher: the learn records
// come from a vision worker that inspected the board, go through the run engine's slot, and the
// window's actions change the program's standard images and the board's NG records.
#include "standards/FrmLearn.h"

#include "tests/standards/LearnFixture.h"
#include "vision/LearnedImage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using learn_fixture::StandardRow;

class FrmLearnTest : public learn_fixture::LearnRunFixture
{
protected:
    void SetUp() override
    {
        LearnRunFixture::SetUp();
        form = new TFrmLearn();
        gFrmLearn = form;
    }
    void TearDown() override
    {
        delete form;
        gFrmLearn = nullptr;
        LearnRunFixture::TearDown();
    }

    // Offers the record into the engine's slot, tells the window and runs steps once it shows
    // (modally); the window is closed after the steps unless they closed it. False when it never
    // showed.
    bool WhileShown(const tLearnElement &record, const std::function<void()> &steps)
    {
        EXPECT_FALSE(engine->OfferLearnRecord(record));
        bool shown = false;
        QTimer::singleShot(0, [&] {
            shown = form->isVisible() && form->isModal();
            if (shown)
                steps();
            for (int i = 0; i < 5 && form->isVisible(); ++i)
                form->close();
        });
        form->WMLearnRecord();
        UiPump::ProcessPendingMessages();
        return shown;
    }

    TFrmLearn *form = nullptr;
};

// A study of a window whose standard is stored turned (TxJd 180) teaches the turned picture and
// leaves the board's NG record as it was; the same window not turned is settled. The part is
// polarised, so its turned picture is located as it is, not turned back.
TEST_F(FrmLearnTest, TurnedStandardLearnedTurnedWithNgRecordKept)
{
    const struct
    {
        int txJd;
        bool ngKept;
    } cases[] = {{180, true}, {0, false}};
    Bitmap24 locatedTurned, locatedPlain;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.txJd);
        OpenProgram();
        tLearnElement record = Shifted(PolarisedPart());
        ASSERT_TRUE(NgRecord(record));
        record.TxJd = c.txJd;
        const StandardRow before = Row(record.ImgId);
        ASSERT_TRUE(WhileShown(record, [&] {
            form->StudyActExecute(form->StudyAct);
            (c.txJd == 180 ? locatedTurned : locatedPlain) = form->LocatedTestWindow();
        }));
        EXPECT_EQ(Row(record.ImgId).studyQty, std::min(before.studyQty + 1, kMaxLearnSamples));
        EXPECT_EQ(NgRecord(record), c.ngKept);
        EXPECT_FALSE(form->Rotate180Check->isChecked());
    }
    EXPECT_FALSE(locatedTurned.IsEmpty());
    EXPECT_FALSE(Same(locatedTurned, locatedPlain)) << "the turned picture is learned";
}

// Emphasised study weighs the new sample as if at most 25 samples were learned before: a standard
// with StudyQty 10 is taught with weight 10, one with 100 with weight 25.
TEST_F(FrmLearnTest, EmphasisedStudyWeight)
{
    const struct
    {
        int studyQty;
        int weight;
    } cases[] = {{10, 10}, {100, 25}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.studyQty);
        OpenProgram();
        const tLearnElement record = Shifted();
        SetStudyQty(record.ImgId, c.studyQty);
        const StandardRow before = Row(record.ImgId);
        Bitmap24 located;
        ASSERT_TRUE(WhileShown(record, [&] {
            form->BtnEMPStudyClick();
            located = form->LocatedTestWindow();
        }));
        const StandardRow after = Row(record.ImgId);
        EXPECT_EQ(after.studyQty, c.studyQty + 1);
        Bitmap24 expected = before.packed;
        int count = c.weight;
        double dp = before.dp, ddp = before.ddp, score = 0;
        AddLearnSample(expected, located, count, dp, ddp, score);
        EXPECT_TRUE(Same(after.packed, expected));
        EXPECT_DOUBLE_EQ(after.ddp, ddp);
    }
}

// Deriving on a window that has 5 standard images asks S3002; No derives all the same: the window
// gets a sixth standard image in the group, inspected at once.
TEST_F(FrmLearnTest, DeriveOnFiveAsksAndNoAddsSixth)
{
    tLearnElement record = Shifted();
    record.StdImgDataLength = 5;
    TdsStandardImg &t = *gdsStandardImg;
    t.SetFilter(QString());
    const int rowsBefore = t.RecordCount();
    dialogs.Answer(false);
    ASSERT_TRUE(WhileShown(record, [&] {
        ConfirmDeriveDialogSoon();
        form->DeriveActExecute();
    }));
    ASSERT_FALSE(dialogs.Calls().empty());
    EXPECT_EQ(dialogs.Calls().back().text, TheMessageTable().Text(QStringLiteral("S3002")));
    EXPECT_EQ(dialogs.Calls().back().kind, kDialogYesNo);
    t.SetFilter(QString());
    EXPECT_EQ(t.RecordCount(), rowsBefore + 1);
    EXPECT_NE(form->WorkRecord().ImgId, record.ImgId) << "the working record took the new image";
    EXPECT_TRUE(Row(form->WorkRecord().ImgId).found);
    EXPECT_TRUE(gProgramModified.load());
}

// A window with only its registered standard image derives a second one without asking; the
// record counts the window's standard images, not the pictures its standard learned from.
TEST_F(FrmLearnTest, DeriveOnOneAddsWithoutAsking)
{
    const tLearnElement record = Shifted();
    EXPECT_EQ(record.StdImgDataLength, 1);
    TdsStandardImg &t = *gdsStandardImg;
    t.SetFilter(QString());
    const int rowsBefore = t.RecordCount();
    ASSERT_TRUE(WhileShown(record, [&] {
        EXPECT_TRUE(form->StatusPanels[3]->text().endsWith(QStringLiteral(" 0")));
        ConfirmDeriveDialogSoon();
        form->DeriveActExecute();
        EXPECT_TRUE(form->StatusPanels[3]->text().endsWith(QStringLiteral(" 1")));
    }));
    EXPECT_TRUE(dialogs.Calls().empty());
    t.SetFilter(QString());
    EXPECT_EQ(t.RecordCount(), rowsBefore + 1);
}

// Undo right after a study puts back StudyQty and the learned picture byte for byte; then the
// action is disabled, so a second undo is not possible. The NG record is not touched again.
TEST_F(FrmLearnTest, UndoRestoresTheStudyOnce)
{
    const tLearnElement record = Shifted();
    const StandardRow before = Row(record.ImgId);
    dialogs.Answer(true);
    ASSERT_TRUE(WhileShown(record, [&] {
        form->StudyActExecute(form->StudyAct);
        EXPECT_EQ(Row(record.ImgId).studyQty, before.studyQty + 1);
        EXPECT_TRUE(form->ActCancleStudy->isEnabled());
        form->ActCancleStudy->trigger();
        EXPECT_FALSE(form->ActCancleStudy->isEnabled());
    }));
    const StandardRow after = Row(record.ImgId);
    EXPECT_EQ(after.studyQty, before.studyQty);
    EXPECT_EQ(after.ngType, before.ngType);
    EXPECT_TRUE(Same(after.packed, before.packed));
    EXPECT_DOUBLE_EQ(after.dp, before.dp);
    EXPECT_DOUBLE_EQ(after.ddp, before.ddp);
    EXPECT_EQ(dialogs.Calls().back().text, TheMessageTable().Text(QStringLiteral("S3005")));
}

// After a study the window's NG record is marked "OK" when nothing reviews the board or passing
// windows are kept, else it leaves the board's records.
TEST_F(FrmLearnTest, NgRecordSettledByReviewModeAndSavePass)
{
    const struct
    {
        int reviewMode;
        bool savePass;
        bool kept;
    } cases[] = {{0, false, true}, {0, true, true},   {1, false, false},
                 {1, true, true},  {2, false, false}, {2, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.reviewMode << "/" << c.savePass);
        gSavePass = false;
        OpenProgram();
        tLearnElement record = Shifted();
        QString oldResult;
        ASSERT_TRUE(NgRecord(record, nullptr, &oldResult));
        gNgReviewMode = c.reviewMode;
        gSavePass = c.savePass;
        ASSERT_TRUE(WhileShown(record, [&] { form->StudyActExecute(form->StudyAct); }));
        QString type, result;
        ASSERT_EQ(NgRecord(record, &type, &result), c.kept);
        if (c.kept) {
            EXPECT_EQ(type, QStringLiteral("OK"));
            EXPECT_EQ(result, c.savePass ? QStringLiteral("OK") : oldResult);
        }
    }
}

// In pause-on-error mode a record is inspected again: one whose picture passes closes the window at
// once (it never shows), one that still fails shows modally.
TEST_F(FrmLearnTest, PauseOnErrorShowsOnlyFailingPictures)
{
    const tLearnElement good = Capture(ShiftedPart(), BoardDefect::None);
    const tLearnElement bad = Shifted();
    gPauseMode = 2;
    EXPECT_FALSE(WhileShown(good, [] {}));
    EXPECT_TRUE(engine->LearnSlotFree());
    EXPECT_TRUE(form->Passed());
    EXPECT_TRUE(WhileShown(bad, [&] {
        EXPECT_FALSE(form->Passed());
        EXPECT_FALSE(form->ConfirmEditAct->isEnabled());
        EXPECT_TRUE(form->DeriveAct->isEnabled());
        EXPECT_TRUE(form->StudyAct->isEnabled());
    }));
    EXPECT_TRUE(engine->LearnSlotFree());
}

// With pause mode 1 and study mode 1 the window only frees the slot: nothing is taken or shown.
TEST_F(FrmLearnTest, UnattendedRunReleasesTheSlot)
{
    const tLearnElement record = Shifted();
    gPauseMode = 1;
    gStudyMode = 1;
    EXPECT_FALSE(WhileShown(record, [] {}));
    EXPECT_TRUE(engine->LearnSlotFree());
    EXPECT_EQ(form->LearnRecord().YJIDD, 0);
}

// While the window shows a record, a further record stays in the slot; closing takes it and shows
// it instead, and the next close with nothing pending closes the window.
TEST_F(FrmLearnTest, NextRecordWaitsAndCloseTakesIt)
{
    const tLearnElement first = Shifted();
    tLearnElement second = first;
    second.YJIDD = first.YJIDD + 1000;
    bool stayed = false, tookNext = false, closedAfter = false;
    ASSERT_TRUE(WhileShown(first, [&] {
        form->Rotate180Check->setChecked(true);
        ASSERT_FALSE(engine->OfferLearnRecord(second));
        engine->NotifyLearnForm();
        form->WMLearnRecord();
        UiPump::ProcessPendingMessages();
        stayed = !engine->LearnSlotFree() && form->LearnRecord().YJIDD == first.YJIDD;
        form->close();
        tookNext = form->isVisible() && engine->LearnSlotFree() &&
                   form->LearnRecord().YJIDD == second.YJIDD && !form->Rotate180Check->isChecked();
        form->close();
        closedAfter = !form->isVisible();
    }));
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(tookNext);
    EXPECT_TRUE(closedAfter);
}

// The refresh shows the measured values and the kind's page: a body window on the "other" page
// with its study count in the caption and the status texts of the component and the standard.
TEST_F(FrmLearnTest, RefreshShowsRecordAndPage)
{
    const tLearnElement record = Shifted();
    ASSERT_TRUE(WhileShown(record, [&] {
        EXPECT_EQ(form->PageCode(), 6);
        EXPECT_TRUE(form->windowTitle().contains(QString::number(form->WorkRecord().StudyQty)));
        EXPECT_TRUE(form->StatusPanels[1]->text().contains(record.MCompName));
        EXPECT_EQ(form->LBL_CY->text(), TheMessageTable().Text(QStringLiteral("S2493")));
        EXPECT_TRUE(form->WCLabel->text().endsWith(QLatin1Char('%')));
        EXPECT_FALSE(form->ActCancleStudy->isEnabled());
    }));
}

} // namespace
