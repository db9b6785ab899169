/*
 * Drives the stage through the DMC2210 library, which keeps both a position counter and an encoder
 * count for each axis. CheckLostSteps compares the two before a move or jog and refuses it when
 * they lie too far apart. A move then stops the axes, clears the stop request, loads a speed
 * profile and starts; it returns at once, and the caller polls for the end. Stops raise
 * m_stopRequest, which the wait loops and HomeCheck take for a commanded stop, so ClearStop must
 * come between the driver's own stops and its next move. Homing sets both counts to 0 at the
 * switches, which gives later comparisons their common start.
 */
#include "machine/devices/Dmc2210.h"

#include "foundation/core/Clock.h"
#include "foundation/core/UiPump.h"
#include "machine/devices/CardCalls.h"
#include "platform/devices/dmc2210/Dmc2210Lib.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <exception>

Q_LOGGING_CATEGORY(lcDmc2210, "aoi.machine.dmc2210")

namespace {

// Bits of the word from d2210_axis_io_status. They are not those of the DMC2000, so the two
// drivers' constants cannot be shared.
constexpr int32_t kStatusAlarmBit = 1 << 11;
constexpr int32_t kStatusLimit1Bit = 1 << 12;
constexpr int32_t kStatusLimit2Bit = 1 << 13;
constexpr int32_t kStatusOriginBit = 1 << 14;
constexpr uint32_t kHomeWaitMs = 20000;
constexpr uint32_t kHomePhaseMaxMs = 15000;
// In pulses, and still allowed itself: a difference of exactly 200 passes.
constexpr double kLostStepPulses = 200;

template <typename F, typename R> R Guarded(const char *what, R fallback, F &&f)
{
    return GuardedCardCall(lcDmc2210(), what, fallback, std::forward<F>(f));
}

} // namespace

tDMC_2210::tDMC_2210()
{
    // One less than the library's result, so a result of 0 becomes -1, the same value as after a
    // fault. The handle later serves as the card number in the input and output calls.
    m_cardHandle = Guarded("board init", -1, [] { return d2210_board_init() - 1; });
}

tDMC_2210::~tDMC_2210()
{
    if (!CardPresent())
        return;
    // Each step has its own guard, so a fault in one does not keep the next from running. The
    // board is closed last because the steps before it still need it.
    Guarded("lights off", 0, [this] {
        LightsOff();
        return 0;
    });
    Guarded("servo off X", 0, [this] { return d2210_write_SEVON_PIN(m_axisX, 0); });
    Guarded("servo off Y", 0, [this] { return d2210_write_SEVON_PIN(m_axisY, 0); });
    Guarded("board close", 0, [] { return d2210_board_close(); });
}

// Sets the speeds of the axis's next S-curve move, so it must run before d2210_s_pmove. The factor
// and the divisor change only the speeds; the deceleration time is longer than the acceleration
// time by the profile's extraDecTime.
void tDMC_2210::LoadSProfile(uint16_t axis, const AxisProfile &profile, double factor, double extraDivisor)
{
    const double ppm = Ppm(axis);
    d2210_set_s_profile(axis, factor * profile.startSpeed * ppm / extraDivisor,
                        factor * profile.maxSpeed * ppm / extraDivisor, profile.accTime,
                        profile.accTime + profile.extraDecTime, 2000, 2000);
}

QString tDMC_2210::CardName()
{
    return CardPresent() ? kDmc2210Name : kNoMotionCardName;
}

