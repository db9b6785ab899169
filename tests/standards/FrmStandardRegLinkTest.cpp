/*
 * Checks how the registration form takes over a public standard through BtnLink, with a scripted
 * picker in place of the dialog. The fixture swaps the global customer and type table for its own
 * and shows the form; each test then uploads a standard, opens the editor on a chip, installs a
 * picker and triggers the link. What the picker was given is recorded in the fixture, and the
 * effect is read from the form's controls and model.
 */
#include "standards/FrmStandardReg.h"

#include "editor/FrameCanvas.h"
#include "editor/MyFrame.h"
#include "foundation/ProgramOpen.h"
#include "tests/standards/TakeoverFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace takeover;

namespace {

class FrmStandardRegLinkTest : public TakeoverLibrary
{
protected:
    void SetUp() override
    {
        TakeoverLibrary::SetUp();
        // Both globals outlive the test, so the old values are kept here and TearDown puts them
        // back; otherwise later tests in the same process would run with this customer and type
        // table.
        m_savedCustomer = gProgTypeId;
        m_savedTypes = gdsCompType;
        gProgTypeId = kCustomer;
        gdsCompType = &types;
        RegSettings settings;
        settings.pixelsPerMm = 50;
        settings.newStandardName = Context().newStandardName;
        form.SetSettings(settings);
        form.show();
    }
    void TearDown() override
    {
        gdsCompType = m_savedTypes;
        gProgTypeId = m_savedCustomer;
        TakeoverLibrary::TearDown();
    }
    // The picker hands back item and records what it was opened with.
    void PickItem(const QString &item, bool ok = true)
    {
        // The callback runs after PickItem has returned, so item and ok are captured by value. It
        // fills the choice even when ok is false, and leaves choice.windows null, so the form
        // cannot count on the picker to set that pointer.
        form.SetPublicStandardPicker([this, item, ok](const QString &customer, int appMode,
                                                      PublicStandardTakeover::Choice &choice,
                                                      TClientDataSet &windows) {
            ++picks;
            pickedCustomer = customer;
            pickedMode = appMode;
            choice = ChoiceOf(item, windows);
            choice.windows = nullptr;
            return ok;
        });
    }

    // As a member, the form is constructed before SetUp changes the globals and destroyed after
    // TearDown has restored them.
    TFrmStandardReg form;
    TFramePanel view;
    int picks = 0;
    QString pickedCustomer;
    // Starts at -1 so that the expected mode 0 can only come from a picker call.
    int pickedMode = -1;

private:
    QString m_savedCustomer;
    TdsCompType *m_savedTypes = nullptr;
};

// BtnLink opens the picker with the program's customer, takes the 25 um standard over: the editor
// shows its name and type, checks Rb25, draws its frames on PanM and registers with its type.
TEST_F(FrmStandardRegLinkTest, TakesTheStandardOverIntoTheForm)
{
    UploadChip(QStringLiteral("P-25"), 40, 80, 32, 0);
    FieldSource source = ChipSource(0);
    OpenEditorOnChip(form.Model(), view, source, 0);
    form.Model().AttachScrollHandlers(true);
    form.ShowCurrentWindow();
    // The type before the takeover is checked so that ChipR afterwards is known to come from the
    // picked standard.
    EXPECT_EQ(form.RegisterTypeId(), QStringLiteral("ChipC"));
    PickItem(QStringLiteral("P-25"));
    form.BtnLink->click();
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(pickedCustomer, kCustomer);
    EXPECT_EQ(pickedMode, 0);
    EXPECT_EQ(form.Edt_CompName->text(), QStringLiteral("R-48x24"));
    EXPECT_EQ(form.Edt_CompTypeName->text(), QStringLiteral("Chip resistor"));
    EXPECT_EQ(form.RegisterTypeId(), QStringLiteral("ChipR"));
    EXPECT_TRUE(form.findChild<QRadioButton *>(QStringLiteral("Rb25"))->isChecked());
    EXPECT_EQ(form.PanM->Panel().Count(), 4);
    EXPECT_EQ(form.CB_InspectKind->currentText(), QStringLiteral("BODY"));
    EXPECT_TRUE(form.Model().WorkD().AfterScrollEnabled());
    ExpectWindowsOnChip(form.Model(), 0);
    // The new frames answer the mouse like the editor's own.
    for (int i = 0; i < form.Model().FramesM().Count(); ++i) {
        // FramesM hands out TFrameModel references; OnMouseUp belongs to Tmyframe, so the cast
        // also proves that real controls were made.
        auto *frame = dynamic_cast<Tmyframe *>(&form.Model().FramesM().At(i));
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(static_cast<bool>(frame->OnMouseUp));
    }
    // The handlers are back: moving on shows the next window.
    const int first = form.Model().CurrentWindowId();
    form.Model().WorkD().Next();
    EXPECT_NE(form.Model().CurrentWindowId(), first);
    EXPECT_EQ(form.CB_InspectKind->currentText(), QStringLiteral("OTHER"));
}

// A cancelled picker and a disabled link change nothing.
TEST_F(FrmStandardRegLinkTest, CancelledOrDisabledChangesNothing)
{
    UploadChip(QStringLiteral("P-1"), 50, 100, 40, 0);
    FieldSource source = ChipSource(0);
    OpenEditorOnChip(form.Model(), view, source, 0);
    form.Edt_CompName->setText(QStringLiteral("KEEP"));
    // The picker delivers a complete choice but returns false, so only the return value can stop
    // the takeover.
    PickItem(QStringLiteral("P-1"), false);
    form.BtnLinkClick();
    EXPECT_EQ(picks, 1);
    form.Model().LinkEnabled = false;
    // This picker would succeed, so picks staying at 1 shows that it was not opened at all. The
    // handler is called directly because click() does nothing on a disabled button.
    PickItem(QStringLiteral("P-1"));
    form.BtnLinkClick();
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(form.Edt_CompName->text(), QStringLiteral("KEEP"));
    EXPECT_EQ(form.Model().WorkD().RecordCount(), 2);
    EXPECT_EQ(form.RegisterTypeId(), QStringLiteral("ChipC"));
}

} // namespace
