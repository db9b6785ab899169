#pragma once
// The driver of the DMC2210 motion card: every operation of tMotion on the card's library
// (d2210_ functions), the card's seven-phase homing, the move to the load position, the lost-step
// check before every move and the light-output scheme on the card's general outputs. Each sequence
// of library calls runs inside an error guard: a fault makes a move return false, a status read
// its neutral value, AxisDone and XYDone true.

#include "machine/devices/LightOutputs.h"

class tDMC_2210 : public tLightOutputCard
{
public:
    tDMC_2210();
    ~tDMC_2210() override;

    void SetupAxes(uint16_t x, uint16_t y, uint16_t z) override;
    int ClearOutput(int bit) override;
    int SetOutput(int bit) override;
    bool ReadInput(int bit) override;
    int32_t AxisStatus(uint16_t axis) override;
    void AxisIoFlags(uint16_t axis, bool &alarm, bool &inPosition, bool &limit1, bool &limit2, bool &origin,
                     bool &moving) override;
    void StopAxis(uint16_t axis) override;
    void StopXY() override;
    void EmergencyStopXY() override;
    bool AxisDone(uint16_t axis) override;
    bool XYDone() override;
    bool TestAxisMoves(uint16_t axis) override;
    double GetZPosition(uint8_t mode) override;
    void GetXY(uint8_t mode, double &x, double &y) override;
    bool Home() override;
    bool MoveAxis(uint16_t axis, double position, double speedDivisor) override;
    bool MoveXY(uint8_t mode, int32_t speedDivisor, double x, double y, bool showLimitMessage) override;
    void JogAxis(uint16_t axis, int direction) override;
    bool AxisMoving(uint16_t axis, uint8_t &reason) override;
    bool CardPresent() override { return m_cardHandle >= 0; }
    QString CardName() override;
    bool GotoLoadPosition(bool moveY) override;
    bool BoardPresent() override;
    bool RetractY() override;
    bool SafetyTripped() override;

    // Re-synchronises the command counters of X and Y to their encoders; false when an axis had
    // lost more than 200 pulses, with the message box when showMessage is set.
    bool CheckLostSteps(bool showMessage);

protected:
    bool OutputLevel(int bit) override;

private:
    // Gives the card the profile with speeds multiplied by factor (S-curve or trapezoid), start and
    // maximum pps further divided by extraDivisor.
    void LoadSProfile(uint16_t axis, const AxisProfile &profile, double factor, double extraDivisor = 1);
    // One homing wait: until XYDone or 20 000 ms; false when more than 15 000 ms passed (timed).
    bool HomeWait(bool timed);
    // One homing check: 80 ms, then false when X or Y stopped on a commanded stop.
    bool HomeCheck();
    bool HomeSequence();
    // Waits for X and Y to finish while pumping, up to timeoutMs; stops them while the light curtain
    // is active. False only when the stop request ended the wait.
    bool WaitLoadMove(uint32_t timeoutMs);
};
