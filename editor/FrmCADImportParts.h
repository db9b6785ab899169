#pragma once
// Small pieces the CAD import wizard's step windows share: a named button that does not take
// Enter as the default, and a text of the windows' own in the active language.

#include "foundation/core/MessageTable.h"

#include <QPushButton>
#include <QString>

namespace CadImportParts {

inline QPushButton *NewButton(QWidget *parent, const char *name, const char *caption)
{
    auto *button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

// texts: Simplified Chinese, English, Traditional Chinese, Japanese.
inline QString LanguageText(const char *const (&texts)[4])
{
    const int language = gLanguage.load();
    return QString::fromUtf8(texts[language >= 1 && language <= 4 ? language - 1 : 0]);
}

} // namespace CadImportParts
