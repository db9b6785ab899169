#pragma once
// Runs calls on the user-interface thread for worker threads ("Synchronize"). A call from the
// user-interface thread itself runs at once. At shut-down new calls are refused and every worker
// still waiting for a call that has not started is released with false, so joining a worker never
// deadlocks on a user-interface thread that no longer serves calls.

#include <functional>

class UiDispatcher
{
public:
    // Runs call on the user-interface thread and waits until it has run. False when the dispatcher
    // is shutting down and the call was not run.
    static bool Synchronize(const std::function<void()> &call);
    // Queues call for the user-interface thread without waiting ("PostMessage"). Dropped at shut-down.
    static void Post(std::function<void()> call);
    static bool IsUiThread();
    // Refuses new calls and releases waiters; a call already running finishes first.
    static void BeginShutdown();
    static bool IsShuttingDown();
    // Serves calls again (next start-up, next test).
    static void Restart();
};
