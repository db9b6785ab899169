/*
 * Fills the mark result form from a made-up MarkResultView and reads its widgets back: texts and
 * red colour, then font, title and panel width per language. The last test closes the modal window
 * from a timer and watches its release through a QPointer.
 */
#include "editor/FrmShowMark.h"

#include "foundation/core/MessageTable.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

// The two bitmaps differ in width, so a width of 30 in DcImage can only come from the matched one.
// Red needs a strictly larger difference: 20 against 20 stays plain.
MarkResultView View(double allowed, double difference)
{
    MarkResultView view;
    view.captionId = QStringLiteral("S2417");
    view.templ = Bitmap24(20, 10);
    view.matched = Bitmap24(30, 12);
    view.allowedText = QString::number(allowed, 'f', 2);
    view.differenceText = QString::number(difference, 'f', 2);
    view.differenceRed = difference > allowed;
    return view;
}

// gLanguage is shared by the whole process; the destructor restores it even when a failed ASSERT
// leaves the test early.
struct LanguageGuard
{
    int saved = gLanguage.load();
    ~LanguageGuard() { gLanguage = saved; }
};

} // namespace

TEST(FrmShowMark, ResultRedOnlyAboveTheTolerance)
{
    struct Row
    {
        double allowed, difference;
        bool red;
    } const rows[] = {{20, 35.456, true}, {20, 20, false}, {20, 3.1, false}};
    for (const Row &row : rows) {
        TShowMark form;
        form.SetResult(View(row.allowed, row.difference));
        EXPECT_EQ(form.WCFWEdit->text(), QString::number(row.allowed, 'f', 2));
        EXPECT_EQ(form.CyEdit->text(), QString::number(row.difference, 'f', 2));
        const QColor text = form.CyEdit->palette().color(QPalette::Text);
        EXPECT_EQ(text == QColor(Qt::red), row.red) << row.difference;
        EXPECT_FALSE(form.BzImage->pixmap().isNull());
        EXPECT_EQ(form.DcImage->pixmap().width(), 30);
    }
}

TEST(FrmShowMark, FontOfEachLanguageAndHalfWidthPanel)
{
    LanguageGuard guard;
    for (int language = 1; language <= 4; ++language) {
        gLanguage = language;
        LanguageFont expected;
        ASSERT_TRUE(FontOfLanguage(language, expected));
        TShowMark form;
        form.SetResult(View(10, 1));
        form.resize(600, 300);
        form.show();
        EXPECT_EQ(form.font().family(), expected.family) << language;
        EXPECT_EQ(form.font().pointSize(), expected.pointSize) << language;
        EXPECT_EQ(form.PanLeft->width(), form.width() / 2);
        EXPECT_EQ(form.windowTitle(), TheMessageTable().Text(QStringLiteral("S2417"), language));
        form.close();
    }
}

TEST(FrmShowMark, ModalWindowIsFreedWhenClosed)
{
    QPointer<TShowMark> shown;
    // Queued before the window opens, so that the click runs from the event loop while the window
    // is modal.
    QTimer::singleShot(0, [&shown] {
        shown = qobject_cast<TShowMark *>(QApplication::activeModalWidget());
        ASSERT_TRUE(shown);
        shown->BtnClose->click();
    });
    ShowMarkResultWindow(View(5, 6));
    // Deferred deletes wait for an event loop, and none runs here, so they are delivered by hand
    // before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
}
