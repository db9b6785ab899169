#pragma once
// The machine settings window (TFrmSystemInfo, "系统设置"): motion speeds and times, soft limits,
// load position, software origin, camera values (shown only), identity, test switches and the
// switches of SPCIni.Ini. It finds soft limits at the limit switches, takes the stage position as a
// setting, opens the hardware dialogs, the scanner and line-camera settings, resets to the defaults
// and saves everything on BtnConfirm. Modal; the main window reaches its own parts through the host.

#include "foundation/BaseForm.h"
#include "machine/SystemInfoRules.h"

#include <array>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

// What the window asks of the main window.
struct SystemInfoHost
{
    std::function<void(bool)> showSecurityPanel; // PanelSecurity
    std::function<bool()> viewCompChecked;       // ActEditViewComp
    std::function<void(bool)> setViewCompChecked;
    std::function<void()> resetOfflineCalibration; // the simulated camera's lens calibration
    bool offlineStation = false;
};

class TFrmSystemInfo : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmSystemInfo(SystemInfoHost host, QWidget *parent = nullptr);

    void ShowSettings();
    // The checks before saving; false after the warning.
    bool ValidateSettings(SystemInfoRules::SystemSettings &settings);
    void BtnConfirmClick();
    void BtnDefaultClick();
    void BtnStopClick();
    void BtnBaseParaClick();
    // The limit search of an edit (Edt_MotionXMin0 ... Edt_MotionYMax0).
    void FindLimit(QLineEdit *edit);
    void ApplyTexts(int language);

    QWidget *PanTools, *PanMain, *PanBtn;
    QSpinBox *SETestWaitingTime, *SEMotionLowSpeedMm, *SEMotionHiSpeedMm;
    QCheckBox *CBTmp1, *CB_JtImgFromNgTable, *CbErrInputCode, *CbYJOfsetPercent, *CbNewLight,
        *CbSaveStudyData, *CbShortNeedStudy, *CbOpenCameraScanCode;
    QGroupBox *RgOffsetPercent;
    std::array<QRadioButton *, 3> OffsetItems;
    QLineEdit *Edt_VideoWidth, *Edt_VideoHeight, *Edt_CapWidth, *Edt_CapHeight, *Edt_MotionMm2P,
        *Edt_MotionTime1, *Edt_MotionTime2, *Edt_mmvsp1, *Edt_mmvsp2, *Edt_mmvsp4x, *Edt_mmvsp4y, *Edt_Jtjd,
        *Edt_MotionXMin0, *Edt_MotionXMax0, *Edt_MotionYMin0, *Edt_MotionYMax0, *Edt_PcbX0, *Edt_PcbY0,
        *Edt_SoftX0, *Edt_SoftY0, *Edt_MachineId, *Edt_MachineNo, *EdProductLineId, *Edt_DebugSavePath;
    QRadioButton *RB0, *RB10, *Rb15, *RB20, *RB25;
    QPushButton *BtnConfirm, *BtnCancel, *BtnDefault, *BtnOffline, *Button1, *Button2, *Button3, *Button4,
        *Button5, *Button6, *Button7, *Button8, *BtnStop, *BtnBasePara;

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Asks messageId, then puts the stage position (machine mm) into the edits.
    void TakePosition(const char *messageId, QLineEdit *xEdit, QLineEdit *yEdit, int digits);
    void ShowResolutionRadios();
    int ChosenResolution() const;
    void ShowSecurityPanelIfBypassed();

    SystemInfoHost m_host;
};