void tDMC_2210::SetupAxes(uint16_t x, uint16_t y, uint16_t z)
{
    StoreAxes(x, y, z);
    if (!CardPresent())
        return;
    Guarded("axis set-up", 0, [this] {
        const uint16_t xy[2] = {m_axisX, m_axisY};
        for (uint16_t a : xy)
            d2210_set_pulse_outmode(a, 1);
        for (uint16_t a : xy)
            d2210_counter_config(a, 3);
        for (uint16_t a : xy)
            d2210_config_ALM_PIN(a, 0, 0);
        for (uint16_t a : xy)
            d2210_config_INP_PIN(a, 0, 0);
        for (uint16_t a : xy)
            d2210_set_HOME_pin_logic(a, 0, 1);
        for (uint16_t a : xy)
            d2210_config_home_mode(a, 0, 0);
        for (uint16_t a : xy)
            d2210_config_EL_MODE(a, 3);
        for (uint16_t a : xy)
            d2210_write_SEVON_PIN(a, 0);
        Delay(200);
        // The axes must be at rest before their counters are zeroed, and ClearStop removes the
        // request that this stop raises.
        StopXY();
        ClearStop();
        Delay(300);
        for (uint16_t a : xy) {
            // Encoder and position are zeroed together, since CheckLostSteps takes a difference
            // between them for lost steps.
            d2210_set_encoder(a, 0);
            d2210_set_position(a, 0);
        }
        for (uint16_t a : xy)
            d2210_config_LTC_PIN(a, 1, 0);
        d2210_config_latch_mode(0, 1);
        for (uint16_t a : xy)
            d2210_config_EZ_PIN(a, 0, 0);
        d2210_triger_chunnel(0, 1);
        LightsOff();
        return 0;
    });
}

// Without a card nothing is written and the result is 0; -1 is kept for a call that faulted.
int tDMC_2210::ClearOutput(int bit)
{
    if (!CardPresent())
        return 0;
    return Guarded("clear output", -1,
                   [&] { return d2210_write_outbit(m_cardHandle, static_cast<uint16_t>(bit), 0); });
}

int tDMC_2210::SetOutput(int bit)
{
    if (!CardPresent())
        return 0;
    return Guarded("set output", -1,
                   [&] { return d2210_write_outbit(m_cardHandle, static_cast<uint16_t>(bit), 1); });
}

// Gives the raw level of the output, with no inversion such as ReadInput applies.
bool tDMC_2210::OutputLevel(int bit)
{
    if (!CardPresent())
        return false;
    return Guarded("read output", false,
                   [&] { return d2210_read_outbit(m_cardHandle, static_cast<uint16_t>(bit)) != 0; });
}

bool tDMC_2210::ReadInput(int bit)
{
    if (!CardPresent())
        return false;
    return Guarded("read input", false, [&] {
        const int value = d2210_read_inbit(m_cardHandle, static_cast<uint16_t>(bit));
        // The light curtain works the other way round from the other inputs: level 1 means
        // interrupted, and only while the check is on. For any other input level 1 reads as off
        // and level 0 as on.
        if (bit == m_lightCurtainInput)
            return value != 0 && m_lightCurtainCheck;
        return value == 0;
    });
}

int32_t tDMC_2210::AxisStatus(uint16_t axis)
{
    if (!CardPresent())
        return 0;
    return Guarded("axis status", int32_t(0), [&] { return d2210_get_rsts(axis); });
}

// Without a card none of the flags is written, so the caller must set them beforehand.
void tDMC_2210::AxisIoFlags(uint16_t axis, bool &alarm, bool &inPosition, bool &limit1, bool &limit2,
                            bool &origin, bool &moving)
{
    if (!CardPresent())
        return;
    Guarded("axis flags", 0, [&] {
        // Guarded by itself, so that a fault gives a word of 0 and the motion state below is still
        // read.
        const int32_t status =
            Guarded("axis io status", int32_t(0), [&] { return d2210_axis_io_status(axis); });
        moving = d2210_check_done(axis) == 0;
        alarm = status & kStatusAlarmBit;
        limit1 = status & kStatusLimit1Bit;
        limit2 = status & kStatusLimit2Bit;
        origin = status & kStatusOriginBit;
        // Not a signal from the drive here: it is simply the opposite of moving.
        inPosition = !moving;
        return 0;
    });
}

