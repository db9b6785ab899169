// The lights of the simulated machine: frames as drawn until the lights are followed; the card's
// light-pattern steps (a long pulse on output 3 with the pattern on outputs 4-7) step the channels
// and the group, a camera trigger pulse does not; the serial controller's lit groups add their
// colours at their levels.
#include "platform/devices/SimLights.h"
#include "platform/devices/SimWorld.h"

#include <gtest/gtest.h>

namespace {

// Writes a pattern to outputs 4-7, holds output 3 low for lowMs, then clears the pattern.
void Pulse(SimIo &io, double &t, int pattern, double lowMs)
{
    for (int i = 0; i < 4; ++i)
        io.WriteOutput(4 + i, (pattern >> i) & 1, t);
    io.WriteOutput(3, false, t += 5);
    io.WriteOutput(3, true, t += lowMs);
    for (int i = 0; i < 4; ++i)
        io.WriteOutput(4 + i, false, t += 5);
}

} // namespace

TEST(SimLights, CardStepsFollowTheLightPatterns)
{
    SimWorld world;
    SimIo &io = world.Io();
    io.WriteOutput(3, true, 0);
    double t = 10;
    Pulse(io, t, 1 | 2, 50);
    EXPECT_EQ(world.Lights().Gain(), (std::array<double, 3>{1, 1, 1})) << "not followed yet";

    world.Lights().FollowCardOutputs({0, 0, 0, 0});
    const struct
    {
        int pattern;
        double lowMs;
        SimLights::CardSteps steps;
    } cases[] = {
        {1 | 2, 50, {1, 0, 0, 0}},      // code 200 red up
        {1 | 2 | 8, 50, {-1, 0, 0, 0}}, // 201 red down
        {1, 50, {0, 1, 0, 0}},          // 202 green up
        {1 | 8, 50, {0, -1, 0, 0}},     // 203 green down
        {1 | 4, 50, {0, 0, 1, 0}},      // 204 blue up
        {1 | 4 | 8, 50, {0, 0, -1, 0}}, // 205 blue down
        {2 | 4, 50, {0, 0, 0, 1}},      // 206 group up
        {2 | 4 | 8, 40, {0, 0, 0, -1}}, // 207 group down, the shortest step pulse
        {1 | 2, 12, {0, 0, 0, 0}},      // a trigger pulse is no step
        {8, 300, {0, 0, 0, 0}},         // lights on under pattern 8 for a snap
        {0, 300, {0, 0, 0, 0}},         // lights on under pattern 15
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern << " " << c.lowMs);
        world.Lights().FollowCardOutputs();
        Pulse(io, t, c.pattern, c.lowMs);
        EXPECT_EQ(world.Lights().Steps(), c.steps);
    }
    world.Lights().FollowCardOutputs({10, -20, 5, -50});
    const std::array<double, 3> gain = world.Lights().Gain();
    EXPECT_NEAR(gain[0], 1.05 * 0.5, 1e-12); // blue
    EXPECT_NEAR(gain[1], 0.8 * 0.5, 1e-12);
    EXPECT_NEAR(gain[2], 1.1 * 0.5, 1e-12); // red

    // The frame shows the gain it was triggered under.
    cv::Mat plain = world.RenderFrame(1, 100, -100);
    const SimExposure e = world.Expose();
    const cv::Mat lit = world.RenderFrame(e.number, 100, -100, e.lightGain);
    const cv::Scalar a = cv::mean(plain), b = cv::mean(lit);
    EXPECT_NEAR(b[2], a[2] * gain[2], 1.0);
    EXPECT_NEAR(b[1], a[1] * gain[1], 1.0);
    world.Reset();
    EXPECT_EQ(world.Lights().Gain(), (std::array<double, 3>{1, 1, 1}));
}
