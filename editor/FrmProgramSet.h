#pragma once
// The program side settings window FrmProgramSet "程序面设置": creates a side ("A" to "D") and edits
// the current side's origin and board size, application mode, red-glue thresholds, offset ratio,
// stop point and board-code source, and deletes a side without components. Modeless, one at a time,
// freed when closed; while it is open the run kind is the side settings window, so no test starts.
// Works with the field view: its move-to tool, cross, camera picture and calibration box. The
// decisions are in editor/ProgramSetRules.h. User-interface thread only.

#include "editor/ProgramSetRules.h"
#include "foundation/BaseForm.h"
#include "vision/Bitmap24.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QWidget;

class TFrmProgramSet : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmProgramSet(QWidget *parent = nullptr);
    ~TFrmProgramSet() override;

    QComboBox *CBSide;
    QLineEdit *Edt_zbx0, *Edt_zby0, *Edt_PcbWidthMm, *Edt_PcbHeightMm;
    QCheckBox *CB_JtInnerFlag;
    QRadioButton *PCBABtn, *RedGlueBtn, *RingBtn, *SolderBtn, *BtnCrest;
    QGroupBox *GRed;
    QLineEdit *Edt_Fz, *Edt_Area, *Edt_FzMax;
    QScrollBar *ScrollBar1;
    QPushButton *Button2;
    QLabel *ImgSou, *Image2;
    QLabel *Label10;
    QCheckBox *CbYJOfsetPercent;
    QWidget *RgOffsetPercent;
    QRadioButton *RgOffsetItems[3];
    QGroupBox *GBStopPostion;
    QLineEdit *EdStopDx, *EdStopDy;
    QRadioButton *RbAuto, *RbManual;
    QPushButton *BtnConfirm, *BtnCancel, *SpeedButton1, *SBDelete, *BtnSetOrigin, *BtnSetSize, *BtnRetOrigin,
        *Button1, *BtnGoLightStopPostion, *BtnSetLightStopPositionAtCur;

    int SelectedAppMode() const;
    void DisplayAppMode(int mode);
    bool NewSideMode() const { return m_newSide; }
    // The sample cut by "定义红胶" and its binarised copy.
    const Bitmap24 &Sample() const { return m_sample; }
    const Bitmap24 &Binarised() const { return m_binarised; }
    // Sets the sample picture (as "定义红胶" does) and runs the bar's handler.
    void SetSample(const Bitmap24 &sample);

    // Handlers.
    void ShowSide();
    void BtnConfirmClick();
    void BtnCancelClick();
    void SpeedButton1Click();
    void SBDeleteClick();
    void BtnSetOriginClick();
    void BtnSetSizeClick();
    void BtnRetOriginClick();
    void Button1Click();
    void BtnGoLightStopPostionClick();
    void ScrollBar1Change();
    void Button2Click();
    void RedGlueBtnClick();
    void BtnSetLightStopPositionAtCurClick();
    void CbYJOfsetPercentClick();
    void RbScannerClick() {}

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool StopPointApplies() const;
    int OffsetPercentShown() const;
    // Stops X and Y, waits 100 ms and reads the stage in mode.
    void StagePosition(uint8_t mode, double &x, double &y) const;
    // Moves in mode and grabs a picture into the field view; disable: the window is disabled meanwhile.
    void MoveAndGrab(uint8_t mode, double x, double y, bool disable);
    void ShowSample();
    // Lower right of the screen: 100 pixels from the right, 90 from the bottom.
    void PlaceWindow();

    bool m_newSide = false;
    double m_shownZbx0 = 0, m_shownZby0 = 0, m_shownWidth = 0, m_shownHeight = 0;
    bool m_newVesk = false;
    Bitmap24 m_sample;
    Bitmap24 m_binarised;
};
