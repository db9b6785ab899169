#pragma once
// The colour modes that select or combine channels before an inspection. Mode: 0 grey, 1 blue,
// 2 green, 3 red, 4 blue and green, 5 blue and red, 6 green and red. Sub-mode 0 keeps colour, 1
// takes the mean of the selected channels, 2 their maximum. Out-of-range values count as 0.

#include "vision/Bitmap24.h"

// Mode 0 with sub-mode 0 leaves the picture as it is; sub-mode 0 of modes 1..6 clears the other
// channels; sub-modes 1 and 2 write one value to all three bytes.
void ApplyColorMode(Bitmap24 &bitmap, int mode, int subMode);

// The camera verification's form: with sub-mode 0 the picture first gets IncreaseSaturation(3) and
// the value is the selected channels' share of B + G + R scaled to 255; every result goes to all
// three bytes, and mode 0 with sub-mode 0 is applied too.
void ApplyColorModeNormalized(Bitmap24 &bitmap, int mode, int subMode);

// One value to all three bytes: type 1..6 as the modes, 0 and any other type all three channels;
// sub-mode 1 the mean (all three: Round(S x 0.33333)), every other sub-mode the maximum.
void ConvertChannels(Bitmap24 &bitmap, int type, int subMode);
