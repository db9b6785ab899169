#pragma once
// The driver of the GEP motion card: every operation of tMotion on the card's two libraries (GT_
// motion functions, which take the axis number + 1, and the SP_ companion functions), its capture
// homing, the move to the load position and the light-output scheme written through SP_ExOptBit.
// Speeds go to the card in pulses per ms. The pause button and the light curtain count as active
// only when five more readings 15 ms apart agree. A card whose flag is not 1 after the set-up is
// reported once ("Motion card error!") and treated as absent from then on.

#include "machine/devices/LightOutputs.h"

// What the card is given for a move: velocity in pulses per ms, acceleration and jerk.
struct GepMotionValues
{
    double velocity = 0;
    double acc = 0;
    double jerk = 0;
};
// From a profile (only its maximum speed and acceleration time), a factor and pulses per mm:
// velocity p × max × f / 1000; acceleration |v / (acc × 1000)| within 0.3..80; jerk
// |3 × a / (acc × 1000)| from the unclamped acceleration, within 0.008..24.
GepMotionValues GepMotion(const AxisProfile &profile, double factor, double pulsesPerMm);

class tGEPG_200 : public tLightOutputCard
{
public:
    tGEPG_200();
    ~tGEPG_200() override;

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
    bool CardPresent() override { return m_cardHandle == 0; }
    QString CardName() override;
    bool GotoLoadPosition(bool moveY) override;
    bool BoardPresent() override;
    bool RetractY() override;
    bool SafetyTripped() override;

protected:
    bool OutputLevel(int) override { return false; }
    bool ComparesPatternOutputs() const override { return false; }

private:
    void Synchronise();
    // Prepares an S-curve move of one axis to mm with the profile's values at factor.
    void PrepareSMove(uint16_t axis, double mm, const AxisProfile &profile, double factor,
                      double velocityDivisor = 1);
    // One homing wait: until the end test holds and neither axis moves, at most 20 000 ms; false
    // (with ID98) when more than 15 000 ms passed.
    bool HomeWait(const std::function<bool()> &endTest);
    // Both axes captured or neither busy; a captured axis is stopped.
    bool CaptureTest();
    bool CommandedStop();
    // The capture homing; -1 after a phase time-out (already reported), 0 failure, 1 success.
    int HomeSequence();
    bool ReadInputOnce(int bit, bool checkCurtain);
};
