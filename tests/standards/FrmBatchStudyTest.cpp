// The batch study window on the demonstration program: learn records made by a real vision worker
// reach it through the run engine's slot, fill its page, and a confirm teaches the ticked ones into
// their standard images with the real dispatcher.
#include "standards/FrmBatchStudy.h"

#include "editor/MiniatureState.h"
#include "foundation/StartupData.h"
#include "foundation/core/Paths.h"
#include "foundation/store/TableAccess.h"
#include "foundation/store/dsSysConfigure.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "tests/standards/LearnFixture.h"
#include "vision/BitmapPrimitives.h"
#include "vision/LearnedImage.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using learn_fixture::StandardRow;

class FrmBatchStudyTest : public learn_fixture::LearnRunFixture
{
protected:
    void SetUp() override
    {
        LearnRunFixture::SetUp();
        gBatchStudy = true;
        gStudyMode = 1;
        gPauseMode = 2;
        form = new TFrmBatchStudy();
        gFrmBatchStudy = form;
        form->resize(900, 640);
        form->Rv->setValue(2);
        form->Cv->setValue(3);
    }
    void TearDown() override
    {
        form->hide();
        delete form;
        gFrmBatchStudy = nullptr;
        gBatchStudy = false;
        gStudyQty = 0;
        LearnRunFixture::TearDown();
    }
    static void Pump()
    {
        for (int i = 0; i < 5; ++i) {
            UiPump::ProcessPendingMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Offers the record and tells the window as the vision thread does; true when the slot was free.
    bool Hand(const tLearnElement &record)
    {
        const bool accepted = !engine->OfferLearnRecord(record);
        engine->NotifyLearnForm();
        Pump();
        return accepted;
    }
    TClientDataSet &Grid() { return *form->LearnData; }
    int Rows() { return Grid().Active() ? Grid().RecordCount() : 0; }
    bool RowValue(int row, const char *field, QVariant &value)
    {
        if (row >= Rows())
            return false;
        Grid().SetRecNo(row + 1);
        value = Grid().FieldByName(QString::fromLatin1(field))->Value();
        return true;
    }

    TFrmBatchStudy *form = nullptr;
};

// With a 2 x 3 grid the seventh record stays in the learn slot until the first page is confirmed;
// the confirm teaches the six and the close that follows takes the seventh as the next page.
TEST_F(FrmBatchStudyTest, SeventhRecordWaitsForTheNextPage)
{
    const tLearnElement base = Shifted();
    const StandardRow before = Row(base.ImgId);
    for (int i = 0; i < 7; ++i) {
        tLearnElement record = base;
        record.YJIDD = base.YJIDD + 100 * i;
        ASSERT_TRUE(Hand(record)) << i;
    }
    EXPECT_EQ(Rows(), 6);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(engine->LearnSlotFree()) << "the full page is not told";
    form->BtnConfirm->click();
    Pump();
    EXPECT_EQ(Row(base.ImgId).studyQty, std::min(before.studyQty + 6, kMaxLearnSamples));
    EXPECT_TRUE(engine->LearnSlotFree());
    EXPECT_EQ(Rows(), 1);
    QVariant yjidd;
    ASSERT_TRUE(RowValue(0, "YJIDD", yjidd));
    EXPECT_EQ(yjidd.toInt(), base.YJIDD + 600);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->BtnCanceStudy->isEnabled());
}

// A row whose standard is stored turned is learned with its pictures turned and its NG record left
// as it was; the same row straight is settled (deleted under review).
TEST_F(FrmBatchStudyTest, TurnedRowLearnedTurnedWithNgRecordKept)
{
    const struct
    {
        int txJd;
        bool ngKept;
    } cases[] = {{180, true}, {0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.txJd);
        OpenProgram();
        tLearnElement record = Shifted();
        record.TxJd = c.txJd;
        ASSERT_TRUE(NgRecord(record));
        const StandardRow before = Row(record.ImgId);
        ASSERT_TRUE(Hand(record));
        QVariant rotated;
        ASSERT_TRUE(RowValue(0, "Rotate180", rotated));
        EXPECT_EQ(rotated.toBool(), c.txJd == 180);
        form->BtnConfirm->click();
        Pump();
        const StandardRow after = Row(record.ImgId);
        Bitmap24 sample = record.DcImage;
        if (c.txJd == 180)
            Rotate180(sample);
        Bitmap24 expected = before.packed;
        int count = before.studyQty;
        double dp = before.dp, ddp = before.ddp, score = 0;
        AddLearnSample(expected, sample, count, dp, ddp, score);
        EXPECT_TRUE(Same(after.packed, expected));
        EXPECT_EQ(after.studyQty, count);
        EXPECT_EQ(NgRecord(record), c.ngKept);
    }
}

// In limited study a window whose standard has reached gStudyQty is inspected again: still failing
// for a reason other than polarity it is learned all the same, failing on polarity it is not.
TEST_F(FrmBatchStudyTest, LimitedStudyLearnsAnywayUnlessPolarityFails)
{
    const struct
    {
        BoardDefect defect;
        bool learned;
    } cases[] = {{BoardDefect::Shifted, true}, {BoardDefect::ReversedPolarity, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.defect));
        OpenProgram();
        // Polarity is judged as such only where the turned standard is searched too (JDYZ).
        TdsStandardImg &images = *gdsStandardImg;
        images.SetFilter(QString());
        for (images.First(); !images.Eof(); images.Next()) {
            int length = 0;
            QString jx, jdyz;
            images.GetIcInspectParams(length, jx, jdyz);
            if (jx == QLatin1String("Y") && images.Edit()) {
                images.SetIcInspectParams(length, jx, QStringLiteral("Y"));
                images.Post();
            }
        }
        gStudyMode = 1;
        tLearnElement record = Capture(PolarisedPart(), c.defect);
        record.TxJd = 0;
        const StandardRow before = Row(record.ImgId);
        gStudyMode = 2;
        gStudyQty = before.studyQty;
        ASSERT_TRUE(Hand(record));
        form->BtnConfirm->click();
        Pump();
        EXPECT_EQ(Row(record.ImgId).studyQty, before.studyQty + (c.learned ? 1 : 0));
        gStudyMode = 1;
        form->hide();
    }
}

