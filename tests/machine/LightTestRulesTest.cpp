// The decisions of the light tests: who may adjust, group bits and step codes, the three automatic
// rules and the date label.

#include "machine/LightTestRules.h"

#include <gtest/gtest.h>

using namespace LightTest;

namespace {

// The name is compared without regard to case but otherwise exactly: a trailing space, a shortened
// name or an empty user is refused.
TEST(LightTestRules, OnlyAdministratorMayAdjust)
{
    const struct
    {
        const char *user;
        bool may;
    } cases[] = {{"Administrator", true}, {"administrator", true}, {"ADMINISTRATOR", true},
                 {"Operator", false},     {"", false},             {"Administrator ", false},
                 {"Admin", false}};
    for (const auto &c : cases)
        EXPECT_EQ(MayAdjust(QString::fromUtf8(c.user)), c.may) << c.user;
}

// The serial setting is decisive, even when group and mode are both 2. Without it, either the
// light group or the mode being 2 is enough for the card groups window, and other combinations
// fall back to the channels window.
TEST(LightTestRules, WindowByLightSetup)
{
    const struct
    {
        bool serial;
        int lightGroup, mode;
        Window window;
    } cases[] = {{true, 2, 2, Window::SerialGroups}, {false, 2, 0, Window::CardGroups},
                 {false, 0, 2, Window::CardGroups},  {false, 1, 1, Window::Channels},
                 {false, 0, 0, Window::Channels}};
    for (const auto &c : cases)
        EXPECT_EQ(ChooseWindow(c.serial, c.lightGroup, c.mode), c.window) << c.lightGroup << " " << c.mode;
}

TEST(LightTestRules, GroupBitsAndStepCodes)
{
    const struct
    {
        // The two bit orders are mirrored: group 1 is bit 8 on the serial side but bit 1 on the
        // card. A card step code is the card bit plus 48 for up or 16 for down, so group 3 gives 4
        // + 48 = 52 and 4 + 16 = 20. Groups outside 1 to 4 give 0 everywhere.
        int group, serialBit, cardBit, up, down;
    } cases[] = {{1, 8, 1, 49, 17}, {2, 4, 2, 50, 18}, {3, 2, 4, 52, 20}, {4, 1, 8, 56, 24},
                 {0, 0, 0, 0, 0},   {5, 0, 0, 0, 0}};
    for (const auto &c : cases) {
        EXPECT_EQ(SerialGroupBit(c.group), c.serialBit) << c.group;
        EXPECT_EQ(CardGroupBit(c.group), c.cardBit) << c.group;
        EXPECT_EQ(CardStepCode(c.group, true), c.up) << c.group;
        EXPECT_EQ(CardStepCode(c.group, false), c.down) << c.group;
    }
    // Channels count from 0, unlike the groups: the code is 200 + 2 * channel, plus 1 for down.
    const int channelCodes[3][2] = {{200, 201}, {202, 203}, {204, 205}};
    for (int ch = 0; ch < 3; ++ch) {
        EXPECT_EQ(ChannelCode(ch, true), channelCodes[ch][0]);
        EXPECT_EQ(ChannelCode(ch, false), channelCodes[ch][1]);
    }
    // A channel past the last one gives 0, the same value that stands for no step.
    EXPECT_EQ(ChannelCode(3, true), 0);
}

TEST(LightTestRules, GroupBrightnessByColour)
{
    const MeanColor mean{30, 60, 90};
    const struct
    {
        int color;
        // The two sides differ for dark green: the serial rule reads the red mean, the card rule
        // the green one.
        double serial, card;
    } cases[] = {{kColorRed, 30, 30},  {kColorGreen, 60, 60},     {kColorGreenDark, 30, 60},
                 {kColorBlue, 90, 90}, {kColorWhite, 60, 60}};
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(SerialGroupBrightness(mean, c.color), c.serial) << c.color;
        EXPECT_DOUBLE_EQ(CardGroupBrightness(mean, c.color), c.card) << c.color;
    }
    // With 30, 60, 90 the average and the green value are both 60, so white needs a second colour
    // to tell the rules apart: serial averages (10 + 40 + 100) / 3 = 50, while the card gives 40.
    const MeanColor grey{10, 40, 100};
    EXPECT_DOUBLE_EQ(SerialGroupBrightness(grey, kColorWhite), 50);
    EXPECT_DOUBLE_EQ(CardGroupBrightness(grey, kColorWhite), 40);
}

