#include "standards/FrmLearn.h"

#include "foundation/RunMode.h"
#include "foundation/core/MessageTable.h"
#include "machine/ThreadManage.h"

TFrmLearn::TFrmLearn(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmLearn"));
    siLang1 = new TsiLang(this);
    ApplyLanguage();
    InitLearnRecord(m_record);
}

TFrmLearn::~TFrmLearn()
{
    FreeLearnRecord(m_record);
    if (gFrmLearn == this)
        gFrmLearn = nullptr;
}

void TFrmLearn::WMLearnRecord()
{
    TakeLearnRecordFromSlot(m_record);
}

void TFrmLearn::WMLearnQueue()
{
}
