#include "results/FrmTestResult.h"

#include "machine/ThreadManage.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

TFrmTestResult *gFrmTestResult = nullptr;

TFrmTestResult::TFrmTestResult(QWidget *parent) : QWidget(parent)
{
    setObjectName("FrmTestResult");
    m_grr = new QCheckBox("GRR", this);
    m_grr->setObjectName("CkbGrr");
    m_addToList = new QPushButton("Add", this);
    m_addToList->setObjectName("BtnAddToList");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grr);
    layout->addWidget(m_addToList);
    connect(m_addToList, &QPushButton::clicked, this, &TFrmTestResult::BtnAddToListClick);
}

void TFrmTestResult::BtnAddToListClick()
{
    m_summary.AddLastResult();
}

void RegisterTestResultHooks(RunHooks &hooks)
{
    hooks.GrrChecked = [] { return gFrmTestResult && gFrmTestResult->CkbGrr()->isChecked(); };
    hooks.AddResultToSummary = [] {
        if (gFrmTestResult)
            gFrmTestResult->BtnAddToListClick();
    };
}
