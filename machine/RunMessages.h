#pragma once
// The messages of a run and the two waits the run's threads use: a manual-reset event and a thread
// message queue. Every wait takes a stop token and a time-out, so a thread that is asked to stop
// never stays blocked in one.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <stop_token>

inline constexpr int kWmUser = 1024;
enum RunMessage : int {
    WM_START_TEST = kWmUser + 1,          // window message: start the next test
    WM_FIELD_REACHED = kWmUser + 2,       // motion → image thread, lParam camera position index
    WM_LAST_FIELD_REACHED = kWmUser + 3,  // as above, for the last camera position
    WM_LEARN_RECORD = kWmUser + 8,        // engine → learning window: a learn record waits
    WM_RUN_PAUSE = kWmUser + 9,           // → motion thread: leave the pause loop, request kept
    WM_RUN_CONTINUE = kWmUser + 10,       // → motion thread: end the pause
    WM_BATCH_LEARN_RECORD = kWmUser + 11, // engine → batch learning window: a learn record waits
    WM_LEARN_QUEUE = kWmUser + 12,        // → learning window: a board joined the learn queue
    WM_BATCH_LEARN_QUEUE = kWmUser + 13,  // → batch learning window: a board joined the learn queue
};

struct ThreadMessage
{
    int message = 0;
    int64_t lParam = 0;
};

// Manual-reset event: stays signalled until reset.
class ManualResetEvent
{
public:
    void Set();
    void Reset();
    bool IsSet() const;
    // True when the event is signalled; false on time-out or when stop is requested.
    bool Wait(std::stop_token stop, int timeoutMs);

private:
    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    bool m_set = false;
};

// The message queue of one thread ("PostThreadMessage" / "PeekMessage").
class ThreadQueue
{
public:
    void Post(int message, int64_t lParam = 0);
    // Takes the oldest message; false when none came within timeoutMs or stop is requested.
    bool Take(ThreadMessage &out, std::stop_token stop, int timeoutMs);
    bool Peek(ThreadMessage &out);
    void Clear();
    int Size() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::deque<ThreadMessage> m_messages;
};
