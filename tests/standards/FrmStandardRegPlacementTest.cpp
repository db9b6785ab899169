/*
 * Drives the registration form's window tools on components captured from generated pictures: the
 * IC pin dialog, the silk presets, moving frames by key and automatic linking. Each test calls
 * Open first, which fills the model, binds the frames and shows the first window. Tests that use
 * the modal dialog queue their actions before the click that opens it, then check tables and
 * frames once the click returns.
 */
#include "standards/FrmStandardReg.h"

#include "editor/FrameCanvas.h"
#include "foundation/core/MessageTable.h"
#include "standards/FrmStandardRegIc.h"
#include "tests/standards/RegCaptureFixture.h"
#include "tests/support/RandomPicture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The editor on a ChipR component captured from a field picture; the first window is the body.
class FrmRegPlacement : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TheMessageTable().LoadFromFile(QStringLiteral(AOI_SOURCE_DIR "/data/messages/Messages.tsv"));
    }

    // Windows get the ids 1, 2, 3 and so on in list order, which the tests rely on when they call
    // FrameOf(2) or FrameOf(3). The scroll handlers are attached only after the capture, so
    // ShowCurrentWindow is called to bring the first window into the controls. A failed ASSERT_EQ
    // leaves Open only, not the test that called it.
    void Open(const std::vector<RegWindowSpec> &windows, const Bitmap24 &field)
    {
        RegSettings settings;
        settings.pixelsPerMm = 50;
        form.SetSettings(settings);
        ASSERT_EQ(BuildAndCapture(form.Model(), windows, field), CaptureResult::Captured);
        form.BindFrames();
        form.Model().AttachScrollHandlers(true);
        form.ShowCurrentWindow();
    }
    // Runs f on the IC pin analysis dialog once it is shown modally.
    void WhenDialogShows(std::function<void(TFrmStandardRegIc &)> f)
    {
        QTimer::singleShot(0, [f] {
            ASSERT_NE(gFrmStandardRegIc, nullptr);
            f(*gFrmStandardRegIc);
        });
    }
    struct Snapshot
    {
        std::vector<std::tuple<int, QString, QString, int, int>> rows;
        std::vector<std::tuple<int, int, int, int>> frames;
        int images = 0;
        // The defaulted comparison covers each member in order, so a field added to Snapshot is
        // compared without further code.
        bool operator==(const Snapshot &) const = default;
    };
    Snapshot Snap()
    {
        Snapshot s;
        TdsStandardD &d = form.Model().WorkD();
        // The walk below moves the current record, so the handlers are taken off first to keep the
        // form from following each row, and attached again at the end.
        form.Model().AttachScrollHandlers(false);
        {
            AllRows all(d);
            for (d.First(); !d.Eof(); d.Next())
                s.rows.emplace_back(d.GetFieldValue("StandardIDD").toInt(),
                                    d.GetFieldValue("CompDName").toString(),
                                    d.GetFieldValue("StandardOrLink").toString(),
                                    d.GetFieldValue("DLeft").toInt(), d.GetFieldValue("DTop").toInt());
        }
        AllRows all(form.Model().WorkImg());
        s.images = form.Model().WorkImg().RecordCount();
        for (int i = 0; i < form.Model().FramesM().Count(); ++i) {
            const TFrameModel &f = form.Model().FramesM().At(i);
            s.frames.emplace_back(f.YJIDD, f.Left, f.Top, f.width1());
        }
        form.Model().AttachScrollHandlers(true);
        return s;
    }

    // Declared before the form so that it is constructed first and destroyed last, and the form
    // lives entirely within it.
    ScopedFieldResolution resolution;
    TFrmStandardReg form;
};

