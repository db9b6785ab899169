#pragma once
// The board selection dialog "选择学习队列": lists the learn queue (number, test time, NG count,
// learned) and gives back the number of the board chosen by "确定" or a double click; "取消"
// leaves it -1. Learned boards are painted in money green. Made by the learning window, shown
// modally and freed by it once closed.

#include "foundation/BaseForm.h"
#include "platform/dataset/ClientDataSet.h"

#include <QPointer>

#include <memory>

class QPushButton;
class QTableWidget;

class TFrmSelectLearnQueue : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmSelectLearnQueue(QWidget *parent = nullptr);
    ~TFrmSelectLearnQueue() override;

    // The LearnQueueID chosen; -1 while none was.
    int ChosenNumber() const { return m_chosen; }
    TClientDataSet &LearnQueueTable() { return *CdsLearnQueue; }

    void BtnOkClick();
    void BtnCancelClick();

    std::unique_ptr<TClientDataSet> CdsLearnQueue;
    QTableWidget *GrdLearnQueue;
    QPushButton *BtnOk, *BtnCancel;

protected:
    void FormShow() override;

private:
    void FillGrid();
    int m_chosen = -1;
};

// The dialog while it exists.
extern QPointer<TFrmSelectLearnQueue> gFrmSelectLearnQueue;
