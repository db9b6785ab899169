#pragma once
// The rights editor: the tree of the ActionInfo rows beside a grid of ActionName, the caption of the
// language, and the Programmer and Operator rights as check boxes. Edit makes the grid writable;
// Save keeps the edits, Cancel puts the rows back as they were at Edit. When the form closes after
// a Save, the configuration file is written. Rights take effect at the next login.

#include "foundation/BaseForm.h"
#include "foundation/LoginRules.h"

#include <memory>

class DataSetModel;
class QIdentityProxyModel;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QTreeView;
class QWidget;
class TDataSource;
class TdsActionInfo;

namespace RightsTree {
class RightsEditor;
}

class TFrmManaRight : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmManaRight(const LoginTables &tables, QWidget *parent = nullptr);
    ~TFrmManaRight() override;

    QWidget *PanTools;
    QTreeView *TvRight;
    QTableView *DBGrid1;
    QPushButton *BtnEdit;
    QPushButton *BtnSave;
    QPushButton *BtnCancel;
    QPushButton *BtnRefresh;
    QPushButton *BtnClose;
    TsiLang *siLang1;

    QStandardItemModel *TreeModel() const { return m_tree; }
    RightsTree::RightsEditor &Editor() { return *m_editor; }
    void Refresh();

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void UpdateCommands();
    void BtnEditClick();
    void BtnSaveClick();
    void BtnCancelClick();
    void NodeClicked(const QModelIndex &index);

    LoginTables m_tables;
    std::unique_ptr<TdsActionInfo> m_ownTable; // an empty table when none was given
    std::unique_ptr<RightsTree::RightsEditor> m_editor;
    std::unique_ptr<TDataSource> m_source;
    DataSetModel *m_model;
    QIdentityProxyModel *m_grid;
    QStandardItemModel *m_tree;
};
