#pragma once
// The DMC2210 motion card library as this program calls it, served by the simulated machine
// (TheSimWorld): the functions the driver imports, with the argument lists it passes, and a control
// side for tests and the simulated machine. Behind the functions: the stage's command counters and
// encoders (the Y encoder counts the other way), moves timed by their profile on the world's time,
// the axis status word (bit 11 servo alarm, 12 positive limit, 13 negative limit, 14 home switch),
// inputs active low except the light curtain, outputs into the world's output log. Every call is
// logged. A call raises Dmc2210Error while the card is told to fail, as the vendor library faults.

#include "platform/devices/SimCardLibrary.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Number of cards found (0 when the simulated machine does not present this card).
int d2210_board_init();
int d2210_board_close();

int d2210_set_pulse_outmode(uint16_t axis, uint16_t mode);
int d2210_counter_config(uint16_t axis, uint16_t mode);
int d2210_config_ALM_PIN(uint16_t axis, uint16_t enable, uint16_t logic);
int d2210_config_INP_PIN(uint16_t axis, uint16_t enable, uint16_t logic);
int d2210_set_HOME_pin_logic(uint16_t axis, uint16_t logic, uint16_t filter);
int d2210_config_home_mode(uint16_t axis, uint16_t mode, uint16_t count);
int d2210_config_EL_MODE(uint16_t axis, uint16_t mode);
int d2210_write_SEVON_PIN(uint16_t axis, uint16_t value);
int d2210_config_LTC_PIN(uint16_t axis, uint16_t enable, uint16_t logic);
int d2210_config_latch_mode(uint16_t card, uint16_t mode);
int d2210_config_EZ_PIN(uint16_t axis, uint16_t enable, uint16_t logic);
int d2210_triger_chunnel(uint16_t card, uint16_t channel);

int32_t d2210_get_position(uint16_t axis);
int d2210_set_position(uint16_t axis, int32_t pulses);
int32_t d2210_get_encoder(uint16_t axis);
int d2210_set_encoder(uint16_t axis, int32_t pulses);

// Speeds in pulses per second, times in seconds; the S-curve call takes two S-section lengths.
int d2210_set_profile(uint16_t axis, double startPps, double maxPps, double accS, double decS);
int d2210_set_s_profile(uint16_t axis, double startPps, double maxPps, double accS, double decS,
                        int32_t accSPulses, int32_t decSPulses);
// mode 1: absolute position, mode 0: relative distance.
int d2210_s_pmove(uint16_t axis, int32_t pulses, uint16_t mode);
// direction 1 positive, 0 negative; runs at the maximum speed until stopped.
int d2210_s_vmove(uint16_t axis, uint16_t direction);
// direction 1 positive, 2 negative, until the home switch; velocity mode 1 maximum, 0 start speed.
int d2210_home_move(uint16_t axis, uint16_t direction, uint16_t velocityMode);
int d2210_decel_stop(uint16_t axis, double decS);
int d2210_imd_stop(uint16_t axis);

// 0 while the axis moves, 1 when it is done.
int d2210_check_done(uint16_t axis);
int32_t d2210_axis_io_status(uint16_t axis);
int32_t d2210_get_rsts(uint16_t axis);

int d2210_read_inbit(int card, uint16_t bit);
int d2210_write_outbit(int card, uint16_t bit, uint16_t value);
int d2210_read_outbit(int card, uint16_t bit);

class Dmc2210Error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

using Dmc2210Call = SimCardCall;

namespace Dmc2210Sim {

inline constexpr int32_t kStatusAlarm = 1 << 11;
inline constexpr int32_t kStatusPositiveLimit = 1 << 12;
inline constexpr int32_t kStatusNegativeLimit = 1 << 13;
inline constexpr int32_t kStatusHome = 1 << 14;

// Back to a card that is not installed, without faults, with an empty call log.
void Reset();
// The call log, whether the machine presents the card, and the faults of the card.
SimCardLibrary &Library();

} // namespace Dmc2210Sim
