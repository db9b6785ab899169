/*
 * Holds what the motion cards have in common (coordinates, soft limits, safety checks, homing
 * frame, jogging, waiting) and chooses the card the program runs with. PrepareMoveXY converts a
 * target to machine mm and refuses it on a stop request, a soft limit or a tripped input; after
 * the start WaitXYDone polls until the axes rest. The stop request ties these together: a limit or
 * safety refusal raises it, and further moves are refused until ClearStop. CreateMotionFrom tries
 * the candidates in order, gives the chosen card its default settings and publishes it in gMotion.
 */
#include "machine/devices/Motion.h"

#include "foundation/core/Clock.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/UiPump.h"
#include "machine/devices/Dmc2000.h"
#include "machine/devices/Dmc2210.h"
#include "machine/devices/Gepg200.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/SimMotion.h"
#include "platform/devices/SimWorld.h"
#include "platform/devices/dmc2000/Dmc2000Lib.h"
#include "platform/devices/dmc2210/Dmc2210Lib.h"
#include "platform/devices/gep/GepLib.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <memory>

Q_LOGGING_CATEGORY(lcMotion, "aoi.machine.motion")

namespace {

// The card of last resort: no card is present, every operation gives its neutral value.
class NoMotionCard : public tMotion
{
public:
    void SetupAxes(uint16_t x, uint16_t y, uint16_t z) override { StoreAxes(x, y, z); }
    int ClearOutput(int) override { return 0; }
    int SetOutput(int) override { return 0; }
    bool ReadInput(int) override { return false; }
    int32_t AxisStatus(uint16_t) override { return 0; }
    void AxisIoFlags(uint16_t, bool &, bool &, bool &, bool &, bool &, bool &) override {}
    void StopAxis(uint16_t) override { m_stopRequest = true; }
    void StopXY() override { m_stopRequest = true; }
    void EmergencyStopXY() override { m_stopRequest = true; }
    bool AxisDone(uint16_t) override { return true; }
    bool XYDone() override
    {
        NotifyPositionChanged();
        return true;
    }
    bool TestAxisMoves(uint16_t) override { return true; }
    double GetZPosition(uint8_t) override { return 0; }
    void GetXY(uint8_t, double &x, double &y) override
    {
        x = 0;
        y = 0;
    }
    bool Home() override { return false; }
    bool MoveAxis(uint16_t, double, double) override { return false; }
    bool MoveXY(uint8_t mode, int32_t, double x, double y, bool showLimitMessage) override
    {
        double tx = 0, ty = 0;
        // The target still passes the common checks, so a limit message and the stop request arise
        // as they would with a card, although the move itself is always refused.
        PrepareMoveXY(mode, x, y, showLimitMessage, tx, ty);
        return false;
    }
    void JogAxis(uint16_t, int) override {}
    bool AxisMoving(uint16_t, uint8_t &reason) override
    {
        reason = kStopNormal;
        return false;
    }
    bool CardPresent() override { return false; }
    QString CardName() override { return kNoMotionCardName; }
    bool GotoLoadPosition(bool) override { return false; }
    void ResetLights() override {}
    void ApplyLightPattern(int, bool) override {}
    void LightsOn() override {}
    void LightsOff() override {}
    bool BoardPresent() override { return ReadInput(m_boardSensorInput); }
    bool RetractY() override { return false; }
    bool SafetyTripped() override { return SafetyInputsTripped(); }
};

} // namespace

tMotion::tMotion() = default;

// Values are filed under the current axis numbers, so the axes must be set up before this; the
// remainder keeps the index within 0..3.
void tMotion::SetOrigin(double x, double y)
{
    m_origin[m_axisX % 4] = x;
    m_origin[m_axisY % 4] = y;
}

void tMotion::SetPulsesPerMm(double x, double y)
{
    m_pulsesPerMm[m_axisX % 4] = x;
    m_pulsesPerMm[m_axisY % 4] = y;
}

// An axis number beyond the table is ignored without a message.
void tMotion::SetAxisLimits(uint16_t axis, double min, double max)
{
    if (axis < m_softLimits.size())
        m_softLimits[axis] = {min, max};
}

void tMotion::SetLoadPosition(double x, double y)
{
    m_loadX = x;
    m_loadY = y;
}

void tMotion::LoadPosition(double &x, double &y) const
{
    x = m_loadX;
    y = m_loadY;
}

