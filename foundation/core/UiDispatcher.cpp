/*
 * Carries calls from worker threads to the user-interface thread as queued Qt events. For a
 * synchronous call, the worker and the event share a PendingCall whose state tells whether the
 * call ran or was given up. That state and the shut-down flag are guarded by gMutex, and gChanged
 * wakes the waiting workers, each of which checks its own call.
 */
#include "foundation/core/UiDispatcher.h"

#include <QCoreApplication>
#include <QThread>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {
// A call goes from Pending through Running to Done, or from Pending to Abandoned; the last two are
// final.
enum class CallState { Pending, Running, Done, Abandoned };

struct PendingCall
{
    std::function<void()> call;
    CallState state = CallState::Pending;
};

std::mutex gMutex;
std::condition_variable gChanged;
bool gShuttingDown = false;

void RunQueued(const std::shared_ptr<PendingCall> &pending)
{
    {
        std::lock_guard lock(gMutex);
        if (pending->state != CallState::Pending || gShuttingDown) {
            pending->state = CallState::Abandoned;
            gChanged.notify_all();
            return;
        }
        pending->state = CallState::Running;
    }
    // Run without gMutex, since the call may itself use Post or IsShuttingDown, which lock it.
    pending->call();
    std::lock_guard lock(gMutex);
    pending->state = CallState::Done;
    gChanged.notify_all();
}
} // namespace

bool UiDispatcher::IsUiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    // Without an application object every thread counts as the user-interface thread, so
    // Synchronize runs the call directly.
    return !app || QThread::currentThread() == app->thread();
}

bool UiDispatcher::Synchronize(const std::function<void()> &call)
{
    // Queuing from this thread would make it wait for an event that only it can serve.
    if (IsUiThread()) {
        call();
        return true;
    }
    // Shared ownership, because at shut-down this function can return while the queued event still
    // refers to the call.
    auto pending = std::make_shared<PendingCall>();
    pending->call = call;
    {
        std::lock_guard lock(gMutex);
        if (gShuttingDown)
            return false;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), [pending] { RunQueued(pending); },
                              Qt::QueuedConnection);
    std::unique_lock lock(gMutex);
    gChanged.wait(lock, [&] {
        // A Running call is waited for even at shut-down, since it may still be using data on the
        // worker's stack.
        return pending->state == CallState::Done || pending->state == CallState::Abandoned ||
               (gShuttingDown && pending->state == CallState::Pending);
    });
    if (pending->state == CallState::Pending)
        pending->state = CallState::Abandoned;   // the queued call will see this and not run
    return pending->state == CallState::Done;
}

void UiDispatcher::Post(std::function<void()> call)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || IsShuttingDown())
        return;
    // The flag is read again when the event is served, as shut-down may have begun since it was
    // queued.
    QMetaObject::invokeMethod(app, [call = std::move(call)] {
        if (!UiDispatcher::IsShuttingDown())
            call();
    }, Qt::QueuedConnection);
}

void UiDispatcher::BeginShutdown()
{
    std::lock_guard lock(gMutex);
    gShuttingDown = true;
    gChanged.notify_all();
}

bool UiDispatcher::IsShuttingDown()
{
    std::lock_guard lock(gMutex);
    return gShuttingDown;
}

void UiDispatcher::Restart()
{
    std::lock_guard lock(gMutex);
    gShuttingDown = false;
}
