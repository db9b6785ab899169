#pragma once
// The light test of the card's four lamp groups (TFrmLightTest): the groups fixed by the program's
// application mode, each lit alone through the card's light patterns and measured on the channel of
// its colour against its standard, stepped by the step codes by hand, in timed rounds or by the
// automatic adjustment (one group per 5-second tick). The overview's application-mode box is shown
// in the window while it is open. Only an administrator enters adjust mode.

#include "machine/LightTestRules.h"
#include "machine/WidgetLightGauges.h"

#include <QDialog>

#include <array>

class QBoxLayout;
class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

class TFrmLightTest : public QDialog
{
    Q_OBJECT
public:
    enum TimerMode { kIncrease = 1, kDecrease = 2, kAutomatic = 3, kCapture = 4 };
    static constexpr int kCaptureMs = 2000;
    static constexpr int kRoundMs = 5000;

    // appModeBox: the overview's application-mode box, moved into the window until it closes.
    explicit TFrmLightTest(int applicationMode, QWidget *appModeBox = nullptr, QWidget *parent = nullptr);
    ~TFrmLightTest() override;

    void FormShow();
    void BtnModeClick();
    // Measures group 1..4 under code: its bit alone, or a step code that steps it first.
    double MeasureGroup(int group, int code);
    LightTest::MeanColor MeasureAll();
    void StepButtonClick(int group, bool up);
    void StartTimerMode(int mode);
    void Timer1Timer();
    void StopBtnClick();
    // The colour chosen in a group's popup menu.
    void SetGroupColour(int group, int colour);
    void FormClose();

    bool AdjustMode() const { return m_adjustMode; }
    bool Changed() const { return m_changed; }
    int Mode() const { return m_mode; }
    QTimer *Timer() const { return m_ui.timer; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    struct Group
    {
        bool on = true;
        int standard = 0;
        double measured = 0;
        int colour = LightTest::kColorRed;
    };
    void ResetGroups();
    void SetStepButtons(bool enabled);
    void ReturnAppModeBox();

    int m_applicationMode;
    std::array<Group, 4> m_groups;
    bool m_adjustMode = false;
    bool m_changed = false;
    int m_mode = kCapture;
    bool m_closed = false;

    LightGroupControls m_ui;
    std::array<QPushButton *, 4> m_measure{};
    QWidget *m_appModePanel;
    // Where the overview's box came from.
    QWidget *m_appModeBox = nullptr;
    QWidget *m_boxParent = nullptr;
    QBoxLayout *m_boxLayout = nullptr;
    int m_boxIndex = -1;
};
