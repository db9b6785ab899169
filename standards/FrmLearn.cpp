#include "standards/FrmLearn.h"

#include "foundation/core/MessageTable.h"

TFrmLearn::TFrmLearn(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmLearn"));
    siLang1 = new TsiLang(this);
    ApplyLanguage();
}

TFrmLearn::~TFrmLearn()
{
    if (gFrmLearn == this)
        gFrmLearn = nullptr;
}
