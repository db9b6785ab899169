// The automatic light adjustments on a manual clock against a model light whose channels follow
// the steps applied to them.

#include "machine/LightTestRuns.h"

#include "foundation/core/Clock.h"

#include <gtest/gtest.h>

#include <vector>

using namespace LightTest;

namespace {

// Three channels and one light group; each code moves its level by one step.
struct ModelLight
{
    // Distances to the target of 128 are 48 up, 72 down and 8 up, so a run has to step in both
    // directions.
    std::array<double, 3> level{80, 200, 120};
    double group = 20;
    double stepSize = 1.0;
    bool responsive = true;
    // Under pattern 8 the second and third readings come from group instead of their own levels;
    // the first reading does not depend on the pattern.
    int lightOn = 15;
    std::vector<int> codes;
    std::vector<int> patterns;
    int measures = 0;

    MeanColor Measure()
    {
        ++measures;
        const double blue = lightOn == 8 ? group : level[2];
        return {level[0], lightOn == 8 ? group : level[1], blue};
    }
    void Apply(int code)
    {
        codes.push_back(code);
        // The code is recorded before this check, so an unresponsive light still logs what it was
        // sent.
        if (!responsive)
            return;
        // Group codes must leave here, because the arithmetic below only fits codes 200 to 205.
        if (code == kGroupUpCode || code == kGroupDownCode) {
            group += code == kGroupUpCode ? stepSize : -stepSize;
            return;
        }
        // Two codes per channel, even for up and odd for down: 203 gives channel 1 and one step
        // down.
        const int channel = (code - 200) / 2;
        level[channel] += (code - 200) % 2 == 0 ? stepSize : -stepSize;
    }
    SourceAdjustIo Io(std::function<bool()> stop = [] { return false; })
    {
        // The callbacks hold this pointer, so the model must outlive the returned object.
        return {[this] { return Measure(); }, [this](int code) { Apply(code); },
                [this](int pattern) {
                    lightOn = pattern;
                    patterns.push_back(pattern);
                },
                std::move(stop)};
    }
};

double ElapsedS(ManualClock &clock, int64_t start)
{
    // Converting before dividing keeps fractions of a second: 1500 ticks at a frequency of 1000
    // give 1.5.
    return static_cast<double>(clock.Counter() - start) / static_cast<double>(clock.CounterFrequency());
}

TEST(LightTestRuns, SourceAdjustBringsMisSetLightWithinTolerance)
{
    for (int lightGroup : {0, 2}) {
        ManualClock clock(1000);
        ScopedClock scoped(clock);
        ModelLight light;
        const int64_t start = clock.Counter();
        EXPECT_EQ(RunSourceAdjust(light.Io(), lightGroup), AdjustEnd::ByItself);
        const MeanColor end{light.level[0], light.level[1], light.level[2]};
        EXPECT_TRUE(FineStep(end, {128, 128, 128}).finished) << lightGroup;
        for (double v : light.level)
            EXPECT_NEAR(v, 128, 2.5) << lightGroup;
        // ByItself is also the result when the stages run out of time, so only a time below 120 +
        // 240 s shows that the light really settled.
        EXPECT_LT(ElapsedS(clock, start), 360) << lightGroup;
        if (lightGroup == 0) {
            EXPECT_NEAR(light.group, 50, 3);
            // Pattern 8 is switched on for the group, then 15 is set again at the end.
            EXPECT_EQ(light.patterns, (std::vector<int>{8, 15}));
        } else {
            EXPECT_DOUBLE_EQ(light.group, 20);
            EXPECT_TRUE(light.patterns.empty());
        }
    }
}

// The green-channel group of LightGroup 1 ends under light-on pattern 7 within +-1.5.
TEST(LightTestRuns, SourceAdjustGreenGroup)
{
    ManualClock clock(1000);
    ScopedClock scoped(clock);
    ModelLight light;
    light.stepSize = 0.5;
    EXPECT_EQ(RunSourceAdjust(light.Io(), 1), AdjustEnd::ByItself);
    EXPECT_NEAR(light.group, 50, 1.5);
    EXPECT_EQ(light.patterns, (std::vector<int>{8, 7}));
}

// A light that does not follow its steps ends the coarse stage after 120 s and the fine one after
// 240 s.
TEST(LightTestRuns, SourceAdjustStagesEndByTime)
{
    ManualClock clock(1000);
    ScopedClock scoped(clock);
    ModelLight light;
    light.responsive = false;
    const int64_t start = clock.Counter();
    EXPECT_EQ(RunSourceAdjust(light.Io(), 2), AdjustEnd::ByItself);
    const double elapsed = ElapsedS(clock, start);
    // Light group 2 switches no pattern and leaves the group level alone, so the two stage limits
    // add up to the whole run; the upper bound leaves 2 s of slack.
    EXPECT_GE(elapsed, 360);
    EXPECT_LT(elapsed, 362);
}

TEST(LightTestRuns, SourceAdjustStopped)
{
    for (int lightGroup : {0, 2}) {
        ManualClock clock(1000);
        ScopedClock scoped(clock);
        ModelLight light;
        EXPECT_EQ(RunSourceAdjust(light.Io([&] { return light.measures >= 3; }), lightGroup), AdjustEnd::Stopped);
        // An exact count proves that no further measurement follows once the stop callback answers
        // true.
        EXPECT_EQ(light.measures, 3);
    }
}

// Each group that is on steps once per tick until it is done; a finished tick clears the marks.
TEST(LightTestRuns, SerialAutoTicks)
{
    const std::array<bool, 4> on{true, true, false, true};
    const std::array<int, 4> standards{128, 128, 80, 50};
    // Against the standards, group 1 is 0.4 low and passes, group 2 is 2.1 high, just over the
    // allowed 2, and group 4 is 5 low.
    std::array<double, 4> measured{127.6, 130.1, 10, 45};
    std::array<bool, 4> done{};
    std::vector<std::pair<int, bool>> steps;
    // Groups count from 1, the arrays from 0.
    auto measure = [&](int group) { return measured[group - 1]; };
    auto step = [&](int group, bool up) {
        steps.emplace_back(group, up);
        measured[group - 1] += up ? 1 : -1;
    };

    EXPECT_FALSE(SerialAutoTick(on, standards, done, measure, step));
    EXPECT_EQ(steps, (std::vector<std::pair<int, bool>>{{2, false}, {4, true}}));
    EXPECT_TRUE(done[0]);
    // A group that is off is not marked done, yet it must not keep the loop below from finishing.
    EXPECT_FALSE(done[2]);

    int ticks = 1;
    // The limit turns a run that never finishes into a failure instead of an endless loop; group 4
    // needs the most steps, five from 45 to 50.
    while (!SerialAutoTick(on, standards, done, measure, step))
        ASSERT_LT(++ticks, 20);
    EXPECT_EQ(done, (std::array<bool, 4>{}));
    EXPECT_DOUBLE_EQ(measured[2], 10); // off: never stepped
    for (int i : {0, 1, 3}) {
        EXPECT_GE(measured[i], standards[i] - 0.5) << i;
        EXPECT_LE(measured[i], standards[i] + 2) << i;
    }
}

} // namespace
