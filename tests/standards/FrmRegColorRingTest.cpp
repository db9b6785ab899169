// The colour-ring window on the simulated machine with the demonstration program on a colour-ring
// side: a resistor of the board registered from the field view with its bands, the component linked
// to the new standard; the library of the main window with the full colour test blinking on a
// manual clock, the refusal of a drawn band too small, S2358, the replace refusals and deleting.
// With AOI_SCREENSHOT_DIR set both modes are saved as pictures.
#include "standards/FrmRegColorRing.h"

#include "editor/FrmMain.h"
#include "foundation/core/Clock.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "tests/editor/FieldViewFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TFrmRegColorRing *OpenRingForm()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<TFrmRegColorRing *>(w); form && form->isVisible())
            return form;
    return nullptr;
}

void Screenshot(QWidget &form, const char *name)
{
    const QByteArray dir = qgetenv("AOI_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QApplication::processEvents();
    form.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name)));
}

// Runs check on the window once it is shown by open(), then closes it.
void WithRingForm(const std::function<void()> &open, const std::function<void(TFrmRegColorRing &)> &check)
{
    bool ran = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        TFrmRegColorRing *form = OpenRingForm();
        if (!form || !form->Ready())
            return;
        poll.stop();
        ran = true;
        check(*form);
        if (form->isVisible())
            form->reject();
    });
    poll.start();
    open();
    EXPECT_TRUE(ran);
}

int RingRecords()
{
    AllRows all(*gdsStandardImg);
    int n = 0;
    for (gdsStandardImg->First(); !gdsStandardImg->Eof(); gdsStandardImg->Next())
        n += gdsStandardImg->GetFieldValue(QStringLiteral("InspectKind")).toString() == QLatin1String("RING");
    return n;
}

// Makes the side a colour-ring side and selects the component's frames on the view; its body frame.
TFrameModel &FocusOnRingSide(TFrmAoiFov &view, int yjid)
{
    gSideDataManage->AppliModelID = 2;
    TFrameModel &body = BodyOf(view, yjid);
    ClearFocus(view);
    FieldFrames::FocusCompFrames(body);
    return body;
}

