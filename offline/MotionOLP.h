#pragma once
// The motion card of the offline station: a table position kept in memory that moves at once and
// jogs by two 50 ms timers on the user-interface thread, held inside the current side's board. The
// simulated camera reads the position from whatever thread grabs, so X and Y are kept as one pair
// under a lock. The card is always present; no operation reports a hardware error.

#include "machine/devices/Motion.h"

#include <QObject>

#include <mutex>

class QTimer;

inline const char *const kVirtualMotionCardName = "Virtual MotionCard";

class TMotionOLP : public tMotion
{
public:
    TMotionOLP();
    ~TMotionOLP() override;

    void SetupAxes(uint16_t x, uint16_t y, uint16_t z) override;
    int ClearOutput(int bit) override;
    int SetOutput(int bit) override;
    bool ReadInput(int bit) override;
    int32_t AxisStatus(uint16_t) override { return 0; }
    void AxisIoFlags(uint16_t, bool &, bool &, bool &, bool &, bool &, bool &) override {}
    void StopAxis(uint16_t axis) override;
    void StopXY() override;
    void EmergencyStopXY() override;
    bool AxisDone(uint16_t) override { return true; }
    bool XYDone() override;
    bool TestAxisMoves(uint16_t) override { return true; }
    double GetZPosition(uint8_t) override { return 0.0; }
    void GetXY(uint8_t mode, double &x, double &y) override;
    bool Home() override;
    bool MoveAxis(uint16_t, double, double) override { return true; }
    bool MoveXY(uint8_t mode, int32_t speedDivisor, double x, double y, bool showLimitMessage) override;
    void JogAxis(uint16_t axis, int step) override;
    bool AxisMoving(uint16_t axis, uint8_t &reason) override;
    bool CardPresent() override { return true; }
    QString CardName() override;
    bool GotoLoadPosition(bool) override { return false; }
    void ResetLights() override {}
    void ApplyLightPattern(int, bool) override {}
    void LightsOn() override {}
    void LightsOff() override {}
    bool BoardPresent() override { return true; }
    bool RetractY() override { return false; }
    bool SafetyTripped() override { return SafetyInputsTripped(); }

    // One tick of a jog timer (what the timers run every 50 ms).
    void JogTimerX();
    void JogTimerY();
    bool JogRunning(uint16_t axis) const;

private:
    void JogTick(bool xAxis);
    void SetPosition(double x, double y);

    mutable std::mutex m_positionLock;
    double m_x = 0;
    double m_y = 0;
    QObject m_timerOwner;
    QTimer *m_jogX;
    QTimer *m_jogY;
};
