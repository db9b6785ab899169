/*
 * Shows the four lamp groups of the motion card and measures how bright each one is. MeasureGroup
 * is the central path: it lights one group, steps it first if its code says so, snaps a picture
 * and turns the mean colour into a value for the label and the gauge. The buttons, FormShow and
 * the timer rounds all come through it. The timer works like a single shot: Timer1Timer stops it,
 * does a round and starts it again while the stop button is enabled, so that button doubles as the
 * running flag. Closing passes through done() to FormClose, which undoes what the window borrowed
 * or switched.
 */
#include "machine/FrmLightTest.h"

#include "foundation/BaseForm.h"
#include "foundation/CameraMotion.h"
#include "foundation/FieldViewLink.h"
#include "foundation/LoginRules.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "machine/LightTestRuns.h"
#include "machine/WidgetLightGauges.h"
#include "machine/devices/Camera.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"
#include "vision/BitmapStatistics.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace {

// Compared with the application mode and also handed to the camera as an exposure mode, so one
// number has to fit both uses.
constexpr int kRingMode = 2;
// Milliseconds between applying a step pattern and the snap that measures its effect.
constexpr int kStepSettleMs = 500;
constexpr int kGroupGapMs = 20;

QString Text(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

// The fixed groups of an application mode: colours and standards of groups 1..4.
struct FixedGroup
{
    int colour;
    int standard;
};
// Index 0 is group 1. Any mode other than kRingMode gets the second table, where groups 1 and 2
// are both red with standard 40.
std::array<FixedGroup, 4> FixedGroups(int applicationMode)
{
    if (applicationMode == kRingMode)
        return {{{LightTest::kColorRed, 80},
                 {LightTest::kColorGreen, 80},
                 {LightTest::kColorBlue, 128},
                 {LightTest::kColorWhite, 50}}};
    return {{{LightTest::kColorRed, 40},
             {LightTest::kColorRed, 40},
             {LightTest::kColorGreen, 80},
             {LightTest::kColorBlue, 128}}};
}

bool SnapUnder(int pattern, LightTest::MeanColor &mean)
{
    // The pattern has to be set before the snap, since the picture is judged as taken under it.
    if (gMotion)
        gMotion->SetLightOnPattern(pattern);
    // A reference to the grab bitmap, not a copy: the next snap overwrites what this one left
    // there.
    Bitmap24 &picture = CameraMotion::GrabBitmap();
    const bool ok = gCamera && gCamera->Snap(picture, 200, 1);
    if (IFieldView *view = TheFieldView())
        view->ShowPicture(picture);
    CentralMeanColor(picture, mean.red, mean.green, mean.blue);
    return ok;
}

} // namespace

