#pragma once
// The learning window "学习窗口", one hidden instance for the life of the program (owner: the
// application). It takes the learn records of the run engine's learn slot one at a time, shows the
// tested picture beside its standard with the measured offsets, angle and error, and teaches the
// standard image behind the window from it: study, emphasised study, replace, derive and undo of
// the last study. A window learned settles its NG record of the board (LearnStudy).
//
// Shown modally for live records; the close query takes the next pending record instead of
// closing while one waits.

#include "foundation/BaseForm.h"
#include "machine/LearnRecord.h"
#include "standards/LearnStudy.h"
#include "standards/LearnWindows.h"
#include "vision/dispatch/StdImgData.h"

#include <QPointer>

#include <array>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QScrollBar;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TDctTest;
class TdsJt;
class TdsLearn;
class Tmyframe;
class TsiLang;

class TFrmLearn : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmLearn(QWidget *parent = nullptr);
    ~TFrmLearn() override;

    TsiLang *siLang1;
    // WM_LEARN_RECORD: takes the record waiting in the run engine's slot and shows it, or in
    // pause-on-error re-inspects it and shows it only while it still fails. WM_LEARN_QUEUE: a
    // board joined the learn queue.
    void WMLearnRecord();
    void WMLearnQueue();
    const tLearnElement &LearnRecord() const { return m_record; }

    // Loads the standard images of imgId into the window's dispatcher and inspects the record's
    // unprocessed tested picture; false when the ImgID has no standard images.
    bool InspectCurrent(int imgId, bool refresh);
    // Shows the record as the vision thread judged it.
    void ShowLearnRecord();
    // Refreshes everything shown.
    void ShowCurrent(bool firstShow);
    // Marks the component and the window on the main window's camera-field view.
    void ShowInFieldView();
    // The derive dialog on the tested picture: the cut picture and the changed record.
    bool CutNewStandard(tStdImgData &rec, Bitmap24 &cut, Bitmap24 &processed);

    void StudyActExecute(QObject *sender = nullptr);
    void BtnEMPStudyClick();
    void ReplaceActExecute();
    void DeriveActExecute();
    void ActCancleStudyExecute();
    void ModeActExecute();
    void CloseActExecute();
    void BtSelectClick();
    void ConfirmEditActExecute();
    void CancelEditActExecute();

    // The parameter controls of the pages; each does nothing while the window fills its controls.
    // Reads the parameter edits into the working record (a bad number: S2358, nothing stored).
    void ReadEdits();
    void DPXSscrollbarChange();
    void SbTyChange();
    void ScbMaskSizeAddChange();
    void Scb_bfhfzChange();
    void ScbSnAreaWcfwChange();
    void ScbCuDpxsChange();
    void ScbFgyzShort2Change();
    void SBChipChange();
    void SE_IcInspectLengthChange();
    void C_JXClick();
    void BtnConfirmSnParaClick();
    void BtnSolderViewClick();
    void BtnShort2ViewClick();
    void BtnCuViewClick();
    void BtnViewChipClick();
    // SOLDER2 against the standard picture itself (shown in BzImage) and then against the processed
    // tested picture, with the tolerance 0.1: the measured value.
    double RetestSolder2();
    // The BGA pads judged on the processed tested picture: tolerance + defect count / 100; sets the
    // passed flag.
    double RetestBga();
    // The pads of the BGA window's component (its SOLDER windows of the same standard).
    void CollectBgaPads();

    // State the tests read.
    const tStdImgData &WorkRecord() const { return m_work; }
    bool Passed() const { return m_passed; }
    bool QueueWalk() const { return m_queueWalk; }
    int PageCode() const { return m_pageCode; }
    const LearnStudy::tLearnUndo &UndoMemory() const { return m_undo; }
    const Bitmap24 &LocatedTestWindow() const { return m_located; }
    TDctTest &Dispatcher() { return *m_dct; }
    TdsLearn &LearnTable() { return *m_dsLearn; }
    TdsJt &JtTable() { return *m_dsJt; }

    // Controls.
    QScrollArea *DcBox, *BzBox;
    QLabel *DcImage, *BzImage;
    QLabel *RDxmm, *RDymm, *JdLabel, *WCLabel, *LBL_CY, *LblNgType, *LblDisp;
    std::array<QLabel *, 4> StatusPanels{};
    QCheckBox *Rotate180Check, *LearnAutoCheck, *C_JX;
    QAction *StudyAct, *ReplaceAct, *DeriveAct, *ActCancleStudy, *ModeAct, *CloseAct, *ConfirmEditAct,
        *CancelEditAct;
    QToolButton *BtnStudy, *BtnReplace, *BtnDerive, *BtnCancleStudy, *BtnMode, *BtnClose, *BtnConfirmEdit,
        *BtnCancelEdit;
    QPushButton *BtnEMPStudy, *BtSelect;
    QLineEdit *Edt_Dx, *Edt_Dy, *Edt_Angle, *WCxsEdit, *WCfwEdit;
    QScrollBar *DPXSscrollbar;
    QTabWidget *PageControl;
    QWidget *TsShort, *TsHole, *TsBfh, *TsSolder, *TsShort2, *TsOther, *TsCuImpurity, *TsChip;
    QScrollBar *SbTy, *SbFg, *ScbShortFz, *ScbTyfz, *ScbFgyzShort2, *SBChip;
    QLineEdit *EdTy, *Edt_ShortFz, *EdShortFz, *EdTyfz, *EdFgyzShort2, *EdCuFgyzAdd, *EdCuCfyzAdd,
        *EdCuAreaYzAdd, *Edt_Chipfz, *Edt_ChipGrayfz, *Edt_ChipGraydiff;
    std::array<QSpinBox *, 8> CrestValues{}; // bfhfz .. bfhHoleAdjust
    // The solder page (code 4).
    QWidget *GpbSn, *GpbCu, *PanBtn, *PanSn, *PanCu, *PanChipMask;
    QScrollBar *ScbFgfzAdd, *ScbPositionAdd, *ScbMaskSizeAdd, *ScbSnAreaWcfw, *ScbCuDpxs;
    QLineEdit *EdFgfzAdd, *EdPositionAdd, *EdMaskSizeAdd, *Edt_SnAreaWcfw, *Edt_SolderArea, *EdSnAreaResult,
        *Edt_CuDpxs, *EdCuAreaBz, *EdCuAreaResult;
    QPushButton *BtnConfirmSnPara, *BtnSolderView, *BtnShort2View, *BtnCuView, *BtnViewChip;
    QCheckBox *CBbfhAutoPickup, *CkbFootFn, *CkbFootFree;
    QLabel *lblchiplength, *LblIcLeft, *LblIcRight;
    QWidget *PanIc, *PanIcSpe;
    QSpinBox *SE_IcInspectLength;

