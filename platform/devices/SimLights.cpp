/*
 * Turns writes of the card's outputs, or the state of a serial light controller, into a gain for
 * the blue, green and red channel. A Follow call picks the source; OnOutput keeps the output
 * levels and counts steps in m_steps, and Gain works out the brightness when asked. Output levels
 * are recorded whatever the source is, so a source chosen later finds them up to date. One mutex
 * guards the state.
 */
#include "platform/devices/SimLights.h"

#include "platform/devices/SimLightController.h"

#include <algorithm>

namespace {

constexpr int kDirectionOutput = 1;
constexpr int kStrobeOutput = 2;
constexpr int kTriggerOutput = 3;
constexpr int kFirstPatternOutput = 4;

// The mask bit of the controller's group 1..4.
int GroupBit(int group)
{
    // Group 1 has mask value 8 and group 4 has 1, the reverse of the order LitGroups uses.
    return 8 >> (group - 1);
}

// Adds a lamp of a colour value at level to the blue, green and red gains; colour values hold red in
// the low byte, blue in the high one.
void AddColour(std::array<double, 3> &gain, int colour, double level)
{
    // Each byte only switches its channel on: 0x000080 adds the full level to red.
    gain[2] += (colour & 0xFF) ? level : 0;
    gain[1] += (colour & 0xFF00) ? level : 0;
    gain[0] += (colour & 0xFF0000) ? level : 0;
}

} // namespace

void SimLights::Reset()
{
    std::lock_guard lock(m_mutex);
    m_source = Source::None;
    m_controller = nullptr;
    m_steps = {};
    m_outputs = {};
    m_triggerLowSinceMs = 0;
    m_patternAtLow = 0;
    m_strobing = false;
    m_directionWritten = false;
}

void SimLights::FollowController(const SimLightController *controller, const std::array<int, 4> &colours)
{
    std::lock_guard lock(m_mutex);
    m_source = controller ? Source::Controller : Source::None;
    m_controller = controller;
    m_colours = colours;
}

void SimLights::FollowCardOutputs(const CardSteps &steps)
{
    std::lock_guard lock(m_mutex);
    m_source = Source::CardOutputs;
    m_steps = steps;
}

void SimLights::FollowCardGroups(const std::array<int, 4> &colours, const CardSteps &steps)
{
    std::lock_guard lock(m_mutex);
    m_source = Source::CardGroups;
    m_colours = colours;
    m_steps = steps;
}

int SimLights::LitGroups() const
{
    // A low output means lit, so with all outputs false after Reset the four groups read as lit.
    // The caller holds m_mutex.
    const auto bit = [&](int output) { return m_outputs[output] ? 0 : 1; };
    return bit(6) | bit(4) << 1 | bit(5) << 2 | bit(7) << 3;
}

SimLights::CardSteps SimLights::Steps() const
{
    std::lock_guard lock(m_mutex);
    return m_steps;
}

void SimLights::OnOutput(int bit, bool level, double timeMs)
{
    if (bit < 0 || bit >= int(m_outputs.size()))
        return;
    std::lock_guard lock(m_mutex);
    const bool was = m_outputs[bit];
    m_outputs[bit] = level;
    if (m_source == Source::CardGroups) {
        // The falling edge opens a strobe and forgets earlier direction writes; only one made
        // before the rising edge counts, even if it leaves the level as it was.
        if (bit == kStrobeOutput && was && !level) {
            m_strobing = true;
            m_directionWritten = false;
        } else if (bit == kDirectionOutput && m_strobing) {
            m_directionWritten = true;
            m_down = level;
        } else if (bit == kStrobeOutput && !was && level) {
            if (m_strobing && m_directionWritten) {
                // The pattern is read at the rising edge, so it must still be on the outputs then.
                const int lit = LitGroups();
                for (int g = 0; g < 4; ++g)
                    if (lit & (1 << g))
                        m_steps[g] += m_down ? -1 : 1;
            }
            m_strobing = false;
        }
        return;
    }
    // Only edges of output 3 matter from here; a repeated write of the same level must not restart
    // the pulse's time.
    if (bit != kTriggerOutput || was == level)
        return;
    if (!level) {
        m_triggerLowSinceMs = timeMs;
        m_patternAtLow = 0;
        for (int i = 0; i < 4; ++i)
            m_patternAtLow |= m_outputs[kFirstPatternOutput + i] ? 1 << i : 0;
        return;
    }
    // A pulse from 100 ms to 140 ms counts, one ending at 139 ms does not.
    if (m_source != Source::CardOutputs || timeMs - m_triggerLowSinceMs < kMinStepPulseMs)
        return;
    const int step = (m_patternAtLow & 8) ? -1 : 1;
    switch (m_patternAtLow & 7) {
    case 1 | 2:
        m_steps[0] += step;
        break;
    case 1:
        m_steps[1] += step;
        break;
    case 1 | 4:
        m_steps[2] += step;
        break;
    case 2 | 4:
        m_steps[3] += step;
        break;
    default:
        break;
    }
}

std::array<double, 3> SimLights::Gain() const
{
    // The wait runs without the mutex, so OnOutput is not held up; the source is then read afresh
    // as it may have changed.
    const SimLightController *controller = nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (m_source == Source::Controller)
            controller = m_controller;
    }
    // The lights-on byte may still be on its way to the controller.
    if (controller)
        controller->WaitIdle(200);
    std::lock_guard lock(m_mutex);
    switch (m_source) {
    case Source::None:
        break;
    case Source::CardOutputs: {
        // Channel and group factors multiply: red at 10 steps and the group at -20 give 1.1 × 0.8
        // = 0.88. Neither factor falls below 0.
        const double group = std::max(0.0, 1 + kStepGain * m_steps[3]);
        const auto channel = [&](int i) { return std::max(0.0, 1 + kStepGain * m_steps[i]) * group; };
        return {channel(2), channel(1), channel(0)};
    }
    case Source::CardGroups: {
        std::array<double, 3> gain{};
        const int lit = LitGroups();
        for (int g = 0; g < 4; ++g) {
            if (!(lit & (1 << g)))
                continue;
            AddColour(gain, m_colours[g], std::max(0.0, 1 + kStepGain * m_steps[g]));
        }
        return gain;
    }
    case Source::Controller: {
        std::array<double, 3> gain{};
        const int lit = m_controller->LitMask();
        for (int g = 1; g <= 4; ++g) {
            if (!(lit & GroupBit(g)))
                continue;
            AddColour(gain, m_colours[g - 1],
                      double(m_controller->Level(g)) / SimLightController::kStartLevel);
        }
        return gain;
    }
    }
    return {1, 1, 1};
}
