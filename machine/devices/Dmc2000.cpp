/*
 * Turns stage moves, stops, counters and I/O bits into DMC2000 library calls, with most call
 * sequences run through Guarded so that a fault becomes a fallback value. A move normally runs
 * StopXY, ClearStop, Resynchronise and then StartSMove; it returns once the card has started, and
 * the caller polls XYDone or AxisDone for the end. The stops raise m_stopRequest, which the wait
 * loops and HomeCheck read as a commanded stop, so ClearStop has to follow each stop the driver
 * makes for itself before the next move. Homing chains such moves in phases and gives up at the
 * first phase that fails.
 */
#include "machine/devices/Dmc2000.h"

#include "foundation/core/Clock.h"
#include "foundation/core/UiPump.h"
#include "machine/devices/CardCalls.h"
#include "machine/devices/TimeLapse.h"
#include "platform/devices/dmc2000/Dmc2000Lib.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <exception>

Q_LOGGING_CATEGORY(lcDmc2000, "aoi.machine.dmc2000")

namespace {

// Bits of an axis's I/O status word. The same words also carry the general inputs that ReadInput
// picks out.
constexpr int32_t kIoLimit1 = 1 << 0;
constexpr int32_t kIoLimit2 = 1 << 1;
constexpr int32_t kIoOrigin = 1 << 4;
constexpr int32_t kIoAlarm = 1 << 6;
constexpr int32_t kIoInPosition = 1 << 11;
constexpr int kDoneHomed = 4;
constexpr int kDonePositiveLimit = 2;
constexpr int kDoneNegativeLimit = 3;
constexpr int kDoneAlarm = 5;
// The wait outlasts the allowed time on purpose of the test in HomeWait: a phase that ends after
// 16 s is waited for, yet still counts as failed.
constexpr uint32_t kHomeWaitMs = 20000;
constexpr uint32_t kHomePhaseMaxMs = 15000;
constexpr int32_t kMinTestPulses = 5;

template <typename F, typename R> R Guarded(const char *what, R fallback, F &&f)
{
    return GuardedCardCall(lcDmc2000(), what, fallback, std::forward<F>(f));
}

} // namespace

tDMC_2000::tDMC_2000()
{
    m_powerOkInput = 108;
    m_loadPointInput = 2;
    m_testButtonInput = 3;
    m_lightCurtainInput = 8;
    m_pauseInput = 103;
    m_boardSensorInput = 1;
    // A fault leaves -1 in the handle. CardPresent asks for a value above 0, so the other methods
    // then take their no-card path.
    m_cardHandle = Guarded("board init", -1, [] { return Board_init(); });
}

tDMC_2000::~tDMC_2000()
{
    Guarded("board close", 0, [] { return Board_close(0); });
}

QString tDMC_2000::CardName()
{
    return CardPresent() ? kDmc2000Name : kNoMotionCardName;
}

// The axis numbers are stored before the card test, so they are set even when no card was found.
void tDMC_2000::SetupAxes(uint16_t x, uint16_t y, uint16_t z)
{
    StoreAxes(x, y, z);
    if (!CardPresent())
        return;
    Guarded("axis set-up", 0, [this] {
        const uint16_t xy[2] = {m_axisX, m_axisY};
        for (uint16_t a : xy)
            Set_pls_outmode(a, 0);
        for (uint16_t a : xy)
            Set_cnt_src(a, 1);
        for (uint16_t a : xy)
            Set_pls_iptmode(a, 0);
        for (uint16_t a : xy)
            Set_sd_logic(a, 1, 0, 0);
        for (uint16_t a : xy)
            Set_alm_logic(a, 0, 0);
        for (uint16_t a : xy)
            Set_erc_enable(a, 0);
        for (uint16_t a : xy)
            Set_inp_logic(a, 0, 1);
        Set_home_config(0, 0, 1, 0, 0);
        Set_home_config(1, 0, 1, 0, 0);
        TheClock().SleepMs(200);
        // The axes are stopped before the counters are zeroed, and ClearStop takes back the stop
        // request that StopXY has just raised.
        StopXY();
        ClearStop();
        TheClock().SleepMs(300);
        for (uint16_t a : xy) {
            Set_command(a, 0);
            Set_position(a, 0);
        }
        return 0;
    });
}

int tDMC_2000::ClearOutput(int bit)
{
    // The outputs are written also without a card.
    return Guarded("clear output", -1, [&] { return Out_bit(m_axisX, bit, 0); });
}

