/*
 * Drives the X and Y axes, inputs and outputs of a motion card through its GT_ and SP_ library
 * calls. MoveXY and MoveAxis load a target and profile with PrepareSMove, start it with an update
 * call and return without waiting for its end; XYDone and AxisMoving then tell how it goes. The
 * methods share one stop request: StopAxis and StopXY raise it, waits and stop reasons depend on
 * it, so code that stops an axis before a new move must call ClearStop in between.
 */
#include "machine/devices/Gepg200.h"

#include "foundation/core/Clock.h"
#include "foundation/core/UiPump.h"
#include "machine/devices/CardCalls.h"
#include "platform/devices/gep/GepLib.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcGep, "aoi.machine.gep")

namespace {

constexpr unsigned short kStsAlarm = 1 << 1;
constexpr unsigned short kStsCaptured = 1 << 3;
constexpr unsigned short kStsPositiveLimit = 1 << 5;
constexpr unsigned short kStsNegativeLimit = 1 << 6;
constexpr unsigned short kStsBusy = 1 << 10;
constexpr int kConfirmReadings = 5;
constexpr uint32_t kConfirmIntervalMs = 15;
constexpr uint32_t kHomeWaitMs = 20000;
constexpr uint32_t kHomePhaseMaxMs = 15000;
constexpr int32_t kTestPulses = 50;

template <typename F, typename R> R Guarded(const char *what, R fallback, F &&f)
{
    return GuardedCardCall(lcGep(), what, fallback, std::forward<F>(f));
}

// Axes count from 0 in this class and from 1 in the library, so axis 1 becomes 2.
short Gt(uint16_t axis)
{
    return static_cast<short>(axis + 1);
}

unsigned short Status(uint16_t axis)
{
    unsigned short word = 0;
    GT_GetSts(Gt(axis), &word);
    return word;
}

unsigned short Inputs()
{
    unsigned short word = 0;
    SP_ExInpt(&word);
    return word;
}

// Axis 0 uses input 14, axis 1 input 15, and a higher axis answers false. A set bit means not yet
// in position, which AxisDone treats as still moving.
bool InPositionBitSet(unsigned short inputs, uint16_t axis)
{
    return axis + 14 < 16 && ((inputs >> (axis + 14)) & 1);
}

int32_t ActualPosition(uint16_t axis)
{
    int32_t pulses = 0;
    GT_GetAtlPos(Gt(axis), &pulses);
    return pulses;
}

} // namespace

// Velocity comes out in pulses per millisecond. With 1000 pulses per mm, a maximum speed of 80, an
// acceleration time of 0.5 and factor 1, it is 80; the acceleration 80 / 500 = 0.16 is raised to
// 0.3 and the jerk 3 * 0.16 / 500 = 0.00096 to 0.008.
GepMotionValues GepMotion(const AxisProfile &profile, double factor, double pulsesPerMm)
{
    GepMotionValues m;
    m.velocity = pulsesPerMm * profile.maxSpeed * factor / 1000;
    double a = std::fabs(m.velocity / (profile.accTime * 1000));
    // Zero speed with zero acceleration time gives 0 / 0, and std::clamp would let the NaN
    // through; infinity it cuts to 80.
    if (std::isnan(a))
        a = 0;
    double j = std::fabs(3 * a / (profile.accTime * 1000));
    if (std::isnan(j))
        j = 0;
    m.acc = std::clamp(a, 0.3, 80.0);
    m.jerk = std::clamp(j, 0.008, 24.0);
    return m;
}

tGEPG_200::tGEPG_200()
{
    m_cardHandle = Guarded("card open", -1, [] { return int32_t(GT_Open(0xFFFF)); });
}

tGEPG_200::~tGEPG_200()
{
    if (!CardPresent())
        return;
    // Each step has its own guard, so a fault in one does not keep the next from running. The
    // lights go first because their outputs need the open card.
    Guarded("lights off", 0, [this] {
        LightsOff();
        return 0;
    });
    Guarded("axis off X", 0, [this] { return int(GT_AxisOff(Gt(m_axisX))); });
    Guarded("axis off Y", 0, [this] { return int(GT_AxisOff(Gt(m_axisY))); });
    Guarded("card close", 0, [] { return int(GT_Close()); });
}

