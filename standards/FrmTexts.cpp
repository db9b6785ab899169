/*
 * Finds a control's text by its object name in a table and writes it to the control in the chosen
 * language. ApplyFormTexts walks the form and its children, and FormText does each lookup.
 */
#include "standards/FrmTexts.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

QString FormText(const FormTextTable &texts, const QString &name, int language)
{
    const auto it = texts.find(name.toStdString());
    if (it == texts.end())
        return {};
    // Language 2 reads column 1; language 7 falls back to column 0.
    return QString::fromUtf8(
        it->second[static_cast<size_t>(language >= 1 && language <= 4 ? language - 1 : 0)]);
}

void ApplyFormTexts(QWidget &form, const FormTextTable &texts, int language)
{
    const QString caption = FormText(texts, form.objectName(), language);
    if (!caption.isEmpty())
        form.setWindowTitle(caption);
    for (QWidget *w : form.findChildren<QWidget *>()) {
        const QString text = FormText(texts, w->objectName(), language);
        if (text.isEmpty())
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            button->setText(text);
        else if (auto *box = qobject_cast<QGroupBox *>(w))
            box->setTitle(text);
        else if (auto *label = qobject_cast<QLabel *>(w))
            label->setText(text);
    }
}