// Undo after a confirm puts back every touched standard image once, also when two rows used the
// same ImgId: the image is as it was before both rows were learned.
TEST_F(FrmBatchStudyTest, UndoRestoresSharedImageOnce)
{
    const tLearnElement first = Shifted();
    tLearnElement second = first;
    second.YJIDD = first.YJIDD + 1000;
    const StandardRow before = Row(first.ImgId);
    ASSERT_TRUE(Hand(first));
    ASSERT_TRUE(Hand(second));
    ASSERT_EQ(Rows(), 2);
    form->BtnConfirm->click();
    Pump();
    EXPECT_EQ(Row(first.ImgId).studyQty, before.studyQty + 2);
    EXPECT_EQ(form->CdsBakStd->RecordCount(), 1);
    dialogs.Answer(true);
    form->BtnCanceStudy->click();
    const StandardRow after = Row(first.ImgId);
    EXPECT_EQ(after.studyQty, before.studyQty);
    EXPECT_EQ(after.ngType, before.ngType);
    EXPECT_TRUE(Same(after.packed, before.packed));
    EXPECT_DOUBLE_EQ(after.ddp, before.ddp);
    EXPECT_FALSE(form->BtnCanceStudy->isEnabled());
    EXPECT_EQ(dialogs.Calls().back().text, TheMessageTable().Text(QStringLiteral("S3005")));
}