// A fault counts as not moving with a status of 0, so the reason then comes out as normal or
// commanded. Without a card reason is left as it was.
bool tDMC_2210::AxisMoving(uint16_t axis, uint8_t &reason)
{
    if (!CardPresent())
        return false;
    int32_t status = 0;
    const bool moving = Guarded("axis moving", false, [&] {
        const bool m = d2210_check_done(axis) == 0;
        status = d2210_axis_io_status(axis);
        return m;
    });
    if (moving) {
        reason = kStopMoving;
        return true;
    }
    // Later tests overwrite earlier ones, so a limit outranks an alarm, and an alarm a commanded
    // stop. In the DMC2000 driver the alarm comes first.
    reason = kStopNormal;
    if (StopRequested())
        reason = kStopCommanded;
    if (status & kStatusAlarmBit)
        reason = kStopServoAlarm;
    // Limit 1 is the negative end on this card, whereas the DMC2000 driver reports its limit 1 as
    // the positive one.
    if (status & kStatusLimit1Bit)
        reason = kStopNegativeLimit;
    if (status & kStatusLimit2Bit)
        reason = kStopPositiveLimit;
    ReportStopReason(axis, reason);
    return false;
}

void tDMC_2210::StopAxis(uint16_t axis)
{
    // Set before the card test, so that waiting loops end even when there is no card to stop.
    m_stopRequest = true;
    if (!CardPresent())
        return;
    // The table is read for axes 0 to 3; any other axis decelerates in 0.2.
    Guarded("stop axis", 0, [&] { return d2210_decel_stop(axis, axis < 4 ? m_stopDecelTime[axis] : 0.2); });
}

void tDMC_2210::StopXY()
{
    m_stopRequest = true;
    if (!CardPresent())
        return;
    Guarded("stop X and Y", 0, [&] {
        d2210_decel_stop(m_axisX, m_stopDecelTime[m_axisX % 4]);
        return d2210_decel_stop(m_axisY, m_stopDecelTime[m_axisY % 4]);
    });
}

// Stops without the deceleration ramp that StopXY uses.
void tDMC_2210::EmergencyStopXY()
{
    m_stopRequest = true;
    if (!CardPresent())
        return;
    Guarded("emergency stop", 0, [&] {
        d2210_imd_stop(m_axisX);
        return d2210_imd_stop(m_axisY);
    });
}

// Has neither the settle wait nor the position notice of XYDone, which is why the load moves wait
// with it.
bool tDMC_2210::AxisDone(uint16_t axis)
{
    if (!CardPresent())
        return true;
    return Guarded("axis done", true, [&] { return d2210_check_done(axis) != 0; });
}

// Polled until it is true. The call that finds both axes at rest also waits for the settle time,
// at most 80, and announces the new position, so needless calls cost time.
bool tDMC_2210::XYDone()
{
    if (CardPresent()) {
        const bool done = Guarded("X and Y done", true, [&] {
            return d2210_check_done(m_axisX) != 0 && d2210_check_done(m_axisY) != 0;
        });
        if (!done)
            return false;
        if (m_settleTime > 0)
            Delay(std::min<uint32_t>(m_settleTime, 80));
    }
    NotifyPositionChanged();
    return true;
}

double tDMC_2210::GetZPosition(uint8_t)
{
    return 0;
}

// Reads the position counter, not the encoder. After CheckLostSteps the two agree, so a reading
// taken then is the measured place.
void tDMC_2210::GetXY(uint8_t mode, double &x, double &y)
{
    CounterXY(mode, x, y, [](uint16_t axis) { return d2210_get_position(axis); });
}

// Compares and also repairs: the position counters take over the encoder counts in either case.
// With X at position 10000 and encoder 9700 the difference is 300, the result is false and the
// counter becomes 9700. A second call at rest finds no difference, so a loss is reported once. It
// has no guard of its own and relies on those of its callers.
bool tDMC_2210::CheckLostSteps(bool showMessage)
{
    if (!CardPresent())
        return true;
    const double encoderX = d2210_get_encoder(m_axisX);
    const double positionX = d2210_get_position(m_axisX);
    const double encoderY = d2210_get_encoder(m_axisY);
    const double positionY = d2210_get_position(m_axisY);
    const double dX = std::fabs(positionX - encoderX);
    // Hence the sum: position 5000 with encoder -4990 is a difference of 10, and the sign is
    // turned again when the counter is set.
    const double dY = std::fabs(positionY + encoderY); // the Y encoder counts the other way
    // The next move starts from the real position, whatever the difference was.
    d2210_set_position(m_axisX, static_cast<int32_t>(encoderX));
    d2210_set_position(m_axisY, static_cast<int32_t>(-encoderY));
    const bool lostX = dX > kLostStepPulses;
    const bool lostY = dY > kLostStepPulses;
    if (!lostX && !lostY)
        return true;
    const QString axes = lostX && lostY ? "XY Axis " : lostX ? "X Axis " : "Y Axis ";
    qCWarning(lcDmc2210) << "steps lost:" << axes << "X" << dX << "Y" << dY;
    if (showMessage) {
        // Without a language object the built-in English text is shown.
        const QString text =
            m_lang ? MotionText("S3342") : QString("Some step missed, please reset the machine!");
        ShowMotionError(axes + text);
    }
    return false;
}