QString tGEPG_200::CardName()
{
    return CardPresent() ? kGep200Name : kNoMotionCardName;
}

void tGEPG_200::SetupAxes(uint16_t x, uint16_t y, uint16_t z)
{
    StoreAxes(x, y, z);
    if (!CardPresent())
        return;
    // A flag that could not be read counts as a fault of the card.
    short flag = 0;
    Guarded("card set-up", 0, [&] {
        SP_Reset();
        SP_CmdOn();
        GT_LmtSns(0);
        GT_HomeSns(0);
        GT_EncSns(0);
        SP_GetFlag(&flag);
        return 0;
    });
    Guarded("axis set-up", 0, [this] {
        for (uint16_t a : {m_axisX, m_axisY}) {
            GT_AxisOn(Gt(a));
            GT_LmtsOn(Gt(a));
            GT_AlarmOff(Gt(a));
            GT_StepDir(Gt(a));
            GT_EncOn(Gt(a));
            GT_ClrSts(Gt(a));
        }
        TheClock().SleepMs(200);
        // StopXY raises the stop request, which is cleared at once so that later moves do not read
        // it as a real stop.
        StopXY();
        ClearStop();
        TheClock().SleepMs(300);
        for (uint16_t a : {m_axisX, m_axisY}) {
            GT_ZeroPos(Gt(a));
            GT_SetAtlPos(Gt(a), 0);
        }
        for (uint16_t a : {m_axisX, m_axisY})
            GT_ClrSts(Gt(a));
        LightsOff();
        TheClock().SleepMs(200);
        return 0;
    });
    if (flag != 1) {
        m_cardHandle = 100;
        ShowMotionError(QStringLiteral("Motion card error!"));
    }
}

int tGEPG_200::ClearOutput(int bit)
{
    if (!CardPresent())
        return 0;
    return Guarded("clear output", -1, [&] { return int(SP_ExOptBit(short(bit), 0)); });
}

int tGEPG_200::SetOutput(int bit)
{
    if (!CardPresent())
        return 0;
    return Guarded("set output", -1, [&] { return int(SP_ExOptBit(short(bit), 1)); });
}

// Inputs are active low: with the word 0xFFF7 only input 3 is active. With checkCurtain, the light
// curtain counts only while m_lightCurtainCheck is on.
bool tGEPG_200::ReadInputOnce(int bit, bool checkCurtain)
{
    const bool active = bit >= 0 && bit < 16 && !((Inputs() >> bit) & 1);
    if (checkCurtain && bit == m_lightCurtainInput)
        return active && m_lightCurtainCheck;
    return active;
}

// An inactive input answers at once; an active pause or light curtain input blocks the caller for
// about 75 ms (5 times 15 ms).
bool tGEPG_200::ReadInput(int bit)
{
    if (!CardPresent())
        return false;
    return Guarded("read input", false, [&] {
        if (!ReadInputOnce(bit, true))
            return false;
        if (bit != m_pauseInput && bit != m_lightCurtainInput)
            return true;
        // A press or a break must hold for five more readings; a bounce does not count.
        for (int i = 0; i < kConfirmReadings; ++i) {
            TheClock().SleepMs(kConfirmIntervalMs);
            if (!ReadInputOnce(bit, false))
                return false;
        }
        return true;
    });
}

int32_t tGEPG_200::AxisStatus(uint16_t axis)
{
    if (!CardPresent())
        return 0;
    return Guarded("axis status", int32_t(0), [&] { return int32_t(Status(axis)); });
}

// Without a card the flags keep the caller's values. The limit word holds two bits per axis, so
// axis 1 uses bits 2 and 3; the home word is active low.
void tGEPG_200::AxisIoFlags(uint16_t axis, bool &alarm, bool &inPosition, bool &limit1, bool &limit2,
                            bool &origin, bool &moving)
{
    if (!CardPresent())
        return;
    Guarded("axis flags", 0, [&] {
        const unsigned short sts = Status(axis);
        unsigned short limits = 0, home = 0;
        GT_GetLmtSwt(&limits);
        GT_GetHomeSwt(&home);
        const unsigned short inputs = Inputs();
        alarm = sts & kStsAlarm;
        moving = sts & kStsBusy;
        inPosition = !InPositionBitSet(inputs, axis);
        limit1 = (limits >> (2 * axis)) & 1;
        limit2 = (limits >> (2 * axis + 1)) & 1;
        origin = !((home >> axis) & 1);
        return 0;
    });
}

