/*
 * Translates between three channel flags and one code, and reduces the mode flags to a code,
 * without any state.
 */
#include "foundation/ChannelCodes.h"

namespace ChannelCodes {

ChannelChecks ChecksOfChannelCode(int code)
{
    ChannelChecks checks;
    if (code < 0 || code > 6)
        return checks;
    checks.red = code == 0 || code == 3 || code == 5 || code == 6;
    checks.green = code == 0 || code == 2 || code == 4 || code == 6;
    checks.blue = code == 0 || code == 1 || code == 4 || code == 5;
    return checks;
}

int GetChannelCode(bool red, bool green, bool blue)
{
    // Larger combinations are tested first, because the pair tests would also match three set
    // flags and the single tests a pair.
    if (red && green && blue)
        return 0;
    if (red && green)
        return 6;
    if (red && blue)
        return 5;
    if (green && blue)
        return 4;
    if (red)
        return 3;
    if (green)
        return 2;
    if (blue)
        return 1;
    return 0;
}

int GetColorModeCode(bool /*colour*/, bool average, bool maximum)
{
    if (maximum)
        return 2;
    return average ? 1 : 0;
}

} // namespace ChannelCodes
