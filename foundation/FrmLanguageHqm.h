#pragma once
// The form that carries the central-library text table in its language component; it has no
// controls of its own. One instance, gFrmLanguageHqm, made by the main block and shown once so it
// takes the interface language; the language switch keeps the table in step afterwards.

#include "foundation/BaseForm.h"

class TsiLang;

class TFrmLanguageHqm : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmLanguageHqm(QWidget *parent = nullptr);
    TsiLang *siLang1;
};

extern TFrmLanguageHqm *gFrmLanguageHqm;
