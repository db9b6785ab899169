#pragma once
// "Process pending messages" and "wait until, while pumping" for the user-interface thread.
// Elsewhere they only wait. ReentryGuard lets a poll that pumps refuse to be entered again from
// inside its own pumping.

#include <atomic>
#include <functional>

namespace UiPump {

// Handles the events waiting on the user-interface thread; does nothing on other threads.
void ProcessPendingMessages();

// Polls done every pollMs (on TheClock) while pumping, until it is true (returns true) or
// timeoutMs has passed (returns false). A negative timeout waits without end.
bool WaitUntil(const std::function<bool()> &done, int timeoutMs, int pollMs = 1);

// Sleeps ms on TheClock while pumping.
void Delay(int ms);

class ReentryGuard
{
public:
    explicit ReentryGuard(std::atomic<bool> &busy) : m_busy(busy), m_entered(!busy.exchange(true)) {}
    ~ReentryGuard()
    {
        if (m_entered)
            m_busy.store(false);
    }
    // False when the guarded code is already running further up the stack (or on another thread).
    bool Entered() const { return m_entered; }
    ReentryGuard(const ReentryGuard &) = delete;
    ReentryGuard &operator=(const ReentryGuard &) = delete;

private:
    std::atomic<bool> &m_busy;
    bool m_entered;
};

} // namespace UiPump
