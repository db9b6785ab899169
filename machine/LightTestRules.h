#pragma once
// The decisions of the three light-test windows, free of widgets and devices: who may adjust,
// which bits light a group, which channel of the mean colour is a group's brightness, the step
// codes of the motion card's light patterns, the rules of the automatic adjustments and the
// shown date of the last adjustment.

#include "foundation/core/DateTime.h"

#include <QString>

#include <array>
#include <functional>

namespace LightTest {

// Only a user named "Administrator" (any case) may enter adjust mode.
bool MayAdjust(const QString &userName);

// The light-test window for the machine's light setup: the serial controller's four groups when
// it is in use, else the card's four groups for light type 2 or a program in application mode 2
// (Ring), else the three channels.
enum class Window { SerialGroups, CardGroups, Channels };
Window ChooseWindow(bool serialLight, int lightGroup, int applicationMode);

// Colours of a light group, as the system stores them.
constexpr int kColorRed = 0x0000FF;
constexpr int kColorGreen = 0x00FF00;
constexpr int kColorGreenDark = 0x008000;
constexpr int kColorBlue = 0xFF0000;
constexpr int kColorWhite = 0xFFFFFF;

struct MeanColor
{
    double red = 0;
    double green = 0;
    double blue = 0;
};

// Brightness of a group lit through the serial controller: the channel of its colour, white the
// mean of the three; any other colour reads as red.
double SerialGroupBrightness(const MeanColor &mean, int color);
// Brightness of a group lit through the card: a white or green group reads green.
double CardGroupBrightness(const MeanColor &mean, int color);

// Serial controller: group 1..4 has bit value 8, 4, 2, 1 in the light channel mask (0 otherwise).
int SerialGroupBit(int group);
// Card light outputs: group 1..4 has bit value 1, 2, 4, 8 (0 otherwise).
int CardGroupBit(int group);
// Card step codes of a group: up 0x30 + bit, down 0x10 + bit (0 for a group outside 1..4).
int CardStepCode(int group, bool up);

enum class Step { None, Up, Down };

// Serial controller, one group per tick: up when the standard lies more than 0.5 above the
// measured value, down when the measured value lies more than 2 above the standard, else done.
Step SerialAutoStep(int standard, double measured);

struct GroupStep
{
    int group = 0; // 1..4, 0 when every group lies within
    Step step = Step::None;
};
// Card groups: the first group (1..4) outside standard +-3 gets one step and no other.
GroupStep CardAutoStep(const std::array<double, 4> &measured, const std::array<int, 4> &standards);

// Three-channel window: channel codes 200 red up, 201 red down, 202 green up, 203 green down,
// 204 blue up, 205 blue down; the light group 206 up and 207 down. Channel 0 red, 1 green, 2 blue.
constexpr int kGroupUpCode = 206;
constexpr int kGroupDownCode = 207;
int ChannelCode(int channel, bool up);
// The group stage: up when the value lies below target - tolerance, down when above target +
// tolerance.
Step GroupStageStep(double value, double target, double tolerance);

struct ChannelStep
{
    int channel = -1; // 0..2, -1 when no step is needed
    Step step = Step::None;
    int Code() const; // 0 when no step
};
// The channel deviating most from target + offset steps (down when above limit, up when below
// -limit).
ChannelStep LargestDeviationStep(const MeanColor &mean, const std::array<double, 3> &targets,
                                 double offset, double limit);
// Coarse stage: targets + 10 with a limit of 5.
ChannelStep CoarseStep(const MeanColor &mean, const std::array<double, 3> &targets);

struct FineDecision
{
    bool finished = false;
    ChannelStep step;
};
// Fine stage: limit 4 on the targets themselves; without a step it is finished when all three lie
// on the same side with the largest deviation below 2.5, or when the root mean square deviation
// lies below 1.5; otherwise the largest deviation steps with limit 0.
FineDecision FineStep(const MeanColor &mean, const std::array<double, 3> &targets);

constexpr int kCoarseSeconds = 120;
constexpr int kFineSeconds = 240;

// The stored date of the last adjustment when none can be read.
TDateTime MissingAdjustDate(); // 1999-12-31
// The date label's text: "yyyy-mm-dd" when the date lies between 2009-01-01 and now, else empty.
QString AdjustDateLabel(TDateTime stored, TDateTime now);

// Measured values with two decimals, the three-channel window with one.
QString FormatValue(double value, int decimals);
// Top of a gauge's standard line: the gauge's top + 255 - value.
int StandardLineTop(int gaugeTop, int value);

// Sends a command up to tries times, pausing between each send and its reply check, until the
// answer arrives. The pause is where the caller lets messages run.
bool Handshake(const std::function<void()> &send, const std::function<void()> &pause,
               const std::function<bool()> &acknowledged, int tries = 10);

} // namespace LightTest