// The reason does not depend on the result: an axis still moving with its positive limit on
// returns true with kStopPositiveLimit. Without a card or after a fault, reason is left untouched.
bool tGEPG_200::AxisMoving(uint16_t axis, uint8_t &reason)
{
    if (!CardPresent())
        return false;
    unsigned short sts = 0, limits = 0, home = 0, inputs = 0;
    const bool ok = Guarded("axis moving", false, [&] {
        sts = Status(axis);
        GT_GetLmtSwt(&limits);
        GT_GetHomeSwt(&home);
        inputs = Inputs();
        return true;
    });
    if (!ok)
        return false;
    const bool moving = (sts & kStsBusy) || InPositionBitSet(inputs, axis);
    reason = moving ? kStopMoving : kStopNormal;
    // The reasons are read whether the axis moves or not; later tests win.
    if (StopRequested())
        reason = kStopCommanded;
    if (sts & kStsAlarm)
        reason = kStopServoAlarm;
    if (sts & kStsPositiveLimit)
        reason = kStopPositiveLimit;
    if (sts & kStsNegativeLimit)
        reason = kStopNegativeLimit;
    if (axis == m_axisX || axis == m_axisY) {
        const int first = axis == m_axisX ? 0 : 2;
        if ((limits >> first) & 1)
            reason = kStopPositiveLimit;
        if ((limits >> (first + 1)) & 1)
            reason = kStopNegativeLimit;
    }
    if (reason == kStopCommanded) {
        if (StatusShown())
            ShowStatus(QString(axis == m_axisX ? "X " : "Y ") + QStringLiteral("command stop !"));
        UiPump::ProcessPendingMessages();
    } else if (reason != kStopMoving) {
        ReportStopReason(axis, reason);
    }
    return moving;
}

void tGEPG_200::StopAxis(uint16_t axis)
{
    m_stopRequest = true;
    if (!CardPresent())
        return;
    Guarded("stop axis", 0, [&] {
        GT_ClrSts(Gt(axis));
        GT_SetAcc(Gt(axis), 0.2);
        return int(SP_SmthStp(Gt(axis)));
    });
}

void tGEPG_200::StopXY()
{
    m_stopRequest = true;
    StopAxis(m_axisX);
    StopAxis(m_axisY);
}

void tGEPG_200::EmergencyStopXY()
{
    m_stopRequest = true;
    if (!CardPresent())
        return;
    Guarded("emergency stop", 0, [&] {
        GT_AbptStp(Gt(m_axisX));
        return int(GT_AbptStp(Gt(m_axisY)));
    });
}

// No card counts as done, so waits end at once; a fault counts as still moving, so a move is not
// taken as finished.
bool tGEPG_200::AxisDone(uint16_t axis)
{
    if (!CardPresent())
        return true;
    return Guarded("axis done", false,
                   [&] { return !(Status(axis) & kStsBusy) && !InPositionBitSet(Inputs(), axis); });
}

bool tGEPG_200::XYDone()
{
    if (!AxisDone(m_axisX) || !AxisDone(m_axisY))
        return false;
    NotifyPositionChanged();
    return true;
}

double tGEPG_200::GetZPosition(uint8_t)
{
    return 0;
}

void tGEPG_200::GetXY(uint8_t mode, double &x, double &y)
{
    CounterXY(mode, x, y, [](uint16_t axis) { return ActualPosition(axis); });
}

void tGEPG_200::Synchronise()
{
    GT_SynchPos(Gt(m_axisX));
    GT_SynchPos(Gt(m_axisY));
}

