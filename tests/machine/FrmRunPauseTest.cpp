#include "machine/FrmRunPause.h"

#include "tests/machine/EngineFixture.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

// The form shows the caption and question it is given; its OK continues and its Cancel does not.
// The machine buttons press nothing while it is hidden.
TEST(TMovePauseFm, ShowsTextsAndAnswers)
{
    const struct
    {
        bool ok;
    } cases[] = {{true}, {false}};
    for (const auto &c : cases) {
        TMovePauseFm form([] {});
        form.ClickOk(); // hidden: no effect
        QString shownCaption, shownLabel;
        QTimer::singleShot(0, &form, [&] {
            shownCaption = form.windowTitle();
            shownLabel = form.findChild<QLabel *>("Label1")->text();
            if (c.ok)
                form.ClickOk();
            else
                form.ClickCancel();
        });
        EXPECT_EQ(form.Execute("Pause", "Machine paused, continue to test?"), c.ok);
        EXPECT_EQ(shownCaption, "Pause");
        EXPECT_EQ(shownLabel, "Machine paused, continue to test?");
        EXPECT_NE(form.findChild<QPushButton *>("OkBtn"), nullptr);
        EXPECT_NE(form.findChild<QPushButton *>("CancelBtn"), nullptr);
        EXPECT_FALSE(form.Timer()->isActive());
    }
}

// While the question is open its timer keeps polling the machine inputs; the poll here presses OK
// as the machine's test button would, and the timer stops with the dialog.
TEST(TMovePauseFm, TimerPollsWhileOpen)
{
    int polls = 0;
    TMovePauseFm *self = nullptr;
    TMovePauseFm form([&] {
        if (++polls == 3)
            self->ClickOk();
    });
    self = &form;
    EXPECT_TRUE(form.Execute("Pause", "?"));
    EXPECT_EQ(polls, 3);
    EXPECT_FALSE(form.Timer()->isActive());
}

namespace {
using namespace enginefixture;

// The run engine with the real pause dialog as its own, polling through gThreadManage.
class PauseDialogOnMachine : public EngineTest
{
protected:
    tThreadManage &FormEngine()
    {
        RegisterPauseDialogForm(TheRunHooks());
        tThreadManage &e = Engine(1);
        gThreadManage = &e;
        return e;
    }
    void TearDown() override
    {
        gThreadManage = nullptr;
        gLanguage = 1;
        EngineTest::TearDown();
    }
    static TMovePauseFm *OpenDialog()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<TMovePauseFm *>(w); form && form->isVisible())
                return form;
        return nullptr;
    }
};

// While the question is open the machine inputs are still polled: the simulated test button closes
// it with OK (the run goes on) and the load-point button with Cancel (the run stops, manual test).
TEST_F(PauseDialogOnMachine, MachineButtonsAnswerTheOpenDialog)
{
    const struct
    {
        const char *name;
        bool testButton;
        bool answer;
        int manualSwitches;
    } cases[] = {{"test button", true, true, 0}, {"load-point button", false, false, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tThreadManage &e = FormEngine();
        manualSwitches = 0;
        gAutoTest = true;
        const int bit = c.testButton ? card->TestButtonInput() : card->LoadPointInput();
        bool openWhenPressed = false;
        QTimer::singleShot(30, [&] {
            TMovePauseFm *form = OpenDialog();
            openWhenPressed = form && form->Timer()->isActive();
            SetInput(bit, true);
        });
        EXPECT_EQ(e.ShowPauseDialog(), c.answer);
        SetInput(bit, false);
        EXPECT_TRUE(openWhenPressed);
        EXPECT_EQ(OpenDialog(), nullptr);
        EXPECT_EQ(manualSwitches, c.manualSwitches);
        EXPECT_EQ(gAutoTest.load(), c.answer);
        EXPECT_FALSE(e.PauseDialogUp());
    }
}

// The dialog takes the font of the active language when it shows; any other language keeps the
// font it has. With SCREENSHOT_DIR set, the Chinese and Japanese dialogs are saved there.
TEST_F(PauseDialogOnMachine, FontByLanguage)
{
    const struct
    {
        int language;
        const char *family;
        int pointSize;
        const char *shot;
    } cases[] = {
        {1, "Noto Sans CJK SC", 10, "pause-zh.png"},
        {2, "DejaVu Sans", 9, nullptr},
        {3, "Noto Sans CJK TC", 8, nullptr},
        {4, "Noto Sans CJK JP", 8, "pause-ja.png"},
        {0, nullptr, 0, nullptr},
        {5, nullptr, 0, nullptr},
    };
    const QString shots = qEnvironmentVariable("SCREENSHOT_DIR");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        tThreadManage &e = FormEngine();
        gLanguage = c.language;
        TheMessageTable().SetActiveLanguage(c.language >= 1 && c.language <= 4 ? c.language : 2);
        gActivity = kActivityTest;
        QFont before, shown;
        QTimer::singleShot(20, [&] {
            TMovePauseFm *form = OpenDialog();
            ASSERT_NE(form, nullptr);
            shown = form->font();
            if (c.shot && !shots.isEmpty())
                form->grab().save(QDir(shots).filePath(c.shot));
            form->ClickOk();
        });
        before = QApplication::font();
        EXPECT_TRUE(e.ShowPauseDialog());
        if (c.family) {
            EXPECT_EQ(shown.family(), QString::fromLatin1(c.family));
            EXPECT_EQ(shown.pointSize(), c.pointSize);
        } else {
            EXPECT_EQ(shown.family(), before.family());
            EXPECT_EQ(shown.pointSize(), before.pointSize());
        }
    }
}

// The form as laid out: a fixed-size dialog with its picture, question and two buttons, the timer
// of 1 ms off until shown.
TEST(TMovePauseFm, Layout)
{
    TMovePauseFm form([] {});
    EXPECT_NE(form.findChild<QLabel *>("Image2"), nullptr);
    EXPECT_EQ(form.findChild<QLabel *>("Label1")->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_EQ(form.findChild<QPushButton *>("OkBtn")->text(), "Ok");
    EXPECT_EQ(form.findChild<QPushButton *>("CancelBtn")->text(), "Cancel");
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("暂停"));
    EXPECT_EQ(form.Timer()->interval(), 1);
    EXPECT_FALSE(form.Timer()->isActive());
    EXPECT_TRUE(form.windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
    EXPECT_EQ((form.windowFlags() & Qt::WindowType_Mask), Qt::Dialog);
}
} // namespace