// A record of a kind that cannot be studied arriving first is dropped: the slot is free and the
// window stays hidden.
TEST_F(FrmBatchStudyTest, NonStudiableRecordLeavesWindowHidden)
{
    tLearnElement record = Shifted();
    record.CurInSpectKind = QStringLiteral("SOLDER");
    ASSERT_TRUE(Hand(record));
    EXPECT_TRUE(engine->LearnSlotFree());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Rows(), 0);
}

// An unticked row is painted gray and not learned; the ticked one is painted in the batch colour
// and learned.
TEST_F(FrmBatchStudyTest, UntickedRowGrayAndNotLearned)
{
    gBatchColor = 0x00FF00; // green as a Windows colour
    const tLearnElement chip = Shifted();
    const tLearnElement polarised = Shifted(PolarisedPart());
    ASSERT_NE(chip.ImgId, polarised.ImgId);
    const StandardRow chipBefore = Row(chip.ImgId), polarisedBefore = Row(polarised.ImgId);
    ASSERT_TRUE(Hand(chip));
    ASSERT_TRUE(Hand(polarised));
    ASSERT_EQ(form->Cells.size(), 2u);
    form->Cells[1].DBCheckBox1->click();
    const auto colourOf = [&](int i) {
        return form->Cells[static_cast<size_t>(i)].PanBack->palette().color(QPalette::Window);
    };
    EXPECT_EQ(colourOf(0), FromWindowsColour(gBatchColor));
    EXPECT_EQ(colourOf(1), QColor(Qt::gray));
    form->BtnConfirm->click();
    Pump();
    EXPECT_EQ(Row(chip.ImgId).studyQty, chipBefore.studyQty + 1);
    EXPECT_EQ(Row(polarised.ImgId).studyQty, polarisedBefore.studyQty);
}

// "转180" in the pop-up turns the row's pictures and flips Rotate180; turning twice is the original.
TEST_F(FrmBatchStudyTest, TurnButtonFlipsRotate180)
{
    const tLearnElement record = Shifted();
    ASSERT_TRUE(Hand(record));
    form->ImgNg0DblClick(0);
    EXPECT_TRUE(form->PanPop->isVisible());
    form->BtnRotat->click();
    QVariant rotated;
    ASSERT_TRUE(RowValue(0, "Rotate180", rotated));
    EXPECT_TRUE(rotated.toBool());
    Bitmap24 turned = record.DcImage;
    Rotate180(turned);
    Grid().SetRecNo(1);
    Bitmap24 stored;
    table_access::Read(*Grid().FieldByName(QStringLiteral("DcImage")), Bmp(stored));
    EXPECT_TRUE(Same(stored, turned));
    form->Label3Click(0);
    ASSERT_TRUE(RowValue(0, "Rotate180", rotated));
    EXPECT_FALSE(rotated.toBool());
    form->BtnHideClick();
    EXPECT_FALSE(form->PanPop->isVisible());
}

// The colour chosen on PanMsg becomes the batch colour and is in SysConfigure.dat at the next start.
TEST(FrmBatchStudyColour, ChosenColourKeptAfterRestart)
{
    TempFolder dir;
    const QString savedPath = gAppPath;
    gAppPath = dir.path();
    FreeTableObjects();
    ScriptedDialogs dialogs;
    dialogs.Answer(true); // the first start makes SysConfigure.dat
    ASSERT_TRUE(LoadStartupData());
    const QColor chosen(10, 200, 30);
    TFrmBatchStudy::SetColourChooser([&](const QColor &) { return chosen; });
    {
        TFrmBatchStudy form;
        form.PanMsgClick();
        EXPECT_EQ(gBatchColor, ToWindowsColour(chosen));
    }
    TFrmBatchStudy::SetColourChooser({});
    FreeTableObjects();
    gBatchColor = 0;
    ASSERT_TRUE(LoadStartupData());
    int stored = 0;
    ASSERT_TRUE(gdsSysConfigure->GetBatchColor(stored));
    EXPECT_EQ(stored, ToWindowsColour(chosen));
    FreeTableObjects();
    gAppPath = savedPath;
}

} // namespace
