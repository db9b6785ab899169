#pragma once
// Rounding for per-pixel loops: the same half-to-even result as RoundHalfEven (the default
// round-to-nearest mode), as one conversion instruction instead of a library call.

#include <cmath>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

inline int RoundHalfEvenFast(double value)
{
#if defined(__SSE2__)
    return _mm_cvtsd_si32(_mm_set_sd(value));
#else
    return static_cast<int>(std::nearbyint(value));
#endif
}

inline int RoundHalfEvenFast(float value)
{
#if defined(__SSE2__)
    return _mm_cvtss_si32(_mm_set_ss(value));
#else
    return static_cast<int>(std::nearbyint(value));
#endif
}
