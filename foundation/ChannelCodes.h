#pragma once
// Colour-channel and colour-mode codes of the standard windows' check boxes and radio buttons.
// Channel codes: 0 all three, 1 blue, 2 green, 3 red, 4 green and blue, 5 red and blue, 6 red and
// green. Colour modes: 0 colour image, 1 average, 2 maximum.

namespace ChannelCodes {

struct ChannelChecks
{
    bool red = false;
    bool green = false;
    bool blue = false;
};

// The check states of a channel code; any other code clears all three.
ChannelChecks ChecksOfChannelCode(int code);
// The channel code of three check states; none checked counts as all three (0).
int GetChannelCode(bool red, bool green, bool blue);
// 2 when maximum is checked, else 1 when average is checked, else 0.
int GetColorModeCode(bool colour, bool average, bool maximum);

} // namespace ChannelCodes
