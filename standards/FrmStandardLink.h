#pragma once
// The standard link window, FrmStandardLink ("链接标准"): the open program's standards by type with
// their windows drawn over the standard picture, the components linked to the current standard,
// and the buttons that link, replace, clean, flag, visit and delete, order the standards by likeness
// to a component, upload them to the public library and import them from another program file.
// One at a time (gFrmStandardLink): non-modal from the main window, modal from the field view with
// the component handed in. It works on the program's standard tables and on its own copies of the
// components and their windows. The right-hand side edits the current window (its parameter
// record, kind sheets, images and derived windows) and a service panel and the grid's popup change
// many standards at once. What the buttons decide and write is in standards/StandardLink.h,
// standards/WindowEditing*.h and standards/BulkStandardChanges.h.
// User-interface thread.

#include "editor/StandardForms.h"
#include "foundation/BaseForm.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "platform/dataset/DataSource.h"
#include "standards/WindowEditingGrab.h"
#include "standards/WindowEditingRecord.h"
#include "vision/Bitmap24.h"

class DataSetModel;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QScrollBar;
class QSpinBox;
class QTabWidget;
class QTableView;
class TFrameCanvas;
class TFramePanel;
class Tmyframe;

class TFrmStandardLink : public TBaseForm
{
    Q_OBJECT
public:
    // setup: the component handed in by the field view (null: opened from the main window).
    explicit TFrmStandardLink(const StandardLinkSetup *setup = nullptr, QWidget *parent = nullptr);
    ~TFrmStandardLink() override;

    // Refresh of the standard and of the window shown (also the tables' after-scroll handlers).
    void ShowCurrentStandard();
    void ShowCurrentWindow();
    // The tables' handlers on or off (the standard links of the form facade).
    void SetTableHandlers(bool on);

    // Published handlers.
    void BtnLinkClick();
    void BtnReplaceAsClick();
    void GrdMDblClick();
    void BtnClearClick();
    void SetLinkedFlag(const QString &flagName, const QString &value);
    void BtnFirtClick(bool first);
    void BtnDelCompClick();
    void BtnDelStandardClick();
    void BtnAutoFindClick();
    void Button2Click();
    void BtnReRegistClick();
    void UploadToLib(bool all);
    void Button3Click();
    void GrdMTitleClick(int column);
    void GrdDTitleClick(int column);
    void GrdTypeTitleBtnClick();
    void GrdTypeCellClick();
    void FrameMouseUp(Tmyframe &frame);
    // Frames of imageId's window (all frames for 0) set movable; on: editing, off: back.
    void SetFramesEditing(bool on, int yjidd, int imageId);
    void RotateFrameClick();
    void N4Click();
    void N5Click();
    void CkbViewFrameClick();
    // Window operations of the popup and the register button.
    void N1Click();
    void N3Click();
    void N8Click();
    void BtnModiToRegClick();
    // BtnGetImg: the window's image cut anew from the standard picture, its learning reset at the save.
    void BtnGetImgClick();
    // The restore's resets and editing mode after a new working image (BtnGetImg, BGetNewPic).
    void TakeNewWindowImage(const Bitmap24 &cut);
    bool ImageChanged() const { return m_imageChanged; }
    // Act_Save: the kind-change rules, then the window parameter record written back.
    void Act_SaveExecute();
    // The record of the current window as the controls hold it.
    const WindowEditing::WindowRecord &Record() const { return m_record; }
    // Colour pre-processing (acting only while PanImgPara is enabled) and its presets.
    void ColourControlChanged();
    void BtnResetClick();
    void BtnWhiteClick();
    void BtnBlackClick();
    void RefreshPreview();
    void ScrollBar1Change();
    void Edt_StudyQtyExit();
    void CB_InspectKindChange();
    void C_DwkYnClick();
    // A mouse-up on the mask frame: DwkYn "Y" with the frame's place and size.
    void DwkMouseUp();
    void SE_IcInspectLengthChange();
    // The kind views.
    void BtnViewClick();
    void BtnViewHoleClick();
    void BtnViewRedGlueClick();
    void BtnSnId2Click();
    void BtnCuViewClick();
    void BChipClick();
    void BtnWaveViewClick();
    void BtnShort2ViewClick();
    void ViewOcv();
    // Window images from the camera and derived windows.
    void BGetNewPicClick();
    void N16Click();
    void MnuGenClick();
    // A fresh picture of the linked component (the base window's for a derived window): the
    // standard picture's area with margin mm more on every side. False after S2400.
    bool GrabLinkedComponent(double margin, Bitmap24 &cut, WindowEditing::ComponentGrab &grab);
    void ScbMResize();

