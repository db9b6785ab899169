#pragma once
// The motion card: the X/Y stage that carries the camera over the board, the machine's inputs and
// the light and trigger outputs. tMotion holds the state every card shares (input assignment, speed
// profiles, soft limits, origins, load position, board offset, the pending move of the motion
// thread) and the operations built on the card's own; each card is a driver derived from it.
// Exactly one instance, gMotion, made by CreateMotion. Every operation runs on the user-interface
// thread; waits poll the card while pumping messages, so a Stop button can set the stop request.
//
// Positions in mm, speeds in mm/s, times in s unless named ms. Coordinate modes: 0 machine,
// 1 relative to the software origin, 2 relative to the origin and the board offset.

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class TsiLang;

// Stop reasons of tMotion::AxisMoving.
enum : uint8_t {
    kStopMoving = 0,
    kStopNormal = 2,
    kStopCommanded = 3,
    kStopNegativeLimit = 4,
    kStopPositiveLimit = 5,
    kStopServoAlarm = 6,
};

// Speed profile of one axis: the deceleration time of a move is accTime + extraDecTime.
struct AxisProfile
{
    double startSpeed = 20;
    double maxSpeed = 50;
    double accTime = 0.1;
    double extraDecTime = 0.05;
};

struct AxisLimits
{
    double min = 0;
    double max = 0;
};

// A move prepared by the motion thread and executed on the user-interface thread.
struct PendingMove
{
    uint8_t mode = 0;
    double x = 0;
    double y = 0;
    int32_t speedDivisor = 0;
    bool showLimitMessage = false;
    bool result = false; // written by ExecutePendingMove
};

// Card names that other code compares against.
inline const char *const kNoMotionCardName = "No MotionCard !";
inline const char *const kDmc2210Name = "DMC_2210 Motion";
inline const char *const kGep200Name = "GE_200PG MotionCard";
inline const char *const kDmc2000Name = "DMC_2000 MotionCard";

class tMotion
{
public:
    using PositionChanged = std::function<void(double x, double y)>;
    using StatusPanel = std::function<void(const QString &text)>;

    tMotion();
    virtual ~tMotion() = default;
    tMotion(const tMotion &) = delete;
    tMotion &operator=(const tMotion &) = delete;

    // The card's operations.
    virtual void SetupAxes(uint16_t x, uint16_t y, uint16_t z) = 0;
    virtual int ClearOutput(int bit) = 0;
    virtual int SetOutput(int bit) = 0;
    virtual bool ReadInput(int bit) = 0;
    virtual int32_t AxisStatus(uint16_t axis) = 0;
    virtual void AxisIoFlags(uint16_t axis, bool &alarm, bool &inPosition, bool &limit1, bool &limit2,
                             bool &origin, bool &moving) = 0;
    virtual void StopAxis(uint16_t axis) = 0;
    virtual void StopXY() = 0;
    virtual void EmergencyStopXY() = 0;
    virtual bool AxisDone(uint16_t axis) = 0;
    virtual bool XYDone() = 0;
    virtual bool TestAxisMoves(uint16_t axis) = 0;
    virtual double GetZPosition(uint8_t mode) = 0;
    virtual void GetXY(uint8_t mode, double &x, double &y) = 0;
    virtual bool Home() = 0;
    virtual bool MoveAxis(uint16_t axis, double position, double speedDivisor) = 0;
    virtual bool MoveXY(uint8_t mode, int32_t speedDivisor, double x, double y, bool showLimitMessage) = 0;
    virtual void JogAxis(uint16_t axis, int direction) = 0;
    virtual bool AxisMoving(uint16_t axis, uint8_t &reason) = 0;
    virtual bool CardPresent() = 0;
    virtual QString CardName() = 0;
    virtual bool GotoLoadPosition(bool moveY) = 0;
    virtual void ResetLights() = 0;
    virtual void ApplyLightPattern(int patternCode, bool keepTrigger) = 0;
    virtual void LightsOn() = 0;
    virtual void LightsOff() = 0;
    virtual bool BoardPresent() = 0;
    virtual bool RetractY() = 0;
    virtual bool SafetyTripped() = 0;

