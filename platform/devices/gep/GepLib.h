#pragma once
// The GEP motion card libraries as this program calls them (the GT_ functions of the motion
// library, the SP_ functions of its companion), served by the simulated machine (TheSimWorld), and a
// control side for tests and the simulated machine. Axes are numbered from 1 (1 = stage axis 0).
// Positions in pulses, speeds in pulses per ms, accelerations in pulses per ms². A move is
// prepared with GT_Prfl*, GT_SetPos, GT_SetVel and the accelerations and starts with SP_Update
// (one axis) or SP_MltiUpdt (a mask of axes, bit axis - 1).
//
// GT_GetSts: bit 1 servo alarm, bit 3 home captured, bit 5 stopped at the positive limit, bit 6 at
// the negative limit, bit 10 busy. GT_GetLmtSwt: bit 2 × (axis - 1) the positive, the next bit the
// negative limit switch, 1 = active. GT_GetHomeSwt: bit axis - 1, 0 = switch active. SP_ExInpt:
// the machine's general inputs in bits 0-13, 0 = active, and the in-position signal of axis 1 and
// 2 in bits 14 and 15, 0 = in position. SP_GetFlag gives the card's flag, 1 on a sound card.
// A capture move (GT_CaptHome before the update) runs towards its target until the home switch
// is reached and captures the position there. Every call is logged; while the card is told to
// fail, every call raises GepError.

#include "platform/devices/SimCardLibrary.h"

#include <cstdint>
#include <stdexcept>

// 0 when the card answers at the address, else 1.
short GT_Open(unsigned short address);
short GT_Close();
short GT_LmtSns(unsigned short sense);
short GT_HomeSns(unsigned short sense);
short GT_EncSns(unsigned short sense);

short GT_AxisOn(short axis);
short GT_AxisOff(short axis);
short GT_LmtsOn(short axis);
short GT_AlarmOff(short axis);
short GT_StepDir(short axis);
short GT_EncOn(short axis);
short GT_ClrSts(short axis);
// Command and actual position to 0.
short GT_ZeroPos(short axis);
short GT_SetAtlPos(short axis, int32_t pulses);
// Command position to the actual position.
short GT_SynchPos(short axis);
short GT_GetAtlPos(short axis, int32_t *pulses);
short GT_GetSts(short axis, unsigned short *status);
short GT_GetLmtSwt(unsigned short *switches);
short GT_GetHomeSwt(unsigned short *switches);

// Profile modes: S-curve, trapezoid, velocity.
short GT_PrflS(short axis);
short GT_PrflT(short axis);
short GT_PrflV(short axis);
short GT_SetPos(short axis, int32_t pulses);
short GT_SetVel(short axis, double pulsesPerMs);
short GT_SetAcc(short axis, double acc);
short GT_SetMAcc(short axis, double acc);
short GT_SetJerk(short axis, double jerk);
// The next move of the axis captures the position at its home switch.
short GT_CaptHome(short axis);
short GT_GetCapt(short axis, int32_t *pulses);
short GT_AbptStp(short axis);

short SP_Reset();
short SP_CmdOn();
short SP_GetFlag(short *flag);
short SP_ExInpt(unsigned short *inputs);
short SP_ExOptBit(short bit, short value);
// Decelerated stop with the acceleration last given to the axis.
short SP_SmthStp(short axis);
short SP_Update(short axis);
short SP_MltiUpdt(unsigned short mask);

class GepError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

using GepCall = SimCardCall;

namespace GepSim {

inline constexpr unsigned short kStsAlarm = 1 << 1;
inline constexpr unsigned short kStsCaptured = 1 << 3;
inline constexpr unsigned short kStsPositiveLimit = 1 << 5;
inline constexpr unsigned short kStsNegativeLimit = 1 << 6;
inline constexpr unsigned short kStsBusy = 1 << 10;

// Back to a card that is not installed, sound (flag 1), without faults, with an empty call log.
void Reset();
// The call log, whether the machine presents the card, and the faults of the card.
SimCardLibrary &Library();
// The flag SP_GetFlag gives (1: the card is sound).
void SetCardFlag(short flag);
// Raw bits forced into an axis's status word (axis from 1) and into the limit switch word, over
// what the machine gives there.
void ForceStatusBits(short axis, unsigned short set);
void ForceLimitBits(unsigned short set);

} // namespace GepSim
