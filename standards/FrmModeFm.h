#pragma once
// The run-mode dialog: how the next tests study, pause, batch and position, and a few run switches.
// It shows the run-mode globals, keeps the choices consistent while they are edited and stores
// them on Confirm (RunModeRules); Cancel changes nothing. Made modally by its openers.

#include "foundation/BaseForm.h"
#include "standards/RunModeRules.h"

#include <array>

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TModeFm : public TBaseForm
{
    Q_OBJECT
public:
    explicit TModeFm(QWidget *parent = nullptr);

    int GetStudyMode() const;
    void SetStudyMode(int mode);
    int GetPauseMode() const;
    void SetPauseMode(int mode);
    int GetPositionMode() const;
    void SetPositionMode(int mode);

    void BtnConfirmClick();
    void BtnCancelClick();

    QGroupBox *GpbStudy, *PausePanel, *RdgpAuto;
    std::array<QRadioButton *, 6> StudyButtons{};
    std::array<QRadioButton *, 6> PauseButtons{};
    std::array<QRadioButton *, 3> PositionButtons{};
    QSpinBox *SpeStudyQty, *SpeStudyCompQty, *SpePauseCompQty, *WcFWEdit;
    QCheckBox *CheckBoxBatchStudy, *CBOfflineDebug, *CbNotSaveToDB, *CkbPcbNotMoveOut, *CkbViewJt,
        *OutputInfoCheck, *CkbInspectAgain, *CkbDeriveFirstYn;
    QPushButton *BtnConfirm, *BtnCancel;

protected:
    void FormShow() override;

private:
    RunModeControls ReadControls() const;
    void WriteControls(const RunModeControls &controls);
    // Runs one of the consistency rules on the controls.
    template <typename Rule> void Keep(Rule rule);
    void ApplyTexts(int language);
};

// Shows the dialog modally (the main window's F11, the learning and batch windows).
void ShowRunModeDialog(QWidget *parent);