// Only loads the move; SP_Update or SP_MltiUpdt starts it. velocityDivisor lowers the velocity
// alone, while factor also scales acceleration and jerk within their clamps.
void tGEPG_200::PrepareSMove(uint16_t axis, double mm, const AxisProfile &profile, double factor,
                             double velocityDivisor)
{
    const GepMotionValues m = GepMotion(profile, factor, Ppm(axis));
    const short a = Gt(axis);
    GT_ClrSts(a);
    GT_PrflS(a);
    GT_SetPos(a, Pulses(axis, mm));
    GT_SetVel(a, m.velocity / velocityDivisor);
    GT_SetMAcc(a, m.acc);
    GT_SetJerk(a, m.jerk);
}

// Tries 50 pulses forwards and, if the position did not change, 50 back, so an axis blocked on one
// side can still pass: from 1000, the targets are 1050 and then 950.
bool tGEPG_200::TestAxisMoves(uint16_t axis)
{
    if (!CardPresent())
        return true;
    return Guarded("axis test", true, [&] {
        Synchronise();
        const auto moveBy = [&](int32_t from, int32_t pulses) {
            const short a = Gt(axis);
            GT_ClrSts(a);
            GT_PrflS(a);
            GT_SetPos(a, from + pulses);
            GT_SetVel(a, 4);
            GT_SetMAcc(a, 10);
            GT_SetJerk(a, 10);
            SP_Update(a);
            TheClock().SleepMs(300);
            return ActualPosition(axis) != from;
        };
        if (moveBy(ActualPosition(axis), kTestPulses))
            return true;
        return moveBy(ActualPosition(axis), -kTestPulses);
    });
}

bool tGEPG_200::MoveXY(uint8_t mode, int32_t speedDivisor, double x, double y, bool showLimitMessage)
{
    double tx = 0, ty = 0;
    if (!PrepareMoveXY(mode, x, y, showLimitMessage, tx, ty))
        return false;
    return Guarded("move X and Y", false, [&] {
        Synchronise();
        double cx = 0, cy = 0;
        GetXY(0, cx, cy);
        // A divisor below 1 would mean a faster move than the profile allows, or a division by zero.
        const double factor = 1.0 / std::max(1, speedDivisor);
        // Crossing -60 downwards takes two stages. From Y -20 to -150, Y first goes alone to -60
        // at a third of the velocity, then X and Y start together. From -80, or to -40, the move
        // is direct.
        if (cy > -60 && ty < -60) {
            PrepareSMove(m_axisY, -60, Profile(m_axisY), factor, 3);
            // The argument is a bit mask, not an axis number. Library axes 1 and 2 have the masks
            // 1 and 2, so Gt fits while Y is axis 0 or 1.
            SP_MltiUpdt(static_cast<unsigned short>(Gt(m_axisY)));
            WaitXYDone(2000);
            // A stop during the pre-move (the light curtain broken) ends the move here.
            if (StopRequested())
                return false;
        }
        PrepareSMove(m_axisX, tx, Profile(m_axisX), factor);
        PrepareSMove(m_axisY, ty, Profile(m_axisY), factor);
        SP_MltiUpdt(3);
        return true;
    });
}

bool tGEPG_200::MoveAxis(uint16_t axis, double position, double speedDivisor)
{
    if (MoveAxisRefused())
        return false;
    return Guarded("move axis", false, [&] {
        Synchronise();
        StopAxis(axis);
        ClearStop();
        const double divisor = speedDivisor > 0 ? speedDivisor : 1;
        PrepareSMove(axis, position, Profile(axis), 1 / divisor);
        SP_Update(Gt(axis));
        return true;
    });
}

void tGEPG_200::JogAxis(uint16_t axis, int direction)
{
    // The stage must not jog with the light curtain broken or the pause button pressed.
    if (RefusedBySafety())
        return;
    if (!CardPresent() || direction == 0)
        return;
    Guarded("jog", 0, [&] {
        Synchronise();
        StopAxis(axis);
        ClearStop();
        // The sign of direction gives the way and its size divides the 70 mm/s: at 1000 pulses per
        // mm, 1 gives 70 pulses per ms and -2 gives -35.
        const double velocity = Ppm(axis) * 70 / (direction * 1000.0);
        const double acc = std::min(std::fabs(velocity / 90), 102400.0);
        const short a = Gt(axis);
        GT_ClrSts(a);
        GT_PrflV(a);
        GT_SetVel(a, velocity);
        GT_SetAcc(a, acc);
        return int(SP_Update(a));
    });
}