// The bit is addressed through the X axis's number, as in ClearOutput; -1 means that the call
// faulted.
int tDMC_2000::SetOutput(int bit)
{
    return Guarded("set output", -1, [&] { return Out_bit(m_axisX, bit, 1); });
}

// Input 103 is above 9, so it is read from axis 1's word at bit 103 % 100 = 3; input 2 is bit 2 of
// axis 0's word. The remainder must stay below 32, the width of the word.
bool tDMC_2000::ReadInput(int bit)
{
    if (!CardPresent())
        return false;
    return Guarded("read input", false, [&] {
        const int32_t words[2] = {Get_io_status(0), Get_io_status(1)};
        const int32_t word = words[bit > 9 ? 1 : 0];
        const bool set = (word >> (bit % 100)) & 1;
        // With the check switched off the light curtain reads as not interrupted, whatever its bit
        // says. This test must come before the inversion below.
        if (bit == m_lightCurtainInput && !m_lightCurtainCheck)
            return false;
        // These three inputs are on when their bit is set; the others, the light curtain included,
        // are on when their bit is clear.
        if (bit == m_pauseInput || bit == m_loadPointInput || bit == m_testButtonInput)
            return set;
        return !set;
    });
}

// The card's raw motion code, in which 0 is a move in progress. The same 0 comes back without a
// card or after a fault, so it does not prove that the axis moves.
int32_t tDMC_2000::AxisStatus(uint16_t axis)
{
    if (!CardPresent())
        return 0;
    return Guarded("axis status", int32_t(0), [&] { return int32_t(Motion_done(axis)); });
}

// Without a card none of the flags is written, so the caller must give them starting values.
void tDMC_2000::AxisIoFlags(uint16_t axis, bool &alarm, bool &inPosition, bool &limit1, bool &limit2,
                            bool &origin, bool &moving)
{
    if (!CardPresent())
        return;
    Guarded("axis flags", 0, [&] {
        // The inner guard keeps a fault here from ending the outer sequence: the word becomes 0,
        // its flags read false, and the motion state is still fetched.
        const int32_t word = Guarded("axis io status", int32_t(0), [&] { return Get_io_status(axis); });
        moving = Motion_done(axis) == 0;
        alarm = word & kIoAlarm;
        inPosition = word & kIoInPosition;
        limit1 = word & kIoLimit1;
        limit2 = word & kIoLimit2;
        origin = word & kIoOrigin;
        return 0;
    });
}

// Stricter than AxisDone: the axis counts as moving until the card reports an end and the
// in-position bit is set as well. Without a card or after a fault it returns false and leaves
// reason untouched.
bool tDMC_2000::AxisMoving(uint16_t axis, uint8_t &reason)
{
    if (!CardPresent())
        return false;
    int done = 1;
    int32_t word = 0;
    const bool ok = Guarded("axis moving", false, [&] {
        done = Motion_done(axis);
        word = Get_io_status(axis);
        return true;
    });
    if (!ok)
        return false;
    if (done == 0 || !(word & kIoInPosition)) {
        reason = kStopMoving;
        return true;
    }
    // The first match wins: alarm, positive limit, negative limit, commanded stop, normal end. An
    // axis that was told to stop but also stands on a limit is therefore reported as being on the
    // limit.
    if ((word & kIoAlarm) || done == kDoneAlarm)
        reason = kStopServoAlarm;
    else if ((word & kIoLimit1) || done == kDonePositiveLimit)
        reason = kStopPositiveLimit;
    else if ((word & kIoLimit2) || done == kDoneNegativeLimit)
        reason = kStopNegativeLimit;
    else if (StopRequested())
        reason = kStopCommanded;
    else
        reason = kStopNormal;
    ReportStopReason(axis, reason);
    return false;
}

void tDMC_2000::StopAxis(uint16_t axis)
{
    // Raised even without a card, so that loops which watch the stop request end in that case too.
    m_stopRequest = true;
    if (!CardPresent())
        return;
    // The deceleration table is read for axes 0 to 3 only; a higher axis number takes 0.2.
    Guarded("stop axis", 0, [&] { return Decel_stop(axis, axis < 4 ? m_stopDecelTime[axis] : 0.2); });
}

