/*
 * Turns measured brightness into the next light step, without touching a device or keeping any
 * state between calls. The caller measures, asks for a step, applies it and measures again until
 * the answer is None or finished. Card and serial rules count groups from 1 to 4, channel rules
 * count from 0. Channel deviations are mean minus target, so a positive one means too bright and
 * leads to a step down.
 */
#include "machine/LightTestRules.h"

#include <cmath>

namespace LightTest {

bool MayAdjust(const QString &userName)
{
    return userName.compare(QStringLiteral("Administrator"), Qt::CaseInsensitive) == 0;
}

Window ChooseWindow(bool serialLight, int lightGroup, int applicationMode)
{
    if (serialLight)
        return Window::SerialGroups;
    if (lightGroup == 2 || applicationMode == 2)
        return Window::CardGroups;
    return Window::Channels;
}

double SerialGroupBrightness(const MeanColor &mean, int color)
{
    switch (color) {
    case kColorGreen:
        return mean.green;
    case kColorBlue:
        return mean.blue;
    case kColorWhite:
        return (mean.red + mean.green + mean.blue) / 3.0;
    default:
        return mean.red;
    }
}

double CardGroupBrightness(const MeanColor &mean, int color)
{
    switch (color) {
    case kColorGreen:
    case kColorGreenDark:
    case kColorWhite:
        return mean.green;
    case kColorBlue:
        return mean.blue;
    default:
        return mean.red;
    }
}

int SerialGroupBit(int group)
{
    return group >= 1 && group <= 4 ? 8 >> (group - 1) : 0;
}

int CardGroupBit(int group)
{
    return group >= 1 && group <= 4 ? 1 << (group - 1) : 0;
}

int CardStepCode(int group, bool up)
{
    const int bit = CardGroupBit(group);
    if (bit == 0)
        return 0;
    // Group 3 has bit 4, which gives 0x34 for up and 0x14 for down.
    return (up ? 0x30 : 0x10) + bit;
}

Step SerialAutoStep(int standard, double measured)
{
    // The band is uneven: with a standard of 100, values from 99.5 to 102 need no step.
    if (standard > measured + 0.5)
        return Step::Up;
    if (measured - standard > 2)
        return Step::Down;
    return Step::None;
}

GroupStep CardAutoStep(const std::array<double, 4> &measured, const std::array<int, 4> &standards)
{
    // The lowest group outside its band wins, so later groups wait until it lies within. A
    // standard of 100 accepts 97 to 103.
    for (int i = 0; i < 4; ++i) {
        if (measured[i] < standards[i] - 3)
            return {i + 1, Step::Up};
        if (measured[i] > standards[i] + 3)
            return {i + 1, Step::Down};
    }
    return {};
}

int ChannelCode(int channel, bool up)
{
    if (channel < 0 || channel > 2)
        return 0;
    return 200 + 2 * channel + (up ? 0 : 1);
}

Step GroupStageStep(double value, double target, double tolerance)
{
    if (value < target - tolerance)
        return Step::Up;
    if (value > target + tolerance)
        return Step::Down;
    return Step::None;
}

int ChannelStep::Code() const
{
    return step == Step::None ? 0 : ChannelCode(channel, step == Step::Up);
}

namespace {

std::array<double, 3> Deviations(const MeanColor &mean, const std::array<double, 3> &targets,
                                 double offset)
{
    return {mean.red - (targets[0] + offset), mean.green - (targets[1] + offset),
            mean.blue - (targets[2] + offset)};
}

} // namespace

ChannelStep LargestDeviationStep(const MeanColor &mean, const std::array<double, 3> &targets,
                                 double offset, double limit)
{
    const auto dev = Deviations(mean, targets, offset);
    int largest = 0;
    // Only a strictly larger deviation replaces the current one, so on a tie the lower channel
    // steps.
    for (int i = 1; i < 3; ++i)
        if (std::abs(dev[i]) > std::abs(dev[largest]))
            largest = i;
    if (dev[largest] > limit)
        return {largest, Step::Down};
    if (dev[largest] < -limit)
        return {largest, Step::Up};
    return {};
}

ChannelStep CoarseStep(const MeanColor &mean, const std::array<double, 3> &targets)
{
    // With a target of 128 the stage aims at 138 and is content once all three channels lie within
    // 133 to 143.
    return LargestDeviationStep(mean, targets, 10, 5);
}

FineDecision FineStep(const MeanColor &mean, const std::array<double, 3> &targets)
{
    const ChannelStep step = LargestDeviationStep(mean, targets, 0, 4);
    if (step.step != Step::None)
        return {false, step};
    const auto dev = Deviations(mean, targets, 0);
    const bool allAbove = dev[0] > 0 && dev[1] > 0 && dev[2] > 0;
    const bool allBelow = dev[0] < 0 && dev[1] < 0 && dev[2] < 0;
    double largest = 0;
    double squares = 0;
    for (double d : dev) {
        largest = std::max(largest, std::abs(d));
        squares += d * d;
    }
    // Deviations of 2.4, 2 and 1 finish here, although their root mean square of about 1.9 would
    // fail the next test.
    if ((allAbove || allBelow) && largest < 2.5)
        return {true, {}};
    // Deviations of 2, -1 and 1 give about 1.41 and finish; 3, -1 and 1 give about 1.91 and go on
    // to a step.
    if (std::sqrt(squares / 3.0) < 1.5)
        return {true, {}};
    // The largest deviation cannot be zero here, so with limit 0 a step results.
    return {false, LargestDeviationStep(mean, targets, 0, 0)};
}

TDateTime MissingAdjustDate()
{
    // Lies before the 2009 bound of AdjustDateLabel, so a missing date shows as an empty label.
    return EncodeDate(1999, 12, 31);
}

QString AdjustDateLabel(TDateTime stored, TDateTime now)
{
    if (stored < EncodeDate(2009, 1, 1) || stored > now)
        return {};
    return DateText(stored);
}

QString FormatValue(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

int StandardLineTop(int gaugeTop, int value)
{
    // Brighter is higher: value 255 lies at the gauge's top, value 0 lies 255 below it.
    return gaugeTop + 255 - value;
}

bool Handshake(const std::function<void()> &send, const std::function<void()> &pause,
               const std::function<bool()> &acknowledged, int tries)
{
    // The reply is looked at only after the pause, and sending stops with the first answer. With
    // tries at 0 nothing is sent and the result is false.
    for (int i = 0; i < tries; ++i) {
        send();
        pause();
        if (acknowledged())
            return true;
    }
    return false;
}

} // namespace LightTest