bool tGEPG_200::RetractY()
{
    if (!CardPresent())
        return false;
    return Guarded("retract Y", false, [&] {
        double x = 0, y = 0;
        GetXY(0, x, y);
        // The target -90 leaves a margin beyond the -80 tested below. A wait that times out
        // without a stop request does not fail here; the position decides.
        if (y > -80) {
            PrepareSMove(m_axisY, -90, {20, 80, 0.5, 0}, 1);
            SP_MltiUpdt(static_cast<unsigned short>(Gt(m_axisY)));
            if (!WaitWhileMoving([this] { return XYDone(); }, 60000) && StopRequested())
                return false;
        }
        GetXY(0, x, y);
        return y < -80;
    });
}

bool tGEPG_200::HomeWait(const std::function<bool()> &endTest)
{
    const uint32_t start = TheClock().TickMs();
    UiPump::WaitUntil(
        [&] {
            if (!endTest())
                return false;
            uint8_t rx = 0, ry = 0;
            const bool movingX = AxisMoving(m_axisX, rx);
            const bool movingY = AxisMoving(m_axisY, ry);
            return !movingX && !movingY;
        },
        static_cast<int>(kHomeWaitMs), 1);
    if (TheClock().TickMs() - start > kHomePhaseMaxMs) {
        ShowMotionError(MotionText("ID98"));
        return false;
    }
    return true;
}

// Acts as well as tests: each poll stops an axis whose capture bit is set while the other runs on.
// It calls SP_SmthStp directly because StopAxis would raise the stop request. Two idle axes also
// end the wait, even without a capture.
bool tGEPG_200::CaptureTest()
{
    const unsigned short sx = Status(m_axisX);
    const unsigned short sy = Status(m_axisY);
    if (sx & kStsCaptured)
        SP_SmthStp(Gt(m_axisX));
    if (sy & kStsCaptured)
        SP_SmthStp(Gt(m_axisY));
    const bool bothCaptured = (sx & kStsCaptured) && (sy & kStsCaptured);
    const bool neitherBusy = !(sx & kStsBusy) && !(sy & kStsBusy);
    return bothCaptured || neitherBusy;
}

bool tGEPG_200::CommandedStop()
{
    uint8_t rx = 0, ry = 0;
    AxisMoving(m_axisX, rx);
    AxisMoving(m_axisY, ry);
    return rx == kStopCommanded || ry == kStopCommanded;
}