    uint16_t AxisX() const { return m_axisX; }
    uint16_t AxisY() const { return m_axisY; }
    uint16_t AxisZ() const { return m_axisZ; }
    void SetOrigin(double x, double y);
    void SetPulsesPerMm(double x, double y);
    void SetAxisLimits(uint16_t axis, double min, double max);
    void SetLoadPosition(double x, double y);
    void SetAxisProfile(uint16_t axis, double startSpeed, double maxSpeed, double accTime,
                        double extraDecTime);
    void SetBoardOffset(double x, double y);
    bool StopRequested() const { return m_stopRequest.load(); }
    void ClearStop() { m_stopRequest.store(false); }
    uint32_t GetSettleTime() const { return m_settleTime; }
    void SetSettleTime(uint32_t ms) { m_settleTime = ms; }
    void SetLang(TsiLang *lang) { m_lang = lang; }
    void SetOnPositionChanged(PositionChanged callback) { m_onPositionChanged = std::move(callback); }
    const PositionChanged &OnPositionChanged() const { return m_onPositionChanged; }
    void SetStatusPanel(StatusPanel panel) { m_statusPanel = std::move(panel); }
    void SetLightMode(int mode);
    void SetLightOnPattern(int code) { m_lightOnPattern = code; }
    void SetLightCurtainCheck(bool on) { m_lightCurtainCheck = on; }

    bool CheckSoftLimit(bool showMessage, uint16_t axis, double target);
    int LimitState(uint8_t mode, uint16_t axis, double value) const;
    void BoardToMachine(uint8_t mode, double x, double y, double &mx, double &my) const;
    void JogXY(int dx, int dy);
    bool WaitXYDone(uint32_t timeoutMs);
    void WaitMoveDone();
    void MoveToAndWait(uint8_t mode, double x, double y);
    void NotifyPositionChanged();
    void ExecutePendingMove();

    // Read access to the shared state (status window, settings, tests).
    PendingMove &Pending() { return m_pending; }
    bool Homed() const { return m_homed; }
    bool HomingBusy() const { return m_homingBusy; }
    int LightMode() const { return m_lightMode; }
    int LightOnPattern() const { return m_lightOnPattern; }
    bool LightCurtainCheck() const { return m_lightCurtainCheck; }
    double Origin(uint16_t axis) const { return axis < 4 ? m_origin[axis] : 0; }
    double PulsesPerMm(uint16_t axis) const { return axis < 4 ? m_pulsesPerMm[axis] : 0; }
    AxisProfile Profile(uint16_t axis) const { return axis < 4 ? m_profile[axis] : AxisProfile(); }
    AxisLimits Limits(uint16_t axis) const { return axis < 3 ? m_softLimits[axis] : AxisLimits(); }
    void LoadPosition(double &x, double &y) const;
    void BoardOffset(double &x, double &y) const;
    QString AxisName(uint16_t axis) const { return axis < 4 ? m_axisNames[axis] : QString(); }
    int PowerOkInput() const { return m_powerOkInput; }
    int LoadPointInput() const { return m_loadPointInput; }
    int TestButtonInput() const { return m_testButtonInput; }
    int LightCurtainInput() const { return m_lightCurtainInput; }
    int PauseInput() const { return m_pauseInput; }
    int BoardSensorInput() const { return m_boardSensorInput; }

protected:
    // Common steps of MoveXY before the card moves: stop request, target, soft limits. False when
    // the move is refused; then the stop request is set where the rules say so.
    bool PrepareMoveXY(uint8_t mode, double x, double y, bool showLimitMessage, double &tx, double &ty);
    // Pause button or light curtain active, or power OK inactive, in this order.
    bool SafetyInputsTripped();
    // A move or jog is refused when SafetyTripped reports a trip; the stop request is then set.
    bool RefusedBySafety();
    // MoveAxis's refusals: the stop request set, no card, or RefusedBySafety.
    bool MoveAxisRefused();
    // Machine coordinates to a coordinate mode.
    void MachineToMode(uint8_t mode, double mx, double my, double &x, double &y) const;
    // Pulses per mm of an axis (100 for an axis beyond the four) and a distance in whole pulses.
    double Ppm(uint16_t axis) const { return axis < 4 ? m_pulsesPerMm[axis] : 100; }
    int32_t Pulses(uint16_t axis, double mm) const;
    // GetXY of a card whose X and Y counters counter(axis) reads, in pulses: 0, 0 without a card
    // or when the card faults.
    void CounterXY(uint8_t mode, double &x, double &y, const std::function<int32_t(uint16_t)> &counter);
    // Polls done while pumping until it is true (true), the stop request is set or timeoutMs has
    // passed (false); stops X and Y while the light curtain is active.
    bool WaitWhileMoving(const std::function<bool()> &done, uint32_t timeoutMs);
    // The frame of Home: status texts, homed and busy flags around sequence.
    bool HomeFrame(const std::function<bool()> &sequence);
    // Stores the axis numbers and names them "X", "Y", "Z" (the first step of SetupAxes).
    void StoreAxes(uint16_t x, uint16_t y, uint16_t z);
    // With a language component and a status panel: shows "X " or "Y " and the text of a limit or
    // alarm stop reason, then processes pending messages.
    void ReportStopReason(uint16_t axis, uint8_t reason);
    // A motion text of the message table in the active language.
    static QString MotionText(const char *id);
    void ShowStatus(const QString &text);
    bool StatusShown() const { return m_lang && m_statusPanel; }