TFrmLightTest::TFrmLightTest(int applicationMode, QWidget *appModeBox, QWidget *parent)
    : QDialog(parent), m_applicationMode(applicationMode),
      m_ui(LightGroupControls::Build(this, Text("S2170")))
{
    setObjectName("FrmLightTest");
    setWindowTitle(QString::fromUtf8("光源亮度检测及调整窗口"));
    const struct
    {
        const char *name;
        int colour;
    } colours[] = {{"Red", LightTest::kColorRed},
                   {"Green", LightTest::kColorGreenDark},
                   {"Blue", LightTest::kColorBlue},
                   {"White", LightTest::kColorWhite}};
    for (int i = 0; i < 4; ++i) {
        // i indexes the control arrays from 0, while the methods take group numbers from 1: i = 0
        // gives "BtnLight1" and MeasureGroup(1, ...).
        const int group = i + 1;
        m_measure[i] = new QPushButton(QString::fromUtf8("检测%1").arg(group), this);
        m_measure[i]->setObjectName(QStringLiteral("BtnLight%1").arg(group));
        // The colour of a group is chosen from its popup menu.
        m_measure[i]->setContextMenuPolicy(Qt::CustomContextMenu);
        auto *menu = new QMenu(m_measure[i]);
        menu->setObjectName(QStringLiteral("PopupMenu%1").arg(group));
        for (const auto &c : colours) {
            QAction *a = menu->addAction(QString::fromLatin1(c.name));
            // The lambda runs after the local colour table is gone, so it captures a plain int and
            // not the reference c.
            const int colour = c.colour;
            connect(a, &QAction::triggered, this, [this, group, colour] { SetGroupColour(group, colour); });
        }
        connect(m_measure[i], &QWidget::customContextMenuRequested, this,
                [this, i, menu](const QPoint &at) { menu->popup(m_measure[i]->mapToGlobal(at)); });
        connect(m_measure[i], &QPushButton::clicked, this,
                [this, group] { MeasureGroup(group, LightTest::CardGroupBit(group)); });
        m_ui.groups->addWidget(m_measure[i], 1, i);
        connect(m_ui.inc[i], &QPushButton::clicked, this, [this, group] { StepButtonClick(group, true); });
        connect(m_ui.dec[i], &QPushButton::clicked, this, [this, group] { StepButtonClick(group, false); });
    }
    m_appModePanel = new QWidget(this);
    m_appModePanel->setObjectName("PanAppModel");
    new QVBoxLayout(m_appModePanel);
    m_ui.left->insertWidget(0, m_appModePanel);

    connect(m_ui.timer, &QTimer::timeout, this, &TFrmLightTest::Timer1Timer);
    connect(m_ui.mode, &QPushButton::clicked, this, &TFrmLightTest::BtnModeClick);
    connect(m_ui.increase, &QPushButton::clicked, this, [this] { StartTimerMode(kIncrease); });
    connect(m_ui.decrease, &QPushButton::clicked, this, [this] { StartTimerMode(kDecrease); });
    connect(m_ui.automatic, &QPushButton::clicked, this, [this] { StartTimerMode(kAutomatic); });
    connect(m_ui.capture, &QPushButton::clicked, this, [this] { StartTimerMode(kCapture); });
    connect(m_ui.stop, &QPushButton::clicked, this, &TFrmLightTest::StopBtnClick);

    // The overview's application-mode box shows in the window, with the side's mode checked.
    if (appModeBox) {
        m_appModeBox = appModeBox;
        // Parent, layout and position are recorded before addWidget below, which takes the box out
        // of its old place. A parent without a box layout leaves the index at -1, and
        // ReturnAppModeBox then only restores the parent.
        m_boxParent = appModeBox->parentWidget();
        m_boxLayout = m_boxParent ? qobject_cast<QBoxLayout *>(m_boxParent->layout()) : nullptr;
        m_boxIndex = m_boxLayout ? m_boxLayout->indexOf(appModeBox) : -1;
        m_appModePanel->layout()->addWidget(appModeBox);
        appModeBox->show();
        CameraMotion::SyncSideModeButtons();
    }
    ResetGroups();
    SetStepButtons(false);
    // FormClose later replaces this exposure mode with the one of the program's application mode.
    if (m_applicationMode == kRingMode && gCamera)
        gCamera->SetExposureMode(kRingMode);
}

// Covers a window destroyed without passing through done(). A box still inside the panel would be
// deleted together with it.
TFrmLightTest::~TFrmLightTest()
{
    ReturnAppModeBox();
}

void TFrmLightTest::ReturnAppModeBox()
{
    if (!m_appModeBox)
        return;
    QWidget *box = m_appModeBox;
    // Cleared first, so a second call, such as the destructor's after FormClose, finds nothing to
    // return.
    m_appModeBox = nullptr;
    if (m_boxLayout && m_boxIndex >= 0)
        m_boxLayout->insertWidget(m_boxIndex, box);
    else
        box->setParent(m_boxParent);
    // Changing the parent hides a widget, so it has to be shown again.
    box->show();
}

