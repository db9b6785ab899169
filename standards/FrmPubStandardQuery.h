#pragma once
// The public standard management window ("公用标准管理"): the public standards of one customer
// and board kind with their pictures, windows and part numbers, the type filter, the search, the
// delete of a standard, adding and deleting further part numbers and the copy of a standard into
// the open program. Frees itself when closed. As a picker (PickPublicStandard) it shows the link
// button and hands back the chosen standard.

#include "foundation/BaseForm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "vision/Bitmap24.h"

#include <QString>

class DataSetModel;
class QAction;
class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QToolButton;
class QTreeWidget;

class TFrmPubStandardQuery : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmPubStandardQuery(QWidget *parent = nullptr);
    ~TFrmPubStandardQuery() override;

    void FormCreate();
    void FormResize();
    void BtnRefreshClick();
    void EdCustomerNoDblClick();
    void TvMChange();
    void CdsMAfterScroll();
    void BitBtn1Click();
    void BtnDeleClick();
    void N1Click();
    void N2Click();
    void SBImportToProgClick();
    void BtnLinkClick();
    void BtnExportClick();
    void BtnImportClick();
    void SpeedButton1Click();
    void BtnCloseClick();

    // The board kind of RdgPcbKind: its index (a side's application mode) and its stored text.
    int PcbKindIndex() const;
    void SetPcbKindIndex(int index);
    QString PcbKindText() const;
    // The picture ImgM shows (empty when none).
    const Bitmap24 &Picture() const { return m_picture; }

    TClientDataSet CdsM, CdsD, CdsItemList, CdsDImg, CdsH, CdsT, CdsM0;
    TDataSource DsM{&CdsM}, DsD{&CdsD}, DsItemList{&CdsItemList}, DsH{&CdsH};

    QFrame *PanTop; // message panel over the window, centred when an import lists messages
    QLabel *LblMessage;
    QPlainTextEdit *Memo1;
    QToolButton *SpeedButton1;
    QFrame *PanTool;
    QLineEdit *EdCustomerNo;
    QLabel *LblCustomerName;
    QGroupBox *RdgPcbKind;
    QButtonGroup *m_pcbKinds;
    QPushButton *BtnRefresh;
    QLineEdit *EdtItem;
    QLineEdit *EdtStdName;
    QPushButton *BitBtn1;
    QPushButton *BtnDele;
    QPushButton *SBImportToProg;
    QPushButton *BtnLink;
    QPushButton *BtnExport;
    QPushButton *BtnImport;
    QProgressBar *PbM;
    QPushButton *BtnClose;
    QLabel *LblQty;
    QTreeWidget *TvM;
    QTableView *GrdM;
    QTableView *GrdD;
    QTableView *GrdItem;
    QAction *N1;
    QAction *N2;
    QLabel *ImgM;

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void AttachHandlers(bool attach);
    void LoadWindows(const QByteArray &packet);
    void LoadPartNumbers();
    void ShowProgress(int position, int count);
    void ShowColumns(QTableView *grid, TClientDataSet &data, const QStringList &fields);

    DataSetModel *m_modelM;
    DataSetModel *m_modelD;
    DataSetModel *m_modelItem;
    Bitmap24 m_picture;
    bool m_treeHandlerOn = true;
};

// What a picker gets back: the chosen standard's row of the list, its picture and windows, and
// the board kind and customer the window ended with.
struct PublicStandardPick
{
    QString item;
    QString compName;
    QString compTypeId;
    double mmvsp1 = 0;
    Bitmap24 picture;
    QString pcbKind;
    QString customerNo;
};

// The window as a picker: customer customerNo, board kind of application mode appMode, the link
// button shown; windows gets the chosen standard's window rows. True when the user linked one.
bool PickPublicStandard(QWidget *parent, const QString &customerNo, int appMode, PublicStandardPick &pick,
                        TClientDataSet &windows);

// Makes this window the CAD link window's public library picker.
void InstallCadLinkPicker();

// The main window's "管理公用标准": opens the manager modally when no test runs and in edit mode
// (customer box empty, board kind PCBA).
void OpenPublicStandardManager(QWidget *parent);
