/*
 * Measures and steps the four light groups of a serial light controller. A snap lights its groups
 * through the global channel mask, while steps and adjust-mode commands go out through gScm.
 * FormShow reads the groups from the configuration and measures them; from then on the step
 * buttons and Timer1Timer send steps and measure again. As the timer is stopped during each round,
 * the enabled stop button is what lets the next one start. m_changed collects whether anything was
 * stepped, and decides on confirming and closing whether the controller is told to store.
 */
#include "machine/FrmLightTestNew.h"

#include "foundation/AoiSys.h"
#include "foundation/BaseForm.h"
#include "foundation/CameraMotion.h"
#include "foundation/FieldViewLink.h"
#include "foundation/LoginRules.h"
#include "foundation/PublicFunc.h"
#include "foundation/StartupData.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/dsSysConfigure.h"
#include "machine/LightTestRuns.h"
#include "machine/LightTestSerial.h"
#include "machine/Scm.h"
#include "machine/WidgetLightGauges.h"
#include "machine/devices/Camera.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/TimeLapse.h"
#include "vision/BitmapStatistics.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kStepDelayMs = 50;
// Steps sent by one button click while the express box is checked; the timer rounds send one step
// per group.
constexpr int kExpressSteps = 5;

QString Text(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

// The snap of a light test: the lights of the mask through the motion card's lights-on.
bool Snap(int mask, LightTest::MeanColor &mean)
{
    // The mask is global, so it is put back right after the snap, whether that succeeded or not.
    // Otherwise later snaps would go on using the mask of this test.
    const int saved = gLightChannelMask.load();
    gLightChannelMask = mask;
    Bitmap24 &picture = CameraMotion::GrabBitmap();
    const bool ok = gCamera && gCamera->Snap(picture, 300, 1);
    gLightChannelMask = saved;
    CentralMeanColor(picture, mean.red, mean.green, mean.blue);
    return ok;
}

} // namespace

TFrmLightTestNew::TFrmLightTestNew(QWidget *parent)
    : QDialog(parent), m_ui(LightGroupControls::Build(this, Text("S2170")))
{
    setObjectName("FrmLightTestNew");
    setWindowTitle(QString::fromUtf8("光源亮度检测及调整窗口"));
    for (int i = 0; i < 4; ++i) {
        const int group = i + 1;
        connect(m_ui.inc[i], &QPushButton::clicked, this, [this, group] { StepButtonClick(group, true); });
        connect(m_ui.dec[i], &QPushButton::clicked, this, [this, group] { StepButtonClick(group, false); });
    }
    m_express = new QCheckBox(QString::fromUtf8("快速调节"), this);
    m_express->setObjectName("CkbExpress");
    // Inserting at the index of the mode button places the box directly before it.
    m_ui.side->insertWidget(m_ui.side->indexOf(m_ui.mode), m_express);
    m_confirm = new QPushButton(QString::fromUtf8("确定"), this);
    m_confirm->setObjectName("BtnConfirm");
    m_ui.AddToSide(m_confirm);
    m_hint = new QLabel(this);
    m_hint->setObjectName("LblHint");
    m_ui.AddToSide(m_hint);

    m_ui.timer->setInterval(kTimerMs);
    connect(m_ui.timer, &QTimer::timeout, this, &TFrmLightTestNew::Timer1Timer);
    connect(m_ui.mode, &QPushButton::clicked, this, &TFrmLightTestNew::BtnModeClick);
    connect(m_ui.increase, &QPushButton::clicked, this, [this] { StartTimerMode(kIncrease); });
    connect(m_ui.decrease, &QPushButton::clicked, this, [this] { StartTimerMode(kDecrease); });
    connect(m_ui.automatic, &QPushButton::clicked, this, [this] { StartTimerMode(kAutomatic); });
    connect(m_ui.capture, &QPushButton::clicked, this, [this] { StartTimerMode(kCapture); });
    connect(m_ui.stop, &QPushButton::clicked, this, &TFrmLightTestNew::StopBtnClick);
    connect(m_confirm, &QPushButton::clicked, this, &TFrmLightTestNew::BtnConfirmClick);
    SetStepButtons(false);
}

