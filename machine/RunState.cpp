/*
 * Defines the run flags with their values at program start: idle, with only gNcFollow switched on.
 */
#include "machine/RunState.h"

#include "foundation/RunMode.h"

std::atomic<int> gActivity{kActivityIdle};
std::atomic<bool> gTestRunning{false};
std::atomic<uint8_t> gBoardMoved{0};
std::atomic<bool> gEditMode{false};
std::atomic<bool> gNcFollow{true};
std::atomic<bool> gPcbNotMoveOut{false};
std::atomic<bool> gShowFovImage{false};
std::atomic<bool> gOfflineDebug{false};
std::atomic<bool> gUnattendedRun{false};
// Bound by reference, so a write through either name shows in both.
std::atomic<bool> &gAutoTest = gLoopTest;
