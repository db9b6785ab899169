#pragma once
// The two hardware configuration dialogs ("系统硬件配置"): TFrmSysInfoBaseNew for machines with the
// new light source (resolving power, language, and per light layer lit, colour and brightness) and
// TSysInfoBaseFM for the older light source (resolving power, light type, language). Each is shown
// modally once; a new resolving power re-opens the camera and is reported to the settings window.

#include "foundation/BaseForm.h"

#include <array>
#include <initializer_list>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

// Resolving power and language controls both dialogs share.
class THardwareDialog : public TBaseForm
{
    Q_OBJECT
public:
    explicit THardwareDialog(QWidget *parent);

    bool ResolvingPowerChanged() const { return m_resolvingPowerChanged; }
    void ApplyTexts(int language);

    QGroupBox *RdgResolvingPower;
    std::array<QRadioButton *, 4> ResolvingItems; // "20 um", "15 um", "10 um", "25 um"
    QGroupBox *GbLanguage;
    QRadioButton *RdbSimChn, *RdbEng, *RdbTriChn, *RdbJpn;
    QPushButton *BtnConfirm, *BtnCancel;

protected:
    // The groups one under the other, then the OK and Cancel buttons.
    void LayOut(std::initializer_list<QWidget *> groups);
    int ResolvingIndex() const;
    // Checks the opening values and remembers them.
    void ShowCommon(int resolvingPower, int language);
    // A changed index re-opens the camera; true when it changed.
    bool ApplyResolvingPower(int index);
    // The language of the Machine row and SysConfigure.dat, when the radios changed it.
    void SaveLanguageWhenChanged();

    int m_openResolvingPower = 0;
    int m_openLanguage = 1;
    bool m_resolvingPowerChanged = false;
};

class TFrmSysInfoBaseNew : public THardwareDialog
{
    Q_OBJECT
public:
    explicit TFrmSysInfoBaseNew(QWidget *parent = nullptr);
    void BtnConfirmClick();

    std::array<QCheckBox *, 4> CkbLayer;
    std::array<QComboBox *, 4> CbColorLayer;
    std::array<QSpinBox *, 4> SpeLdLayer;
};

class TSysInfoBaseFM : public THardwareDialog
{
    Q_OBJECT
public:
    explicit TSysInfoBaseFM(QWidget *parent = nullptr);
    void BtnConfirmClick();

    QGroupBox *RdgLightGroup;
    std::array<QRadioButton *, 3> LightGroupItems;

private:
    int m_openLightGroup = 0;
};
