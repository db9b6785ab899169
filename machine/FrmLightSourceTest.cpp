/*
 * Measures the mean red, green and blue of the picture centre and changes the light through
 * pattern codes sent to the motion card. Single steps, the continuous loops and the automatic
 * adjustment all show their results through Measure. The loops run inside a button's click handler
 * and depend on events being handled meanwhile, because Button3Click and FormClose end them by
 * clearing m_running. That flag also keeps a second loop from starting, while m_changed records
 * that the adjust date must be stored on closing.
 */
#include "machine/FrmLightSourceTest.h"

#include "foundation/AoiSys.h"
#include "foundation/BaseForm.h"
#include "foundation/CameraMotion.h"
#include "foundation/LoginRules.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "machine/LightTestRuns.h"
#include "machine/WidgetLightGauges.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"
#include "vision/BitmapStatistics.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int kStepWaitMs = 50;
constexpr int kLoopCodeGapMs = 5;
constexpr int kCloseStopMs = 200;

QString Text(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

} // namespace

TFrmLightSourceTest::TFrmLightSourceTest(QWidget *parent) : QDialog(parent)
{
    setObjectName("FrmLightSourceTest");
    setWindowTitle(QString::fromUtf8("光源亮度检测及调整窗口"));

    // Gauge order is red, green, blue, the same as in kTargets, m_edits and the channel array in
    // Measure; the shared index 0 to 2 ties them together, so a new order has to be made in all of
    // them.
    m_gauges = new LightGaugePanel({{"Gauge1", "RShape", "Lbl_Std1", "red"},
                                    {"Gauge2", "GShape", "Lbl_Std2", "green"},
                                    {"Gauge3", "BShape", "Lbl_Std3", "blue"}},
                                   this);
    m_gauges->setObjectName("PanGauge");
    for (int i = 0; i < 3; ++i)
        m_gauges->SetStandard(i, static_cast<int>(kTargets[i]));
    // Two entries per channel, up before down, since the loop below picks them with 2 * i + j:
    // green down is i = 1, j = 1, entry 3, which is BitBtn4.
    const struct
    {
        const char *name;
        const char *caption;
    } channelButtons[6] = {{"BitBtn1", "+"}, {"BitBtn14", "-"}, {"BitBtn2", "+"},
                           {"BitBtn4", "-"}, {"BitBtn3", "+"},  {"BitBtn5", "-"}};
    auto *values = new QGridLayout;
    const char *channelNames[3] = {"R", "G", "B"};
    for (int i = 0; i < 3; ++i) {
        values->addWidget(new QLabel(QString::fromLatin1(channelNames[i]), this), i, 0);
        auto *edit = new QLineEdit(QStringLiteral("0.0"), this);
        edit->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        edit->setReadOnly(true);
        m_edits[i] = edit;
        values->addWidget(edit, i, 1);
        for (int j = 0; j < 2; ++j) {
            const int k = 2 * i + j;
            auto *button = new QPushButton(QString::fromLatin1(channelButtons[k].caption), this);
            button->setObjectName(channelButtons[k].name);
            // The code is worked out once here and captured by value, so each button keeps its
            // own.
            const int code = LightTest::ChannelCode(i, j == 0);
            // The channel steps on the release of the button.
            connect(button, &QPushButton::released, this, [this, code] { ChannelButtonUp(code); });
            m_channelButtons[k] = button;
            values->addWidget(button, i, 2 + j);
        }
    }

    m_mode = new QPushButton(Text("S2170"), this);
    m_mode->setObjectName("BtnMode");
    const auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(name);
        return b;
    };
    m_auto = button("Button2", "自动调整亮度");
    m_stop = button("Button3", "停止");
    m_increase = button("Button4", "连续增大亮度");
    m_decrease = button("Button5", "连续减小亮度");
    m_capture = button("Button6", "连续拍摄");
    m_date = new QLabel(this);
    m_date->setObjectName("Lbl_Time");

    auto *loops = new QVBoxLayout;
    for (QPushButton *b : {m_mode, m_auto, m_increase, m_decrease, m_capture, m_stop})
        loops->addWidget(b);
    loops->addStretch();
    loops->addWidget(m_date);
    auto *top = new QHBoxLayout;
    top->addWidget(m_gauges);
    top->addLayout(loops);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(values);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_mode, &QPushButton::clicked, this, &TFrmLightSourceTest::BtnModeClick);
    connect(m_auto, &QPushButton::clicked, this, &TFrmLightSourceTest::Button2Click);
    connect(m_stop, &QPushButton::clicked, this, &TFrmLightSourceTest::Button3Click);
    connect(m_increase, &QPushButton::clicked, this, &TFrmLightSourceTest::Button4Click);
    connect(m_decrease, &QPushButton::clicked, this, &TFrmLightSourceTest::Button5Click);
    connect(m_capture, &QPushButton::clicked, this, &TFrmLightSourceTest::Button6Click);
    // The window opens outside adjust mode; the mode, stop and capture buttons stay usable.
    SetAdjustButtons(false);
}

void TFrmLightSourceTest::SetAdjustButtons(bool enabled)
{
    for (QPushButton *b : m_channelButtons)
        b->setEnabled(enabled);
    for (QPushButton *b : {m_auto, m_increase, m_decrease})
        b->setEnabled(enabled);
}

void TFrmLightSourceTest::FormShow()
{
    ApplyLanguageFont(this, gLanguage.load());
    adjustSize();
    // Bottom right of the screen, 50 pixels above its bottom.
    if (const QScreen *screen = QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.right() + 1 - frameGeometry().width(), area.bottom() + 1 - frameGeometry().height() - 50);
    }
    m_date->setText(LightTest::AdjustDateLabel(LightTest::StoredAdjustDate(), LightTest::AdjustNow()));
    Measure();
}

