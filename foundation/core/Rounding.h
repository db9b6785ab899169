#pragma once
// Number conventions of the whole system: a real number becomes an integer by rounding to the
// nearest integer with halves to the even neighbour; integer division truncates toward zero.

#include <cmath>
#include <cstdint>

// 0.5 -> 0, 1.5 -> 2, -2.5 -> -2. Relies on the default rounding mode (round to nearest).
inline int RoundHalfEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

inline int64_t RoundHalfEven64(double value)
{
    return static_cast<int64_t>(std::nearbyint(value));
}

// Integer division as the system's "div": truncates toward zero (-7 div 2 = -3).
inline int DivTrunc(int numerator, int denominator)
{
    return numerator / denominator;
}
