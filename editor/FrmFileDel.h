#pragma once
// The delete window "程序删除": the program list filtered by date range and customer with the
// picture of the current program; Confirm deletes the program's files and its list row.

#include "foundation/BaseForm.h"

#include <memory>

class DataSetModel;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableView;
class TDataSource;

class TFrmFileDel : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmFileDel(QWidget *parent = nullptr);
    ~TFrmFileDel() override;

    QDateEdit *DtpFrom;
    QDateEdit *DtpTo;
    QComboBox *CboType;
    QTableView *DBGrid1;
    QLabel *Image1;
    QPushButton *BtnConfirm;
    QPushButton *BtnCancel;
    TsiLang *siLang1;

    void ApplyFilter();
    void BtnConfirmClick();

private:
    void ShowPicture();
    std::unique_ptr<TDataSource> m_source;
    DataSetModel *m_model = nullptr;
};
