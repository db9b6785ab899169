#pragma once
// The colour-ring registration window, FrmRegColorRing ("色环电阻注册"): in registration mode the
// component of the selected field-view frame is cut from a fresh picture, its bands found or drawn,
// each band's colour taught and the standard registered into the open program; in library mode the
// program's colour-ring standards are browsed, edited, linked, replaced, cleaned, deleted and
// published. What it decides lives in standards/RingModel.h. A plain dialog (not a base form);
// RegisterRegColorRingForm makes the field view's and the main window's colour-ring commands open it.
// User-interface thread.

#include "editor/StandardForms.h"
#include "standards/RingModel.h"

#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTimer;
class QToolButton;
class TFramePanel;
class TdsNcCompM;
class TdsNcCompD;

class TFrmRegColorRing : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmRegColorRing(QWidget *parent = nullptr);
    ~TFrmRegColorRing() override;

    // Inputs of the opener, set before showing.
    bool RegisterMode = false;
    TFramePanel *SourcePanel = nullptr;
    QString PresetItem;
    // In: the standard to start on (library); out: the registered or linked standard.
    int SelectedStandardId = 0;
    // The main window's library: the link button hidden, the delete button shown.
    bool LibraryOfMain = false;

    RingModel &Model() { return *m_model; }
    // The current band (StandardIDD in registration, ImgID in library mode); 0 for none.
    int CurrentBand() const { return m_band; }
    // The mode's preparation has finished (the grab of the registration pumps messages meanwhile).
    bool Ready() const { return m_ready; }

    // Handlers.
    void FormShow();
    void RefreshDispColorRing();
    void BtnResetClick();
    void PanelClick(int index);
    void CB_RingValueChange();
    void ScbXSChange();
    void RImageMouseDown(int x, int y);
    void RImageMouseMove(int x, int y);
    void RImageMouseUp(int x, int y);
    void BandFrameClick(int windowId);
    void FormKeyDown(int key);
    void BtnRegClick();
    void BitBtn4Click();
    void Timer1Timer();
    void BtnLinkClick();
    void BtnDeleteClick();
    void SaveModifyBtnClick();
    void AddPublicBtnClick();
    void DBGridEh2DblClick();
    void BtnReplaceAsClick();
    void BtnClearClick();
    void BtnPauseClick();
    void BtnCancelPauseClick();
    void BtnFirtClick();
    void BtnNextClick();
    void BtnCloseClick();
    // The library list's current standard shown (picture, name, bands, components).
    void ShowStandard(int standardId);
    // Stores the current band's controls (step 5); false with S2358 shown.
    bool StoreCurrentBand();

    // Controls (objectName = the name).
    QLineEdit *Edt_CompName, *Edt_Item, *Edt_XA, *Edt_XB, *Edt_Fz, *Edt_Dx, *Edt_dy, *WCEdit, *REdit, *GEdit,
        *BEdit;
    QLineEdit *EdtOldStandard, *EdtNewStandard;
    QLabel *RImage, *BzImage, *GrayImage, *EzImage, *RxImage, *CRPanelColor, *Lbl_CompQty;
    std::array<QLabel *, 12> Panels{};
    QCheckBox *CkbR, *CkbG, *CkbB, *WhiteBackCheck, *C_NeedInspect, *CB_ColorCheck;
    QRadioButton *RbAvgColor, *RbMaxColor, *RbOldStandard, *RbNewStandard;
    QScrollBar *ScbContrast, *ScbBrightNess, *ScbFz, *ScbXS;
    QComboBox *CB_RingValue;
    QToolButton *BtnSingleP, *BtnSelect;
    QPushButton *BtnReset, *BtnReg, *BitBtn4, *BtnLink, *BtnDelete, *SaveModifyBtn, *AddPublicBtn,
        *BtnReplaceAs, *BtnClear, *BtnPause, *BtnCancelPause, *BtnFirt, *BtnNext, *BtnClose;
    QListWidget *DBGridEh2, *DBGridEh1;
    QTimer *Timer1;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildLayout();
    void ApplyLanguageFont();
    void PrepareRegistration();
    void PrepareLibrary();
    void ShowBand(int windowId);
    void ShowPictures();
    void PaintReference();
    void FillComponents(int standardId);
    RingBandParams ReadControls() const;
    QStringList NumberTexts() const;
    void GoToComponent(bool first);
    void SetPause(const QString &value);

    std::unique_ptr<RingModel> m_model;
    int m_band = 0;
    bool m_loading = false; // controls are being filled: their change events do nothing
    bool m_resetting = false;
    bool m_prepared = false;
    bool m_ready = false;
    bool m_dragging = false;
    QPoint m_dragFrom, m_dragTo;
    Bitmap24 m_grey, m_binary;
    RingBlinker m_blinker;
    int m_nextComponent = 0;
    int m_oldStandard = 0, m_newStandard = 0;
};

// Puts the colour-ring window in front of the standard form factory in force (once: calling again
// while it is among the factories in force changes nothing).
void RegisterRegColorRingForm();
