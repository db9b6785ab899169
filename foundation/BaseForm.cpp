/*
 * Gives derived dialogs their language, font, position and Enter handling. The constructor runs
 * FormCreate and installs the form as an event filter on the application; each show then runs
 * FormShow, centres the window and goes on to QDialog. Key presses reach eventFilter first, which
 * passes those of the form's own controls to FormKeyDown. gLanguage and gEnterMovesFocus are
 * shared by the forms.
 */
#include "foundation/BaseForm.h"

#include "foundation/PublicFunc.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Rounding.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>

std::atomic<bool> gEnterMovesFocus{false};

TBaseForm::TBaseForm(QWidget *parent) : QDialog(parent)
{
    QFont roman(QStringLiteral("DejaVu Sans"), 9);
    setFont(roman);
    FormCreate();
    // Key preview: the form sees the keys of its controls first.
    qApp->installEventFilter(this);
}

TBaseForm::~TBaseForm()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void ApplyLanguageFont(QWidget *widget, int language)
{
    LanguageFont lf;
    if (!widget || !FontOfLanguage(language, lf))
        return;
    QFont font = widget->font();
    font.setFamily(lf.family);
    font.setPointSize(lf.pointSize);
    widget->setFont(font);
}

void TBaseForm::ApplyLanguage()
{
    if (auto *lang = findChild<TsiLang *>(QStringLiteral("siLang1"))) {
        if (lang->LanguageCount() >= 1) {
            const int language = gLanguage.load();
            // A number outside 1 to the count selects 1 in the component only: with three
            // languages and gLanguage 5 it shows language 1 while gLanguage stays 5.
            lang->SetActiveLanguage(language <= 0 || language > lang->LanguageCount() ? 1 : language);
        } else {
            gLanguage.store(1);
        }
    }
    ApplyLanguageFont(this, gLanguage.load());
}

void TBaseForm::ApplyLanguageToOpenForms(int language)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QWidget *window = *it;
        // Hidden base forms can be skipped because FormShow applies the language when they are
        // next shown.
        if (!window->isVisible())
            continue;
        if (auto *lang = window->findChild<TsiLang *>(QStringLiteral("siLang1"))) {
            lang->SetActiveLanguage(language);
            ApplyLanguageFont(window, language);
        }
    }
}

void TBaseForm::RegisterLanguageHook()
{
    static bool registered = false;
    if (!registered) {
        registered = true;
        gPublicFunc.AddLanguageHook(&TBaseForm::ApplyLanguageToOpenForms);
    }
}

void TBaseForm::FormCreate()
{
    gEnterMovesFocus.store(true);
    // While the base constructor runs, a descendant has not created siLang1 yet, so only the font
    // takes effect here; FormShow sets the component later.
    ApplyLanguage();
}

void TBaseForm::FormShow()
{
    ApplyLanguage();
}

void TBaseForm::showEvent(QShowEvent *event)
{
    FormShow();
    CentreOnScreen();
    QDialog::showEvent(event);
}

void TBaseForm::CentreOnScreen()
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    move(area.left() + RoundHalfEven((area.width() - width()) / 2.0),
         area.top() + RoundHalfEven((area.height() - height()) / 2.0));
}

bool KeepsEnterKey(const QWidget *control)
{
    // A cell editor is a descendant of its grid, so the parents are checked too, up to the
    // control's own window.
    for (const QWidget *w = control; w; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QTextEdit *>(w) ||
            qobject_cast<const QPlainTextEdit *>(w))
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

bool TBaseForm::FormKeyDown(QKeyEvent *event)
{
    QWidget *focused = QApplication::focusWidget();
    if (!gEnterMovesFocus.load() || (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter))
        return false;
    if (KeepsEnterKey(focused))
        return false;
    focusNextChild();
    update();
    // Consuming the key keeps Enter from also pressing a default or focused button.
    return true;
}

bool TBaseForm::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees events of the whole application, so the window test keeps one form from
    // handling another form's keys.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this && static_cast<QWidget *>(watched) != this) {
        if (FormKeyDown(static_cast<QKeyEvent *>(event)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
