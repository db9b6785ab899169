#pragma once
// Captions of a form's controls by control name in the four interface languages (simplified
// Chinese, English, traditional Chinese, Japanese), applied to the buttons, group boxes and
// labels of a form.

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

#include <array>
#include <map>
#include <string>

namespace FormTexts {

using Table = std::map<std::string, std::array<const char *, 4>>;

// The caption of name in language (1..4; any other value: the first); empty when not in table.
inline QString TextOf(const Table &table, const QString &name, int language)
{
    const auto it = table.find(name.toStdString());
    if (it == table.end())
        return {};
    return QString::fromUtf8(
        it->second[static_cast<size_t>(language >= 1 && language <= 4 ? language - 1 : 0)]);
}

// The form's title and every captioned child's text.
inline void Apply(QWidget &form, const Table &table, int language)
{
    form.setWindowTitle(TextOf(table, form.objectName(), language));
    for (QWidget *w : form.findChildren<QWidget *>()) {
        const QString text = TextOf(table, w->objectName(), language);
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

} // namespace FormTexts
