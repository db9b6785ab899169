#include "machine/FrmRunPause.h"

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
