#pragma once
// The three-channel light test (TFrmLightSourceTest): the red, green and blue means of the picture
// centre against their targets, stepped through the motion card's light patterns by hand, in
// continuous loops or by the automatic adjustment. Docked at the bottom right of the screen. Only
// an administrator enters adjust mode, where the step and adjustment buttons work; the date of a
// change is stored when the window closes.

#include "machine/LightTestRules.h"

#include <QDialog>

#include <array>

class LightGaugePanel;
class QLabel;
class QLineEdit;
class QPushButton;

class TFrmLightSourceTest : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmLightSourceTest(QWidget *parent = nullptr);

    // The form's events.
    void FormShow();
    void BtnModeClick();
    // A channel button released: its light-pattern code (200..205).
    void ChannelButtonUp(int code);
    void Button2Click(); // automatic adjustment
    void Button3Click(); // stop
    void Button4Click(); // continuous increase
    void Button5Click(); // continuous decrease
    void Button6Click(); // continuous capture
    void FormClose();

    // Grabs into the field view and shows the mean colour of the work picture.
    LightTest::MeanColor Measure();
    bool AdjustMode() const { return m_adjustMode; }
    bool Changed() const { return m_changed; }
    bool Running() const { return m_running; }

    static constexpr std::array<double, 3> kTargets{128, 128, 128};
    static constexpr double kGroupTarget = 50;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void SetAdjustButtons(bool enabled);
    // The loops of Button4..6: every round measure, then the codes 5 ms apart.
    void RunLoop(const std::vector<int> &codes);

    bool m_adjustMode = false;
    bool m_changed = false;
    bool m_running = false;
    QPushButton *m_mode;
    std::array<QPushButton *, 6> m_channelButtons{}; // red up, red down, green up, ...
    std::array<QLineEdit *, 3> m_edits{};
    LightGaugePanel *m_gauges;
    QPushButton *m_auto, *m_stop, *m_increase, *m_decrease, *m_capture;
    QLabel *m_date;
};