// Moves 50 pulses forward and, if the position did not change at all, 50 back; any change passes.
// No card and a fault also give true, so false means that both tries ran without effect.
bool tDMC_2210::TestAxisMoves(uint16_t axis)
{
    if (!CardPresent())
        return true;
    return Guarded("axis test", true, [&] {
        // Must come before the reading below, because it may rewrite the counter that the test
        // compares. Its own verdict is ignored here.
        CheckLostSteps(false);
        const int32_t before = d2210_get_position(axis);
        const double ppm = Ppm(axis);
        for (int32_t step : {50, -50}) {
            d2210_set_s_profile(axis, 8 * ppm, 10 * ppm, 0.02, 0.02, 20, 20);
            d2210_s_pmove(axis, step, 0);
            UiPump::WaitUntil([this] { return XYDone(); }, 10000, 1);
            if (d2210_get_position(axis) != before)
                return true;
        }
        return false;
    });
}

// True says that both axes were started; the caller still has to wait for the end.
bool tDMC_2210::MoveXY(uint8_t mode, int32_t speedDivisor, double x, double y, bool showLimitMessage)
{
    double tx = 0, ty = 0;
    if (!PrepareMoveXY(mode, x, y, showLimitMessage, tx, ty))
        return false;
    return Guarded("move X and Y", false, [&] {
        StopXY();
        ClearStop();
        // Lost steps cancel this move, but the counters are right afterwards, so a repeated call
        // is not refused for the same loss.
        if (!CheckLostSteps(true))
            return false;
        double cx = 0, cy = 0;
        GetXY(0, cx, cy);
        // Y first backs out alone to -60 when the move crosses it from above.
        if (cy > -60 && ty < -60) {
            const double ppm = Ppm(m_axisY);
            d2210_set_s_profile(m_axisY, 30 * ppm, 200 * ppm, 0.1, 0.1, 2000, 2000);
            // The last argument 1 makes the target absolute; the homing phases pass 0 for
            // distances from where the axis stands.
            d2210_s_pmove(m_axisY, Pulses(m_axisY, -60), 1);
            // After 10 s the move goes on from wherever Y is; only a stop ends it.
            WaitWhileMoving([this] { return XYDone(); }, 10000);
            if (StopRequested())
                return false;
        }
        // A divisor below 1 would mean a faster move than the profile allows, or a division by zero.
        const double divisor = std::max(1, speedDivisor);
        // With a divisor of 2, X runs at half and Y at a quarter of its profile speeds.
        LoadSProfile(m_axisX, m_profile[m_axisX % 4], 1 / divisor);
        // Y runs at 1 / divisor² of its profile speeds.
        LoadSProfile(m_axisY, m_profile[m_axisY % 4], 1 / divisor, divisor);
        d2210_s_pmove(m_axisX, Pulses(m_axisX, tx), 1);
        d2210_s_pmove(m_axisY, Pulses(m_axisY, ty), 1);
        return true;
    });
}

bool tDMC_2210::MoveAxis(uint16_t axis, double position, double speedDivisor)
{
    if (MoveAxisRefused())
        return false;
    return Guarded("move axis", false, [&] {
        // Checked before StopXY, so a refused move leaves the axes and the stop request untouched.
        if (!CheckLostSteps(true))
            return false;
        StopXY();
        ClearStop();
        // Zero and negative divisors count as 1; 4, as used for the load point, gives a quarter of
        // the profile speeds.
        const double divisor = speedDivisor > 0 ? speedDivisor : 1;
        LoadSProfile(axis, Profile(axis), 1 / divisor);
        d2210_s_pmove(axis, Pulses(axis, position), 1);
        return true;
    });
}

