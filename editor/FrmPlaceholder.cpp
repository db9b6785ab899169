/*
 * Builds a small window with a fixed note and, in bold below it, the text it was given, and opens
 * such a window for an action. ShowActionPlaceholder finds an earlier window by its object name
 * among the owner's direct children, so that name is the only link between two calls.
 */
#include "editor/FrmPlaceholder.h"

#include "editor/MainActions.h"
#include "foundation/core/MessageTable.h"

#include <QLabel>
#include <QVBoxLayout>

TFrmPlaceholder::TFrmPlaceholder(const QString &title, const QString &holds, QWidget *parent)
    : QWidget(parent), m_holds(holds)
{
    setWindowTitle(title);
    const int language = gLanguage.load();
    auto *layout = new QVBoxLayout(this);
    auto *note = new QLabel(MainActions::Text(QStringLiteral("PlaceholderNote"), language), this);
    note->setObjectName(QStringLiteral("LblNote"));
    LblHolds = new QLabel(holds, this);
    LblHolds->setObjectName(QStringLiteral("LblHolds"));
    // A docked window does not ask a wrapped label for its height: room for three lines each.
    for (QLabel *label : {note, LblHolds}) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumHeight(label->fontMetrics().lineSpacing() * 3 + 4);
    }
    QFont bold = LblHolds->font();
    bold.setBold(true);
    LblHolds->setFont(bold);
    // One part of the spare height goes above and two below, so the text stands a little over the
    // middle.
    layout->addStretch(1);
    layout->addWidget(note);
    layout->addWidget(LblHolds);
    layout->addStretch(2);
    LanguageFont font;
    if (FontOfLanguage(language, font)) {
        QFont f = this->font();
        f.setFamily(font.family);
        setFont(f);
    }
}

TFrmPlaceholder *ShowActionPlaceholder(QWidget *owner, const QString &actionName, const QString &caption)
{
    const QString name = QStringLiteral("Placeholder") + actionName;
    auto *window = owner->findChild<TFrmPlaceholder *>(name, Qt::FindDirectChildrenOnly);
    if (!window) {
        QString title = caption;
        title.remove(QLatin1Char('&'));
        window = new TFrmPlaceholder(title, title, owner);
        window->setObjectName(name);
        // The window flag makes it a top-level window although it has a parent; it stays a child
        // of the owner, which findChild above relies on.
        window->setWindowFlag(Qt::Window);
        // Closing deletes the window, so the next call finds none and builds a new one. The
        // returned pointer must not be kept beyond that.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->resize(420, 200);
    }
    window->show();
    window->raise();
    return window;
}