void TFrmLightTestNew::ReadGroups()
{
    // The running mask and the layers of gAoiSys are loaded first and are what counts when there
    // is no configuration store.
    int resolvingPower = 0, lightGroup = 0, openLayers = gLightChannelMask.load();
    std::array<int, 4> colours = gAoiSys.ColorLayers, levels = gAoiSys.LdLayers;
    if (gdsSysConfigure) {
        gdsSysConfigure->First();
        gdsSysConfigure->GetResolutionAndLights(resolvingPower, lightGroup, openLayers, colours, levels);
    }
    for (int i = 0; i < 4; ++i) {
        Group &g = m_groups[i];
        // Taken from the configuration once per reading. The automatic adjustment goes by this
        // flag, whereas MeasureAll goes by the check boxes, so unchecking a box changes only the
        // full picture.
        g.on = openLayers & LightTest::SerialGroupBit(i + 1);
        g.standard = levels[i];
        g.colour = colours[i];
        g.measured = 0;
        m_ui.open[i]->setChecked(g.on);
        m_ui.gauges->SetStandard(i, g.standard);
        m_ui.gauges->SetGroupColour(i, g.colour);
    }
}

void TFrmLightTestNew::SetStepButtons(bool enabled)
{
    for (int i = 0; i < 4; ++i) {
        m_ui.inc[i]->setEnabled(enabled);
        m_ui.dec[i]->setEnabled(enabled);
    }
}

// Only measures: it neither steps nor takes the full picture, so callers add Step before it and
// MeasureAll after it as they need. The group's colour selects how the mean becomes a brightness.
// A group outside 1..4 gives 0.
double TFrmLightTestNew::MeasureGroup(int group)
{
    if (group < 1 || group > 4)
        return 0;
    LightTest::MeanColor mean;
    Snap(LightTest::SerialGroupBit(group), mean);
    Group &g = m_groups[group - 1];
    g.measured = LightTest::SerialGroupBrightness(mean, g.colour);
    m_ui.values[group - 1]->setText(LightTest::FormatValue(g.measured, 2));
    m_ui.gauges->SetValue(group - 1, g.measured);
    return g.measured;
}

LightTest::MeanColor TFrmLightTestNew::MeasureAll()
{
    int mask = 0;
    for (int i = 0; i < 4; ++i)
        if (m_ui.open[i]->isChecked())
            mask |= LightTest::SerialGroupBit(i + 1);
    LightTest::MeanColor mean;
    Snap(mask, mean);
    // The grab bitmap still holds the picture that Snap has just taken. Single-group snaps are not
    // sent to the view.
    if (IFieldView *view = TheFieldView())
        view->ShowPicture(CameraMotion::GrabBitmap());
    m_ui.red->setText(LightTest::FormatValue(mean.red, 2));
    m_ui.green->setText(LightTest::FormatValue(mean.green, 2));
    m_ui.blue->setText(LightTest::FormatValue(mean.blue, 2));
    return mean;
}

// Brings the window to a known start: timer off, capture mode, adjust mode off. ReadGroups has to
// run before the measurements because they depend on the colours it loads.
void TFrmLightTestNew::FormShow()
{
    ApplyLanguageFont(this, gLanguage.load());
    m_ui.timer->stop();
    m_mode = kCapture;
    m_ui.stop->setEnabled(false);
    m_adjustMode = false;
    m_ui.mode->setText(Text("S2170"));
    SetStepButtons(false);
    ReadGroups();
    m_ui.date->setText(LightTest::AdjustDateLabel(LightTest::StoredAdjustDate(), LightTest::AdjustNow()));
    for (int g = 1; g <= 4; ++g)
        MeasureGroup(g);
    m_changed = false;
    MeasureAll();
}

// Entering takes three steps in order: the user confirms, the camera goes to exposure mode 0, the
// controller acknowledges. m_adjustMode is set only after the last one. Leaving just clears the
// flag here; the leave command is sent by FormClose.
void TFrmLightTestNew::BtnModeClick()
{
    if (m_adjustMode) {
        m_adjustMode = false;
    } else {
        if (!LightTest::ConfirmAdjustMode(gUserType))
            return;
        if (gCamera)
            gCamera->SetExposureMode(0);
        // A null gScm is treated like a missing acknowledgement.
        if (!gScm || !LightTest::SendAcknowledged(*gScm, LightTest::kEnterAdjustCommand)) {
            gPublicFunc.ShowTimedMessage(QStringLiteral("Setting Failed!"));
            return;
        }
        m_adjustMode = true;
    }
    m_ui.mode->setText(Text(m_adjustMode ? "S2171" : "S2170"));
    SetStepButtons(m_adjustMode);
}

// Only sends the step. Callers set m_changed and measure afterwards; without gScm nothing is sent.
void TFrmLightTestNew::Step(int group, bool up, int count)
{
    if (gScm)
        gScm->AdjustLight(group, up, count);
}

