// The learning window on the demonstration program with the real dispatcher: the learn records
// come from a vision worker that inspected the board, go through the run engine's slot, and the
// window's actions change the program's standard images and the board's NG records.
#include "standards/FrmLearn.h"

#include "foundation/ImageHelpers.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsStandardD.h"
#include "tests/standards/LearnFixture.h"
#include "vision/BitmapPrimitives.h"
#include "vision/LearnedImage.h"
#include "vision/dispatch/DctTest.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using learn_fixture::StandardRow;

int ToPercent(double v)
{
    return static_cast<int>(std::nearbyint(v * 100));
}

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

    // The shifted chip's record with its standard image turned into a window of kind; edit changes
    // the StandardImg row further (it is being edited).
    tLearnElement AsKind(const QString &kind, const std::function<void(TdsStandardImg &)> &edit = {},
                         const std::string &part = std::string())
    {
        tLearnElement record = Shifted(part);
        TdsStandardImg &t = *gdsStandardImg;
        StandardHelpers::BindStandardTables({gdsStandardM, gdsStandardD, gdsStandardImg}, false);
        t.SetFilter(QString());
        EXPECT_TRUE(t.Locate(QStringLiteral("ImgID"), record.ImgId));
        QString name, isBody, oldKind, isPublic, needInspect;
        t.GetImgInfo(name, isBody, oldKind, isPublic, needInspect);
        t.Edit();
        t.SetImgInfo(name, isBody, kind, isPublic, needInspect);
        if (edit)
            edit(t);
        t.Post();
        record.CurInSpectKind = kind;
        return record;
    }
    static bool Red(const QLabel *label) { return label->styleSheet().contains(QStringLiteral("red")); }
    QString LastDialogText() const
    {
        return dialogs.Calls().empty() ? QString() : dialogs.Calls().back().text;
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

// Moving DPXSscrollbar to 150 sets DPXS 1.5, recomputes the tolerance shown in WCfwEdit and asks
// for Confirm edit.
TEST_F(FrmLearnTest, DpxsBarSetsMultipleAndTolerance)
{
    const tLearnElement record = Shifted();
    ASSERT_TRUE(WhileShown(record, [&] {
        EXPECT_FALSE(form->ConfirmEditAct->isEnabled());
        form->DPXSscrollbar->setValue(150);
        const tStdImgData &w = form->WorkRecord();
        EXPECT_DOUBLE_EQ(w.DPXS, 1.5);
        const double limit =
            ImageHelpers::GetInspectLimit(w.InspectKind, w.StudyQty, w.SHORTFZ, 1.5, w.DDP, w.Dp);
        EXPECT_EQ(form->WCfwEdit->text(), QString::number(limit, 'f', 2) + QLatin1Char('%'));
        EXPECT_EQ(form->WCxsEdit->text(), QStringLiteral("1.50"));
        EXPECT_TRUE(form->ConfirmEditAct->isEnabled());
    }));
}

// A SOLDER window's value starts from its tolerance: + 0.02 when the area differs beyond the area
// tolerance, + 0.01 when the copper found exceeds the taught area's copper limit; drawn red when
// above the tolerance.
TEST_F(FrmLearnTest, SolderValueFromAreaDifference)
{
    const struct
    {
        double measured, copper;
        const char *shown;
        bool red;
    } cases[] = {{2.0, 0, "12.00%", true},
                 {1.05, 0, "10.00%", false},
                 {1.0, 0.5, "11.00%", true},
                 {3.0, 0.5, "13.00%", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.measured);
        tLearnElement record = AsKind(QStringLiteral("SOLDER"), [](TdsStandardImg &t) {
            t.SetBGjz(10);
            t.SetRectArea(1.0);
        });
        record.SnAreaResult = c.measured;
        record.CuAreaResult = c.copper;
        ASSERT_TRUE(WhileShown(record, [&] {
            EXPECT_EQ(form->PageCode(), 4);
            EXPECT_DOUBLE_EQ(form->WorkRecord().Limit, 0.1);
            EXPECT_EQ(form->WCLabel->text(), QString::fromLatin1(c.shown));
            EXPECT_EQ(Red(form->WCLabel), c.red);
            EXPECT_FALSE(form->Rotate180Check->isEnabled());
            EXPECT_TRUE(form->GpbSn->isVisibleTo(form->TsSolder));
            EXPECT_FALSE(form->PanChipMask->isVisibleTo(form->TsSolder));
        }));
    }
}

// A SOLDER2 window is always judged against 0.1, whatever its multiple; the value is the check's
// result code x 100.
TEST_F(FrmLearnTest, Solder2AlwaysAgainstOneTenth)
{
    const tLearnElement record = AsKind(QStringLiteral("SOLDER2"));
    ASSERT_TRUE(WhileShown(record, [&] {
        EXPECT_DOUBLE_EQ(form->WorkRecord().Limit, 0.1);
        form->ScbCuDpxs->setValue(300);
        EXPECT_DOUBLE_EQ(form->WorkRecord().DPXS, 3.0);
        EXPECT_DOUBLE_EQ(form->WorkRecord().Limit, 0.1);
        const double value = form->WorkRecord().CheckScore;
        EXPECT_GE(value, 0.1);
        EXPECT_EQ(form->WCLabel->text(), QString::number(value * 100, 'f', 2) + QLatin1Char('%'));
        EXPECT_EQ(Red(form->WCLabel), value > 0.1);
        EXPECT_TRUE(form->PanChipMask->isVisibleTo(form->TsSolder));
    }));
}

// Confirm edit on a CREST window writes the crest thresholds into their columns after the common
// ones: SHORTFZ holds bfhfz, not the working record's SHORTFZ; the switches go to SNID, SHORTFX and
// DwkL.
TEST_F(FrmLearnTest, ConfirmOnCrestStoresCrestColumns)
{
    tLearnElement record =
        AsKind(QStringLiteral("CREST"), [](TdsStandardImg &t) { t.SetTyFzShortFxFz(3, 0, 5); });
    const int crest[8] = {77, 61, 52, 43, 34, 25, 16, 7};
    record.bfhfz = crest[0];
    record.bfhGrayfz = crest[1];
    record.bfhGraydiff = crest[2];
    record.bfhSolderRange = crest[3];
    record.bfhPin = crest[4];
    record.BfhSolderHole = crest[5];
    record.bfhBrightfz = crest[6];
    record.bfhHoleAdjust = crest[7];
    record.bfhAutoPickup = true;
    record.bfhFootFn = true;
    record.bfhFootFree = true;
    ASSERT_TRUE(WhileShown(record, [&] {
        EXPECT_EQ(form->PageCode(), 3);
        EXPECT_EQ(form->WorkRecord().SHORTFZ, 5);
        form->ConfirmEditActExecute();
    }));
    TdsStandardImg &t = *gdsStandardImg;
    t.SetFilter(QString());
    ASSERT_TRUE(t.Locate(QStringLiteral("ImgID"), record.ImgId));
    int shortFz = 0, tyFz = 0, bgjz = 0, bgfc = 0, grjz = 0, grfc = 0;
    t.GetThresholdSet(shortFz, tyFz, bgjz, bgfc, grjz, grfc);
    EXPECT_EQ(shortFz, crest[0]);
    EXPECT_EQ(tyFz, crest[1]);
    EXPECT_EQ(bgjz, crest[2]);
    EXPECT_EQ(bgfc, crest[3]);
    EXPECT_EQ(grjz, crest[4]);
    EXPECT_EQ(grfc, crest[5]);
    double rectArea = 0;
    int overflow = 0;
    bool autoPickup = false, fill = false, free = false;
    t.GetAreaOptions(rectArea, overflow, autoPickup, fill, free);
    EXPECT_DOUBLE_EQ(rectArea, crest[6]);
    EXPECT_EQ(overflow, crest[7]);
    EXPECT_TRUE(autoPickup && fill && free);
    EXPECT_TRUE(gProgramModified.load());
}

// ScbFgyzShort2 (SHORT2) and SBChip (CHIP) change the working value and its display only; Confirm
// edit stays off.
TEST_F(FrmLearnTest, Short2AndChipBarsDoNotAskForConfirm)
{
    const tLearnElement short2 = AsKind(QStringLiteral("SHORT2"));
    ASSERT_TRUE(WhileShown(short2, [&] {
        EXPECT_EQ(form->PageCode(), 5);
        form->ScbFgyzShort2->setValue(40);
        EXPECT_EQ(form->WorkRecord().SHORTFZ, 40);
        EXPECT_EQ(form->EdFgyzShort2->text(), QStringLiteral("40"));
        EXPECT_FALSE(form->ConfirmEditAct->isEnabled());
    }));
    const tLearnElement chip = AsKind(QStringLiteral("CHIP"));
    ASSERT_TRUE(WhileShown(chip, [&] {
        EXPECT_EQ(form->PageCode(), 8);
        form->SBChip->setValue(30);
        EXPECT_EQ(form->WorkRecord().IcInspectLength, 30);
        EXPECT_EQ(form->lblchiplength->text(), QStringLiteral("30"));
        EXPECT_FALSE(form->ConfirmEditAct->isEnabled());
    }));
}

// Cancel edit reloads only DP, DDP, DPXS and the three thresholds: a changed Dx stays, a changed
// multiple goes back, and Confirm edit stays as it was.
TEST_F(FrmLearnTest, CancelKeepsChangedDx)
{
    const tLearnElement record = Shifted();
    ASSERT_TRUE(WhileShown(record, [&] {
        const double dpxs = form->WorkRecord().DPXS;
        form->Edt_Dx->setText(QStringLiteral("1.25"));
        form->ReadEdits();
        EXPECT_DOUBLE_EQ(form->WorkRecord().Dx, 1.25);
        EXPECT_TRUE(form->ConfirmEditAct->isEnabled());
        form->DPXSscrollbar->setValue(ToPercent(dpxs) + 50);
        form->CancelEditActExecute();
        EXPECT_DOUBLE_EQ(form->WorkRecord().Dx, 1.25);
        EXPECT_EQ(form->Edt_Dx->text(), QStringLiteral("1.25"));
        EXPECT_DOUBLE_EQ(form->WorkRecord().DPXS, dpxs);
        EXPECT_TRUE(form->ConfirmEditAct->isEnabled());
    }));
}

// A text that is no number gives S2358 and changes nothing; a row gone at Confirm edit gives S2393
// with the id and writes nothing.
TEST_F(FrmLearnTest, BadNumberAndMissingRow)
{
    const tLearnElement record = Shifted();
    TdsStandardImg &t = *gdsStandardImg;
    ASSERT_TRUE(WhileShown(record, [&] {
        const double dx = form->WorkRecord().Dx;
        form->Edt_Dy->setText(QStringLiteral("1x"));
        form->Edt_Dx->setText(QStringLiteral("2"));
        form->ReadEdits();
        EXPECT_EQ(LastDialogText(), TheMessageTable().Text(QStringLiteral("S2358")));
        EXPECT_EQ(dialogs.Calls().back().kind, kDialogWarning);
        EXPECT_DOUBLE_EQ(form->WorkRecord().Dx, dx);
        EXPECT_FALSE(form->ConfirmEditAct->isEnabled());

        form->DPXSscrollbar->setValue(222);
        t.SetFilter(QString());
        ASSERT_TRUE(t.Locate(QStringLiteral("ImgID"), record.ImgId));
        t.Delete();
        const int rows = t.RecordCount();
        gProgramModified = false;
        form->ConfirmEditActExecute();
        EXPECT_EQ(LastDialogText(),
                  FormatMessage(TheMessageTable().Text(QStringLiteral("S2393")), {record.ImgId}));
        EXPECT_EQ(t.RecordCount(), rows);
        EXPECT_FALSE(gProgramModified.load());
    }));
}

// JdLabel shows CurJd - DotJd less its nearest multiple of 360 with the polarity check on, of 180
// with it off: 185 against 0 is -175 or 5.
TEST_F(FrmLearnTest, AngleByPolarityCheck)
{
    tLearnElement record = Shifted();
    record.CurJd = 185;
    record.DotJd = 0;
    ASSERT_TRUE(WhileShown(record, [&] {
        const struct
        {
            bool jx;
            const char *shown;
        } cases[] = {{true, "-175.00"}, {false, "5.00"}, {true, "-175.00"}};
        for (const auto &c : cases) {
            SCOPED_TRACE(c.jx);
            form->C_JX->setChecked(c.jx);
            EXPECT_EQ(form->WorkRecord().JX, c.jx);
            EXPECT_EQ(form->JdLabel->text(), QString::fromLatin1(c.shown));
        }
    }));
}

// A re-test with Rotate180Check checked starts from the turned tested picture: it gives the same
// processed picture and value as the re-test of a record whose picture was turned already. The part
// is polarised, so its turned picture is not turned back by the locating.
TEST_F(FrmLearnTest, RetestUsesTurnedPicture)
{
    tLearnElement plain = AsKind(QStringLiteral("HOLE"), {}, PolarisedPart());
    tLearnElement turned = plain;
    Rotate180(turned.YsDct);
    const auto retest = [&](const tLearnElement &record, bool check, Bitmap24 &picture, double &value) {
        ASSERT_TRUE(WhileShown(record, [&] {
            EXPECT_EQ(form->PageCode(), 2);
            form->Rotate180Check->setChecked(check);
            form->ScbShortFz->setValue(form->ScbShortFz->value() == 60 ? 61 : 60);
            picture = form->LearnRecord().DcImage;
            value = form->WorkRecord().CheckScore;
            EXPECT_TRUE(form->ConfirmEditAct->isEnabled());
        }));
    };
    Bitmap24 viaCheck, viaRecord, straight;
    double v1 = 0, v2 = 0, v3 = 0;
    retest(plain, true, viaCheck, v1);
    retest(turned, false, viaRecord, v2);
    retest(plain, false, straight, v3);
    ASSERT_FALSE(viaCheck.IsEmpty());
    EXPECT_TRUE(Same(viaCheck, viaRecord));
    EXPECT_DOUBLE_EQ(v1, v2);
    EXPECT_FALSE(Same(viaCheck, straight));
}

// The HOLE value is the ring area found; it is NG (red) only below the area threshold TyFz, not
// at it.
TEST_F(FrmLearnTest, HoleColourAgainstAreaThreshold)
{
    const tLearnElement record = AsKind(QStringLiteral("HOLE"));
    ASSERT_TRUE(WhileShown(record, [&] {
        EXPECT_EQ(form->PageCode(), 2);
        EXPECT_EQ(form->LBL_CY->text(), TheMessageTable().Text(QStringLiteral("S2492")));
        const int count = static_cast<int>(form->WorkRecord().CheckScore);
        const struct
        {
            int tyFz;
            bool red;
        } cases[] = {{count, false}, {count + 1, true}, {count - 1, false}};
        for (const auto &c : cases) {
            SCOPED_TRACE(c.tyFz);
            form->EdTyfz->setText(QString::number(c.tyFz));
            form->ReadEdits();
            EXPECT_DOUBLE_EQ(form->WorkRecord().TyFz, c.tyFz);
            EXPECT_EQ(form->WorkRecord().CheckScore, count);
            EXPECT_EQ(Red(form->WCLabel), c.red);
        }
    }));
}

} // namespace

