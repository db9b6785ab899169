#pragma once
// The standard registration editor, FrmStandardReg ("标准注册"): opened by the field view for the
// component of the selected body frame, it shows the working standard that StandardRegModel builds
// (one window per component window, its picture and parameters), the standard picture with the
// window frames and the resolution choices. Nothing reaches the program before registering. One
// instance at a time, gFrmStandardReg; RegisterStandardRegForm makes the field view's register
// command open it. User-interface thread.

#include "editor/StandardForms.h"
#include "foundation/BaseForm.h"
#include "standards/PublicStandardTakeover.h"
#include "standards/StandardRegModel.h"

#include <array>
#include <functional>
#include <memory>

class DataSetModel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QScrollBar;
class QSpinBox;
class QTabWidget;
class QTableView;
class QMenu;
class TCanvasImage;
class TClientDataSet;
class Tmyframe;
class TFrameCanvas;

class TFrmStandardReg : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmStandardReg(QWidget *parent = nullptr);
    ~TFrmStandardReg() override;

    // The field view's inputs: caption, its frame panel and the preset Item text.
    void Setup(const StandardRegSetup &setup);
    // The machine behind the capture (the camera by default); tests give their own. Not owned.
    void SetCaptureSource(IRegCaptureSource *source) { m_source = source; }
    // Settings of the building; by default those of the open program and SPCIni.Ini.
    void SetSettings(const RegSettings &settings)
    {
        m_settings = settings;
        m_settingsGiven = true;
    }
    // The id of the standard registered here; 0 when none.
    int NewStandardId() const { return m_newStandardId; }

    StandardRegModel &Model() { return m_model; }
    const ResolutionChoice &Resolution() const { return m_resolution; }

    // Handlers.
    void FormShow() override;
    void FormResize();
    void BtnCloseClick();
    // Registers the working standard into the open program (StandardRegistration) and links the
    // component; refusals and errors leave the editor as it was.
    void BtnRegClick();
    void Rb15Click(QRadioButton *button);
    // BtnLink: the windows of a public library standard take the place of the component's.
    void BtnLinkClick();
    // The public library window as a picker (customer number, board kind of the side): fills the
    // choice (its windows into the dataset) and tells whether one was linked. The library window
    // by default; tests give their own.
    using PublicStandardPicker = std::function<bool(const QString &customerNo, int appMode,
                                                    PublicStandardTakeover::Choice &choice,
                                                    TClientDataSet &windows)>;
    void SetPublicStandardPicker(PublicStandardPicker picker) { m_publicPicker = std::move(picker); }
    // The component type the standard is registered with: a taken public standard's, else the
    // component's.
    QString RegisterTypeId() const;
    // The code, solder-sample, wave-solder and bridge tools of the current window.
    void BtnBarcodeClick();
    void BtnSnId2Click();
    void BtnWaveViewClick();
    void BtnShort2ViewClick();
    void ShowCurrentWindow();
    void ShowWindowParameters(const WindowParameters &params);
    // The before-scroll handler: the current window's controls into its row; false refuses the move.
    bool SaveWindowParameters();
    // The controls of the current window as a record.
    WindowParameters ReadControls() const;

    QLineEdit *Edt_CompName, *Edt_CompTypeName, *Edt_Item;
    QTableView *GrdD;
    QScrollArea *ScbM, *ScbD;
    TFrameCanvas *PanM;
    TFrameCanvas *PanD; // ImgD, the mask frame Dwk, the lead-length guide and HWindowXCtrl1
    TCanvasImage *ImgD;
    QLabel *PanLink;
    QWidget *PanDetail;
    Tmyframe *Dwk;
    QTabWidget *PCType;
    QWidget *TSRedGlue, *TsHole, *TsCrest, *TsShort2, *TSCuImpurity, *TsChip, *TSOther, *TsCode;
    QComboBox *CB_InspectKind;
    QLineEdit *Edt_Dx, *Edt_dy, *Edt_jd, *Edt_XA, *Edt_XB;
    QSpinBox *SE_TBN;
    QCheckBox *C_NeedInspect, *C_JX, *C_JDYZ, *C_DwkYn, *CkbR, *CkbG, *CkbB;
    QRadioButton *RbMultiColor, *RbAvgColor, *RbMaxColor;
    QScrollBar *ScbBrightNess, *ScbContrast;
    // TSRedGlue
    QGroupBox *GpbMaskChip, *PSolder;
    QLineEdit *Edt_dpxs, *Edt_SolderArea, *Edt_SnAreaWcfw, *Edt_fz, *Edt_Width, *Edt_Height;
    QPushButton *BtnSnId2;
    // TsHole
    QLineEdit *Edt_HoleFZ, *Edt_HoleArea;
    // TsCrest
    QLineEdit *Edt_bfhfz, *Edt_bfhGrayfz, *Edt_bfhGraydiff, *Edt_bfhSolderRange, *Edt_bfhPin,
        *Edt_BfhSolderHole, *Edt_bfhBrightfz, *Edt_bfhHoleAdjust;
    QCheckBox *CBbfhAutoPickup, *CbbfhFootFn, *CkbFootFree;
    // TsShort2
    QSpinBox *SpeAllowShortQty;
    QLineEdit *Edt_BackFgyz;
    // TSCuImpurity
    QLineEdit *EdCuFgyzAdd, *EdCuCfyzAdd, *EdCuAreaYzAdd;
    // TsChip
    QLineEdit *Edt_Chipfz, *Edt_ChipGrayfz, *Edt_ChipGraydiff;
    QScrollBar *SBChip;
    QLabel *lblchiplength;
    // TSOther / TsCode
    QGroupBox *GpbShort, *GBarCode, *PanSilk, *GpSilk, *EdgeOcr;
    QSpinBox *SE_ShortFZ, *SE_IcInspectLength;
    QComboBox *RG_shortFx, *BarCodeGroup, *gassbox, *BlackWhite;
    std::array<QRadioButton *, 9> CodeTypes{};
    QScrollBar *SbSize_min, *SbSize_max;
    QLabel *LblMin, *LblMax;
    QLineEdit *Edt_CodeLength;
    QLabel *Lbl_CodeLength;
    QScrollBar *OcvFw, *OcvSize;
    QLineEdit *Edt_SilkThreshold, *Edt_SilkSize, *EdtChars;
    QScrollBar *Closing1, *Closing2, *Fz;
    QLineEdit *EdtClose1, *EdtClose2, *EdtFz;
    // Resolution buttons Rb3, Rb5, Rb10, Rb15, Rb20, Rb25 (Tag = micrometres).
    std::array<QRadioButton *, 6> RbResolution{};
    QPushButton *BtnReg, *BtnLink, *BtnClose, *BtnGenSnPin, *BtnGenBfhDot;

    // Window editing: frames, mask, deleting, order, kind, colour controls, viewers.
    void BaseFrameMouseUp();
    void C_DwkYnClick();
    void DwkMouseUp();
    // The current window's picture pre-processed by its colour controls into ImgD, and for OCV,
    // OCR and EDGE windows their preview in HWindowXCtrl1.
    void RefreshPreview();
    // "OCV" the OCV components, any other kind the OCR segmentation of the shown picture; ignored
    // while the form sets its own controls.
    void ViewOcvClick(const QString &kind);
    void ColorControlsChange();
    void BtnResetClick();
    void CkbViewFrameClick(bool checked);
    void N2Click();
    void BtnModiToRegClick();
    void BtnSendToBackClick();
    void BtnBringToFrontClick();
    void GrdDTitleClick(int column);
    void CB_InspectKindChange();
    void SE_IcInspectLengthChange();
    void SBChipChange();
    void BtnShortViewClick();
    void BtnViewRedGlueClick();
    void BtnSolderViewClick();
    void BtnViewHoleClick();
    void BtnCuViewClick();
    void BChipClick();
    void PanMResize();
    // Binds the mouse-up of every window frame on PanM.
    void BindFrames();
    // The picture shown in ImgD.
    const Bitmap24 &ShownPicture() const { return m_shown; }

    QWidget *PanTools;
    QLabel *LblIcLeft, *LblIcRight, *HWindowXCtrl1;
    QPushButton *BtnReset, *BtnModiToReg, *BtnSendToBack, *BtnBringToFront;
    QCheckBox *CkbViewFrame, *CkbAsCrest;
    QPushButton *BtnShortView, *BtnViewRedGlue, *BtnSolderView, *BtnViewHole, *BtnCuView, *BChip;
    QMenu *GrdDMenu;
    // The tools' controls: the two "解码" buttons, the captions of the code read, the nine
    // readings Lbl0..Lbl8 and the wave-solder and bridge viewers.
    QPushButton *BtnBarcode, *BitBtn1, *BtnWaveView, *BtnShort2View;
    QLabel *PanBar, *PanBar2;
    std::array<QLabel *, 9> CodeLabels{};

    // Window generation and automatic placement.
    // BtnGenIcPin, BtnGenSnPin and BtnGenBfhDot: windows made in the IC pin analysis dialog replace
    // the old ones of their kind.
    void BtnGenIcPinClick(QPushButton *button);
    void BtnAutoGotoClick();
    void BtnAutoLinkClick();
    void CkbAutoAlignClick();
    void BtnWhiteClick(QPushButton *button);

    QPushButton *BtnGenIcPin, *BtnAutoGoto, *BtnAutoLink, *BtnWhite, *BtnBlack;
    QCheckBox *CkbAutoAlign;
    QLineEdit *EdTmp;

