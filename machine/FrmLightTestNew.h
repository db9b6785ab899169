#pragma once
// The light test of the serial light controller (TFrmLightTestNew): the four light groups of the
// configuration, each measured alone on the channel of its colour against its standard, stepped
// through the controller's adjust-mode commands by hand, in timed rounds or automatically. Only an
// administrator enters adjust mode, which the controller must acknowledge ("TSTAADJ"); a change
// is stored in the controller ("TADJLIX") on confirming and the date of it when the window closes.

#include "machine/LightTestRules.h"
#include "machine/WidgetLightGauges.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

class TFrmLightTestNew : public QDialog
{
    Q_OBJECT
public:
    // The timer's modes: rounds of steps up, steps down, the automatic adjustment, or captures.
    enum TimerMode { kIncrease = 1, kDecrease = 2, kAutomatic = 3, kCapture = 4 };
    static constexpr int kTimerMs = 2000;

    explicit TFrmLightTestNew(QWidget *parent = nullptr);

    // The form's events.
    void FormShow();
    void BtnModeClick();
    // One of the eight step buttons: group 1..4, up or down.
    void StepButtonClick(int group, bool up);
    void StartTimerMode(int mode);
    void Timer1Timer();
    void StopBtnClick();
    void BtnConfirmClick();
    void FormClose();

    // Measures group 1..4 alone and shows its brightness; the mean colour of all checked groups.
    double MeasureGroup(int group);
    LightTest::MeanColor MeasureAll();

    bool AdjustMode() const { return m_adjustMode; }
    bool Changed() const { return m_changed; }
    int Mode() const { return m_mode; }
    QTimer *Timer() const { return m_ui.timer; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void SetStepButtons(bool enabled);
    void ReadGroups();
    void Step(int group, bool up, int count);
    bool Store();

    struct Group
    {
        bool on = false;
        int standard = 0;
        double measured = 0;
        int colour = LightTest::kColorRed;
    };
    std::array<Group, 4> m_groups;
    std::array<bool, 4> m_done{};
    bool m_adjustMode = false;
    bool m_changed = false;
    bool m_stepping = false;
    int m_mode = kCapture;
    bool m_closed = false;

    LightGroupControls m_ui;
    QLabel *m_hint;
    QCheckBox *m_express;
    QPushButton *m_confirm;
};
