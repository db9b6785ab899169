#pragma once
// The program list window "程序装载". In mode "Load" it gives the chosen program's name and path
// to its caller; in mode "EXPORT" the ticked programs are copied to a chosen folder. The list is
// filtered by date range, customer, a part of the name or a scanned board code, sorted by date or
// name; a program's remark can be edited, and the quick-load list (F-keys) is kept here and saved
// when the window goes. Marks, thumbnails and other unsaved list changes are dropped on close.

#include "foundation/BaseForm.h"

#include <functional>
#include <memory>

class DataSetModel;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;
class TDataSource;

class TFrmFileLoad : public TBaseForm
{
    Q_OBJECT
public:
    // mode: "Load" or "EXPORT" (the window's hint).
    explicit TFrmFileLoad(const QString &mode = QStringLiteral("Load"), QWidget *parent = nullptr);
    ~TFrmFileLoad() override;

    QString Mode() const { return m_mode; }
    // The chosen program after OK in mode "Load".
    QString ProgName() const { return m_progName; }
    QString ProgPath() const { return m_progPath; }

    QTabWidget *PageControl1;
    QWidget *PFilter;
    QDateEdit *DtpFrom, *DtpTo;
    QComboBox *CboType;
    QLineEdit *Edit1;
    QPushButton *Button2;
    QLineEdit *Edt_Code;
    QTableView *DBGrid1; // the program list
    QTableView *DBGrid2; // the quick-load list
    QLabel *Image1;
    QCheckBox *CkbSelect;
    QPlainTextEdit *DBMemo1;
    QPushButton *Button1; // remark: Modify / Save
    QPushButton *BtnSelectAll, *BtnClearAll, *BtnConfirm, *BtnCancel;
    QAction *MnuDate, *MnuName, *MnuCharIndex, *MnuAddQuick, *MnuQuickDelete, *MnuQuickSave;
    TsiLang *siLang1;

    // The folder chooser of the export; the folder picker unless set (empty: cancelled).
    void SetFolderChooser(std::function<QString()> chooser) { m_chooseFolder = std::move(chooser); }

    // Filters: dates and customer (with thumbnails), the same with the name part, the scanned code.
    void ApplyDateFilter();
    void ApplyNameFilter();
    void ApplyCodeFilter();
    // Copies the ticked programs to the folder and reports; the message names failed copies.
    void ExportSelected(const QString &folder);
    void BtnConfirmClick();
    void Button1Click();
    void AddToQuickList();
    bool QuickListChanged() const { return m_quickChanged; }
    int RemarkState() const { return m_remarkState; }

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    // The quick search of the list page: true when the key moved to a program.
    bool CharIndexKey(QKeyEvent *event);
    void ShowCurrent();
    void MarkCurrent(bool on);
    void DropListChanges();

    QString m_mode;
    QString m_progName, m_progPath;
    std::unique_ptr<TDataSource> m_listSource, m_quickSource;
    DataSetModel *m_listModel = nullptr;
    DataSetModel *m_quickModel = nullptr;
    std::function<QString()> m_chooseFolder;
    int m_remarkState = 0;
    bool m_quickChanged = false;
    bool m_closed = false;
};
