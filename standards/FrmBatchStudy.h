#pragma once
// The batch learning window "批量学习", one hidden instance for the life of the program (owner: the
// application). With batch study on, the run's learn records fill a page of Rv x Cv cells, one per
// component window with its tested and standard pictures; the operator unticks what must not be
// learned, turns pictures by 180 degrees and confirms: every ticked picture is taught into its
// standard image and the NG records are settled (LearnStudy). The last confirm can be undone.
// Shown modeless; the close query loads the next page.

#include "foundation/BaseForm.h"
#include "machine/LearnRecord.h"
#include "platform/dataset/DataSetTypes.h"
#include "standards/LearnWindows.h"

#include <QColor>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class TClientDataSet;
class TDctTest;
class TdsLearn;
class TsiLang;

class TFrmBatchStudy : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmBatchStudy(QWidget *parent = nullptr);
    ~TFrmBatchStudy() override;

    TsiLang *siLang1;
    // WM_BATCH_LEARN_RECORD: moves the pending learn records into LearnData until the page is full.
    // WM_BATCH_LEARN_QUEUE: queued boards' records (the learn queue).
    void WMLearnRecord();
    void WMLearnQueue();
    const tLearnElement &LearnRecord() const { return m_record; }

    void BtnConfirmClick();
    void BtnCanceStudyClick();
    void BtnSelectAllClick();
    void BtnSelectNoneClick();
    void BtnModeClick();
    void PanMsgClick();
    void ImgNg0DblClick(int row);
    void BtnRotatClick();
    void Label3Click(int row);
    void BtnHideClick();
    void DBCheckBox1Click(int row);
    void FormResize();
    bool FormCloseQuery();
    void reject() override;

    // The colour dialog of PanMsgClick: the chosen colour, or an invalid one when cancelled.
    using ColourChooser = std::function<QColor(const QColor &initial)>;
    static void SetColourChooser(ColourChooser chooser);

    // The grid of taken records and its row limit (Rv x Cv), and the undo backup.
    TClientDataSet *LearnData;
    std::unique_ptr<TClientDataSet> CdsBakStd;
    int LearnDataRowLimit = 0;
    QPushButton *BtnConfirm, *BtnCanceStudy, *BtnSelectAll, *BtnSelectNone, *BtnMode, *BtnClose;
    QSpinBox *Rv, *Cv;
    QLabel *PanMsg, *LblDisp;
    QWidget *PanTool;
    QScrollArea *GrdBox;
    QWidget *GrdM;
    struct Cell
    {
        QFrame *PanBack;
        QLabel *ImgNg0, *MyDBE3, *ImgBz0, *MyDBE4, *Label3;
        QCheckBox *DBCheckBox1;
    };
    std::vector<Cell> Cells; // one per row of LearnData, in row order
    QFrame *PanPop;
    QScrollArea *ScbNg, *ScbBz;
    QLabel *ImgNg, *ImgBz, *LblNgCy, *LblBzWcfw;
    QPushButton *BtnRotat, *BtnHide;
    int PopRow() const { return m_popRow; }

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildLayout();
    void ApplyTexts(int language);
    void OpenLearnData();
    // Fills the grid from LearnData (or empties it); paints each cell by its Learn flag.
    void RefreshGrid();
    void GrdMPaintPanel(int row);
    bool GotoRow(int row);
    void ShowPopRow();
    void SetLearnOfAll(bool on);
    // Takes the pending records into LearnData; the number of rows it then holds, or -1 when a
    // record of a kind that cannot be studied ended the taking.
    int TakeRecords();
    // The queued boards' learn rows of the next learn file(s) into the grid.
    int TakeQueueRows();
    // The learn record as a grid row (turned, SHORT prepared); its pictures are cleared.
    void AppendGridRow();
    // Takes rows with take while confirm is possible and the page has room, then shows the grid.
    void FillGrid(int (TFrmBatchStudy::*take)());

    tLearnElement m_record;
    std::unique_ptr<TDctTest> m_dct;
    std::unique_ptr<TdsLearn> m_dsLearn;
    int m_popRow = -1;
    bool m_inCloseQuery = false;
    bool m_queueWalk = false;
};
