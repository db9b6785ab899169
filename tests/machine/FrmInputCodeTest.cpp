// The single-code entry form: the length it shows, the codes it accepts, S3061 on a wrong length.

#include "machine/FrmInputCode.h"

#include "foundation/core/MessageTable.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

void PressEnter(QWidget *widget)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

TFrmInputCode *OpenForm()
{
    return qobject_cast<TFrmInputCode *>(QApplication::activeModalWidget());
}

class FrmInputCodeTest : public ::testing::Test
{
protected:
    void SetUp() override { TheMessageTable().SetActiveLanguage(2); }
    void TearDown() override { TheMessageTable().SetActiveLanguage(1); }
    ScriptedDialogs dialogs;
};

} // namespace

// Without a required length an empty code is accepted, by Enter in the code as by Enter on OK.
TEST_F(FrmInputCodeTest, NoLengthAcceptsAnEmptyCode)
{
    for (const bool onButton : {false, true}) {
        SCOPED_TRACE(onButton);
        QString code;
        QString shownLength, shownOld;
        QTimer::singleShot(0, [&] {
            TFrmInputCode *form = OpenForm();
            ASSERT_NE(form, nullptr);
            shownLength = form->Edt_CodeLength->text();
            shownOld = form->Edt_OldCode->text();
            PressEnter(onButton ? static_cast<QWidget *>(form->BitBtn1) : form->Edt_Code);
        });
        EXPECT_TRUE(AskCodeWithForm(Bitmap24(40, 20), 0, "OLD-1", code));
        EXPECT_EQ(code, "");
        EXPECT_EQ(shownLength, "0");
        EXPECT_EQ(shownOld, "OLD-1");
        EXPECT_TRUE(dialogs.Calls().empty());
    }
}

// A code of the wrong length shows S3061 with the length and keeps the form open with the focus in
// the code; the right length, spaces trimmed, closes it with that code.
TEST_F(FrmInputCodeTest, WrongLengthShowsS3061AndStaysOpen)
{
    QString code;
    bool openAfterWrong = false;
    QString focusAfterWrong;
    QTimer::singleShot(0, [&] {
        TFrmInputCode *form = OpenForm();
        ASSERT_NE(form, nullptr);
        form->Edt_Code->setText("123");
        form->BitBtn1->setFocus();
        PressEnter(form->BitBtn1);
        openAfterWrong = form->isVisible();
        focusAfterWrong = form->focusWidget() ? form->focusWidget()->objectName() : QString();
        form->Edt_Code->setText(" 12345 ");
        PressEnter(form->Edt_Code);
    });
    EXPECT_TRUE(AskCodeWithForm(Bitmap24(), 5, "", code));
    EXPECT_TRUE(openAfterWrong);
    EXPECT_EQ(focusAfterWrong, "Edt_Code");
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].what, ScriptedDialogs::What::TimedMessage);
    EXPECT_EQ(dialogs.Calls()[0].text, "Wrong barcode lenghth, please input barcode with 5 numbers");
    EXPECT_EQ(code, "12345");
}

// A click on OK checks the length as Enter does; Cancel leaves the code as it was.
TEST_F(FrmInputCodeTest, ClickChecksAndCancelKeeps)
{
    QString code = "before";
    bool openAfterClick = false;
    QTimer::singleShot(0, [&] {
        TFrmInputCode *form = OpenForm();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8("输入条码"));
        EXPECT_EQ(form->BitBtn2->text(), QString::fromUtf8("取消"));
        form->Edt_Code->setText("12");
        form->BitBtn1->click();
        openAfterClick = form->isVisible();
        form->BitBtn2->click();
    });
    EXPECT_FALSE(AskCodeWithForm(Bitmap24(), 4, "", code));
    EXPECT_TRUE(openAfterClick);
    EXPECT_EQ(code, "before");
    EXPECT_EQ(dialogs.Calls().size(), 1u);
}
