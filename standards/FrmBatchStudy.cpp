#include "standards/FrmBatchStudy.h"

#include "foundation/core/MessageTable.h"
#include "machine/ThreadManage.h"
#include "platform/dataset/ClientDataSet.h"

#include <QPushButton>

TFrmBatchStudy::TFrmBatchStudy(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmBatchStudy"));
    siLang1 = new TsiLang(this);
    LearnData = new TClientDataSet();
    BtnConfirm = new QPushButton(this);
    BtnConfirm->setObjectName(QStringLiteral("BtnConfirm"));
    ApplyLanguage();
    InitLearnRecord(m_record);
}

TFrmBatchStudy::~TFrmBatchStudy()
{
    FreeLearnRecord(m_record);
    delete LearnData;
    if (gFrmBatchStudy == this)
        gFrmBatchStudy = nullptr;
}

void TFrmBatchStudy::WMLearnRecord()
{
    TakeLearnRecordFromSlot(m_record);
}

void TFrmBatchStudy::WMLearnQueue()
{
}
