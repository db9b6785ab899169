// The base form, the message dialog, the timed message, the wait and welcome windows and the input
// box on the offscreen platform.
#include "foundation/BaseForm.h"
#include "foundation/FrmDialog.h"
#include "foundation/FrmInput.h"
#include "foundation/FrmMessageAvi.h"
#include "foundation/FrmMsg.h"
#include "foundation/FrmWelcome.h"
#include "foundation/PublicFunc.h"
#include "foundation/WidgetDialogs.h"
#include "foundation/core/Clock.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class FormsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gLanguage.store(2);
        TheMessageTable().SetActiveLanguage(2);
        InstallWidgetDialogs();
    }
    void TearDown() override
    {
        SetDialogs(nullptr);
        gLanguage.store(0);
        TheMessageTable().SetActiveLanguage(1);
    }
};

// Visible message dialogs other than except, newest last.
std::vector<TFrmDialog *> OpenDialogs(const TFrmDialog *except = nullptr)
{
    std::vector<TFrmDialog *> found;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *d = qobject_cast<TFrmDialog *>(w);
        if (d && d->isVisible() && d != except)
            found.push_back(d);
    }
    return found;
}

// Closes every dialog still open after a while, so a failing test ends instead of hanging.
void GuardAgainstHanging()
{
    QTimer::singleShot(5000, [] {
        for (TFrmDialog *d : OpenDialogs())
            d->reject();
    });
}

} // namespace

// Each kind gets its buttons, caption, icon and focus, and a window at least 177 pixels wide
// around a one-line text.
TEST_F(FormsTest, DialogSetUpByKind)
{
    const struct
    {
        int kind;
        bool okDefault;
        const char *caption, *ok, *cancel;
        bool cancelVisible;
        int icon;
        bool focusOnOk;
    } cases[] = {
        {0, false, "Error", "Yes", "No", false, 0, true},
        {1, true, "Warning", "Yes", "No", false, 1, true},
        {2, false, "Hint", "Yes", "No", false, 2, true},
        {3, false, "Confirm", "Yes", "No", true, 3, false},
        {3, true, "Confirm", "Yes", "No", true, 3, true},
        {4, false, "Confirm", "OK", "Cancel", true, -1, false},
        {4, true, "Confirm", "OK", "Cancel", true, -1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + (c.okDefault ? " ok" : " cancel"));
        TFrmDialog dialog;
        dialog.Prepare(QStringLiteral("Hi"), c.kind, c.okDefault);
        dialog.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog.windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(dialog.OkBtn->text(), QString::fromLatin1(c.ok));
        EXPECT_EQ(dialog.CancelBtn->text(), QString::fromLatin1(c.cancel));
        EXPECT_TRUE(dialog.OkBtn->isVisible());
        EXPECT_EQ(dialog.CancelBtn->isVisible(), c.cancelVisible);
        EXPECT_EQ(dialog.OkBtn->x(), c.cancelVisible ? 0 : 43);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(dialog.Img[i]->isVisible(), i == c.icon) << "Img" << i;
        EXPECT_EQ(dialog.focusWidget(), c.focusOnOk ? dialog.OkBtn : dialog.CancelBtn);
        EXPECT_EQ(dialog.HintInfoLb->text(), QStringLiteral("Hi"));
        EXPECT_EQ(dialog.width(), 177);
        EXPECT_EQ(dialog.Panel3->x(), 8);
        EXPECT_EQ(dialog.Result(), 0);
        dialog.reject();
    }
}

// A long text widens the window to text + icon panel + 30 with the buttons centred.
TEST_F(FormsTest, DialogWidensForLongText)
{
    TFrmDialog dialog;
    const QString text(300, QLatin1Char('W'));
    dialog.Prepare(text, kDialogHint, true);
    dialog.show();
    const int textWidth = QFontMetrics(dialog.HintInfoLb->font()).horizontalAdvance(text);
    EXPECT_GE(dialog.width(), textWidth + 91);
    EXPECT_LE(dialog.width(), textWidth + 95);
    EXPECT_LE(std::abs(dialog.Panel3->x() - (dialog.width() - dialog.Panel3->width()) / 2), 1);
    dialog.reject();
}

