/*
 * Keeps one open flag per thread behind a single mutex, with one condition variable shared by
 * every gate. Openers change the flags under the lock and then wake all waiters; each waiter
 * rechecks its own flag, so a wake-up meant for another gate does no harm. Passing a gate does not
 * close it: it stays open until Close is called.
 */
#include "machine/RunGate.h"

#include <chrono>

RunGate::RunGate(int threadCount) : m_open(threadCount > 0 ? threadCount : 0, false)
{
}

int RunGate::OpenClosed(const std::vector<bool> &eligible, bool onlyFirst)
{
    int opened = 0;
    {
        std::lock_guard lock(m_mutex);
        for (size_t i = 0; i < m_open.size(); ++i) {
            if (i >= eligible.size() || !eligible[i] || m_open[i])
                continue;
            // With gate 0 open, gates 1 and 2 closed and all three eligible, onlyFirst opens gate
            // 1 and the next such call opens gate 2.
            m_open[i] = true;
            ++opened;
            if (onlyFirst)
                break;
        }
    }
    m_changed.notify_all();
    return opened;
}

void RunGate::Open(int index)
{
    {
        std::lock_guard lock(m_mutex);
        if (index >= 0 && index < Count())
            m_open[index] = true;
    }
    m_changed.notify_all();
}

void RunGate::Close(int index)
{
    std::lock_guard lock(m_mutex);
    if (index >= 0 && index < Count())
        m_open[index] = false;
}

void RunGate::OpenAll()
{
    {
        std::lock_guard lock(m_mutex);
        m_open.assign(m_open.size(), true);
    }
    m_changed.notify_all();
}

bool RunGate::IsOpen(int index) const
{
    std::lock_guard lock(m_mutex);
    return index >= 0 && index < Count() && m_open[index];
}

bool RunGate::WaitOpen(int index, std::stop_token stop, int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    if (index < 0 || index >= Count())
        return false;
    // An open gate gives true even after a stop request, because wait_for returns the predicate's
    // value.
    return m_changed.wait_for(lock, stop, std::chrono::milliseconds(timeoutMs),
                              [this, index] { return bool(m_open[index]); });
}
