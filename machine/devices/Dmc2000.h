#pragma once
// The driver of the DMC2000 motion card: every operation of tMotion on the card's library, the
// card's seven-phase homing and the move to the load position (Y only). The card has no light
// outputs. Its general inputs are read from the I/O status words of axes 0 and 1: an input number
// above 9 is bit (number mod 100) of axis 1's word. Each sequence of library calls runs inside an
// error guard that gives the operation's neutral value on a fault.

#include "machine/devices/Motion.h"

class tDMC_2000 : public tMotion
{
public:
    tDMC_2000();
    ~tDMC_2000() override;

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
    bool CardPresent() override { return m_cardHandle > 0; }
    QString CardName() override;
    bool GotoLoadPosition(bool moveY) override;
    void ResetLights() override {}
    void ApplyLightPattern(int, bool) override {}
    void LightsOn() override {}
    void LightsOff() override {}
    bool BoardPresent() override;
    bool RetractY() override;
    bool SafetyTripped() override;

private:
    // Sets each axis's command counter to its own reading; false without a card.
    bool Resynchronise();
    // Absolute S-curve move with the profile's speeds times factor.
    void StartSMove(uint16_t axis, double mm, const AxisProfile &profile, double factor, double speedDivisor = 1);
    bool HomeWait(bool timed);
    bool HomeCheck();
    bool HomeSequence();
    bool WaitMotionDone(uint16_t axis, uint32_t timeoutMs);
};