namespace {

// A BGA window whose component has four SOLDER pads of its standard, two of them failing (taught an
// area, but lying outside the tested picture, so only background is found there), is valued at its
// tolerance + 0.02 and fails; the pads are collected from the run's window records.
TEST_F(FrmLearnTest, BgaValueCountsFailingPads)
{
    tLearnElement record = AsKind(QStringLiteral("BGA"), [](TdsStandardImg &t) { t.SetBGjz(100); });
    ASSERT_TRUE(windows.Locate(QStringLiteral("YJIDD"), record.YJIDD));
    const int ownIdd = windows.GetFieldValue(QStringLiteral("StandardIDD")).toInt();
    TdsStandardD &placements = *gdsStandardD;
    placements.SetFilter(QString());
    ASSERT_TRUE(
        placements.Locate(QStringLiteral("StandardId;StandardIdd"), QVariantList{record.StandardId, ownIdd}));
    int imgId = 0, x0 = 0, y0 = 0, jd = 0;
    placements.GetImgPlacement(imgId, x0, y0, jd);

    TdsNcCompD &run = engine->WindowList();
    const auto addWindow = [&](int yjidd, int standardIdd) {
        run.Append();
        run.SetYjidYjidd(record.YJID, yjidd);
        run.SetStandardIDD(standardIdd);
        run.Post();
    };
    addWindow(record.YJIDD, ownIdd);
    TdsStandardImg &images = *gdsStandardImg;
    images.SetFilter(QString());
    int nextImg = 0;
    for (images.First(); !images.Eof(); images.Next()) {
        int id = 0, standardId = 0;
        images.GetImgIdStandardId(id, standardId);
        nextImg = std::max(nextImg, id + 1);
    }
    for (int i = 0; i < 4; ++i) {
        const bool failing = i >= 2;
        images.Append();
        images.SetImgIdStandardId(nextImg + i, record.StandardId);
        images.SetImgInfo(QStringLiteral("PAD"), QStringLiteral("N"), QStringLiteral("SOLDER"),
                          QStringLiteral("N"), QStringLiteral("Y"));
        images.SetRectArea(failing ? 1e-9 : 0);
        images.SetWidth1Height1(8, 6);
        images.Post();
        placements.Append();
        placements.SetStandardIdIdd(record.StandardId, 9000 + i);
        placements.SetImgPlacement(nextImg + i, failing ? x0 - 5000 : x0, y0, i == 1 ? 90 : 0);
        placements.Post();
        addWindow(90000 + i, 9000 + i);
    }
    run.First();
    ASSERT_TRUE(WhileShown(record, [&] {
        EXPECT_EQ(form->PageCode(), 4);
        EXPECT_EQ(form->Dispatcher().BgaPads().size(), 4u);
        const tStdImgData &w = form->WorkRecord();
        EXPECT_DOUBLE_EQ(w.CheckScore, w.Limit + 0.02);
        EXPECT_EQ(form->WCLabel->text(), QString::number((w.Limit + 0.02) * 100, 'f', 2) + QLatin1Char('%'));
        EXPECT_TRUE(Red(form->WCLabel));
        EXPECT_FALSE(form->Passed());
        EXPECT_EQ(form->windowTitle(), TheMessageTable().Text(QStringLiteral("S3017")));
    }));
    // A pad at a quarter turn lies with its sides swapped.
    const std::vector<BgaPad> &pads = form->Dispatcher().BgaPads();
    ASSERT_EQ(pads.size(), 4u);
    EXPECT_EQ(pads[1].width, 6);
    EXPECT_EQ(pads[1].height, 8);
    EXPECT_EQ(run.RecNo(), 1) << "the window records keep their position";
}

} // namespace
