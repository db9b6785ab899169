#pragma once
// The suspend and resume of the vision threads: one gate per thread. A thread waits at its gate
// between runs; the engine opens one gate (pause modes that show dialogs one at a time) or every
// gate (no pausing) at the start of a run, and closes the gates of idle threads at its end.

#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <vector>

class RunGate
{
public:
    explicit RunGate(int threadCount);
    int Count() const { return static_cast<int>(m_open.size()); }
    // Opens the gates of the given threads; with onlyFirst only the first of them that is closed.
    // Returns how many gates were opened.
    int OpenClosed(const std::vector<bool> &eligible, bool onlyFirst);
    void Open(int index);
    void Close(int index);
    void OpenAll();
    bool IsOpen(int index) const;
    // True when the gate is open; false on time-out or when stop is requested.
    bool WaitOpen(int index, std::stop_token stop, int timeoutMs);

private:
    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::vector<bool> m_open;
};
