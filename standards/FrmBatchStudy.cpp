#include "standards/FrmBatchStudy.h"

#include "foundation/core/MessageTable.h"

TFrmBatchStudy::TFrmBatchStudy(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmBatchStudy"));
    siLang1 = new TsiLang(this);
    ApplyLanguage();
}

TFrmBatchStudy::~TFrmBatchStudy()
{
    if (gFrmBatchStudy == this)
        gFrmBatchStudy = nullptr;
}
