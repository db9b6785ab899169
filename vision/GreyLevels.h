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

// Counts of the 256 byte values of one channel.
using Histogram256 = std::array<int, 256>;

// Threshold of the blue byte by maximum between-class variance: the first t (ascending) with the
// strictly greatest figure, 0 when none exceeds 0 or the picture is empty. Values <= t are dark.
int OtsuThreshold(const Bitmap24 &bitmap);
// The same computation on a given histogram.
int OtsuThreshold(const Histogram256 &histogram);

// Per pixel from the blue byte v: with whiteAbove, white when v > threshold, else black; without,
// white when v <= threshold, else black.
void ThresholdBitmap(Bitmap24 &bitmap, int threshold, bool whiteAbove);
