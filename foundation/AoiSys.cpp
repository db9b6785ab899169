/*
 * Defines the machine settings object and ring-light flag the program shares.
 */
#include "foundation/AoiSys.h"

TAoiSys gAoiSys;
std::atomic<bool> gRingLightGroup{false};
