#pragma once
// A picture of random bytes (0 to maxValue), row by row from the top: the same generator state
// always gives the same picture.

#include "vision/Bitmap24.h"

#include <random>

inline Bitmap24 RandomPicture(std::mt19937 &rng, int width, int height, int maxValue = 255)
{
    Bitmap24 picture(width, height);
    std::uniform_int_distribution<int> value(0, maxValue);
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < 3 * width; ++i)
            picture.Row(y)[i] = static_cast<uint8_t>(value(rng));
    return picture;
}
