// The board-code entry form: edits laid out for the panel, Enter walking the edits, OK giving the
// codes of the boards.

#include "machine/FrmInputCode2.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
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

} // namespace

// Three boards: four edits in two rows, the fourth disabled in the info colour, the rest hidden,
// 142 pixels high.
TEST(TFrmInputCode2, LayoutForThreeBoards)
{
    TFrmInputCode2 form;
    form.SetBoards(3);
    form.show();
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("输入条码"));
    EXPECT_EQ(form.height(), 142);
    for (int number = 1; number <= 20; ++number) {
        SCOPED_TRACE(number);
        auto *edit = form.findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(number));
        auto *label = form.findChild<QLabel *>(QStringLiteral("Label%1").arg(number));
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(edit->isVisible(), number <= 4);
        EXPECT_EQ(label->isVisible(), number <= 4);
        EXPECT_EQ(edit->isEnabled(), number <= 3);
    }
    const QColor disabled = form.Edits[3]->palette().color(QPalette::Disabled, QPalette::Base);
    EXPECT_EQ(disabled, QPalette().color(QPalette::ToolTipBase));
    EXPECT_EQ(form.Edits[0]->palette().color(QPalette::Active, QPalette::Base),
              QPalette().color(QPalette::Base));
    ASSERT_NE(form.findChild<QPushButton *>("BOK"), nullptr);
    EXPECT_EQ(form.BOK->text(), QString::fromUtf8("确定"));
}

// Enter moves from edit to edit past the disabled one to OK and does not close the form; Enter on
// OK closes it with OK and the codes of the three boards.
TEST(TFrmInputCode2, EnterWalksTheEditsAndOkGivesTheCodes)
{
    QStringList codes;
    bool closedEarly = false;
    std::vector<QString> focusPath;
    QTimer::singleShot(0, [&] {
        auto *form = qobject_cast<TFrmInputCode2 *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        const char *typed[] = {"B1", "B2", "B3"};
        for (int i = 0; i < 3; ++i) {
            form->Edits[i]->setFocus();
            form->Edits[i]->setText(typed[i]);
            PressEnter(form->Edits[i]);
            focusPath.push_back(form->focusWidget() ? form->focusWidget()->objectName() : QString());
        }
        closedEarly = !form->isVisible();
        PressEnter(form->BOK);
    });
    ASSERT_TRUE(InputBoardCodesWithForm(3, codes));
    EXPECT_FALSE(closedEarly);
    EXPECT_EQ(focusPath, (std::vector<QString>{"Edit2", "Edit3", "BOK"}));
    EXPECT_EQ(codes, QStringList({"B1", "B2", "B3"}));
}

// A click on OK closes with OK; closing the window otherwise gives no codes.
TEST(TFrmInputCode2, ClickAndCancel)
{
    for (const bool click : {true, false}) {
        SCOPED_TRACE(click);
        QStringList codes = {"kept"};
        QTimer::singleShot(0, [&] {
            auto *form = qobject_cast<TFrmInputCode2 *>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            form->Edits[0]->setText("C1");
            if (click)
                form->BOK->click();
            else
                form->reject();
        });
        EXPECT_EQ(InputBoardCodesWithForm(1, codes), click);
        EXPECT_EQ(codes, click ? QStringList({"C1"}) : QStringList({"kept"}));
    }
}