protected:
    bool FormKeyDown(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormCreate();
    void CreateEditingControls();
    void CreatePlacementControls();
    // The arrow keys with exactly one of Ctrl, Shift, Alt; true when the key was taken.
    bool ArrowKeyDown(QKeyEvent *event);
    void CreateToolControls();
    WindowParameters ReadControlsOf(const QString &kind) const;
    void ShowIcLeadGuide();
    // TBN brought to at most 1 (SE_TBN, which refreshes the preview).
    void LimitTbnToOne();
    void ApplyTexts(int language);
    void ShowPictures();
    void SetResolutionButtons();
    QRadioButton *ResolutionButton(int micrometres) const;

    StandardRegModel m_model;
    std::unique_ptr<DataSetModel> m_gridModel;
    StandardRegSetup m_setup;
    RegSettings m_settings;
    bool m_settingsGiven = false;
    IRegCaptureSource *m_source = nullptr;
    std::unique_ptr<IRegCaptureSource> m_cameraSource;
    ResolutionChoice m_resolution;
    bool m_busy = false; // set while the form sets its own controls
    bool m_bodyFound = false;
    int m_newStandardId = 0;
    Bitmap24 m_shown;    // the pre-processed window picture in ImgD
    QString m_shownKind; // the kind the sheets were set for
    PublicStandardPicker m_publicPicker;
    QString m_takenTypeId; // type of a taken public standard
};

extern TFrmStandardReg *gFrmStandardReg;

// Makes the field view's register command open this editor; the other standard forms stay with the
// factory that was in force before. Calling again while it is among the factories in force changes
// nothing.
void RegisterStandardRegForm();
