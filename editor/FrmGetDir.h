#pragma once
// The folder picker "选取目录": a folder tree from the root of the file system, hidden folders
// included. Confirm gives the selected folder with a separator at its end; New makes an upper-case
// sub-folder of the selected one and selects it.

#include "foundation/BaseForm.h"

class QFileSystemModel;
class QPushButton;
class QTreeView;

class TFrmGetDir : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmGetDir(QWidget *parent = nullptr);

    QTreeView *ShellTreeView1;
    QPushButton *BtnConfirm;
    QPushButton *BtnNew;
    QPushButton *BtnCancel;
    TsiLang *siLang1;

    // The chosen folder after OK, ending with the native separator.
    QString Path() const { return m_path; }
    // The selected folder (empty for none).
    QString SelectedPath() const;
    // Selects a folder of the tree.
    void SelectPath(const QString &path);

    void BtnConfirmClick();
    void BtnNewClick();

private:
    void SelectionChanged();
    QFileSystemModel *m_model;
    QString m_path;
};