    // Bulk changes: the service panel and its buttons (service code first), the grid's popup entries.
    void GpbWcMouseDown(bool ctrl);
    void PanModifyDblClick();
    // The code in EdPsw; a mismatch shows S1692 as a timed message.
    bool ServiceCodeAccepted();
    void BtnModifyWcbsClick();
    void Button1ClickKind();
    void BtnZeroClick();
    void BtnBfhYzClick();
    void Button4Click();
    void N9Click();
    void N10Click();
    void N13Click();
    void N14Click();
    void N15Click();

    // What the openers and tests read.
    int ChosenStandardId() const { return m_chosenId; }
    int CurrentStandardId() const { return m_standardId; }
    TdsNcCompM &CompCopy() { return m_compM; }
    TdsNcCompD &WindowCopy() { return m_compD; }
    TFramePanel &Frames();
    // True when the buttons that write the program may act (checked on every such button).
    static bool MayWrite();

    QTabWidget *PcMain;
    QWidget *TsStandard, *PanLink, *PanReplaceAs, *PanDel, *PanImgPara, *PanSilk, *PanModify, *PanD, *PanD1,
        *OcvOption;
    QGroupBox *GpbNcData, *GpbWc;
    QTableView *GrdType, *GrdM, *GrdD, *GrdCompM;
    QScrollArea *ScbM;
    TFrameCanvas *ImgM;
    QLabel *ImgD, *ImgD1, *PanLinkQty;
    QLineEdit *Edt_CompName, *Edt_Item, *EdSou, *EdDes, *Edt_SearchItem, *Edt_Dx, *Edt_dy, *Edt_jd,
        *Edt_StudyQty;
    QCheckBox *C_NeedInspect, *C_JX, *C_JDYZ, *C_DwkYn;
    QWidget *PanDetail;
    // Limits and error factor.
    QLineEdit *Edt_Dpxs, *Edt_DP1, *Edt_DDP1;
    QScrollBar *ScrollBar1;
    QSpinBox *SE_TBN, *SE_IcInspectLength;
    QLabel *LblIcLeft, *LblIcRight;
    QWidget *PanIc, *Dwk;
    // Colour pre-processing.
    QCheckBox *CkbR, *CkbG, *CkbB;
    QRadioButton *RbMultiColor, *RbAvgColor, *RbMaxColor;
    QScrollBar *ScbBrightNess, *ScbContrast;
    QLineEdit *Edt_XB, *Edt_XA;
    QPushButton *BtnReset, *BtnWhite, *BtnBlack;
    // The kind sheets.
    QTabWidget *PCType;
    QWidget *TSRedGlue, *TsHole, *TsCrest, *TsShort2, *TsCuImpurity, *TsChip, *TSOther, *TsCode;
    QLineEdit *Edt_fz, *Edt_Width, *Edt_Height, *Edt_Reddpxs, *Edt_SolderArea, *Edt_SnAreaWcfw;
    QGroupBox *GpbMaskChip;
    QLineEdit *Edt_HoleFZ, *Edt_HoleArea;
    QLineEdit *Edt_bfhfz, *Edt_bfhGrayfz, *Edt_bfhGraydiff, *Edt_bfhSolderRange, *Edt_bfhPin,
        *Edt_BfhSolderHole, *Edt_bfhBrightfz, *Edt_bfhHoleAdjust;
    QCheckBox *CBbfhAutoPickup, *CbbfhFootFn, *CkbFootFree;
    QLineEdit *Edt_BackFgyz;
    QSpinBox *SpeAllowShortQty;
    QLineEdit *EdCuFgyzAdd, *EdCuCfyzAdd, *EdCuAreaYzAdd;
    QLineEdit *Edt_Chipfz, *Edt_ChipGrayfz, *Edt_ChipGraydiff;
    QScrollBar *SBChip;
    QLabel *lblchiplength;
    QGroupBox *GpbShort;
    QSpinBox *SE_ShortFZ;
    QComboBox *RG_shortFx, *BarCodeGroup, *gassbox;
    QRadioButton *CodeTypes[9];
    QScrollBar *SbSize_min, *SbSize_max, *OcvFw, *OcvSize;
    QLabel *HWindowXCtrl1;
    QPushButton *BtnView, *BtnViewHole, *BtnViewRedGlue, *BtnSnId2, *BtnCuView, *BChip, *BtnWaveView,
        *BtnShort2View, *BtnViewOcv, *BGetNewPic;
    QAction *N16, *MnuGen, *N9, *N10, *N13, *N14, *N15;
    QLineEdit *EdPsw;
    QPushButton *BtnExit, *BtnModifyWcbs, *Button1, *BtnZero, *BtnBfhYz, *Button4;
    QRadioButton *RB10, *Rb15, *RB20, *RB25, *RdbSou, *RdbDes;
    QComboBox *CB_InspectKind;
    QCheckBox *CkbViewFrame;
    QPushButton *BtnLink, *BtnReplaceAs, *BtnClear, *BtnStudy, *BtnCancelStudy, *BtnPause, *BtnCancelPause,
        *BtnFirt, *BtnNext, *BtnDelComp, *BtnDelStandard, *BtnAutoFind, *Button2, *BtnReRegist, *BtnCopyToLib,
        *Button3, *BtnClose, *BtnModiToReg, *BtnSave, *BtnGetImg;
    QMenu *PopMnu2, *PopMnuM;
    QAction *N4, *N5, *RotateFrame, *N6, *N12, *N1, *N3, *N8;
    // The grids' own sources on the program's standard tables and the type table.
    TDataSource DatasAllCompM, DatasAllCompD, DsH, DsM, DsD;

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormCreate();
    void BuildLayout();
    void DrawStandard();
    void FreeFrames();
    // The window parameter record into the controls.
    void ShowWindowRecord();
    // Act_Save's checks and the record taken from the controls (the OCV model built); false after
    // the message that stops the save.
    bool PrepareWindowRecord(WindowEditing::SaveImages &pictures);
    void BuildColourControls();
    void BuildServicePanel();
    // A bulk change with the window's refresh held back; a failure inside is logged, the loop's
    // bracket has put the tables back.
    template <class Body> void RunBulk(Body body);
    // N9 / N10: NeedInspect of every listed image of the current image's kind, after S2465 / S2466.
    void SetNeedInspectOfKind(bool inspect);
    void BuildDetailControls(QGridLayout *detail);
    void BuildKindSheets(QGridLayout *detail, int row);
    void ShowKindSheets();
    void ShowLimits();
    void ShowColourControls();
    void ReadKindControls();
    void ShowCrest(const WindowEditing::WindowRecord::Crest &crest);
    void DrawIcLabels();
    // The working image pre-processed as the record says (the image the preview and OCV show).
    Bitmap24 ShownWindowImage() const;
    // Runs a bulk write with the window disabled and the tables' handlers off, both restored after.
    template <class Body> void Bulk(Body body);

    int m_chosenId = 0;
    int m_compId = 0;
    QString m_compTypeId;
    bool m_forComponent = false;
    Bitmap24 m_compPicture;
    TFramePanel *m_viewPanel = nullptr;
    TdsNcCompM m_compM;
    TdsNcCompD m_compD;
    DataSetModel *m_typeModel = nullptr, *m_modelM = nullptr, *m_modelD = nullptr, *m_modelComp = nullptr;
    int m_standardId = 0;
    double m_mmvsp1 = 0;
    Bitmap24 m_standardPicture;
    Bitmap24 m_windowImage;
    int m_frameCounter = 0;
    bool m_imageChanged = false;
    bool m_geometryChanged = false;
    int m_windowJd = 0;
    WindowEditing::WindowRecord m_record;
    bool m_loading = false;
    int m_sourceId = 0;
    int m_targetId = 0;
    bool m_destroyed = false;
};

extern TFrmStandardLink *gFrmStandardLink;

// Registers the link window with the standard form factory (keeping the factory that was in force
// for the other forms) and the link window's part of the standard helper host.
void InstallStandardLinkForms();