// Kind 2 with OkDefault false: one "Yes" button with the focus; pressing it answers true. Closing
// the window answers false.
TEST_F(FormsTest, ShowDialogAnswersWhatWasPressed)
{
    GuardAgainstHanging();
    QTimer::singleShot(0, [] {
        const auto open = OpenDialogs();
        ASSERT_EQ(open.size(), 1u);
        TFrmDialog *d = open.back();
        EXPECT_FALSE(d->CancelBtn->isVisible());
        EXPECT_EQ(d->focusWidget(), d->OkBtn);
        EXPECT_EQ(d->HintInfoLb->text(), QStringLiteral("Saved"));
        QTest::mouseClick(d->OkBtn, Qt::LeftButton);
    });
    EXPECT_TRUE(gPublicFunc.ShowDialog(QStringLiteral("Saved"), kDialogHint, false));

    QTimer::singleShot(0, [] {
        const auto open = OpenDialogs();
        ASSERT_EQ(open.size(), 1u);
        open.back()->close();
    });
    EXPECT_FALSE(gPublicFunc.ShowDialog(QStringLiteral("Exit?"), kDialogYesNo, true));

    QTimer::singleShot(0, [] { QTest::mouseClick(OpenDialogs().back()->CancelBtn, Qt::LeftButton); });
    EXPECT_FALSE(gPublicFunc.ShowDialog(QStringLiteral("Delete?"), kDialogOkCancel, true));
}

// A dialog asked while another is open is a window of its own: it waits for its own answer and the
// open dialog keeps its question; then the first one is answered in turn.
TEST_F(FormsTest, NestedDialogWaitsForItsOwnAnswer)
{
    TFrmDialog startup;
    gFrmDialog = &startup;
    GuardAgainstHanging();
    bool innerAnswer = false, innerReturned = false;
    QString outerTextMeanwhile, innerText;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(startup.isVisible());
        QTimer::singleShot(0, [&] {
            const auto inner = OpenDialogs(&startup);
            ASSERT_EQ(inner.size(), 1u);
            EXPECT_FALSE(innerReturned);
            innerText = inner.back()->HintInfoLb->text();
            outerTextMeanwhile = startup.HintInfoLb->text();
            EXPECT_TRUE(startup.isVisible());
            QTest::mouseClick(inner.back()->OkBtn, Qt::LeftButton);
        });
        innerAnswer = gPublicFunc.ShowDialog(QStringLiteral("Overwrite file?"), kDialogYesNo, false);
        innerReturned = true;
        EXPECT_TRUE(startup.isVisible());
        EXPECT_EQ(startup.HintInfoLb->text(), QStringLiteral("Delete all components?"));
        EXPECT_EQ(startup.CancelBtn->text(), QStringLiteral("Cancel"));
        QTest::mouseClick(startup.CancelBtn, Qt::LeftButton);
    });
    const bool outerAnswer =
        gPublicFunc.ShowDialog(QStringLiteral("Delete all components?"), kDialogOkCancel, true);
    gFrmDialog = nullptr;
    EXPECT_TRUE(innerReturned);
    EXPECT_TRUE(innerAnswer);
    EXPECT_FALSE(outerAnswer);
    EXPECT_EQ(innerText, QStringLiteral("Overwrite file?"));
    EXPECT_EQ(outerTextMeanwhile, QStringLiteral("Delete all components?"));
}