void tDMC_2210::JogAxis(uint16_t axis, int direction)
{
    if (RefusedBySafety())
        return;
    if (!CardPresent())
        return;
    Guarded("jog", 0, [&] {
        if (!CheckLostSteps(true))
            return 0;
        StopAxis(axis);
        ClearStop();
        const double ppm = Ppm(axis);
        d2210_set_s_profile(axis, 30 * ppm, 42 * ppm, 0.1, 0.1, 2000, 2000);
        // Only the sign of direction matters, with fixed speeds of 30 and 42 mm/s; the DMC2000
        // driver divides its speeds by the number instead.
        return d2210_s_vmove(axis, direction > 0 ? 1 : 0);
    });
}

bool tDMC_2210::HomeWait(bool timed)
{
    const uint32_t start = TheClock().TickMs();
    UiPump::WaitUntil([this] { return XYDone(); }, static_cast<int>(kHomeWaitMs), 1);
    const uint32_t took = TheClock().TickMs() - start;
    // A phase may be waited for up to 20 s but passes only within 15 s, so the timeout needs no
    // test of its own. With timed false the answer is true in either case.
    return !timed || took <= kHomePhaseMaxMs;
}

// Fails a phase only for a commanded stop, which AxisMoving reads from the stop request. A limit
// or an alarm outranks that reason and lets the phase pass.
bool tDMC_2210::HomeCheck()
{
    Delay(80);
    uint8_t reasonX = 0, reasonY = 0;
    AxisMoving(m_axisX, reasonX);
    AxisMoving(m_axisY, reasonY);
    return reasonX != kStopCommanded && reasonY != kStopCommanded;
}

// Each phase starts from the end position of the one before, so their order is fixed; a late or
// stopped phase ends the homing with false.
bool tDMC_2210::HomeSequence()
{
    const uint16_t x = m_axisX, y = m_axisY;
    const auto sProfiles = [&] {
        LoadSProfile(x, kCardHomeProfile, kCardHomeFactor);
        LoadSProfile(y, kCardHomeProfile, kCardHomeFactor);
    };
    // The home moves get their speeds from d2210_set_profile and the point moves from the S-curve
    // call, so the phases load the matching kind before they move. The argument is used for both
    // acceleration and deceleration.
    const auto homeProfiles = [&](double times) {
        for (uint16_t a : {x, y})
            d2210_set_profile(a, kCardHomeFactor * kCardHomeProfile.startSpeed * Ppm(a),
                              kCardHomeFactor * kCardHomeProfile.maxSpeed * Ppm(a), times, times);
    };
    // 1: stop at once.
    d2210_imd_stop(x);
    d2210_imd_stop(y);
    Delay(1);
    // 2: away from the switches' side, so that the home moves come from the right direction.
    sProfiles();
    ClearStop();
    d2210_s_pmove(x, Pulses(x, 50), 0);
    d2210_s_pmove(y, Pulses(y, -50), 0);
    if (!HomeWait(true) || !HomeCheck())
        return false;
    // 3: fast to the home switches.
    StopAxis(x);
    StopAxis(y);
    // StopAxis has raised the stop request twice; if it stayed, HomeCheck would take it for a
    // commanded stop and fail the phase.
    ClearStop();
    homeProfiles(0.04);
    ClearStop();
    // The codes 2 and 1 send X and Y in opposite directions, each back against its move in phase
    // 2. The last argument picks the fast approach here and the slow one in phase 5.
    d2210_home_move(x, 2, 1);
    d2210_home_move(y, 1, 1);
    if (!HomeWait(true) || !HomeCheck())
        return false;
    // 4: back off the switches.
    StopXY();
    ClearStop();
    sProfiles();
    d2210_s_pmove(x, Pulses(x, 10), 0);
    d2210_s_pmove(y, Pulses(y, -10), 0);
    if (!HomeWait(true) || !HomeCheck())
        return false;
    // 5: slowly onto the switches.
    homeProfiles(0.1);
    ClearStop();
    d2210_home_move(x, 2, 0);
    d2210_home_move(y, 1, 0);
    if (!HomeWait(true))
        return false;
    // 6: counters to 0 at the switch, then a tenth of a mm inwards.
    Delay(80);
    StopXY();
    ClearStop();
    Delay(500);
    for (uint16_t a : {x, y}) {
        // Both counts must become 0 at the same spot, or the next CheckLostSteps would see the
        // leftover difference as lost steps.
        d2210_set_position(a, 0);
        d2210_set_encoder(a, 0);
    }
    Delay(12);
    sProfiles();
    d2210_s_pmove(x, Pulses(x, -0.1), 0);
    d2210_s_pmove(y, Pulses(y, 0.1), 0);
    HomeWait(false);
    // 7: both axes must rest on their origin switches.
    return (d2210_axis_io_status(x) & kStatusOriginBit) && (d2210_axis_io_status(y) & kStatusOriginBit);
}

