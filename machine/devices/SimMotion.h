#pragma once
// The driver of the simulated motion card: tMotion on the stage, inputs and outputs of the
// simulated machine (TheSimWorld), with the light-output scheme of the card's general outputs
// (lights on outputs 4-7, trigger on output 3, light modes 0-2). Moves take their profile's time on
// TheClock unless the simulated machine runs in instant mode. The card is always present.

#include "machine/devices/LightOutputs.h"

class SimWorld;

inline const char *const kSimMotionCardName = "Simulated MotionCard";

class tSimMotion : public tLightOutputCard
{
public:
    tSimMotion();
    ~tSimMotion() override;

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
    bool CardPresent() override { return true; }
    QString CardName() override { return kSimMotionCardName; }
    bool GotoLoadPosition(bool moveY) override;
    bool BoardPresent() override;
    bool RetractY() override;
    bool SafetyTripped() override;

    // Status word bits of AxisStatus.
    enum : int32_t {
        kStatusMoving = 1,
        kStatusAlarm = 2,
        kStatusPositiveLimit = 4,
        kStatusNegativeLimit = 8,
        kStatusHome = 16,
    };

protected:
    bool OutputLevel(int bit) override;

private:
    // Gives the card the axis profile with speeds multiplied by factor.
    void LoadProfile(uint16_t axis, const AxisProfile &profile, double factor);
    double PositionMm(uint16_t axis) const;

    SimWorld &m_world;
};

// The time of TheClock in ms, as the simulated machine runs on it.
double MachineClockMs();
// Puts the simulated machine on MachineClockMs, once per process (a later change of the time source
// would end a move in progress). The clock in force is read at every call, so tests still step it.
void AttachSimWorldToClock();