// The IC pin button presets SpeM from the SHORT windows' leads; Cancel leaves tables and frames equal.
TEST_F(FrmRegPlacement, IcPinDialogPresetAndCancel)
{
    Open({{"Body", "BODY", 300, 150, 40, 30},
          {"Item001", "SHORT", 100, 150, 20, 140},
          {"Item002", "SHORT", 200, 150, 20, 140},
          {"IC0001", "IC", 340, 150, 20, 20}},
         StripedField());
    const Snapshot before = Snap();
    EXPECT_EQ(form.Model().EstimateGeneratedWindows(StandardRegModel::Generation::IcPin, nullptr), 20);
    int speM = 0;
    QString prefix;
    WhenDialogShows([&](TFrmStandardRegIc &dialog) {
        speM = dialog.SpeM->value();
        prefix = dialog.Layout().NamePrefix;
        // A window drawn in the dialog and then cancelled goes nowhere.
        Tmyframe::Create(*dialog.PanM)->SetName(QStringLiteral("IC19999"));
        dialog.BtnCancel->click();
    });
    form.BtnGenIcPin->click();
    // The preset is one less than the estimate of 20, because SpeM counts the copies and the drawn
    // model is the remaining window.
    EXPECT_EQ(speM, 19);
    EXPECT_EQ(prefix, QStringLiteral("IC"));
    EXPECT_TRUE(Snap() == before);
}

// OK takes the dialog's visible frames as IC windows in place of the old IC window.
TEST_F(FrmRegPlacement, IcPinDialogOkReplacesIcWindows)
{
    std::mt19937 rng(4);
    Open({{"Body", "BODY", 200, 150, 40, 30},
          {"Item001", "OTHER", 100, 150, 20, 20},
          {"IC0001", "IC", 300, 150, 20, 20}},
         RandomPicture(rng, 400, 300));
    int speM = 0;
    WhenDialogShows([&](TFrmStandardRegIc &dialog) {
        speM = dialog.SpeM->value();
        Tmyframe *frame = Tmyframe::Create(*dialog.PanM);
        frame->SetName(QStringLiteral("IC10101"));
        // An id far from the captured 1 to 3, so FrameOf(101) can only find the frame made here.
        frame->YJIDD = 101;
        frame->InspectKind = QStringLiteral("IC");
        frame->HelpKeyword = QStringLiteral("Register");
        frame->WriteWidth1(14);
        frame->WriteHeight1(10);
        FieldFrames::UpdateFrameBounds(*frame);
        // The position is written after UpdateFrameBounds, so 20 and 12 stand when OK is clicked,
        // whatever that call sets.
        frame->Left = 20;
        frame->Top = 12;
        dialog.BtnConfirm->click();
    });
    form.BtnGenIcPin->click();
    // With no SHORT window among the captured ones the preset is 9.
    EXPECT_EQ(speM, 9);
    // A second generation starts past the windows of the first.
    int nextId = 0;
    WhenDialogShows([&](TFrmStandardRegIc &dialog) {
        nextId = dialog.Layout().NextWindowId;
        dialog.BtnCancel->click();
    });
    form.BtnGenSnPin->click();
    // The dialog starts from the highest id in use, 101, rather than from the count of windows.
    EXPECT_EQ(nextId, 101);
    // Id 3 was the captured IC0001, which the new IC window has replaced.
    EXPECT_EQ(form.Model().FrameOf(3), nullptr);
    TFrameModel *made = form.Model().FrameOf(101);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Name, QStringLiteral("IC10101"));
    EXPECT_EQ(made->Left, 20);
    EXPECT_EQ(form.Model().LinkOf(QStringLiteral("IC10101")), QStringLiteral("Register"));
    // The stored picture is as wide as the new frame, 14 pixels.
    EXPECT_EQ(form.Model().WindowPicture(101).Width(), 14);
    // The new frame answers the mouse like the others.
    auto *control = dynamic_cast<Tmyframe *>(made);
    ASSERT_TRUE(control && control->OnMouseUp);
}

