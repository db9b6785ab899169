#pragma once
// The time the simulated machine runs on, in milliseconds. The machine layer hands in its own clock
// so that a test's manual clock moves the stage and delivers frames; alone it runs on a steady clock.

#include <functional>

using SimTimeSource = std::function<double()>;

// Milliseconds of the steady clock since the first call.
SimTimeSource SteadyTimeSource();
