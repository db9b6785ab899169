#include "vision/PixelMath.h"

#include "foundation/core/Rounding.h"

#include <gtest/gtest.h>

// The per-pixel rounding gives exactly the system's half-to-even rounding, in double and float.
TEST(PixelMathTest, SameAsRoundHalfEven)
{
    const double cases[] = {0.5,   1.5,   2.5,    -0.5, -1.5, -2.5, 0.49999999,
                            254.5, 255.5, 1023.5, 3.7,  -3.7, 0.0};
    for (double v : cases) {
        SCOPED_TRACE(v);
        EXPECT_EQ(RoundHalfEvenFast(v), RoundHalfEven(v));
        EXPECT_EQ(RoundHalfEvenFast(static_cast<float>(v)), RoundHalfEven(static_cast<float>(v)));
    }
    EXPECT_EQ(RoundHalfEvenFast(2.5), 2);
    EXPECT_EQ(RoundHalfEvenFast(3.5f), 4);
}
