#pragma once
// The condition dialog of the review window's history load: the machine (a folder of the NG
// folder), optionally one program (from the side pictures "<machine>/slt/<program><side>.jpg",
// with a preview), and the date and time range. Created for one modal showing.

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"

#include <QDialog>

#include <memory>

class DataSetModel;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTableView;
class QTimeEdit;
class QWidget;

class TFrmLoadFileFilter : public QDialog
{
    Q_OBJECT
public:
    // language: 1 Simplified Chinese, 2 English, 3 Traditional Chinese, 4 Japanese.
    explicit TFrmLoadFileFilter(int language = 1, QWidget *parent = nullptr);
    ~TFrmLoadFileFilter() override;

    // Set before showing.
    QString NgFolder;
    // The chosen machine folder after OK (empty with no machine).
    QString SelectedMachine;

    void FormShow();
    void CBClick();
    void CDSMachineAfterScroll();
    void CdsProgAfterScroll();
    void Button1Click();
    void BitBtn1Click();
    // The program of the current program row (empty without one).
    QString ProgName() const;
    static QString TextOf(const QString &id, int language);

    TClientDataSet CDSMachine, CdsProg;
    QTableView *DBGridEh1, *DBGProg;
    QWidget *Panel4, *PProg;
    QLineEdit *Edt_Prog;
    QPushButton *Button1, *BitBtn1, *BitBtn2;
    QDateEdit *DTStartDate, *DTEndDate;
    QTimeEdit *DTStartTime, *DTEndTime;
    QCheckBox *CB;
    QScrollArea *ImgBox;
    QLabel *Img;

    static constexpr int kPanelHeight = 320;
    static constexpr int kPreviewHeight = 348;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ClearPreview();
    void FormDestroy();

    int m_language;
    TDataSource m_machineSource, m_progSource;
    std::unique_ptr<DataSetModel> m_machineModel, m_progModel;
};