// Up when more than 0.5 below the standard, down when more than 2 above it.
TEST(LightTestRules, SerialAutomaticRule)
{
    const struct
    {
        int standard;
        double measured;
        // The limits themselves belong to the quiet band: for 128, both 127.5 and 130.0 cause no
        // step.
        Step step;
    } cases[] = {{128, 127.6, Step::None}, {128, 130.1, Step::Down}, {128, 127.5, Step::None},
                 {128, 127.4, Step::Up},   {128, 130.0, Step::None}, {128, 0, Step::Up},
                 {0, 2.01, Step::Down},    {255, 255, Step::None}};
    for (const auto &c : cases)
        EXPECT_EQ(SerialAutoStep(c.standard, c.measured), c.step) << c.standard << " " << c.measured;
}

// The first group outside +-3 steps, and only that one.
TEST(LightTestRules, CardAutomaticRuleStepsOneGroup)
{
    const std::array<int, 4> standards{40, 40, 80, 128};
    const struct
    {
        std::array<double, 4> measured;
        int group;
        // Group order decides, not the size of the error: in the third row group 1 is only 3.1
        // low, yet it steps up before group 3, which is 80 low. Group 0 means that no group needs
        // a step.
        Step step;
    } cases[] = {
        {{40, 40, 80, 128}, 0, Step::None},
        {{37, 43, 77, 131}, 0, Step::None},
        {{36.9, 50, 0, 255}, 1, Step::Up},
        {{43.1, 10, 0, 255}, 1, Step::Down},
        {{40, 40, 83.5, 120}, 3, Step::Down},
        {{40, 40, 80, 124.9}, 4, Step::Up},
    };
    for (const auto &c : cases) {
        const GroupStep s = CardAutoStep(c.measured, standards);
        EXPECT_EQ(s.group, c.group) << c.measured[0];
        EXPECT_EQ(s.step, c.step) << c.measured[0];
    }
}

// The target is 50 in each row and a value exactly at the tolerance is accepted. The tighter
// tolerance matters: 48.4 steps up at 1.5 but would lie within 3.
TEST(LightTestRules, GroupStageOfThreeChannelWindow)
{
    const struct
    {
        double value, tolerance;
        Step step;
    } cases[] = {{46.9, 3, Step::Up},     {47, 3, Step::None},    {53, 3, Step::None},
                 {53.1, 3, Step::Down},   {48.4, 1.5, Step::Up},  {48.5, 1.5, Step::None},
                 {51.6, 1.5, Step::Down}};
    for (const auto &c : cases)
        EXPECT_EQ(GroupStageStep(c.value, 50, c.tolerance), c.step) << c.value << " " << c.tolerance;
}

// Coarse: the largest deviation from target + 10 beyond 5.
TEST(LightTestRules, CoarseRule)
{
    const std::array<double, 3> targets{128, 128, 128};
    const struct
    {
        MeanColor mean;
        // The aim is 128 + 10 = 138, and a deviation of exactly 5 gives no step. For 150, 130, 160
        // the deviations are +12, -8 and +22, so blue steps down with 205. When all three are
        // equally far off, as with 100, red is stepped first.
        int code;
    } cases[] = {
        {{138, 138, 138}, 0},   {{143, 133, 138}, 0},   {{143.1, 138, 138}, 201},
        {{138, 132.9, 138}, 202}, {{150, 100, 138}, 202}, {{150, 130, 160}, 205},
        {{100, 100, 100}, 200},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CoarseStep(c.mean, targets).Code(), c.code) << c.mean.red << " " << c.mean.green;
}

