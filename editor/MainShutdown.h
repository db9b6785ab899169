#pragma once
// The order in which the main window shuts the machine down when it closes, apart from the window
// so it is tested step by step. The window gives each step; the sequence decides which run.

#include <QString>

#include <functional>

struct MainShutdownSteps
{
    std::function<bool()> PowerOk;     // the power-OK input is active
    std::function<bool()> TestRunning; // a test is running
    std::function<bool()> Started;     // the start-up completed
    std::function<void()> SetStarted;
    std::function<bool()> CloseRequested; // the start-up failed
    std::function<bool()> ProgramModified;
    // Asks a yes/no question by message id; true for Yes.
    std::function<bool(const char *id)> Ask;
    std::function<void()> Save;
    std::function<void()> LivePictureOff; // the live picture and the cross-hair off
    std::function<void()> StopXY;
    std::function<void(int ms)> Wait; // processes messages while waiting
    std::function<void()> ClearStopRequest;
    std::function<void()> GotoLoadPosition;
    std::function<void()> WaitForFrame; // until the camera reports a frame, 400 ms at most
    std::function<void()> UncheckViewComp;
    std::function<bool()> WaitXYDone; // 1000 ms at most; false when X or Y did not finish
    std::function<void()> StopStatusTimer;
    std::function<void()> DefaultCursor;
    std::function<void()> FreeTables;
    std::function<void()> LightsOff;
};

namespace MainShutdown {

// Runs the shut-down; false when closing is refused (a test runs, or the exit question was
// answered No). With the power-OK input inactive the window closes at once without any step.
bool Run(const MainShutdownSteps &steps);

} // namespace MainShutdown