protected:
    void FormShow() override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    // Esc and the window's close box go through the close query too.
    void reject() override;
    // The close query: false keeps the window open (a queue walk, or the next pending record shown).
    bool FormCloseQuery();

private:
    void BuildLayout();
    void ApplyTexts(int language);
    // Modal unless already showing.
    void ShowModally();
    // Derive, Study and Emphasised study after a record was loaded.
    void EnableLearnActions();
    void DisableLearnActions();
    // The working record's measured part from the learn record.
    void TakeMeasuredValues();
    void SettleAfterLearning(const Bitmap24 &testedPicture);
    // A pending Confirm edit first, then the derive dialog.
    bool CutAfterPendingEdit(tStdImgData &rec, Bitmap24 &cut, Bitmap24 &processed);
    // Replace: the current standard image gets the cut picture.
    void ReplaceCurrent(tStdImgData &rec, const Bitmap24 &cut, const Bitmap24 &processed);
    void FillPage();
    void FillSolderPage(const QString &kind);
    void FormClose();
    // The learn queue walk: the next record later (a queued call), the end of the walk, a failing
    // record shown modeless, the debugged board's field picture of the current row.
    void StepOn();
    void EndQueueWalk();
    void ShowQueueRecord();
    void ShowQueueFieldPicture();
    void BuildParameterPages();
    void ConnectParameterControls();
    // Confirm edit on, then the refresh.
    void EditedAndRefresh();
    // The record's unprocessed tested picture, turned when Rotate180Check is checked.
    Bitmap24 RetestPicture() const;
    // The standard picture of the working record (the record's when not loaded).
    const Bitmap24 &StandardPicture() const;
    // A re-test's measured value and picture taken, Confirm edit on, refresh.
    void TakeRetest(double value, const Bitmap24 &picture);
    void RetestShortOrHole();
    void RetestRedGlue();
    void RetestCrest();
    // HOLE: the ring pixels of the located window (mode 0) inside its ellipse mask; result receives
    // the worked picture.
    double HoleCount(Bitmap24 &result) const;
    // The side's state the checks read, copied into the window's dispatcher.
    void TakeSideContext();

    tLearnElement m_record;
    tStdImgData m_work;
    double m_curJd = 0; // measured angle of the last test
    std::unique_ptr<TDctTest> m_dct;
    Bitmap24 m_located, m_locatedStandard, m_scratch;
    LearnStudy::tLearnUndo m_undo;
    bool m_passed = false;
    std::unique_ptr<TdsLearn> m_dsLearn;
    std::unique_ptr<TdsJt> m_dsJt;
    bool m_queueWalk = false;
    int m_queueEntry = -1;
    int m_shownJtId = -1;
    Bitmap24 m_fieldPicture; // of m_shownJtId
    int m_pageCode = -1;
    bool m_busy = false;
    bool m_closing = false;
    int m_cuView[3] = {0, 0, 0}; // TyFz, SHORTFX, SHORTFZ of the last copper view
    bool m_cuViewed = false;
    Bitmap24 m_pageTested; // a page's own picture of the tested window (SOLDER2, BGA), shown instead
    QPointer<Tmyframe> m_fieldFrame;
};