void tDMC_2000::StopXY()
{
    m_stopRequest = true;
    if (!CardPresent())
        return;
    Guarded("stop X and Y", 0, [&] {
        // The remainder keeps the index within four entries: axis 5 would use entry 1.
        Decel_stop(m_axisX, m_stopDecelTime[m_axisX % 4]);
        return Decel_stop(m_axisY, m_stopDecelTime[m_axisY % 4]);
    });
}

// Still a decelerated stop, but with a time of 0.01 in place of the axis's own setting.
void tDMC_2000::EmergencyStopXY()
{
    m_stopRequest = true;
    if (!CardPresent())
        return;
    Guarded("emergency stop", 0, [&] {
        Decel_stop(m_axisX, 0.01);
        return Decel_stop(m_axisY, 0.01);
    });
}

// No card and a fault both count as done, so a loop that waits for the end cannot hang on them.
bool tDMC_2000::AxisDone(uint16_t axis)
{
    if (!CardPresent())
        return true;
    return Guarded("axis done", true, [&] { return Motion_done(axis) != 0; });
}

// More than a query: each call that finds both axes at rest waits out the settle time and
// announces the position. It is meant to be polled until it first gives true.
bool tDMC_2000::XYDone()
{
    if (CardPresent()) {
        const bool done = Guarded("X and Y done", true,
                                  [&] { return Motion_done(m_axisX) != 0 && Motion_done(m_axisY) != 0; });
        if (!done)
            return false;
        // The settle time is capped: a setting of 200 still waits only 80.
        if (m_settleTime > 0)
            gTimeLapse.PreciseDelay(std::min<uint32_t>(m_settleTime, 80));
    }
    NotifyPositionChanged();
    return true;
}

double tDMC_2000::GetZPosition(uint8_t)
{
    return 0;
}

void tDMC_2000::GetXY(uint8_t mode, double &x, double &y)
{
    CounterXY(mode, x, y, [](uint16_t axis) { return Get_position(axis); });
}

// Has no guard of its own. Its callers run it inside theirs, so a fault here ends their whole
// sequence with their fallback value.
bool tDMC_2000::Resynchronise()
{
    if (!CardPresent())
        return false;
    for (uint16_t a : {m_axisX, m_axisY})
        Set_position(a, Get_position(a));
    return true;
}

// Only the speeds are scaled, not the acceleration times. A MoveXY with divisor 2 passes factor
// 1/2, and its lone Y move adds a speedDivisor of 3, so that move runs at 1/6 of the profile
// speeds.
void tDMC_2000::StartSMove(uint16_t axis, double mm, const AxisProfile &profile, double factor,
                           double speedDivisor)
{
    const double ppm = Ppm(axis);
    Start_s_move(axis, Pulses(axis, mm), factor * profile.startSpeed * ppm / speedDivisor,
                 factor * profile.maxSpeed * ppm / speedDivisor, profile.accTime, profile.accTime * 0.5);
}

// Asks the card directly and ignores the stop request: only the end of the motion or the timeout
// ends this wait.
bool tDMC_2000::WaitMotionDone(uint16_t axis, uint32_t timeoutMs)
{
    return UiPump::WaitUntil([&] { return Motion_done(axis) != 0; }, static_cast<int>(timeoutMs), 1);
}

// Tries 25 pulses forward, then 25 back, so that an axis which cannot go one way, for instance at
// its end of travel, can still pass. No card and a fault give true; false means that both tries
// were made and neither moved the axis enough.
bool tDMC_2000::TestAxisMoves(uint16_t axis)
{
    if (!CardPresent())
        return true;
    const bool moved = Guarded("axis test", true, [&] {
        const int32_t p = Get_position(axis);
        Start_rs_move(axis, 25, 50, 500, 0.02, 0.01);
        WaitMotionDone(axis, 10000);
        // From 1000 to 1005 passes. At 1004 the backward try follows, and it is measured from
        // 1004, not from 1000.
        if (Get_position(axis) - p >= kMinTestPulses)
            return true;
        const int32_t q = Get_position(axis);
        Start_rs_move(axis, -25, 50, 500, 0.02, 0.02);
        WaitMotionDone(axis, 10000);
        return q - Get_position(axis) >= kMinTestPulses;
    });
    StopXY();
    return moved;
}

