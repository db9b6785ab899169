#pragma once
// The test-result window ("Test Result", gFrmTestResult): the window results of the last run with
// their standard, test and component pictures, the summary of several runs with its Excel export
// and Gauge R&R study, and the order of the components with most NGs. Created with the main window
// and kept until the program ends as a work form of the main window; it never closes. The summary and the NG
// order are its own tables; the run's results are the run engine's.

#include "editor/ResultViews.h"
#include "foundation/store/dsFrameNG.h"
#include "foundation/store/dsNgYJ.h"
#include "platform/dataset/DataSource.h"

#include <QWidget>

#include <memory>

class DataSetModel;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QTableView;
struct RunHooks;

class TFrmTestResult : public QWidget, public ITestResultView
{
    Q_OBJECT
public:
    explicit TFrmTestResult(QWidget *parent = nullptr);
    ~TFrmTestResult() override;

    void FormCreate();
    void FormDestroy();
    void NGDataClick();
    void ComboBox1Change();
    void MoveToCheckClick();
    void GrdResultTitleBtnClick(const QString &field);
    // Called by name from the main window's start of a test in GRR mode.
    Q_INVOKABLE void BtnAddToListClick();
    void BtnClearListClick();
    void BtnSaveToExcelClick();
    void CkbGrrClick();
    void BtnToGrrClick();
    void BzImageClick();
    void DcImageDblClick();
    void BitBtn1Click();
    void PcResultChange();
    void BitBtn2Click();
    void ShowGrrColumns(bool visible);

    // The run's window results shown in GrdResult (null: none).
    void BindRunResults(TdsFrameNG *results);
    TdsFrameNG *RunResults() const { return m_run; }
    TdsFrameNG &Summary() { return m_summary; }
    QCheckBox *CkbGrr() const { return m_ckbGrr; }

    // ITestResultView.
    void SetPicture(ResultPicture which, const Bitmap24 &picture) override;
    IScrollBox &Box(ResultPicture which) override;
    QSize BoxSize(ResultPicture which) const override;
    void RepaintPictures() override;
    TdsNgYJ &NgOrderTable() override { return m_ngOrder; }
    const Bitmap24 &PictureOf(ResultPicture which) const;

    QTabWidget *PcResult;
    QWidget *TsCurrentResult;
    QWidget *TsCustResult;
    QWidget *TabSheet1;
    QPushButton *BtnAddToList;
    QRadioButton *AllData;
    QRadioButton *NGData;
    QRadioButton *OKData;
    QCheckBox *MoveToCheck;
    QComboBox *ComboBox1;
    QTableView *GrdResult;
    QFrame *PanTop;
    QScrollArea *DcBox;
    QScrollArea *BzBox;
    QScrollArea *ScrollBox1;
    QLabel *DcImage;
    QLabel *BzImage;
    QLabel *YJImage;
    QPushButton *BtnClearList;
    QPushButton *BtnSaveToExcel;
    QFrame *PanGrrS;
    QCheckBox *CkbSequential;
    QCheckBox *CkbGrrAuto;
    QFrame *PanGrr;
    QComboBox *CboOperator;
    QComboBox *CboTrialNo;
    QComboBox *CboPart;
    QComboBox *CboGrrType;
    QPushButton *BtnToGrr;
    QTableView *DBGSum;
    QSpinBox *SeNgCount;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QTableView *DBGridEh1;

protected:
    void FormShow();
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class ScrollBox;
    void SyncBoxes(QScrollArea *source, QScrollArea *target);
    void SaveDump(ResultPicture which, const char *key, const char *fallback);

    QCheckBox *m_ckbGrr;
    TdsFrameNG *m_run = nullptr;
    TdsFrameNG m_summary;
    TdsNgYJ m_ngOrder;
    TDataSource DsResult;
    TDataSource DsD;
    TDataSource DataSourceNgYJ;
    DataSetModel *m_resultModel;
    DataSetModel *m_summaryModel;
    DataSetModel *m_ngModel;
    std::unique_ptr<ScrollBox> m_boxes[3];
    Bitmap24 m_pictures[3];
    bool m_syncing = false;
    double m_previousGrrValue = 0;
};

extern TFrmTestResult *gFrmTestResult;

// Lets the machine I/O poll read the GRR box of gFrmTestResult and add to its summary, and binds
// the run's results to it.
void RegisterTestResultHooks(RunHooks &hooks);