// Puts state, standard and colour back to the mode's table, which also replaces a colour picked
// from a popup menu. The measured values stay as they are.
void TFrmLightTest::ResetGroups()
{
    const std::array<FixedGroup, 4> fixed = FixedGroups(m_applicationMode);
    for (int i = 0; i < 4; ++i) {
        m_groups[i].on = true;
        m_groups[i].standard = fixed[i].standard;
        m_groups[i].colour = fixed[i].colour;
        m_ui.open[i]->setChecked(true);
        // Outside the ring mode every group stays lit.
        m_ui.open[i]->setEnabled(m_applicationMode == kRingMode);
        m_ui.gauges->SetStandard(i, fixed[i].standard);
        m_ui.gauges->SetGroupColour(i, fixed[i].colour);
    }
}

// Takes effect with the next measurement; the value on show was still computed for the old colour.
// Numbers outside 1..4 are ignored.
void TFrmLightTest::SetGroupColour(int group, int colour)
{
    if (group < 1 || group > 4)
        return;
    m_groups[group - 1].colour = colour;
    m_ui.gauges->SetGroupColour(group - 1, colour);
}

void TFrmLightTest::SetStepButtons(bool enabled)
{
    for (int i = 0; i < 4; ++i) {
        m_ui.inc[i]->setEnabled(enabled);
        m_ui.dec[i]->setEnabled(enabled);
    }
}

// The low four bits of code are the light pattern and bit 0x10 asks for a step. With code 0x12 the
// step branch runs: pattern 0x12 & 15 = 2 is lit, ApplyLightPattern gets the whole 0x12, and after
// the wait the snap is taken under pattern 2. Without bit 0x10, or without a motion card, it only
// measures. A group outside 1..4 gives 0.
double TFrmLightTest::MeasureGroup(int group, int code)
{
    if (group < 1 || group > 4)
        return 0;
    m_measure[group - 1]->setEnabled(false);
    if ((code & 0x10) && gMotion) {
        // Only a step marks a change, and only then does FormClose store a new adjust date.
        m_changed = true;
        gMotion->SetLightOnPattern(code & 15);
        gMotion->ApplyLightPattern(code, false);
        LightTest::PumpedWait(kStepSettleMs);
    }
    LightTest::MeanColor mean;
    SnapUnder(code & 15, mean);
    Group &g = m_groups[group - 1];
    g.measured = LightTest::CardGroupBrightness(mean, g.colour);
    m_ui.values[group - 1]->setText(LightTest::FormatValue(g.measured, 2));
    m_ui.gauges->SetValue(group - 1, g.measured);
    m_measure[group - 1]->setEnabled(true);
    // Ends with a picture under all checked groups, so the view does not stay on the single group.
    MeasureAll();
    return g.measured;
}

// The pattern comes from the check boxes, not from m_groups. With no box checked it is 0 and a
// picture is still requested.
LightTest::MeanColor TFrmLightTest::MeasureAll()
{
    int pattern = 0;
    for (int i = 0; i < 4; ++i)
        if (m_ui.open[i]->isChecked())
            pattern |= LightTest::CardGroupBit(i + 1);
    LightTest::MeanColor mean;
    SnapUnder(pattern, mean);
    m_ui.red->setText(LightTest::FormatValue(mean.red, 2));
    m_ui.green->setText(LightTest::FormatValue(mean.green, 2));
    m_ui.blue->setText(LightTest::FormatValue(mean.blue, 2));
    return mean;
}

void TFrmLightTest::FormShow()
{
    ApplyLanguageFont(this, gLanguage.load());
    m_ui.date->setText(LightTest::AdjustDateLabel(LightTest::StoredAdjustDate(), LightTest::AdjustNow()));
    // Each call requests two snaps, one of the group and one in MeasureAll, so showing the window
    // takes eight.
    for (int g = 1; g <= 4; ++g)
        MeasureGroup(g, LightTest::CardGroupBit(g));
}

// Entering needs ConfirmAdjustMode to agree, leaving does not. A refusal returns before the
// caption and the step buttons are touched.
void TFrmLightTest::BtnModeClick()
{
    if (m_adjustMode)
        m_adjustMode = false;
    else if (LightTest::ConfirmAdjustMode(gUserType))
        m_adjustMode = true;
    else
        return;
    m_ui.mode->setText(Text(m_adjustMode ? "S2171" : "S2170"));
    SetStepButtons(m_adjustMode);
}

