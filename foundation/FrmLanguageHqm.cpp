/*
 * Binds the shared table from TheHqmTextTable() to a language component and registers the language
 * hook before applying the language.
 */
#include "foundation/FrmLanguageHqm.h"

#include "foundation/HqmTextTable.h"

TFrmLanguageHqm *gFrmLanguageHqm = nullptr;

TFrmLanguageHqm::TFrmLanguageHqm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmLanguageHqm"));
    siLang1 = new TsiLang(this, MessageTable::kLanguageCount, &TheHqmTextTable());
    RegisterHqmLanguageHook();
    ApplyLanguage();
}
