#pragma once
// The input and output lines of the simulated machine. Inputs are levels that a test or a status
// window sets; the named machine inputs sit on the bits the card's defaults expect. Every change of
// an output and every camera trigger goes into one time-stamped log, so the order of lights and
// trigger around a snap can be read back. Safe from any thread.

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

enum class SimInput : int {
    PowerOk,
    LoadPointButton,
    TestButton,
    LightCurtain,
    PauseButton,
    BoardSensor,
};

// The input bit of a named input: power OK 7, load point 4, test 2, light curtain 8, pause 3, board 1.
int SimInputBit(SimInput input);

struct SimIoEvent
{
    enum Kind { Output, CameraTrigger };
    double timeMs = 0;
    Kind kind = Output;
    int bit = 0;              // output bit (Output)
    int value = 0;            // new level of the output (Output)
    uint64_t frameNumber = 0; // number of the trigger (CameraTrigger)
};

class SimIo
{
public:
    static constexpr int kLineCount = 64;

    SimIo() { Reset(); }
    // Power-up state: power OK on, every other input off, outputs 0, empty log.
    void Reset();

    void SetInput(int bit, bool level);
    void SetInput(SimInput input, bool level) { SetInput(SimInputBit(input), level); }
    bool Input(int bit) const;
    bool Input(SimInput input) const { return Input(SimInputBit(input)); }

    // Writes an output; only a change of level is logged. Every write is told to the observer.
    // Bits outside the lines are ignored.
    void WriteOutput(int bit, bool level, double timeMs);
    // Called after each write of an output, also of an unchanged level (a reset keeps it); empty:
    // none.
    void SetOutputObserver(std::function<void(int bit, bool level, double timeMs)> observer);
    bool Output(int bit) const;

    void LogTrigger(uint64_t frameNumber, double timeMs);
    std::vector<SimIoEvent> Log() const;
    void ClearLog();

private:
    mutable std::mutex m_mutex;
    std::array<bool, kLineCount> m_inputs{};
    std::array<bool, kLineCount> m_outputs{};
    std::vector<SimIoEvent> m_log;
    std::function<void(int bit, bool level, double timeMs)> m_observer;
};
