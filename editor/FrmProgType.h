#pragma once
// The customer window "客户资料表": the customers (program types) of the system configuration in a
// grid with New, Edit, Delete, Save and Cancel, a customer taken from the central library and the
// names of all central-library customers added at once. SysConfigure.dat is written when the
// window goes after at least one Save.

#include "foundation/BaseForm.h"

#include <memory>

class DataSetModel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;
class TDataSource;

class TFrmProgType : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmProgType(QWidget *parent = nullptr);
    ~TFrmProgType() override;

    QTableView *DBGrid1;
    QWidget *PInput;
    QLineEdit *EdTypeName;
    QPushButton *BtnNew, *BtnEdit, *BtnDelete, *BtnSave, *BtnCancel, *BtnFromHqm, *Button1, *BtnClose;
    TsiLang *siLang1;

    void SetEditMode(bool editing);
    bool Editing() const { return m_editing; }
    bool Saved() const { return m_saved; }

    void BtnNewClick();
    void BtnEditClick();
    void BtnDeleteClick();
    void BtnSaveClick();
    void BtnCancelClick();
    void BtnFromHqmClick();
    void Button1Click();

private:
    std::unique_ptr<TDataSource> m_source;
    DataSetModel *m_model = nullptr;
    bool m_editing = false;
    bool m_saved = false;
    bool m_newRow = false;
};