// BtnBlack: NA 3 (red), average, contrast 300 at scroll position 200, brightness 50; BtnWhite:
// green and blue, contrast 200, brightness 35.
TEST_F(FrmRegPlacement, SilkPresets)
{
    std::mt19937 rng(4);
    Open({{"Body", "BODY", 200, 150, 40, 30}, {"Item001", "OTHER", 100, 150, 20, 20}},
         RandomPicture(rng, 400, 300));
    // Moves from the body to Item001, so the presets act on a window of kind OTHER.
    form.Model().WorkD().Next();
    form.BtnBlack->click();
    EXPECT_EQ(form.Edt_XA->text(), QStringLiteral("300"));
    // The scroll bar stands at the contrast minus 100: 300 gives 200 here, and the 200 of BtnWhite
    // gives 100 below. The brightness bar has no such offset.
    EXPECT_EQ(form.ScbContrast->value(), 200);
    EXPECT_EQ(form.Edt_XB->text(), QStringLiteral("50"));
    EXPECT_EQ(form.ScbBrightNess->value(), 50);
    EXPECT_TRUE(form.CkbR->isChecked());
    EXPECT_FALSE(form.CkbG->isChecked());
    EXPECT_TRUE(form.RbAvgColor->isChecked());
    WindowParameters p = form.ReadControls();
    EXPECT_EQ(p.NA, 3);
    EXPECT_EQ(p.NB, 1);
    EXPECT_EQ(p.XA, 300);
    // The preview is computed again from the values read back, so the picture on show must match
    // the controls and not an earlier state.
    EXPECT_TRUE(form.ShownPicture() == PreviewWindowPicture(p));
    form.BtnWhite->click();
    p = form.ReadControls();
    EXPECT_EQ(p.NA, 4);
    EXPECT_EQ(p.XA, 200);
    EXPECT_EQ(p.XB, 35);
    EXPECT_EQ(form.ScbContrast->value(), 100);
}

// Ctrl+Left pressed in the editor moves both selected frames one pixel and stores them.
TEST_F(FrmRegPlacement, CtrlLeftMovesSelectedFrames)
{
    std::mt19937 rng(4);
    Open({{"Body", "BODY", 200, 150, 40, 30},
          {"Item001", "OTHER", 100, 150, 20, 20},
          {"Item002", "OTHER", 300, 150, 20, 20}},
         RandomPicture(rng, 400, 300));
    TFrameModel *a = form.Model().FrameOf(2), *b = form.Model().FrameOf(3);
    a->WriteFocusMode(2);
    b->WriteFocusMode(2);
    const int leftA = a->Left, leftB = b->Left;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Left, Qt::ControlModifier);
    // The key goes to the grid, a child control with arrow key handling of its own, so the test
    // also shows that the editor gets the key from there.
    QApplication::sendEvent(form.GrdD, &press);
    EXPECT_EQ(a->Left, leftA - 1);
    EXPECT_EQ(b->Left, leftB - 1);
    AllRows all(form.Model().WorkD());
    // GetFieldValue reads the current record, so the row of the second frame has to be found
    // first; its DLeft must match the moved frame.
    ASSERT_TRUE(form.Model().WorkD().Locate(QStringLiteral("StandardIDD"), 3));
    EXPECT_EQ(form.Model().WorkD().GetFieldValue("DLeft").toInt(), leftB - 1);
}

// Automatic linking from Item002 links Item001 and locates every window again; the button is back.
TEST_F(FrmRegPlacement, AutoLinkThenLocates)
{
    std::mt19937 rng(8);
    Open({{"Body", "BODY", 200, 150, 40, 30},
          {"Item001", "OTHER", 100, 150, 20, 20},
          {"Item002", "OTHER", 300, 150, 24, 20}},
         RandomPicture(rng, 400, 300));
    TFrameModel *own = form.Model().FrameOf(3);
    const int homeLeft = own->Left;
    // Shifts the frame off its place by 3 pixels, so that its return to homeLeft proves the
    // windows were located again after linking.
    own->Left += 3;
    // Item002 is the last row, and linking starts from the current record.
    form.Model().WorkD().Last();
    form.BtnAutoLink->click();
    EXPECT_EQ(form.Model().LinkOf(QStringLiteral("Item001")), QStringLiteral("Link to:Item002"));
    // Item001 was captured 20 wide and takes over the 24 of Item002, the window it is now linked
    // to.
    EXPECT_EQ(form.Model().FrameOf(2)->width1(), 24);
    EXPECT_EQ(own->Left, homeLeft);
    EXPECT_TRUE(form.BtnAutoGoto->isEnabled());
    EXPECT_TRUE(form.BtnAutoLink->isEnabled());
    EXPECT_EQ(form.Model().CurrentWindowId(), 3);
}

} // namespace
