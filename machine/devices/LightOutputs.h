#pragma once
// The light-output scheme of the cards that drive the lights from their general outputs: a light
// pattern of four bits b0..b3 on outputs 4-7, the trigger on output 3, outputs 1 and 2 as the light
// mode needs them (modes 0 and 1: outputs 4-7 carry b0..b3; mode 2: they carry not-b1, not-b2,
// not-b0, not-b3 and are only written when they differ, on a card that reads its outputs back). With the serial light controller on
// (gSerialLight) LightsOn and LightsOff go to it instead. Delays are precise delays.

#include "machine/devices/Motion.h"

// Pattern bits (b0 = 1 .. b3 = 8) of a light-pattern code of light modes 0 and 1; -1 for a code
// outside the table.
int LightPatternBits(int code);

class tLightOutputCard : public tMotion
{
public:
    void ResetLights() override;
    void ApplyLightPattern(int patternCode, bool keepTrigger) override;
    void LightsOn() override;
    void LightsOff() override;

protected:
    // The level of a general output as the card reads it back.
    virtual bool OutputLevel(int bit) = 0;
    // Whether light mode 2 reads the four pattern outputs back and leaves them when they already
    // hold the pattern; else they are always written.
    virtual bool ComparesPatternOutputs() const { return true; }
    // Writes the four pattern bits to outputs 4-7 in the way of the light mode.
    void WritePattern(int bits);
    static void Delay(double ms);
};
