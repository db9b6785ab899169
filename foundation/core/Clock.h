#pragma once
// Time as the system reads it: a millisecond tick, a high-resolution counter, sleeping and precise
// delays. Everything that waits or measures goes through TheClock(), so tests can put a manual
// clock in its place and step time by hand.

#include <atomic>
#include <cstdint>
#include <mutex>

class Clock
{
public:
    virtual ~Clock() = default;
    virtual uint32_t TickMs() = 0;            // milliseconds since an arbitrary start; wraps as a 32-bit tick
    virtual int64_t Counter() = 0;            // high-resolution counter
    virtual int64_t CounterFrequency() = 0;   // counts per second
    virtual void SleepMs(int ms) = 0;         // gives up the thread for about ms
    virtual void PreciseDelayMs(double ms) = 0; // waits ms as exactly as the clock can
};

class SystemClock : public Clock
{
public:
    uint32_t TickMs() override;
    int64_t Counter() override;
    int64_t CounterFrequency() override;
    void SleepMs(int ms) override;
    void PreciseDelayMs(double ms) override;
};

// A clock that moves only when told to. Sleeping and delays advance it by their length at once,
// so code that waits in a loop runs through without real time passing.
class ManualClock : public Clock
{
public:
    explicit ManualClock(int64_t startMs = 0) : m_us(startMs * 1000) {}
    uint32_t TickMs() override { return static_cast<uint32_t>(m_us.load() / 1000); }
    int64_t Counter() override { return m_us.load(); }
    int64_t CounterFrequency() override { return 1000000; }
    void SleepMs(int ms) override { Advance(ms); }
    void PreciseDelayMs(double ms) override { m_us += static_cast<int64_t>(ms * 1000.0); }
    void Advance(int64_t ms) { m_us += ms * 1000; }
    int64_t NowMs() const { return m_us.load() / 1000; }

private:
    std::atomic<int64_t> m_us;
};

// The clock in force; the system clock unless a test has set another.
Clock &TheClock();
// Puts clock in force (nullptr restores the system clock). The caller keeps ownership.
void SetClock(Clock *clock);

// Sets a clock for the lifetime of a test scope.
class ScopedClock
{
public:
    explicit ScopedClock(Clock &clock) { SetClock(&clock); }
    ~ScopedClock() { SetClock(nullptr); }
    ScopedClock(const ScopedClock &) = delete;
    ScopedClock &operator=(const ScopedClock &) = delete;
};
