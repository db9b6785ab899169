/*
 * Runs the closing steps in a fixed order, with every refusal placed before the load position is
 * approached, so a refused exit starts no such move.
 */
#include "editor/MainShutdown.h"

namespace MainShutdown {

bool Run(const MainShutdownSteps &s)
{
    if (!s.PowerOk())
        return true;
    if (s.TestRunning())
        return false;
    s.LivePictureOff();
    s.StopXY();
    s.Wait(50);
    // A test may have started from the messages processed while waiting.
    if (s.TestRunning()) {
        s.SetStarted();
        return false;
    }
    if (s.Started() && !s.Ask("S2301"))
        return false;
    // Answering No here only skips saving; the shut-down goes on, unlike No to the exit question.
    if (s.ProgramModified() && s.Ask("S2261"))
        s.Save();
    s.ClearStopRequest();
    s.GotoLoadPosition();
    s.StopXY();
    s.WaitForFrame();
    s.UncheckViewComp();
    s.StopXY();
    // Stops the axes once more if they did not finish in time.
    if (!s.WaitXYDone())
        s.StopXY();
    s.StopStatusTimer();
    s.LivePictureOff();
    s.DefaultCursor();
    s.FreeTables();
    if (!s.CloseRequested()) {
        s.LightsOff();
        s.StopXY();
    }
    return true;
}

} // namespace MainShutdown