// True means that the moves were started, not that the stage has arrived.
bool tDMC_2000::MoveXY(uint8_t mode, int32_t speedDivisor, double x, double y, bool showLimitMessage)
{
    double tx = 0, ty = 0;
    if (!PrepareMoveXY(mode, x, y, showLimitMessage, tx, ty))
        return false;
    return Guarded("move X and Y", false, [&] {
        StopXY();
        // Needed before the wait below: a stop request left over from StopXY would look like the
        // operator's and end the move.
        ClearStop();
        if (!Resynchronise())
            return false;
        double cx = 0, cy = 0;
        GetXY(0, cx, cy);
        // A divisor below 1 would mean a faster move than the profile allows, or a division by zero.
        const double divisor = std::max(1, speedDivisor);
        // When Y crosses -60 from above, it goes to -60 alone first. From -20 to -200, X stays
        // where it is until that step is over. The result of the wait is not used, so after a
        // timeout the move goes on; only a stop ends it.
        if (cy > -60 && ty < -60) {
            StartSMove(m_axisY, -60, Profile(m_axisY), 1 / divisor, 3);
            WaitWhileMoving([this] { return XYDone(); }, 10000);
            if (StopRequested())
                return false;
        }
        StartSMove(m_axisX, tx, Profile(m_axisX), 1 / divisor);
        StartSMove(m_axisY, ty, Profile(m_axisY), 1 / divisor);
        return true;
    });
}

bool tDMC_2000::MoveAxis(uint16_t axis, double position, double speedDivisor)
{
    if (MoveAxisRefused())
        return false;
    return Guarded("move axis", false, [&] {
        Resynchronise();
        StopXY();
        ClearStop();
        // A divisor of 0 or less counts as 1. The 8 that GotoLoadPosition passes gives an eighth
        // of the profile speeds.
        const double divisor = speedDivisor > 0 ? speedDivisor : 1;
        StartSMove(axis, position, Profile(axis), 1 / divisor);
        return true;
    });
}

void tDMC_2000::JogAxis(uint16_t axis, int direction)
{
    // The stage must not jog with the light curtain broken or the pause button pressed.
    if (RefusedBySafety())
        return;
    // Zero must be turned away here because direction is a divisor below.
    if (!CardPresent() || direction == 0)
        return;
    Guarded("jog", 0, [&] {
        Resynchronise();
        StopAxis(axis);
        ClearStop();
        const double ppm = Ppm(axis);
        // The size of direction slows the jog and its sign gives the way: 2 runs at 25 to 35 mm/s
        // forwards, -1 at 50 to 70 mm/s backwards.
        const double start = std::fabs(50 * ppm / direction);
        const double max = std::fabs(70 * ppm / direction);
        return V_move(axis, start, direction < 1 ? -max : max, 0.09);
    });
}

bool tDMC_2000::HomeWait(bool timed)
{
    const uint32_t start = TheClock().TickMs();
    UiPump::WaitUntil([this] { return XYDone(); }, static_cast<int>(kHomeWaitMs), 1);
    // The unsigned difference stays right when the tick counter wraps around to 0 during the wait.
    const uint32_t took = TheClock().TickMs() - start;
    // The wait's own result is not needed: a timeout at 20 s already exceeds the 15 s allowed. An
    // untimed wait gives true in either case.
    return !timed || took <= kHomePhaseMaxMs;
}

// Only a commanded stop fails a phase; a limit, an alarm or a normal end passes. Since AxisMoving
// derives that reason from the stop request, each phase must call ClearStop after its own stops,
// or it would fail itself.
bool tDMC_2000::HomeCheck()
{
    TheClock().SleepMs(80);
    uint8_t reasonX = 0, reasonY = 0;
    AxisMoving(m_axisX, reasonX);
    AxisMoving(m_axisY, reasonY);
    return reasonX != kStopCommanded && reasonY != kStopCommanded;
}

