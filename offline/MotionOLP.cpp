/*
 * Carries out a move by writing the commanded position straight into m_x and m_y, so it is over
 * when MoveXY returns. Jogging is the gradual path: JogAxis stores a step and starts a timer, and
 * JogTick adds that step until StopAxis, StopXY or EmergencyStopXY stops the timer. StopAxis and
 * StopXY also raise m_stopRequest, and MoveXY refuses to move while it is set.
 */
#include "offline/MotionOLP.h"

#include "foundation/core/UiPump.h"
#include "foundation/store/SideDataManage.h"
#include "offline/OfflineSide.h"

#include <QTimer>
#include <QVariant>

#include <algorithm>

namespace {

constexpr int kJogIntervalMs = 50;
// No input has this number: the inputs that use it read as off.
constexpr int kNoInput = 256;

} // namespace

// The timers are children of m_timerOwner, which the class declares ahead of m_jogX and m_jogY, so
// it exists before they are made and deletes them with the card.
TMotionOLP::TMotionOLP() : m_jogX(new QTimer(&m_timerOwner)), m_jogY(new QTimer(&m_timerOwner))
{
    m_powerOkInput = 0;
    m_pauseInput = kNoInput;
    m_testButtonInput = kNoInput;
    m_lightCurtainInput = kNoInput;
    m_loadPointInput = kNoInput;
    m_boardSensorInput = 0;
    m_lightCurtainCheck = false;
    m_settleTime = 40;
    m_lightMode = 0;
    m_lightOnPattern = 15;
    m_axisX = 0;
    m_axisY = 1;
    m_axisZ = 2;
    m_softLimits = {{{-10, 400}, {-400, 10}, {-400, 10}}};
    m_origin = {};
    m_pulsesPerMm = {100, 100, 100, 100};
    m_stopDecelTime = {0.2, 0.2, 0.2, 0.2};
    for (AxisProfile &p : m_profile)
        p = AxisProfile{20, 50, 0.1, 0};
    m_boardOffsetX = m_boardOffsetY = 0;
    for (QTimer *timer : {m_jogX, m_jogY})
        timer->setInterval(kJogIntervalMs);
    QObject::connect(m_jogX, &QTimer::timeout, [this] { JogTimerX(); });
    QObject::connect(m_jogY, &QTimer::timeout, [this] { JogTimerY(); });
}

TMotionOLP::~TMotionOLP() = default;

void TMotionOLP::SetupAxes(uint16_t x, uint16_t y, uint16_t z)
{
    m_axisX = x;
    m_axisY = y;
    m_axisZ = z;
    m_axisNames = {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z"), QString()};
}

int TMotionOLP::ClearOutput(int)
{
    return CardPresent();
}

int TMotionOLP::SetOutput(int)
{
    return CardPresent();
}

bool TMotionOLP::ReadInput(int bit)
{
    // The cut to 16 bits turns a negative number into a large one: 255 reads as on, 256 as off,
    // and -1 becomes 65535 and reads as off.
    return CardPresent() && static_cast<uint16_t>(bit) < kNoInput;
}

void TMotionOLP::StopAxis(uint16_t axis)
{
    if (!CardPresent())
        return;
    if (axis == m_axisX)
        m_jogX->stop();
    else if (axis == m_axisY)
        m_jogY->stop();
    m_stopRequest.store(true);
}

void TMotionOLP::StopXY()
{
    m_stopRequest.store(true);
    StopAxis(m_axisX);
    StopAxis(m_axisY);
}

void TMotionOLP::EmergencyStopXY()
{
    if (!CardPresent())
        return;
    m_jogX->stop();
    m_jogY->stop();
}

bool TMotionOLP::XYDone()
{
    // MoveXY changes the position without a notification; it goes out here, when the caller asks
    // whether the move is done.
    NotifyPositionChanged();
    return true;
}

void TMotionOLP::GetXY(uint8_t, double &x, double &y)
{
    const std::lock_guard<std::mutex> lock(m_positionLock);
    x = m_x;
    y = m_y;
}

void TMotionOLP::SetPosition(double x, double y)
{
    const std::lock_guard<std::mutex> lock(m_positionLock);
    m_x = x;
    m_y = y;
}

bool TMotionOLP::Home()
{
    SetPosition(0, 0);
    m_homed = true;
    NotifyPositionChanged();
    return true;
}

bool TMotionOLP::MoveXY(uint8_t, int32_t, double x, double y, bool)
{
    if (!CardPresent() || m_stopRequest.load())
        return false;
    SetPosition(x, y);
    return true;
}

void TMotionOLP::JogAxis(uint16_t axis, int step)
{
    if (!CardPresent())
        return;
    QTimer *timer = axis == m_axisX ? m_jogX : axis == m_axisY ? m_jogY : nullptr;
    if (!timer)
        return;
    // JogTick reads the step back from this property, so a call during a jog changes the step and
    // restarts the interval.
    timer->setProperty("Tag", step);
    timer->start();
}

bool TMotionOLP::JogRunning(uint16_t axis) const
{
    return axis == m_axisX ? m_jogX->isActive() : axis == m_axisY && m_jogY->isActive();
}

bool TMotionOLP::AxisMoving(uint16_t, uint8_t &reason)
{
    reason = kStopNormal;
    return false;
}

QString TMotionOLP::CardName()
{
    return CardPresent() ? QString::fromLatin1(kVirtualMotionCardName)
                         : QString::fromLatin1(kNoMotionCardName);
}

void TMotionOLP::JogTimerX()
{
    JogTick(true);
}

void TMotionOLP::JogTimerY()
{
    JogTick(false);
}

void TMotionOLP::JogTick(bool xAxis)
{
    OfflineSide side;
    if (!gProgramOpen.load() || !CurrentOfflineSide(side))
        return;
    const int step = (xAxis ? m_jogX : m_jogY)->property("Tag").toInt();
    {
        const std::lock_guard<std::mutex> lock(m_positionLock);
        double &value = xAxis ? m_x : m_y;
        const double edge = xAxis ? side.widthMm : side.heightMm;
        // At x = 298 on a board 300 mm wide, a step of 5 gives 303 and is held at 300. The inner
        // max turns a negative board size into 0, which keeps the lower bound from exceeding the
        // upper one.
        value = std::min(std::max(value + step, 0.0), std::max(edge, 0.0));
    }
    // The lock is released by now: a message handled here may read the position through GetXY, and
    // a thread must not lock a std::mutex it already holds.
    UiPump::ProcessPendingMessages();
}
