#pragma once
// The DMC2000 motion card library as this program calls it, served by the simulated machine
// (TheSimWorld): the functions the driver imports, with the argument lists it passes, and a control
// side for tests and the simulated machine. Distances are in pulses, speeds in pulses per second.
// Motion_done gives 0 while the axis moves, 4 after a completed home move while the axis rests
// within the origin switch, 2, 3 or 5 after a stop
// at the positive limit, the negative limit or on an alarm, 1 otherwise. Get_io_status gives the
// positive limit in bit 0, the negative limit in bit 1, the origin in bit 4, the alarm in bit 6 and
// in-position in bit 11; the machine's general inputs are wired into the words of axes 0 and 1
// (input n > 9 is bit n mod 100 of axis 1). Every call is logged; while the card is told to fail,
// every call raises Dmc2000Error.

#include "platform/devices/SimCardLibrary.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Number of cards found (0 when the simulated machine does not present this card).
int Board_init();
int Board_close(int card);

int Set_pls_outmode(int axis, int mode);
int Set_cnt_src(int axis, int source);
int Set_pls_iptmode(int axis, int mode);
int Set_sd_logic(int axis, int logic, int enable, int mode);
int Set_alm_logic(int axis, int logic, int mode);
int Set_erc_enable(int axis, int enable);
int Set_inp_logic(int axis, int logic, int enable);
int Set_home_config(int axis, int logic, int enable, int mode, int count);

int32_t Get_position(int axis);
int Set_position(int axis, int32_t pulses);
int Set_command(int axis, int32_t pulses);

// Absolute S-curve move to pulses; relative move by pulses.
int Start_s_move(int axis, int32_t pulses, double startPps, double maxPps, double accS, double sAccS);
int Start_rs_move(int axis, int32_t pulses, double startPps, double maxPps, double accS, double sAccS);
// Continuous move; the sign of maxPps gives the direction.
int V_move(int axis, double startPps, double maxPps, double accS);
// Move to the home switch; the sign of maxPps gives the direction.
int Home_move(int axis, double startPps, double maxPps, double accS);
int Decel_stop(int axis, double decS);

int Motion_done(int axis);
int32_t Get_io_status(int axis);
int Out_bit(int axis, int bit, int value);

class Dmc2000Error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

using Dmc2000Call = SimCardCall;

namespace Dmc2000Sim {

inline constexpr int32_t kIoPositiveLimit = 1 << 0;
inline constexpr int32_t kIoNegativeLimit = 1 << 1;
inline constexpr int32_t kIoOrigin = 1 << 4;
inline constexpr int32_t kIoAlarm = 1 << 6;
inline constexpr int32_t kIoInPosition = 1 << 11;

// Back to a card that is not installed, without faults, with an empty call log.
void Reset();
// The call log, whether the machine presents the card, and the faults of the card.
SimCardLibrary &Library();
// Raw bits forced into an axis's I/O word (set, cleared), over what the machine wires there.
void ForceIoBits(int axis, int32_t set, int32_t clear);

} // namespace Dmc2000Sim
