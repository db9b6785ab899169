#pragma once
// Grey value of a pixel: Round((B + G + R) / 3), halves to even, as every check and the
// vision-library wrapper compute it. One table over the sum of the three bytes (0..765) so that
// all callers agree to the last bit; filled once on first use, then read-only and shared by threads.

#include "vision/Bitmap24.h"

#include <array>
#include <cstdint>

inline constexpr int kGreySums = 766;

// Entry s is the grey value of a pixel whose bytes add up to s.
const std::array<uint8_t, kGreySums> &GreyOfSumTable();

inline uint8_t GreyOf(int b, int g, int r)
{
    return GreyOfSumTable()[b + g + r];
}

// Every pixel becomes its grey value in all three bytes; an empty bitmap is left alone.
void BitmapToGray(Bitmap24 &bitmap);

// The grey values as a one-channel 8-bit matrix of the bitmap's size (empty for an empty bitmap).
cv::Mat GreyMat(const Bitmap24 &bitmap);