// A timed message stays 2000 ms for 10 characters and 3500 ms for 40, on the clock in force; its
// window is at least 14 pixels per character + 48 wide and the close mark covers no text.
TEST_F(FormsTest, TimedMessageDurations)
{
    const struct
    {
        QString text;
        int staysMs;
    } cases[] = {{QString(10, QLatin1Char('m')), 2000},
                 {QString(40, QLatin1Char('m')), 3500},
                 {QStringLiteral("Password Disagree"), 2350},
                 {QStringLiteral("WWWWWWWWWW"), 2000},
                 {QStringLiteral("密码不一致"), 2000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ManualClock clock(1000);
        ScopedClock scoped(clock);
        TFrmMsg message(c.text);
        message.show();
        EXPECT_EQ(message.IntervalMs(), c.staysMs);
        EXPECT_GE(message.width(), TimedMessageWidth(c.text));
        EXPECT_EQ(message.lbl_msg0->font().pointSize(), 20);
        const QRect close = message.BtnClose->geometry();
        EXPECT_TRUE(message.rect().contains(close));
        for (const QLabel *label : {message.lbl_msg0, message.lbl_msg}) {
            const QRect text(label->pos(), QFontMetrics(label->font()).size(0, c.text));
            EXPECT_FALSE(text.intersects(close)) << label->objectName().toStdString();
            EXPECT_TRUE(message.rect().contains(text)) << label->objectName().toStdString();
        }
        clock.Advance(c.staysMs - 1);
        message.TimerTimer();
        EXPECT_TRUE(message.isVisible());
        clock.Advance(1);
        message.TimerTimer();
        EXPECT_FALSE(message.isVisible());
        EXPECT_EQ(gFrmMsg, &message);
    }
    EXPECT_EQ(gFrmMsg, nullptr);
}

// Holding the mouse button on the message keeps it open; letting go restarts the full interval;
// "X" closes it at once.
TEST_F(FormsTest, TimedMessageHeldOpen)
{
    ManualClock clock;
    ScopedClock scoped(clock);
    TFrmMsg message(QStringLiteral("Saved"));
    message.show();
    clock.Advance(500);
    QTest::mousePress(message.lbl_msg0, Qt::LeftButton);
    EXPECT_FALSE(message.TimerRunning());
    clock.Advance(5000);
    message.TimerTimer();
    EXPECT_TRUE(message.isVisible());
    QTest::mouseRelease(message.lbl_msg0, Qt::LeftButton);
    clock.Advance(message.IntervalMs() - 1);
    message.TimerTimer();
    EXPECT_TRUE(message.isVisible());
    clock.Advance(1);
    message.TimerTimer();
    EXPECT_FALSE(message.isVisible());

    TFrmMsg other(QStringLiteral("Saved"));
    other.show();
    QTest::mouseClick(reinterpret_cast<QWidget *>(other.BtnClose), Qt::LeftButton);
    EXPECT_FALSE(other.isVisible());
}

// Enter in an edit box moves the focus to the next control; in a grid or a memo it stays with the
// control; with gEnterMovesFocus off it never moves.
TEST_F(FormsTest, EnterMovesFocusExceptInGridsAndMemos)
{
    TBaseForm form;
    auto *first = new QLineEdit(&form);
    auto *second = new QLineEdit(&form);
    auto *grid = new QTableView(&form);
    QStandardItemModel model(2, 2);
    grid->setModel(&model);
    auto *memo = new QPlainTextEdit(&form);
    auto *last = new QLineEdit(&form);
    first->setGeometry(0, 0, 80, 20);
    second->setGeometry(0, 30, 80, 20);
    grid->setGeometry(0, 60, 120, 80);
    memo->setGeometry(0, 150, 120, 60);
    last->setGeometry(0, 220, 80, 20);
    form.resize(200, 260);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_TRUE(gEnterMovesFocus.load());

    const struct
    {
        const char *name;
        QWidget *from;
        QWidget *expected;
    } cases[] = {
        {"edit", first, second},
        {"edit before grid", second, grid},
        {"grid", grid, grid},
        {"memo", memo, memo},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.from->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), c.from);
        QTest::keyClick(c.from, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), c.expected);
    }
    EXPECT_TRUE(memo->toPlainText().contains(QLatin1Char('\n')));

    gEnterMovesFocus.store(false);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), first);
    gEnterMovesFocus.store(true);
}