bool tDMC_2210::Home()
{
    return HomeFrame([this] { return HomeSequence(); });
}

// The result tells only whether a stop was requested: a move that runs into the timeout still
// gives true, and the sequence goes on.
bool tDMC_2210::WaitLoadMove(uint32_t timeoutMs)
{
    WaitWhileMoving([this] { return AxisDone(m_axisX) && AxisDone(m_axisY); }, timeoutMs);
    return !StopRequested();
}

// With m_loadX and m_loadY both 0 and Y at -200, the stage goes to (30, -30) and then, if moveY is
// set, Y alone goes to 0 at a quarter of the profile speeds. When Y is already within 30 mm of the
// load point the first step is left out and X is not moved.
bool tDMC_2210::GotoLoadPosition(bool moveY)
{
    if (!CardPresent() || !m_homed || m_homingBusy)
        return false;
    m_homingBusy = true;
    const bool done = Guarded("load position", false, [&] {
        if (!CheckLostSteps(true))
            return false;
        StopXY();
        ClearStop();
        double x = 0, y = 0;
        GetXY(0, x, y);
        // Into the free lane 30 mm before the load point first, X and Y together.
        if (y < m_loadY - 30) {
            MoveXY(0, 1, m_loadX + 30, m_loadY - 30, true);
            if (!WaitLoadMove(15000))
                return false;
            StopXY();
            // Clears the request raised by the stop above, which the next WaitLoadMove would
            // otherwise report as a commanded stop.
            ClearStop();
        }
        GetXY(0, x, y);
        if (moveY && y < m_loadY) {
            MoveAxis(m_axisY, m_loadY, 4);
            if (!WaitLoadMove(3000))
                return false;
            StopXY();
        }
        GetXY(0, x, y);
        return true;
    });
    // Runs after early returns and faults too, since both only leave the guarded sequence. A flag
    // left set would refuse the next call.
    m_homingBusy = false;
    return done;
}

bool tDMC_2210::RetractY()
{
    if (!CardPresent())
        return false;
    return Guarded("retract Y", false, [&] {
        double x = 0, y = 0;
        GetXY(0, x, y);
        if (y > -80) {
            LoadSProfile(m_axisY, {20, 80, 0.5, 0.25}, 1);
            d2210_s_pmove(m_axisY, Pulses(m_axisY, -90), 1);
            // Tells the two ways of ending the wait apart, as the predicate gives true both for a
            // stop and for the end of the move. A timeout leaves it false, and the position test
            // below decides.
            bool stopped = false;
            UiPump::WaitUntil(
                [&] {
                    if (StopRequested()) {
                        stopped = true;
                        return true;
                    }
                    return XYDone();
                },
                60000, 1);
            if (stopped)
                return false;
        }
        GetXY(0, x, y);
        // The measured position is the answer: -90 passes with 10 mm to spare, and Y found at -85
        // passes without a move.
        return y < -80;
    });
}

bool tDMC_2210::SafetyTripped()
{
    if (!SafetyInputsTripped())
        return false;
    // Asking has an effect on this card: a tripped input stops both axes and leaves the stop
    // request set, which also ends the waiting loops.
    StopXY();
    return true;
}

// True when the sensor input is at level 0, by the inversion in ReadInput, and false without a
// card.
bool tDMC_2210::BoardPresent()
{
    return ReadInput(m_boardSensorInput);
}