    int m_powerOkInput = 7;
    int m_loadPointInput = 4;
    int m_testButtonInput = 2;
    int m_lightCurtainInput = 8;
    int m_pauseInput = 3;
    int m_boardSensorInput = 1;
    bool m_lightCurtainCheck = true;
    TsiLang *m_lang = nullptr;
    int m_lightMode = 0;
    int m_lightOnPattern = 15;
    PositionChanged m_onPositionChanged;
    int32_t m_cardHandle = -1;
    uint16_t m_axisX = 0;
    uint16_t m_axisY = 1;
    uint16_t m_axisZ = 2;
    std::array<QString, 4> m_axisNames;
    bool m_homingBusy = false;
    std::atomic<bool> m_stopRequest{false};
    bool m_homed = false;
    uint32_t m_settleTime = 40;
    double m_loadX = 0;
    double m_loadY = 0;
    std::array<double, 4> m_origin{};
    std::array<double, 4> m_stopDecelTime{0.2, 0.2, 0.2, 0.2};
    std::array<AxisProfile, 4> m_profile{};
    std::array<AxisLimits, 3> m_softLimits{{{-10, 400}, {-400, 10}, {-400, 10}}};
    std::array<double, 4> m_pulsesPerMm{100, 100, 100, 100};
    double m_boardOffsetX = 0;
    double m_boardOffsetY = 0;
    StatusPanel m_statusPanel;
    PendingMove m_pending;
};

// One card CreateMotion may use: how to make its driver (may throw or return null) and the settle
// time it gets.
struct MotionCandidate
{
    std::function<tMotion *()> create;
    uint32_t settleTimeMs = 40;
};

// The cards this program knows, in the order they are tried; the last one is kept whether its card
// is present or not.
std::vector<MotionCandidate> KnownMotionCards();
// Makes gMotion from the first candidate whose card is present, else from the last one, then sets
// it up for a start (axes, pulses per mm, origin, open soft limits, start profiles).
tMotion *CreateMotionFrom(const std::vector<MotionCandidate> &candidates);
tMotion *CreateMotion();
void FreeMotion();
// Modal error message with the application title.
void ShowMotionError(const QString &text);