void TFrmLightTest::StepButtonClick(int group, bool up)
{
    // Hand steps are ignored while the timer waits for its next tick, so they do not mix with a
    // running series.
    if (!m_adjustMode || m_ui.timer->isActive())
        return;
    MeasureGroup(group, LightTest::CardStepCode(group, up));
}

// Captures only measure and are allowed outside adjust mode. They wait 2000 ms between rounds, the
// stepping modes 5000 ms.
void TFrmLightTest::StartTimerMode(int mode)
{
    if (mode != kCapture && !m_adjustMode)
        return;
    m_mode = mode;
    m_ui.stop->setEnabled(true);
    m_ui.timer->setInterval(mode == kCapture ? kCaptureMs : kRoundMs);
    m_ui.timer->start();
}

void TFrmLightTest::Timer1Timer()
{
    // Stopped for the length of the round, so the interval counts from the end of one round to the
    // next. With a motion card the four steps of an increase round wait 4 x 500 ms = 2 s in all,
    // besides the snaps.
    m_ui.timer->stop();
    switch (m_mode) {
    case kIncrease:
    case kDecrease:
        for (int g = 1; g <= 4; ++g)
            MeasureGroup(g, LightTest::CardStepCode(g, m_mode == kIncrease));
        break;
    case kAutomatic: {
        std::array<double, 4> measured{};
        std::array<int, 4> standards{};
        for (int i = 0; i < 4; ++i) {
            measured[i] = m_groups[i].measured;
            standards[i] = m_groups[i].standard;
        }
        // Decides from the values of the previous measurements, so the first tick relies on those
        // taken when the window was shown or later. At most one group is stepped per tick.
        const LightTest::GroupStep step = LightTest::CardAutoStep(measured, standards);
        // Group 0 means that no group needs a step. The return skips the restart at the end, so
        // the timer stays off.
        if (step.group == 0) {
            m_mode = kCapture;
            m_ui.stop->setEnabled(false);
            gPublicFunc.ShowDialog(Text("S2172"), kDialogHint);
            return;
        }
        MeasureGroup(step.group, LightTest::CardStepCode(step.group, step.step == LightTest::Step::Up));
        // Comes before the four measurements so that they use the colours of the mode's table.
        ResetGroups();
        for (int g = 1; g <= 4; ++g) {
            MeasureGroup(g, LightTest::CardGroupBit(g));
            LightTest::PumpedWait(kGroupGapMs);
        }
        break;
    }
    default:
        for (int g = 1; g <= 4; ++g)
            MeasureGroup(g, LightTest::CardGroupBit(g));
        break;
    }
    // A stop that arrives during the round has disabled the button, and the timer then stays off.
    if (m_ui.stop->isEnabled())
        m_ui.timer->start();
}

void TFrmLightTest::StopBtnClick()
{
    // Read before the lines below overwrite both values. An automatic run that ended by itself has
    // already left kAutomatic, so the message appears only when one is interrupted.
    const bool adjusting = m_mode == kAutomatic && m_ui.stop->isEnabled();
    m_ui.timer->stop();
    m_mode = kCapture;
    m_ui.stop->setEnabled(false);
    if (adjusting)
        gPublicFunc.ShowDialog(Text("S2297"), kDialogError);
}

// Does its work once, however often it is called.
void TFrmLightTest::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    m_ui.timer->stop();
    ReturnAppModeBox();
    if (gCamera)
        gCamera->SetExposureMode(LightTest::ProgramApplicationMode());
    if (m_changed)
        LightTest::StoreAdjustDate(LightTest::AdjustNow());
}

void TFrmLightTest::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// accept() and reject() both end here, so the cleanup runs for either.
void TFrmLightTest::done(int result)
{
    FormClose();
    QDialog::done(result);
}