bool tDMC_2000::HomeSequence()
{
    const uint16_t x = m_axisX, y = m_axisY;
    // Homing speed in pulses per second: a maxSpeed of 70 gives 0.6 * 70 = 42 mm/s, times the
    // axis's pulses per mm.
    const auto pps = [&](uint16_t a, double speed) { return kCardHomeFactor * speed * Ppm(a); };
    const auto relative = [&](double dx, double dy, double accS, double sAccS) {
        Start_rs_move(x, Pulses(x, dx), pps(x, kCardHomeProfile.startSpeed),
                      pps(x, kCardHomeProfile.maxSpeed), accS, sAccS);
        Start_rs_move(y, Pulses(y, dy), pps(y, kCardHomeProfile.startSpeed),
                      pps(y, kCardHomeProfile.maxSpeed), accS, sAccS);
    };
    const auto homeMoves = [&] {
        // The sign of the top speed sets the direction: X homes towards negative and Y towards
        // positive, the opposite of the moves away in phases 2 and 4.
        Home_move(x, pps(x, kCardHomeProfile.startSpeed), -pps(x, kCardHomeProfile.maxSpeed), 0.1);
        Home_move(y, pps(y, kCardHomeProfile.startSpeed), pps(y, kCardHomeProfile.maxSpeed), 0.1);
    };
    // 1: stop.
    Decel_stop(x, m_stopDecelTime[x % 4]);
    Decel_stop(y, m_stopDecelTime[y % 4]);
    TheClock().SleepMs(1);
    ClearStop();
    // 2: away from the switches' side.
    relative(20, -20, 0.1, 0.05);
    if (!HomeWait(true) || !HomeCheck())
        return false;
    // 3: to the home switches.
    StopAxis(x);
    StopAxis(y);
    ClearStop();
    homeMoves();
    if (!HomeWait(true) || !HomeCheck())
        return false;
    // 4: back off the switches.
    StopXY();
    ClearStop();
    relative(10, -10, 0.045, 0.045 / 2);
    if (!HomeWait(true) || !HomeCheck())
        return false;
    // 5: onto the switches again.
    ClearStop();
    homeMoves();
    if (!HomeWait(true))
        return false;
    // 6: counters to 0 at the switch, then a tenth of a mm inwards.
    TheClock().SleepMs(80);
    StopXY();
    ClearStop();
    TheClock().SleepMs(500);
    for (uint16_t a : {x, y}) {
        Set_position(a, 0);
        Set_command(a, 0);
    }
    gTimeLapse.PreciseDelay(12);
    relative(-0.1, 0.1, 0.1, 0.05);
    // Untimed, since its result is not used; the outcome is decided by the motion codes below.
    HomeWait(false);
    // 7: both axes ended on a completed home move.
    return Motion_done(x) == kDoneHomed && Motion_done(y) == kDoneHomed;
}

bool tDMC_2000::Home()
{
    return HomeFrame([this] { return HomeSequence(); });
}

// Only Y is driven. It runs at profile speed to 50 mm before the load point, then at an eighth of
// it to the point, or to 20 mm before it when moveY is false. With m_loadY 0 and Y at -200 the
// targets are -50 and then 0 or -20.
bool tDMC_2000::GotoLoadPosition(bool moveY)
{
    if (!CardPresent() || !m_homed || m_homingBusy)
        return false;
    m_homingBusy = true;
    const bool done = Guarded("load position", false, [&] {
        if (!Resynchronise())
            return false;
        StopXY();
        ClearStop();
        double x = 0, y = 0;
        GetXY(0, x, y);
        if (y < m_loadY - 50) {
            MoveAxis(m_axisY, m_loadY - 50, 1);
            // A timeout alone does not end the sequence; it does so only together with a stop
            // request.
            if (!WaitWhileMoving([this] { return AxisDone(m_axisY); }, 15000) && StopRequested())
                return false;
        }
        MoveAxis(m_axisY, moveY ? m_loadY : m_loadY - 20, 8);
        if (!WaitWhileMoving([this] { return XYDone(); }, 30000) && StopRequested())
            return false;
        StopXY();
        GetXY(0, x, y);
        return true;
    });
    // Reached on each way out of the sequence, faults included, because the guard turns an
    // exception into false. Otherwise the busy flag would block later calls.
    m_homingBusy = false;
    return done;
}

// Judged by the position read at the end, not by the wait. The target of -90 leaves 10 mm beyond
// the -80 that is tested; Y already at -85 is not moved and gives true.
bool tDMC_2000::RetractY()
{
    if (!CardPresent())
        return false;
    return Guarded("retract Y", false, [&] {
        double x = 0, y = 0;
        GetXY(0, x, y);
        if (y > -80) {
            StartSMove(m_axisY, -90, {20, 80, 0.5, 0.25}, 1);
            if (!WaitWhileMoving([this] { return XYDone(); }, 60000) && StopRequested())
                return false;
        }
        GetXY(0, x, y);
        return y < -80;
    });
}

bool tDMC_2000::SafetyTripped()
{
    // No stop is issued on this card.
    return SafetyInputsTripped();
}

// The sensor is one of the inverted inputs, so a clear bit means that a board is there. Without a
// card the answer is false.
bool tDMC_2000::BoardPresent()
{
    return ReadInput(m_boardSensorInput);
}
