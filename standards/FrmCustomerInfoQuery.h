#pragma once
// The customer window ("客户资料查询"): the customers of the central library, one picked by
// "选取" or a double click. The caller shows it modally, reads SelectedCustomerNo (empty: nothing
// picked) and SelectedCustomerName, and frees it.

#include "foundation/BaseForm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"

class DataSetModel;
class QPushButton;
class QTableView;

class TFrmCustomerInfoQuery : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmCustomerInfoQuery(QWidget *parent = nullptr);
    ~TFrmCustomerInfoQuery() override;

    QString SelectedCustomerNo;
    QString SelectedCustomerName;

    // Reloads the customer list (seeding "NEW" into an empty table).
    void BtnRefreshClick();
    // Picks the current row and closes; nothing without one.
    void BtnGetClick();
    // Sorts by the field of the grid column.
    void GrdMTitleBtnClick(int column);
    void BtnCloseClick();

    TClientDataSet CdsM;
    TDataSource DsM{&CdsM};
    QTableView *GrdM;
    QPushButton *BtnRefresh;
    QPushButton *BtnGet;
    QPushButton *BtnClose;

protected:
    void FormShow() override;

private:
    DataSetModel *m_model;
};