void TFrmLightTestNew::StepButtonClick(int group, bool up)
{
    // m_stepping turns away a click that arrives while an earlier one is still being worked on.
    if (m_ui.timer->isActive() || m_stepping || !m_adjustMode || group < 1 || group > 4)
        return;
    m_stepping = true;
    SetStepButtons(false);
    Step(group, up, m_express->isChecked() ? kExpressSteps : 1);
    // Gives the light time to change before it is measured.
    gTimeLapse.PreciseDelay(kStepDelayMs);
    MeasureGroup(group);
    MeasureAll();
    // Measured again after the full picture, so the value left on show is the newer of two
    // readings.
    MeasureGroup(group);
    m_changed = true;
    // Follows m_adjustMode instead of plain true, so the buttons stay off if adjust mode has ended
    // meanwhile.
    SetStepButtons(m_adjustMode);
    m_stepping = false;
}

void TFrmLightTestNew::StartTimerMode(int mode)
{
    // Stepping rounds need adjust mode; captures do not.
    if (mode != kCapture && !m_adjustMode)
        return;
    m_mode = mode;
    // Each run starts with no group finished and without the "OK!" of an earlier run.
    m_done = {};
    m_hint->clear();
    m_ui.stop->setEnabled(true);
    m_ui.timer->start();
}

void TFrmLightTestNew::Timer1Timer()
{
    // Stopped while the round works, so a round that outlasts the 2000 ms interval is not
    // overtaken by the next tick.
    m_ui.timer->stop();
    switch (m_mode) {
    case kIncrease:
    case kDecrease:
        // All four groups are stepped first and measured afterwards. The on flag is not asked
        // here, unlike in the automatic mode.
        for (int g = 1; g <= 4; ++g)
            Step(g, m_mode == kIncrease, 1);
        m_changed = true;
        for (int g = 1; g <= 4; ++g)
            MeasureGroup(g);
        MeasureAll();
        break;
    case kAutomatic: {
        std::array<bool, 4> on{};
        std::array<int, 4> standards{};
        for (int i = 0; i < 4; ++i) {
            on[i] = m_groups[i].on;
            standards[i] = m_groups[i].standard;
        }
        // One tick of the adjustment. m_done is a member so that it lasts from tick to tick until
        // StartTimerMode clears it. Measuring and stepping are passed in as functions: the first
        // returns a group's fresh brightness, the second sends a single step and records the
        // change.
        const bool settled = LightTest::SerialAutoTick(
            on, standards, m_done, [this](int group) { return MeasureGroup(group); },
            [this](int group, bool up) {
                Step(group, up, 1);
                m_changed = true;
            });
        if (settled) {
            // A last round of measurements, so the labels and gauges show the settled state next
            // to "OK!".
            for (int g = 1; g <= 4; ++g)
                MeasureGroup(g);
            MeasureAll();
            m_hint->setText(QStringLiteral("OK!"));
            StopBtnClick();
            return;
        }
        break;
    }
    default:
        for (int g = 1; g <= 4; ++g)
            MeasureGroup(g);
        MeasureAll();
        break;
    }
    if (m_ui.stop->isEnabled())
        m_ui.timer->start();
}

// Disabling the button is what keeps a round still in progress from starting the timer again.
void TFrmLightTestNew::StopBtnClick()
{
    m_ui.timer->stop();
    m_mode = kCapture;
    m_ui.stop->setEnabled(false);
}

// True only when the controller has acknowledged the store command; a missing gScm gives false.
bool TFrmLightTestNew::Store()
{
    return gScm && LightTest::SendAcknowledged(*gScm, LightTest::kStoreAdjustCommand);
}

void TFrmLightTestNew::BtnConfirmClick()
{
    // With no change nothing is sent and the window just closes. A failed store keeps it open, so
    // the user can confirm again.
    if (m_changed && !Store()) {
        gPublicFunc.ShowTimedMessage(QStringLiteral("Save Failed!"));
        return;
    }
    accept();
}

// Runs once, from done(). A change is stored here too, so closing without the confirm button does
// not discard it. The leave command goes out last, after the store, and is sent even if adjust
// mode was never entered.
void TFrmLightTestNew::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    m_ui.timer->stop();
    if (m_changed) {
        Store();
        LightTest::StoreAdjustDate(LightTest::AdjustNow());
    }
    if (gScm)
        gScm->WriteText(TScm::kLightPort, LightTest::kLeaveAdjustCommand);
}

void TFrmLightTestNew::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFrmLightTestNew::done(int result)
{
    FormClose();
    QDialog::done(result);
}
