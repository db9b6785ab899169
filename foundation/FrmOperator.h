#pragma once
// The editor of the named operators (Operator.cds): a grid of OperID and GroupID (shown by name)
// with Add, Edit, Cancel, Save, Delete and Close. Passwords are not edited here; a new operator has
// none until it is set in the password form. Save writes the file; Delete asks first and is
// written by the next Save.

#include "foundation/BaseForm.h"

#include <memory>

class DataSetModel;
class QIdentityProxyModel;
class QPushButton;
class QTableView;
class TDataSource;
class TdsOperator;

class TFrmOperator : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmOperator(const QString &operatorFile = QString(), QWidget *parent = nullptr);
    ~TFrmOperator() override;

    QTableView *DBGrid1;
    QPushButton *BtnAdd;
    QPushButton *BtnEdit;
    QPushButton *BtnCancel;
    QPushButton *BtnSave;
    QPushButton *BtnDelete;
    QPushButton *BtnClose;
    TsiLang *siLang1;

    TdsOperator &Operators() { return *m_operators; }
    void UpdateCommands();

protected:
    void FormShow() override;

private:
    void BtnAddClick();
    void BtnEditClick();
    void BtnCancelClick();
    void BtnSaveClick();
    void BtnDeleteClick();

    QString m_file;
    std::unique_ptr<TdsOperator> m_operators;
    std::unique_ptr<TDataSource> m_source;
    DataSetModel *m_model;
    QIdentityProxyModel *m_view;
};