// Fine: limit 4 first; then the same-side and RMS finishes; otherwise a step at limit 0.
TEST(LightTestRules, FineRule)
{
    const std::array<double, 3> targets{128, 128, 128};
    const struct
    {
        MeanColor mean;
        bool finished;
        // Deviations are taken from 128 itself, without the coarse offset. The third row, +2.4, +1
        // and +0.5, has an RMS of about 1.53, so only the same-side rule can finish it. A finished
        // decision carries code 0.
        int code;
    } cases[] = {
        {{132.1, 128, 128}, false, 201},   // beyond the limit of 4
        {{128, 123.9, 128}, false, 202},
        {{130.4, 129, 128.5}, true, 0},    // all above, largest below 2.5
        {{126, 127, 127.5}, true, 0},      // all below
        {{128.5, 127.5, 128}, true, 0},    // mixed sides, RMS below 1.5
        {{131, 126, 128}, false, 201},     // mixed sides, RMS about 2.1: largest steps
        {{131, 130, 129}, false, 201},     // same side but largest 3: RMS 2.2, step
        {{128, 128, 128}, true, 0},        // exact: RMS 0
    };
    for (const auto &c : cases) {
        const FineDecision d = FineStep(c.mean, targets);
        EXPECT_EQ(d.finished, c.finished) << c.mean.red << " " << c.mean.green << " " << c.mean.blue;
        EXPECT_EQ(d.step.Code(), c.code) << c.mean.red << " " << c.mean.green << " " << c.mean.blue;
    }
}

TEST(LightTestRules, DateLabel)
{
    // The current time is passed in, so the result doesn't depend on the day the test runs. Dates
    // before 2009 or after today give an empty label; today's date, stored as midnight, is still
    // shown.
    const TDateTime now = EncodeDateTime(2026, 6, 15, 12, 0, 0);
    const struct
    {
        TDateTime stored;
        const char *label;
    } cases[] = {{MissingAdjustDate(), ""},
                 {EncodeDate(2008, 12, 31), ""},
                 {EncodeDate(2009, 1, 1), "2009-01-01"},
                 {EncodeDate(2026, 6, 15), "2026-06-15"},
                 {EncodeDate(2026, 6, 16), ""}};
    for (const auto &c : cases)
        EXPECT_EQ(AdjustDateLabel(c.stored, now), QString::fromUtf8(c.label)) << c.stored;
    EXPECT_EQ(MissingAdjustDate(), EncodeDate(1999, 12, 31));
}

TEST(LightTestRules, ValuesAndStandardLine)
{
    EXPECT_EQ(FormatValue(127.555, 2), "127.56");
    EXPECT_EQ(FormatValue(0, 2), "0.00");
    EXPECT_EQ(FormatValue(0, 1), "0.0");
    // The line's top is the offset plus 255 minus the standard, here 10 + 255 - 128 = 137, so a
    // brighter standard is drawn higher.
    EXPECT_EQ(StandardLineTop(10, 128), 137);
    EXPECT_EQ(StandardLineTop(0, 255), 0);
    EXPECT_EQ(StandardLineTop(0, 0), 255);
}

TEST(LightTestRules, HandshakeTries)
{
    // The value is the send that gets the answer: 10 is the last that can succeed, 11 comes too
    // late, and 0 stands for no answer at all.
    for (int answerAt : {1, 3, 10, 11, 0}) {
        int sends = 0;
        int pauses = 0;
        const bool ok = Handshake([&] { ++sends; }, [&] { ++pauses; },
                                  [&] { return answerAt > 0 && sends == answerAt; });
        EXPECT_EQ(ok, answerAt >= 1 && answerAt <= 10) << answerAt;
        EXPECT_EQ(sends, ok ? answerAt : 10) << answerAt;
        // Each send is followed by one pause, including the send that succeeds and the tenth one
        // that fails.
        EXPECT_EQ(pauses, sends);
    }
}

} // namespace
