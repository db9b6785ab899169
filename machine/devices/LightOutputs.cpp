/*
 * Turns light-pattern codes into output writes and the trigger sequence around them.
 * ApplyLightPattern first resets the lights, then in modes 0 and 1 has LightPatternBits decode the
 * code and WritePattern put the bits out; mode 2 takes its four bits from m_lightOnPattern
 * instead. LightsOn and LightsOff build on this unless gSerialLight diverts them. The delays block
 * the caller.
 */
#include "machine/devices/LightOutputs.h"

#include "machine/devices/MachineState.h"
#include "machine/devices/TimeLapse.h"

int LightPatternBits(int code)
{
    switch (code) {
    // 0 is a real pattern that switches the four bits off, whereas -1 makes the caller skip the
    // write and keep what is there.
    case 7:
    case 15:
        return 0;
    case 8:
        return 8;
    case 14:
        return 4;
    case 200:
        return 1 | 2;
    case 201:
        return 1 | 2 | 8;
    case 202:
        return 1;
    case 203:
        return 1 | 8;
    case 204:
        return 1 | 4;
    case 205:
        return 1 | 4 | 8;
    case 206:
        return 2 | 4;
    case 207:
        return 2 | 4 | 8;
    default:
        return -1;
    }
}

void tLightOutputCard::Delay(double ms)
{
    gTimeLapse.PreciseDelay(ms);
}

void tLightOutputCard::WritePattern(int bits)
{
    const bool b[4] = {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
    if (m_lightMode == 2) {
        // Bits 1 (b0 alone) give set, set, cleared, set on outputs 4-7; bits 0 set all four.
        const bool want[4] = {!b[1], !b[2], !b[0], !b[3]};
        if (ComparesPatternOutputs()) {
            bool same = true;
            for (int i = 0; i < 4; ++i)
                same = OutputLevel(4 + i) == want[i] && same;
            // An unchanged pattern also saves the 12 ms wait below.
            if (same)
                return;
        }
        for (int i = 0; i < 4; ++i)
            want[i] ? SetOutput(4 + i) : ClearOutput(4 + i);
        Delay(12);
        return;
    }
    for (int i = 0; i < 4; ++i)
        b[i] ? SetOutput(4 + i) : ClearOutput(4 + i);
}

void tLightOutputCard::ResetLights()
{
    if (m_lightMode == 2) {
        WritePattern(m_lightOnPattern & 0xF);
    } else if (m_lightMode == 0) {
        ClearOutput(1);
        SetOutput(2);
    } else {
        ClearOutput(1);
        ClearOutput(2);
    }
}

void tLightOutputCard::ApplyLightPattern(int patternCode, bool keepTrigger)
{
    if (m_lightMode == 2) {
        ClearOutput(2);
        ClearOutput(3);
        ResetLights();
        // Bit 0x10 says whether output 1 is touched, bit 0x20 which way: 0x10 sets it, 0x30 clears
        // it.
        if (patternCode & 0x10)
            (patternCode & 0x20) ? ClearOutput(1) : SetOutput(1);
        ClearOutput(2);
        SetOutput(3);
        Delay(25);
        SetOutput(2);
        SetOutput(3);
        return;
    }
    SetOutput(3);
    ResetLights();
    // An error while the pattern is written still ends with the trigger sequence.
    try {
        const int bits = LightPatternBits(patternCode);
        if (bits >= 0)
            WritePattern(bits);
    } catch (...) {
    }
    if (patternCode >= 200 && patternCode <= 207) {
        Delay(5);
        ClearOutput(3);
        Delay(50);
        SetOutput(3);
        Delay(5);
        WritePattern(0);
    } else {
        Delay(5);
        ClearOutput(3);
        Delay(12);
        // With keepTrigger output 3 stays cleared after the sequence, as LightsOn wants it;
        // LightsOff sets it again.
        if (!keepTrigger)
            SetOutput(3);
    }
}

void tLightOutputCard::LightsOn()
{
    if (gSerialLight) {
        // Without a registered controller nothing happens; the card's outputs are not used as a
        // fallback.
        if (ISerialLight *light = SerialLightController())
            light->LightOn(gLightChannelMask, 0);
        return;
    }
    ApplyLightPattern(m_lightOnPattern, true);
}

void tLightOutputCard::LightsOff()
{
    if (gSerialLight) {
        if (ISerialLight *light = SerialLightController())
            light->LightOff();
        return;
    }
    if (m_lightMode == 2) {
        SetOutput(2);
        SetOutput(3);
        WritePattern(0);
    } else {
        SetOutput(3);
    }
}