// The caller gets the unrounded means, while the edits show them with one decimal. The grab has to
// come first, as CentralMeanColor reads the picture that it leaves in GrabBitmap.
LightTest::MeanColor TFrmLightSourceTest::Measure()
{
    gPublicFunc.GrabToFovView(200, 1);
    LightTest::MeanColor mean;
    CentralMeanColor(CameraMotion::GrabBitmap(), mean.red, mean.green, mean.blue);
    const double channel[3] = {mean.red, mean.green, mean.blue};
    for (int i = 0; i < 3; ++i) {
        m_edits[i]->setText(LightTest::FormatValue(channel[i], 1));
        m_gauges->SetValue(i, channel[i]);
    }
    return mean;
}

// Entering needs the confirmation, which depends on the user type; if it is refused, mode, caption
// and buttons stay as they were. Leaving asks nothing.
void TFrmLightSourceTest::BtnModeClick()
{
    if (m_adjustMode) {
        m_adjustMode = false;
    } else {
        if (!LightTest::ConfirmAdjustMode(gUserType))
            return;
        m_adjustMode = true;
        // Adjusting runs in camera light mode 0; FormClose sets the program's own mode again.
        gPublicFunc.SetCameraLightMode(0, false);
    }
    m_mode->setText(Text(m_adjustMode ? "S2171" : "S2170"));
    SetAdjustButtons(m_adjustMode);
}

void TFrmLightSourceTest::ChannelButtonUp(int code)
{
    // Outside adjust mode or without a motion card nothing is sent and no change is recorded.
    if (!m_adjustMode || !gMotion)
        return;
    gMotion->ApplyLightPattern(code, false);
    // The wait lies between the step and the grab, so that the measured picture is taken with the
    // new light.
    LightTest::PumpedWait(kStepWaitMs);
    Measure();
    m_changed = true;
}

// Each round waits, measures and then sends the codes, so a round's measurement shows the effect
// of the round before. An empty list makes it a pure capture loop.
void TFrmLightSourceTest::RunLoop(const std::vector<int> &codes)
{
    if (m_running)
        return;
    m_running = true;
    while (m_running) {
        LightTest::PumpedWait(LightTest::kSourceRoundMs);
        // A stop can arrive during the wait; checking again here spares one more grab and one more
        // step of the light.
        if (!m_running)
            break;
        Measure();
        // The flag is not looked at between codes, so a stop arriving here takes effect after the
        // round's last code.
        for (const int code : codes) {
            if (gMotion)
                gMotion->ApplyLightPattern(code, false);
            LightTest::PumpedWait(kLoopCodeGapMs);
            m_changed = true;
        }
    }
}

void TFrmLightSourceTest::Button4Click()
{
    // The even codes go up; Button5Click sends each of them plus 1 to go down.
    if (m_adjustMode)
        RunLoop({200, 202, 204, 206});
}

void TFrmLightSourceTest::Button5Click()
{
    if (m_adjustMode)
        RunLoop({201, 203, 205, 207});
}

void TFrmLightSourceTest::Button6Click()
{
    // Needs no adjust mode: without codes the light is not touched and m_changed stays as it was.
    RunLoop({});
}

void TFrmLightSourceTest::Button3Click()
{
    // Just asks for the stop: RunLoop ends at its next check, and the automatic adjustment sees it
    // through stopRequested.
    m_running = false;
}

void TFrmLightSourceTest::Button2Click()
{
    if (!m_adjustMode || m_running)
        return;
    // Set before the adjustment starts, both to lock out the loops and because stopRequested
    // reports a stop as soon as the flag is false.
    m_running = true;
    // The adjustment reaches the camera and the light through these callbacks alone. They may
    // capture this, as the call below returns its result before the handler ends.
    LightTest::SourceAdjustIo io;
    io.measure = [this] { return Measure(); };
    io.applyPattern = [](int code) {
        if (gMotion)
            gMotion->ApplyLightPattern(code, false);
    };
    io.setLightOn = [](int pattern) {
        if (gMotion)
            gMotion->SetLightOnPattern(pattern);
    };
    io.stopRequested = [this] { return !m_running; };
    const LightTest::AdjustEnd end =
        LightTest::RunSourceAdjust(io, gAoiSys.LightGroup, kTargets, kGroupTarget);
    // Cleared before the message is shown, so the run already counts as over while the dialog is
    // open.
    m_running = false;
    Measure();
    // Counts as a change however the run ended, since a stopped run may already have stepped the
    // light.
    m_changed = true;
    // Only an end that the adjustment reached by itself gives the hint; every other end, a stop
    // included, gives the error message.
    if (end == LightTest::AdjustEnd::ByItself)
        gPublicFunc.ShowDialog(Text("S2172"), kDialogHint);
    else
        gPublicFunc.ShowDialog(Text("S2297"), kDialogError);
}

// Runs on each close by way of done. The program's light mode is set whether or not adjust mode
// was entered, but the date is stored only after a change, so a mere look at the values keeps the
// old date.
void TFrmLightSourceTest::FormClose()
{
    gPublicFunc.SetCameraLightMode(LightTest::ProgramApplicationMode(), false);
    if (m_running) {
        m_running = false;
        LightTest::PumpedWait(kCloseStopMs);
    }
    if (m_changed)
        LightTest::StoreAdjustDate(LightTest::AdjustNow());
}

void TFrmLightSourceTest::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFrmLightSourceTest::done(int result)
{
    // The clean-up comes before the base call, which hides the dialog and ends exec.
    FormClose();
    QDialog::done(result);
}
