/*
 * Both classes guard their state with a mutex and wait on a condition variable that a stop request
 * also wakes. Writers change the state under the lock and notify after releasing it. Waiters test
 * the state itself, so a signal or message that came before the wait is not lost.
 */
#include "machine/RunMessages.h"

void ManualResetEvent::Set()
{
    {
        std::lock_guard lock(m_mutex);
        m_set = true;
    }
    m_changed.notify_all();
}

void ManualResetEvent::Reset()
{
    std::lock_guard lock(m_mutex);
    m_set = false;
}

bool ManualResetEvent::IsSet() const
{
    std::lock_guard lock(m_mutex);
    return m_set;
}

bool ManualResetEvent::Wait(std::stop_token stop, int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    // An event that is already set gives true even when stop has been requested.
    return m_changed.wait_for(lock, stop, std::chrono::milliseconds(timeoutMs), [this] { return m_set; });
}

void ThreadQueue::Post(int message, int64_t lParam)
{
    {
        std::lock_guard lock(m_mutex);
        m_messages.push_back({message, lParam});
    }
    m_changed.notify_all();
}

bool ThreadQueue::Take(ThreadMessage &out, std::stop_token stop, int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    // A queued message is still delivered after a stop request, so a loop around Take has to check
    // its token itself.
    if (!m_changed.wait_for(lock, stop, std::chrono::milliseconds(timeoutMs),
                            [this] { return !m_messages.empty(); }))
        return false;
    out = m_messages.front();
    m_messages.pop_front();
    return true;
}

bool ThreadQueue::Peek(ThreadMessage &out)
{
    std::lock_guard lock(m_mutex);
    if (m_messages.empty())
        return false;
    out = m_messages.front();
    m_messages.pop_front();
    return true;
}

void ThreadQueue::Clear()
{
    std::lock_guard lock(m_mutex);
    m_messages.clear();
}

int ThreadQueue::Size() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_messages.size());
}