// Enter in a message box presses its default button (Enter then Space answers as Enter did, the
// Space finding no box left); with the focus moved to the other button Enter presses that one; a
// hint's single button answers Enter too. Data-entry forms keep Enter for moving on (above).
TEST_F(FormsTest, EnterInAMessageBoxPressesTheDefaultButton)
{
    const struct
    {
        const char *name;
        int kind;
        bool okDefault;
        bool tabFirst; // move the focus to the other button before Enter
        bool answer;
    } cases[] = {
        {"yes default", kDialogYesNo, true, false, true},
        {"no default", kDialogYesNo, false, false, false},
        {"ok default", kDialogOkCancel, true, false, true},
        {"cancel default", kDialogOkCancel, false, false, false},
        {"yes default, focus on no", kDialogYesNo, true, true, false},
        {"hint", kDialogHint, false, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        GuardAgainstHanging();
        bool sawBox = false;
        QTimer::singleShot(0, [&] {
            const auto open = OpenDialogs();
            ASSERT_EQ(open.size(), 1u);
            TFrmDialog *d = open.back();
            QApplication::setActiveWindow(d);
            sawBox = true;
            if (c.tabFirst) {
                (d->focusWidget() == d->OkBtn ? d->CancelBtn : d->OkBtn)->setFocus(Qt::TabFocusReason);
            }
            QTest::keyClick(d->focusWidget(), Qt::Key_Return);
            EXPECT_FALSE(d->isVisible());
            if (QWidget *after = QApplication::focusWidget())
                QTest::keyClick(after, Qt::Key_Space);
        });
        EXPECT_EQ(gPublicFunc.ShowDialog(QStringLiteral("Save the program?"), c.kind, c.okDefault), c.answer);
        EXPECT_TRUE(sawBox);
        EXPECT_TRUE(OpenDialogs().empty());
    }
}

// The buttons of a message box speak the interface language in each of the four languages, also
// when the dialog was made while another language was in force (the start-up dialog is made before
// any language is known).
TEST_F(FormsTest, DialogButtonsInTheInterfaceLanguage)
{
    gLanguage.store(0);
    TFrmDialog dialog;
    for (int language : {2, 1, 3, 4, 2}) {
        SCOPED_TRACE(language);
        gLanguage.store(language);
        TheMessageTable().SetActiveLanguage(language);
        dialog.Prepare(QStringLiteral("x"), kDialogYesNo, true);
        EXPECT_EQ(dialog.OkBtn->text(), TheMessageTable().Cell(QStringLiteral("S4001"), language));
        EXPECT_EQ(dialog.CancelBtn->text(), TheMessageTable().Cell(QStringLiteral("S4002"), language));
        dialog.Prepare(QStringLiteral("x"), kDialogOkCancel, true);
        EXPECT_EQ(dialog.OkBtn->text(), TheMessageTable().Cell(QStringLiteral("S4003"), language));
        EXPECT_EQ(dialog.CancelBtn->text(), TheMessageTable().Cell(QStringLiteral("S4004"), language));
        EXPECT_EQ(dialog.windowTitle(), TheMessageTable().Cell(QStringLiteral("S2378"), language));
    }
    gLanguage.store(2);
    TheMessageTable().SetActiveLanguage(2);
}

// A base form takes the language font; a language component follows gLanguage (1 when out of its
// range); SetLanguage reaches the forms on screen.
TEST_F(FormsTest, LanguageAndFont)
{
    const struct
    {
        int language;
        const char *family;
        int size;
        int active;
    } cases[] = {{1, "Noto Sans CJK SC", 10, 1}, {2, "DejaVu Sans", 9, 2}, {3, "Noto Sans CJK TC", 8, 3},
                 {4, "Noto Sans CJK JP", 8, 4},  {0, "DejaVu Sans", 9, 1}, {6, "DejaVu Sans", 9, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        gLanguage.store(c.language);
        TBaseForm form;
        auto *lang = new TsiLang(&form);
        form.ApplyLanguage();
        EXPECT_EQ(form.font().family(), QString::fromLatin1(c.family));
        EXPECT_EQ(form.font().pointSize(), c.size);
        EXPECT_EQ(lang->ActiveLanguage(), c.active);
    }

    gLanguage.store(2);
    TBaseForm form;
    auto *lang = new TsiLang(&form);
    form.show();
    gPublicFunc.SetLanguage(3);
    EXPECT_EQ(lang->ActiveLanguage(), 3);
    EXPECT_EQ(form.font().family(), QStringLiteral("Noto Sans CJK TC"));
    TFrmDialog dialog;
    dialog.Prepare(QStringLiteral("x"), kDialogError, true);
    EXPECT_EQ(dialog.windowTitle(), TheMessageTable().Cell(QStringLiteral("S2379"), 3));
    gPublicFunc.SetLanguage(2);
}

// Enter in the input box closes it with OK and the typed text; cancel keeps the old value.
TEST_F(FormsTest, InputBox)
{
    QTimer::singleShot(0, [] {
        ASSERT_NE(gFrmInput, nullptr);
        EXPECT_EQ(gFrmInput->Edit1->text(), QStringLiteral("OLD"));
        EXPECT_EQ(gFrmInput->windowTitle(), QStringLiteral("Barcode"));
        gFrmInput->Edit1->clear();
        QTest::keyClicks(gFrmInput->Edit1, QStringLiteral("A123"));
        QTest::keyClick(gFrmInput->Edit1, Qt::Key_Return);
    });
    QString value = QStringLiteral("OLD");
    EXPECT_TRUE(gPublicFunc.InputBox(QStringLiteral("Barcode"), value));
    EXPECT_EQ(value, QStringLiteral("A123"));
    EXPECT_EQ(gFrmInput, nullptr);

    QTimer::singleShot(0, [] {
        QTest::keyClicks(gFrmInput->Edit1, QStringLiteral("xyz"));
        QTest::mouseClick(gFrmInput->BitBtn2, Qt::LeftButton);
    });
    EXPECT_FALSE(gPublicFunc.InputBox(QStringLiteral("Barcode"), value));
    EXPECT_EQ(value, QStringLiteral("A123"));

    QTimer::singleShot(0, [] { gFrmInput->close(); });
    EXPECT_FALSE(gPublicFunc.InputBox(QString(), value));
    EXPECT_EQ(value, QStringLiteral("A123"));
}

// The wait window shows its text with the animation running, without waiting, and stops it when closed.
TEST_F(FormsTest, WaitWindow)
{
    gPublicFunc.ShowWaitWindow(QStringLiteral("Loading,Please wait..."), true);
    ASSERT_NE(gFrmMessageAvi, nullptr);
    EXPECT_TRUE(gFrmMessageAvi->isVisible());
    EXPECT_EQ(gFrmMessageAvi->Panel12->text(), QStringLiteral("Loading,Please wait..."));
    EXPECT_TRUE(gFrmMessageAvi->ANI1->Active());
    EXPECT_EQ(gFrmMessageAvi->font().pointSize(), 9);
    const QPoint before = gFrmMessageAvi->pos();
    QTest::mousePress(gFrmMessageAvi->Panel12, Qt::LeftButton, {}, QPoint(5, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(25, 15),
                     gFrmMessageAvi->Panel12->mapToGlobal(QPointF(25, 15)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(gFrmMessageAvi->Panel12, &move);
    QTest::mouseRelease(gFrmMessageAvi->Panel12, Qt::LeftButton, {}, QPoint(25, 15));
    EXPECT_EQ(gFrmMessageAvi->pos(), before + QPoint(20, 10));
    gPublicFunc.ShowWaitWindow(QString(), false);
    EXPECT_FALSE(gFrmMessageAvi->isVisible());
    EXPECT_FALSE(gFrmMessageAvi->ANI1->Active());
    delete gFrmMessageAvi;
    EXPECT_EQ(gFrmMessageAvi, nullptr);
}

// The welcome window is the size of its picture and blinks the start-up step in its two colours.
TEST_F(FormsTest, WelcomeBlinksStep)
{
    for (bool offline : {false, true}) {
        TFrmWelcome welcome(970, offline);
        welcome.show();
        EXPECT_EQ(welcome.size(), welcome.Image1->pixmap().size());
        welcome.ShowStep(QStringLiteral("Initializing OCV"));
        EXPECT_EQ(welcome.Label1->text(), QStringLiteral("Initializing OCV"));
        EXPECT_EQ(welcome.LblMsg->text(), QStringLiteral("Initializing OCV"));
        EXPECT_TRUE(welcome.LblMsg->font().bold());
        EXPECT_EQ(welcome.Timer1->interval(), 200);
        const QColor first = welcome.LblMsg->palette().color(QPalette::WindowText);
        welcome.Timer1Timer();
        const QColor second = welcome.LblMsg->palette().color(QPalette::WindowText);
        welcome.Timer1Timer();
        EXPECT_EQ(first, TFrmWelcome::kBlinkGreen);
        EXPECT_EQ(second, TFrmWelcome::kBlinkBlue);
        EXPECT_EQ(welcome.LblMsg->palette().color(QPalette::WindowText), TFrmWelcome::kBlinkGreen);
    }
    EXPECT_NE(SplashPicture(970, false).toImage(), SplashPicture(970, true).toImage());
}
