#include "results/FrmNgCheck.h"

#include "foundation/core/MessageTable.h"

TFrmNgCheck::TFrmNgCheck(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmNgCheck"));
    siLang1 = new TsiLang(this);
    ApplyLanguage();
}

TFrmNgCheck::~TFrmNgCheck()
{
    if (gFrmNgCheck == this)
        gFrmNgCheck = nullptr;
}

void TFrmNgCheck::InitNgCheck()
{
    ApplyLanguage();
}