void tMotion::SetAxisProfile(uint16_t axis, double startSpeed, double maxSpeed, double accTime,
                             double extraDecTime)
{
    if (axis < m_profile.size())
        m_profile[axis] = {startSpeed, maxSpeed, accTime, extraDecTime};
}

void tMotion::SetBoardOffset(double x, double y)
{
    m_boardOffsetX = x;
    m_boardOffsetY = y;
}

void tMotion::BoardOffset(double &x, double &y) const
{
    x = m_boardOffsetX;
    y = m_boardOffsetY;
}

void tMotion::SetLightMode(int mode)
{
    // A mode outside 0..2 is pulled to the nearest end, so 5 becomes 2. The mode must be stored
    // before the two calls, which write the outputs in the way of the new mode.
    m_lightMode = std::clamp(mode, 0, 2);
    ResetLights();
    LightsOff();
}

QString tMotion::MotionText(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

void tMotion::ShowStatus(const QString &text)
{
    if (StatusShown())
        m_statusPanel(text);
}

// Numbers from 4 up get no name. When two axes share a number the later one wins: Z over Y over X.
void tMotion::StoreAxes(uint16_t x, uint16_t y, uint16_t z)
{
    m_axisX = x;
    m_axisY = y;
    m_axisZ = z;
    m_axisNames = {"", "", "", ""};
    if (x < 4)
        m_axisNames[x] = "X";
    if (y < 4)
        m_axisNames[y] = "Y";
    if (z < 4)
        m_axisNames[z] = "Z";
}

void tMotion::ReportStopReason(uint16_t axis, uint8_t reason)
{
    if (!StatusShown())
        return;
    const char *id = reason == kStopNegativeLimit   ? "S3355"
                     : reason == kStopPositiveLimit ? "S3354"
                     : reason == kStopServoAlarm    ? "S3353"
                                                    : nullptr;
    if (id)
        ShowStatus(QString(axis == m_axisX ? "X " : "Y ") + MotionText(id));
    // Lets the panel repaint before the caller goes on; other handlers may run during this call.
    UiPump::ProcessPendingMessages();
}

// The target is in machine mm. With limits 0..300 and the axis at 310, a target of 305 passes
// because it leads back, while 320 fails with S1368. The limit itself is already refused when
// approached from inside: 290 to 300 fails too. A target equal to the current position passes
// everywhere.
bool tMotion::CheckSoftLimit(bool showMessage, uint16_t axis, double target)
{
    double x = 0, y = 0;
    GetXY(0, x, y);
    double current = 0;
    if (axis == m_axisX)
        current = x;
    else if (axis == m_axisY)
        current = y;
    else if (axis == m_axisZ)
        current = GetZPosition(0);
    else
        return true; // no soft limits on the other axes
    if (axis >= m_softLimits.size())
        return true;
    const double d = target - current;
    const AxisLimits &limits = m_softLimits[axis];
    const char *failure = nullptr;
    // A move that does not go further out of the range is allowed, also from outside it.
    if (target <= limits.min && d < 0)
        failure = "S1367";
    else if (target >= limits.max && d > 0)
        failure = "S1368";
    if (!failure)
        return true;
    const QString text = FormatMessage(MotionText(failure), {AxisName(axis)});
    qCInfo(lcMotion) << "soft limit:" << text << "target" << target;
    if (showMessage)
        ShowMotionError(text);
    return false;
}

// Gives 1 above the range, 0 below it and 2 inside or for an axis without limits. Unlike
// CheckSoftLimit it ignores the direction of travel and counts a value exactly on a limit as
// inside.
int tMotion::LimitState(uint8_t mode, uint16_t axis, double value) const
{
    if (axis >= m_softLimits.size())
        return 2;
    double v = value;
    if (mode == 1 || mode == 2)
        v += m_origin[axis];
    if (mode == 2) {
        if (axis == m_axisX)
            v += m_boardOffsetX;
        else if (axis == m_axisY)
            v += m_boardOffsetY;
    }
    if (v > m_softLimits[axis].max)
        return 1;
    if (v < m_softLimits[axis].min)
        return 0;
    return 2;
}

// Modes other than 1 and 2 count as machine coordinates.
void tMotion::BoardToMachine(uint8_t mode, double x, double y, double &mx, double &my) const
{
    mx = x;
    my = y;
    // With origin 5 and board offset 20, x = 10 becomes 15 in mode 1 and 35 in mode 2.
    if (mode == 1 || mode == 2) {
        mx += m_origin[m_axisX % 4];
        my += m_origin[m_axisY % 4];
    }
    if (mode == 2) {
        mx += m_boardOffsetX;
        my += m_boardOffsetY;
    }
}

// The exact inverse of BoardToMachine: with the same origin and offset, 35 in mode 2 gives 10
// again. A change to one must be made in the other, or positions read back would not match the
// targets sent.
void tMotion::MachineToMode(uint8_t mode, double mx, double my, double &x, double &y) const
{
    x = mx;
    y = my;
    if (mode == 1 || mode == 2) {
        x -= m_origin[m_axisX % 4];
        y -= m_origin[m_axisY % 4];
    }
    if (mode == 2) {
        x -= m_boardOffsetX;
        y -= m_boardOffsetY;
    }
}

// Rounds to the nearest pulse instead of cutting off: at 100 pulses per mm, 12.346 mm gives 1235,
// not 1234. The product must fit in 32 bits.
int32_t tMotion::Pulses(uint16_t axis, double mm) const
{
    return static_cast<int32_t>(std::lround(mm * Ppm(axis)));
}

// The counter function returns raw pulses for an axis number. Without a card, or when the read
// throws, the result stays 0, 0, which a caller cannot tell from a true zero position.
void tMotion::CounterXY(uint8_t mode, double &x, double &y, const std::function<int32_t(uint16_t)> &counter)
{
    x = 0;
    y = 0;
    if (!CardPresent())
        return;
    try {
        const double mx = counter(m_axisX) / Ppm(m_axisX);
        const double my = counter(m_axisY) / Ppm(m_axisY);
        MachineToMode(mode, mx, my, x, y);
    } catch (const std::exception &e) {
        qCWarning(lcMotion) << CardName() << "read position failed:" << e.what();
    }
}

// With a stop already requested, tx and ty are left untouched. X is checked before Y and the first
// failure ends the check, so at most one limit message appears.
bool tMotion::PrepareMoveXY(uint8_t mode, double x, double y, bool showLimitMessage, double &tx, double &ty)
{
    if (StopRequested())
        return false;
    BoardToMachine(mode, x, y, tx, ty);
    if (!CheckSoftLimit(showLimitMessage, m_axisX, tx) || !CheckSoftLimit(showLimitMessage, m_axisY, ty)) {
        // Raising the stop request makes the following moves of a sequence fail as well, instead
        // of running on from a wrong place.
        m_stopRequest = true;
        return false;
    }
    return CardPresent() && !RefusedBySafety();
}

bool tMotion::RefusedBySafety()
{
    if (!SafetyTripped())
        return false;
    // The refusal outlasts its cause: even when the input recovers, moves stay refused until the
    // stop request is cleared.
    m_stopRequest = true;
    return true;
}

bool tMotion::MoveAxisRefused()
{
    return StopRequested() || !CardPresent() || RefusedBySafety();
}

bool tMotion::SafetyInputsTripped()
{
    // The power input works the other way round from the first two: it must be active. For
    // NoMotionCard, whose inputs read false, the result is therefore always true.
    return ReadInput(m_pauseInput) || ReadInput(m_lightCurtainInput) || !ReadInput(m_powerOkInput);
}

// False stands for both a time-out and a stop request. The extra flag is needed because the wait
// itself ends with true in either case, stopped or done. A broken light curtain stops the axes but
// does not end the wait by itself.
bool tMotion::WaitWhileMoving(const std::function<bool()> &done, uint32_t timeoutMs)
{
    bool stopped = false;
    const bool finished = UiPump::WaitUntil(
        [&] {
            if (StopRequested()) {
                stopped = true;
                return true;
            }
            if (ReadInput(m_lightCurtainInput))
                StopXY();
            return done();
        },
        static_cast<int>(std::min<uint32_t>(timeoutMs, 0x7fffffff)), 1);
    // The time-out above is capped at 0x7fffffff because a larger value would turn negative in the
    // cast to int.
    return finished && !stopped;
}

// The busy flag refuses a second homing started while the sequence waits and handles messages. The
// homed mark is dropped before the sequence begins, so a failure or a standard exception leaves
// the machine marked as not homed.
bool tMotion::HomeFrame(const std::function<bool()> &sequence)
{
    if (!CardPresent() || m_homingBusy)
        return false;
    ShowStatus(MotionText("ID90"));
    m_homed = false;
    TheClock().SleepMs(10);
    m_homingBusy = true;
    bool ok = false;
    try {
        ok = sequence();
    } catch (const std::exception &e) {
        qCWarning(lcMotion) << "homing failed:" << e.what();
        ok = false;
    }
    m_homingBusy = false;
    if (ok) {
        m_homed = true;
        ShowStatus(MotionText("ID91"));
    } else {
        ShowStatus(MotionText("ID92"));
        ShowMotionError(MotionText("ID92"));
    }
    return ok;
}

// Directions are -1, 0 or 1 per axis, and anything else is ignored. The same number serves as a
// look-ahead of 1 mm in the limit check: with a maximum of 300, a positive jog ends once X passes
// 299. An axis with direction 0 has its own position as target and cannot fail the check.
void tMotion::JogXY(int dx, int dy)
{
    if (std::abs(dx) > 1 || std::abs(dy) > 1)
        return;
    double x = 0, y = 0;
    GetXY(0, x, y);
    if (!CheckSoftLimit(true, m_axisX, x + dx) || !CheckSoftLimit(true, m_axisY, y + dy)) {
        StopXY();
        // Clears any stop request left by the stop, or the next jog or move would be refused.
        ClearStop();
        return;
    }
    if (dx != 0)
        JogAxis(m_axisX, dx);
    if (dy != 0)
        JogAxis(m_axisY, dy);
    bool limitReached = false;
    // The caller ends the jog by stopping the axes (button released); the soft limits end it here.
    // Inside the loop the check gives no message: the axes must stop before anyone reads one.
    UiPump::WaitUntil(
        [&] {
            uint8_t reasonX = 0, reasonY = 0;
            const bool movingX = AxisMoving(m_axisX, reasonX);
            const bool movingY = AxisMoving(m_axisY, reasonY);
            if (!movingX && !movingY)
                return true;
            GetXY(0, x, y);
            if (!CheckSoftLimit(false, m_axisX, x + dx) || !CheckSoftLimit(false, m_axisY, y + dy)) {
                limitReached = true;
                return true;
            }
            return false;
        },
        -1, 1);
    // The axes are stopped here, outside the polling function, which just records that the limit
    // was reached.
    if (limitReached) {
        StopXY();
        ClearStop();
    }
}

// True means that the axes stand still, not that they reached their target, since a stopped move
// that comes to rest also counts. The time-out starts only after a stop request; until then the
// wait has no limit of its own. A request from before the call is dropped first, so that it cannot
// cut the new wait short.
bool tMotion::WaitXYDone(uint32_t timeoutMs)
{
    ClearStop();
    const auto stopped = [this] {
        uint8_t reasonX = 0, reasonY = 0;
        const bool movingX = AxisMoving(m_axisX, reasonX);
        const bool movingY = AxisMoving(m_axisY, reasonY);
        return !movingX && !movingY;
    };
    bool done = false;
    UiPump::WaitUntil(
        [&] {
            // Rest is tested before the stop request, so a move that has already ended counts as
            // done.
            done = stopped();
            if (done || StopRequested())
                return true;
            if (ReadInput(m_lightCurtainInput))
                StopXY();
            return false;
        },
        -1, 1);
    if (!done) {
        // Stopped on request: the axes must come to rest within the time-out.
        done = UiPump::WaitUntil(stopped, static_cast<int>(std::min<uint32_t>(timeoutMs, 0x7fffffff)), 5);
        if (!done) {
            ShowMotionError(MotionText("S2500"));
            return false;
        }
    }
    if (CardName() == kDmc2210Name)
        TheClock().SleepMs(200);
    return done;
}

// The listener hears nothing when the axes failed to come to rest, as the position would still be
// changing.
void tMotion::WaitMoveDone()
{
    if (WaitXYDone(1000))
        NotifyPositionChanged();
}

void tMotion::MoveToAndWait(uint8_t mode, double x, double y)
{
    StopXY();
    // Must follow StopXY and precede MoveXY, or a stop request raised by the former would refuse
    // the latter.
    ClearStop();
    MoveXY(mode, 2, x, y, true);
    // Runs whether or not the move was accepted; the listener is given the position read from the
    // card, not the target.
    WaitMoveDone();
}

void tMotion::NotifyPositionChanged()
{
    if (!m_onPositionChanged)
        return;
    double x = 0, y = 0;
    // Mode 2 gives board coordinates, with origin and board offset taken off.
    GetXY(2, x, y);
    m_onPositionChanged(x, y);
}

void tMotion::ExecutePendingMove()
{
    m_pending.result =
        MoveXY(m_pending.mode, m_pending.speedDivisor, m_pending.x, m_pending.y, m_pending.showLimitMessage);
}

std::vector<MotionCandidate> KnownMotionCards()
{
    // The simulated machine presents either the direct simulated card, first, or the GEP, the
    // DMC2210 or the DMC2000 card through its library; without the simulated machine no library
    // finds a card, and the DMC2000 driver, the card of last resort, reports that there is none.
    std::vector<MotionCandidate> cards;
    const bool simulated = gSimMachine.enabled;
    if (simulated && gSimMachine.motionCard == SimMotionCard::Direct)
        cards.push_back({[] { return static_cast<tMotion *>(new tSimMotion()); }, 40});
    // A card's library finds the card when the simulated machine presents it.
    const auto present = [simulated](SimCardLibrary &library, SimMotionCard card) {
        // Runs inside the create functions, before the driver object is made, so the library's
        // answer is settled when the driver first uses it.
        library.SetInstalled(simulated && gSimMachine.motionCard == card);
        if (simulated) {
            AttachSimWorldToClock();
            TheSimWorld().Stage().SetInstantMode(gSimMachine.instantMoves);
        }
    };
    // The helper is captured by value because the create functions are called after this function
    // has returned.
    cards.push_back({[present] {
                         present(GepSim::Library(), SimMotionCard::Gep);
                         return static_cast<tMotion *>(new tGEPG_200());
                     },
                     10});
    cards.push_back({[present] {
                         present(Dmc2210Sim::Library(), SimMotionCard::Dmc2210);
                         return static_cast<tMotion *>(new tDMC_2210());
                     },
                     50});
    // The DMC2000 driver is kept even when its library finds no card.
    cards.push_back({[present] {
                         present(Dmc2000Sim::Library(), SimMotionCard::Dmc2000);
                         return static_cast<tMotion *>(new tDMC_2000());
                     },
                     10});
    return cards;
}

tMotion *CreateMotionFrom(const std::vector<MotionCandidate> &candidates)
{
    // The old card goes first, so two drivers never hold the hardware at once; it is gone even if
    // no candidate has a card.
    FreeMotion();
    std::unique_ptr<tMotion> chosen;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const bool last = i + 1 == candidates.size();
        try {
            std::unique_ptr<tMotion> card(candidates[i].create ? candidates[i].create() : nullptr);
            if (!card)
                continue;
            card->SetSettleTime(candidates[i].settleTimeMs);
            // A candidate without a card is destroyed at the end of its pass, before the next is
            // created. The last one is kept regardless, so that its driver can report the missing
            // card.
            if (card->CardPresent() || last) {
                chosen = std::move(card);
                break;
            }
        } catch (const std::exception &e) {
            qCWarning(lcMotion) << "motion card could not be created:" << e.what();
        } catch (...) {
            qCWarning(lcMotion) << "motion card could not be created";
        }
    }
    // Reached with an empty list, or when the last candidate gave null or threw and none before it
    // had a card.
    if (!chosen)
        chosen = std::make_unique<NoMotionCard>();
    tMotion &m = *chosen;
    try {
        // The axes come first because the scale, origin, limits and profiles below are stored by
        // axis number.
        m.SetupAxes(0, 1, 2);
        const QString name = m.CardName();
        // A move of 10 mm is 500 pulses on the DMC2000 and 1000 on the others.
        const double ppm = name == kDmc2000Name ? 50 : 100;
        m.SetPulsesPerMm(ppm, ppm);
        m.SetOrigin(0, 0);
        m.SetAxisLimits(m.AxisX(), -99999999, 99999999);
        m.SetAxisLimits(m.AxisY(), -99999999, 99999999);
        const double start = name == kDmc2210Name ? 8 : 50;
        m.SetAxisProfile(m.AxisX(), start, 100, 0.2, 0.1);
        m.SetAxisProfile(m.AxisY(), start, 100, 0.2, 0.1);
    } catch (const std::exception &e) {
        // A failure here does not reject the card; it is published with the settings made so far.
        qCWarning(lcMotion) << "motion card set-up failed:" << e.what();
    }
    gMotion = chosen.release();
    qCInfo(lcMotion) << "motion card:" << gMotion->CardName();
    return gMotion;
}

tMotion *CreateMotion()
{
    return CreateMotionFrom(KnownMotionCards());
}

void FreeMotion()
{
    tMotion *m = gMotion;
    // Cleared before the delete, so code that runs during the destructor finds no card instead of
    // a half-destroyed one.
    gMotion = nullptr;
    try {
        delete m;
    } catch (...) {
    }
}

void ShowMotionError(const QString &text)
{
    TheDialogs().ShowDialog(text, kDialogError, true);
}
