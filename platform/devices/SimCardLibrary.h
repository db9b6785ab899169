#pragma once
// What the stand-ins of the motion card libraries share: whether the simulated machine presents the
// card, the log of the library calls with a test's hook into it, and the faults a test injects into
// the card (a card whose every call raises, an axis that keeps reporting that it moves, an axis
// running slower than it is told, a servo alarm, a missing home switch, lost steps, bouncing
// inputs). One instance per library; safe from any thread.

#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

// One library call: its name, its arguments in order, the world's time in ms.
struct SimCardCall
{
    std::string name;
    std::vector<double> args;
    double timeMs = 0;
};

class SimCardLibrary
{
public:
    static constexpr int kAxisCount = 4;

    // Back to a card that is not installed, without faults, with an empty call log. The stage's own
    // faults (alarm, home switch) go with the simulated world's reset.
    void Reset();
    void SetInstalled(bool installed);
    bool Installed() const;

    // Logs the call and runs the hook; true when the card is told to fail, so the caller raises
    // its library's error.
    bool Enter(const char *name, std::vector<double> args);
    template <typename Error> void EnterOrRaise(const char *name, std::vector<double> args)
    {
        if (Enter(name, std::move(args)))
            throw Error(std::string(name) + ": card fault");
    }

    // The calls since the last ClearCalls or Reset (the most recent 100 000 at least).
    std::vector<SimCardCall> Calls() const;
    std::vector<SimCardCall> CallsNamed(const std::string &name) const;
    void ClearCalls();
    // Called after each call is logged; empty: none.
    void SetCallHook(std::function<void(const SimCardCall &)> hook);

    // While failing, every call raises the library's error.
    void SetFailing(bool failing);
    // The axis reports that it moves until the world's time reaches untilMs.
    void StickAxis(int axis, double untilMs = std::numeric_limits<double>::infinity());
    bool Stuck(int axis) const;
    // The axis runs at this fraction of the speeds it is given (1: as given).
    void SetSpeedFactor(int axis, double factor);
    double SpeedFactor(int axis) const;
    // Faults of the stage behind the card.
    static void SetAlarm(int axis, bool on);
    // The axis has no home switch: a home move runs into a limit switch.
    static void RemoveHomeSwitch(int axis);
    // The motor loses pulses: the encoder falls behind the command counter by pulses.
    static void LoseSteps(int axis, double pulses);

    // The input line chatters until the world's time reaches untilMs: each reading through the card
    // gives the opposite of the one before, starting with the line's level.
    void BounceInput(int bit, double untilMs);
    // The level of an input line of the simulated machine as the card reads it now.
    bool InputLevel(int bit);

private:
    static bool ValidAxis(int axis) { return axis >= 0 && axis < kAxisCount; }

    struct Bounce
    {
        int bit = -1;
        double untilMs = 0;
        int readings = 0;
    };

    mutable std::mutex m_mutex;
    bool m_installed = false;
    bool m_failing = false;
    std::vector<SimCardCall> m_calls;
    std::function<void(const SimCardCall &)> m_hook;
    double m_stuckUntilMs[kAxisCount] = {};
    double m_speedFactor[kAxisCount] = {1, 1, 1, 1};
    std::vector<Bounce> m_bounces;
};