// Answers 1 when homed, 0 on a failure that Home still has to report, and -1 after HomeWait has
// already shown its message.
int tGEPG_200::HomeSequence()
{
    const uint16_t x = m_axisX, y = m_axisY;
    const double v = std::fabs(Ppm(x) * 70 / 1000);
    const double acc = std::min(v / 60, 102400.0);
    const auto prepare = [&](uint16_t axis, int32_t target, double velocity) {
        GT_SetPos(Gt(axis), target);
        GT_SetVel(Gt(axis), velocity);
        GT_SetAcc(Gt(axis), acc);
    };
    // 2: away from the home switches.
    int32_t ax = ActualPosition(x), ay = ActualPosition(y);
    ClearStop();
    for (uint16_t a : {x, y}) {
        GT_ClrSts(Gt(a));
        GT_PrflT(Gt(a));
        prepare(a, a == x ? ax + Pulses(x, 50) : ay - Pulses(y, 50), v);
    }
    SP_MltiUpdt(3);
    if (!HomeWait([this] { return XYDone(); }))
        return -1;
    // 3
    TheClock().SleepMs(80);
    // Must come before the StopAxis calls below, which raise the same stop request that
    // CommandedStop looks for.
    if (CommandedStop())
        return 0;
    // 4: towards the switches, capturing the position where each is reached.
    StopAxis(x);
    StopAxis(y);
    ClearStop();
    Synchronise();
    ax = ActualPosition(x);
    ay = ActualPosition(y);
    ClearStop();
    for (uint16_t a : {x, y}) {
        GT_ClrSts(Gt(a));
        GT_CaptHome(Gt(a));
        // CaptureTest stops each axis at its switch, so the 1000 mm only has to exceed the way
        // there.
        prepare(a, a == x ? ax - Pulses(x, 1000) : ay + Pulses(y, 1000), v);
    }
    SP_MltiUpdt(3);
    if (!HomeWait([this] { return CaptureTest(); }))
        return -1;
    // 5: both home switches must be active.
    TheClock().SleepMs(80);
    // Starts as all ones because a 0 bit means an active switch: if the read writes nothing,
    // homing fails instead of passing.
    unsigned short home = 0xFFFF;
    GT_GetHomeSwt(&home);
    if (home & 3)
        return 0;
    // 6: back to the captured positions at a quarter of the speed.
    StopAxis(x);
    StopAxis(y);
    Synchronise();
    ClearStop();
    int32_t cx = 0, cy = 0;
    GT_GetCapt(Gt(x), &cx);
    GT_GetCapt(Gt(y), &cy);
    prepare(x, cx, v / 4);
    prepare(y, cy, v / 4);
    SP_MltiUpdt(3);
    if (!HomeWait([this] { return CaptureTest(); }))
        return -1;
    // 7: counters to 0 there.
    TheClock().SleepMs(80);
    if (CommandedStop())
        return 0;
    for (uint16_t a : {x, y})
        GT_ClrSts(Gt(a));
    StopAxis(x);
    StopAxis(y);
    // Lets the axes come to rest before zeroing; movement after it would shift the origin.
    TheClock().SleepMs(500);
    ClearStop();
    for (uint16_t a : {x, y}) {
        GT_ZeroPos(Gt(a));
        GT_SetAtlPos(Gt(a), 0);
    }
    for (uint16_t a : {x, y})
        GT_ClrSts(Gt(a));
    return 1;
}

bool tGEPG_200::Home()
{
    // This card's homing neither looks at nor sets the homing-busy flag.
    if (!CardPresent())
        return false;
    StopXY();
    ClearStop();
    ShowStatus(MotionText("ID90"));
    // Cleared before the sequence, so a failed homing leaves the machine unhomed and
    // GotoLoadPosition refuses to run.
    m_homed = false;
    TheClock().SleepMs(10);
    const int result = Guarded("homing", 0, [this] { return HomeSequence(); });
    if (result < 0)
        return false;
    if (result > 0) {
        m_homed = true;
        ShowStatus(MotionText("ID91"));
        return true;
    }
    ShowStatus(MotionText("ID92"));
    ShowMotionError(MotionText("ID92"));
    return false;
}

// Approaches in two stages. With m_loadY at 0 and Y at -200, X goes to m_loadX while Y goes to
// -50; Y then continues at an eighth of the profile speed, to 0 with moveY and to -20 without.
bool tGEPG_200::GotoLoadPosition(bool moveY)
{
    if (!CardPresent() || !m_homed || m_homingBusy)
        return false;
    m_homingBusy = true;
    const bool done = Guarded("load position", false, [&] {
        Synchronise();
        StopXY();
        ClearStop();
        double x = 0, y = 0;
        GetXY(0, x, y);
        MoveAxis(m_axisX, m_loadX, 1.1);
        if (y < m_loadY - 50)
            MoveAxis(m_axisY, m_loadY - 50, 1.1);
        WaitXYDone(1000);
        // Read before StopAxis below, which sets the request itself.
        if (StopRequested())
            return false;
        StopAxis(m_axisY);
        ClearStop();
        MoveAxis(m_axisY, moveY ? m_loadY : m_loadY - 20, 8);
        WaitXYDone(2500);
        if (StopRequested())
            return false;
        StopXY();
        ClearStop();
        GetXY(0, x, y);
        return true;
    });
    // Outside the guarded block, so the flag is cleared after a fault or an early return too.
    m_homingBusy = false;
    return done;
}

// Stops both axes on each call while a safety input is tripped and leaves the stop request set for
// code that is waiting.
bool tGEPG_200::SafetyTripped()
{
    if (!SafetyInputsTripped())
        return false;
    StopXY();
    return true;
}

bool tGEPG_200::BoardPresent()
{
    return ReadInput(m_boardSensorInput);
}
