#pragma once
// The lights over the simulated camera's field: how bright each colour channel of a frame is
// against the board picture as drawn. Off by default (frames as drawn). Two ways to drive them, as
// on the machine:
// - the serial light controller: each lit group adds its colour at its level (the controller's
//   start level giving the drawn brightness), as the controller has them once the bytes sent to it
//   have arrived;
// - the card's light outputs in light modes 0 and 1: a light-pattern step (the pattern on outputs
//   4-7 while output 3 is held low for at least 40 ms, where a camera trigger pulse is shorter)
//   steps the red (b0 b1), green (b0), blue (b0 b2) channel or the whole light group (b1 b2) one
//   step up, or down with b3. One step is 1 % of the drawn brightness;
// - the card's light outputs in light mode 2: four lamp groups of their own colours; outputs 4-7
//   carry the inverted pattern (not-b1, not-b2, not-b0, not-b3) of the lit groups (b0 = group 1
//   .. b3 = group 4), and a strobe on output 2 (low, then high) during which output 1 was written
//   steps the groups of the pattern one step, up when output 1 is low.
// Safe from any thread.

#include <array>
#include <mutex>

class SimLightController;

class SimLights
{
public:
    static constexpr double kStepGain = 0.01;
    static constexpr double kMinStepPulseMs = 40;

    // Steps of the card's lights: red, green, blue and the light group.
    using CardSteps = std::array<int, 4>;

    // Off: frames as drawn.
    void Reset();
    // The controller's lit groups at their levels light the field; colours of groups 1..4 as colour
    // values (255 red, 0xFF00 green, 0xFF0000 blue, 0xFFFFFF white). The controller must outlive
    // this use (Reset ends it).
    void FollowController(const SimLightController *controller, const std::array<int, 4> &colours);
    // The card's light-pattern steps light the field, starting from steps.
    void FollowCardOutputs(const CardSteps &steps = {});
    // Light mode 2: the lit lamp groups of these colours light the field, stepped from steps.
    void FollowCardGroups(const std::array<int, 4> &colours, const CardSteps &steps = {});
    // Red, green, blue and group steps, or the steps of groups 1..4 in light mode 2.
    CardSteps Steps() const;

    // Every write of a card output, in time order.
    void OnOutput(int bit, bool level, double timeMs);

    // Gain of the blue, green and red channel (the order of the frame's bytes).
    std::array<double, 3> Gain() const;

private:
    enum class Source { None, Controller, CardOutputs, CardGroups };
    // The groups lit by the inverted pattern on outputs 4-7 (bit 0 = group 1).
    int LitGroups() const;

    mutable std::mutex m_mutex;
    Source m_source = Source::None;
    const SimLightController *m_controller = nullptr;
    std::array<int, 4> m_colours{};
    CardSteps m_steps{};
    std::array<bool, 8> m_outputs{};
    double m_triggerLowSinceMs = 0;
    int m_patternAtLow = 0;
    bool m_strobing = false;
    bool m_directionWritten = false;
    bool m_down = false;
};