TEST(FrmRegColorRingMachine, RegisterAResistorThenLibraryTestAndDelete)
{
    WithFieldView([](TFrmAoiFov &view, int yjid) {
        FocusOnRingSide(view, yjid);
        const int standardsBefore = gdsStandardM->RecordCount();
        int bandsFound = 0;
        WithRingForm([&] { view.ActRegStandardExecute(); },
                     [&](TFrmRegColorRing &form) {
                         EXPECT_TRUE(form.RegisterMode);
                         EXPECT_TRUE(form.BtnReg->isVisible());
                         EXPECT_FALSE(form.BtnLink->isVisible());
                         EXPECT_FALSE(form.AddPublicBtn->isVisible());
                         EXPECT_FALSE(LastTimed("S1371"));
                         ASSERT_FALSE(form.Model().ResistorPicture().IsEmpty());
                         bandsFound = static_cast<int>(form.Model().BandIds().size());
                         // A drawn band of width + height 19 is refused, one of 24 is added.
                         form.BtnSingleP->setChecked(true);
                         form.RImageMouseDown(2, 2);
                         form.RImageMouseUp(11, 12);
                         EXPECT_EQ(static_cast<int>(form.Model().BandIds().size()), bandsFound);
                         form.RImageMouseDown(2, 2);
                         form.RImageMouseMove(10, 8);
                         form.RImageMouseUp(14, 14);
                         ASSERT_EQ(static_cast<int>(form.Model().BandIds().size()), bandsFound + 1);
                         EXPECT_EQ(form.CurrentBand(), form.Model().BandIds().back());
                         Screenshot(form, "ring_register.png");
                         // A bad number stops the registration with S2358.
                         form.Edt_Dx->setText(QStringLiteral("x"));
                         tSession->Dialogs().Answer(true);
                         form.BtnRegClick();
                         EXPECT_TRUE(form.isVisible());
                         EXPECT_EQ(gdsStandardM->RecordCount(), standardsBefore);
                         form.Edt_Dx->setText(QStringLiteral("0.2"));
                         form.PanelClick(3); // orange
                         EXPECT_EQ(form.CB_RingValue->currentText(), QStringLiteral("3"));
                         form.BtnRegClick(); // no RING record yet: the colour check lets it go on
                         EXPECT_FALSE(form.isVisible());
                         EXPECT_GT(form.SelectedStandardId, 0);
                     });
        EXPECT_EQ(gdsStandardM->RecordCount(), standardsBefore + 1);
        const int newId = CompField(yjid, "StandardID").toInt();
        EXPECT_GT(newId, 0);
        EXPECT_EQ(RingRecords(), bandsFound + 1);
        EXPECT_EQ(view.ModelStandardId(), newId);

        // Another chip with a band left at code 0: the only taught colour carries 3, so S3010 asks
        // and No stops the registration.
        FieldFrames::ShowCompFramesInView(false);
        ClearFocus(view);
        int other = 0;
        for (int id : CompsOnView(view))
            if (id != yjid && WindowCount(id) == 1)
                other = id;
        ASSERT_GT(other, 0);
        FieldFrames::FocusCompFrames(BodyOf(view, other));
        WithRingForm([&] { view.ActRegStandardExecute(); },
                     [&](TFrmRegColorRing &form) {
                         form.BtnSingleP->setChecked(true);
                         form.RImageMouseDown(2, 2);
                         form.RImageMouseUp(14, 14);
                         tSession->Dialogs().Answer(false);
                         form.BtnRegClick();
                         const auto &calls = tSession->Dialogs().Calls();
                         ASSERT_FALSE(calls.empty());
                         EXPECT_TRUE(calls.back().text.contains(QStringLiteral("Item")));
                         EXPECT_EQ(calls.back().kind, kDialogYesNo);
                         EXPECT_TRUE(form.isVisible());
                         EXPECT_EQ(form.SelectedStandardId, 0);
                     });
        EXPECT_EQ(gdsStandardM->RecordCount(), standardsBefore + 1);

        // The main window's library: the new standard listed, the full colour test blinks the
        // codes not taught on a manual clock.
        WithRingForm([&] { FrmMain->ActEditNormalPicLib->trigger(); },
                     [&](TFrmRegColorRing &form) {
                         EXPECT_FALSE(form.RegisterMode);
                         EXPECT_FALSE(form.BtnLink->isVisible());
                         EXPECT_TRUE(form.BtnDelete->isVisible());
                         EXPECT_TRUE(form.SaveModifyBtn->isVisible());
                         ASSERT_EQ(form.DBGridEh2->count(), 1);
                         EXPECT_EQ(form.Model().CurrentStandardId(), newId);
                         EXPECT_EQ(form.DBGridEh1->count(), 1);
                         Screenshot(form, "ring_library.png");

                         ManualClock clock(1000);
                         ScopedClock scoped(clock);
                         form.BitBtn4Click();
                         EXPECT_FALSE(form.BitBtn4->isEnabled());
                         for (int tick = 1; tick <= 20; ++tick) {
                             clock.Advance(1000);
                             form.Timer1Timer();
                             const bool swapped = tick < 20 && tick % 2 == 1;
                             // Only "3" is taught (the chip showed no bands of its own).
                             ASSERT_EQ(bandsFound, 0);
                             EXPECT_FALSE(form.Panels[3]->property("swapped").toBool()) << tick;
                             EXPECT_EQ(form.Panels[0]->property("swapped").toBool(), swapped) << tick;
                             EXPECT_EQ(form.Panels[11]->property("swapped").toBool(), swapped) << tick;
                             EXPECT_EQ(form.BitBtn4->isEnabled(), tick == 20) << tick;
                         }

                         // Replacing needs two different standards.
                         form.BtnReplaceAsClick();
                         EXPECT_TRUE(LastTimed("S1681"));
                         form.DBGridEh2DblClick();
                         form.BtnReplaceAsClick();
                         EXPECT_TRUE(LastTimed("S1682"));

                         // Delete: the component keeps no standard.
                         tSession->Dialogs().Answer(true);
                         form.BtnDeleteClick();
                         EXPECT_EQ(form.DBGridEh2->count(), 0);
                     });
        EXPECT_EQ(CompField(yjid, "StandardID").toInt(), 0);
        {
            AllRows all(Windows());
            for (Windows().First(); !Windows().Eof(); Windows().Next())
                if (Windows().GetFieldValue(kYjid).toInt() == yjid) {
                    EXPECT_EQ(Windows().GetFieldValue(QStringLiteral("ImgID")).toInt(), 0);
                }
        }
        EXPECT_EQ(gdsStandardM->RecordCount(), standardsBefore);
        EXPECT_EQ(RingRecords(), 0);
    });
}

// A resistor too big for one camera field is refused with S1703 naming its location, as the
// registration window does, and masked, so that no board calls it NG; nothing is registered.
TEST(FrmRegColorRingMachine, TooBigComponentIsRefusedByNameAndMasked)
{
    WithFieldView([](TFrmAoiFov &view, int yjid) {
        TFrameModel &body = FocusOnRingSide(view, yjid);
        int fieldW = 0, fieldH = 0;
        FieldFrames::GetMaxFrameSize(fieldW, fieldH);
        ASSERT_GT(fieldW, 0);
        body.WriteWidth1(fieldW);
        SetCompField(yjid, "Mask", QStringLiteral("N"));
        const QString loc = CompField(yjid, "LOC").toString();
        ASSERT_FALSE(loc.isEmpty());
        const int standardsBefore = gdsStandardM->RecordCount();
        WithRingForm([&] { view.ActRegStandardExecute(); },
                     [&](TFrmRegColorRing &form) {
                         EXPECT_FALSE(form.BtnReg->isEnabled());
                         const auto &calls = tSession->Dialogs().Calls();
                         const bool refused = std::any_of(calls.begin(), calls.end(), [&](const auto &call) {
                             return call.text == TheMessageTable().Text(QStringLiteral("S1703")) +
                                                     QStringLiteral("[") + loc + QStringLiteral("]");
                         });
                         EXPECT_TRUE(refused);
                     });
        EXPECT_EQ(CompField(yjid, "Mask").toString(), QStringLiteral("Y"));
        EXPECT_EQ(gdsStandardM->RecordCount(), standardsBefore);
    });
}

} // namespace
