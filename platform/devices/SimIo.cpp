/*
 * Holds the levels of the input and output lines and a bounded event log behind one mutex.
 * WriteOutput and LogTrigger append to the same log, which gives lights and camera triggers a
 * common order, with times supplied by the caller. Bits out of range read as false and are ignored
 * on writing.
 */
#include "platform/devices/SimIo.h"

namespace {

bool ValidLine(int bit)
{
    return bit >= 0 && bit < SimIo::kLineCount;
}

// The log keeps the latest changes; a long run does not grow it without end.
constexpr size_t kMaxLogEntries = 100000;

} // namespace

int SimInputBit(SimInput input)
{
    switch (input) {
    case SimInput::PowerOk:
        return 7;
    case SimInput::LoadPointButton:
        return 4;
    case SimInput::TestButton:
        return 2;
    case SimInput::LightCurtain:
        return 8;
    case SimInput::PauseButton:
        return 3;
    case SimInput::BoardSensor:
        return 1;
    }
    // Reached only by a value outside the enumeration; -1 fails ValidLine, so such an input reads
    // as false and cannot be set.
    return -1;
}

void SimIo::Reset()
{
    std::lock_guard lock(m_mutex);
    m_inputs.fill(false);
    m_outputs.fill(false);
    // Set directly in the array, since SetInput would lock the mutex a second time.
    m_inputs[SimInputBit(SimInput::PowerOk)] = true;
    m_log.clear();
}

void SimIo::SetInput(int bit, bool level)
{
    if (!ValidLine(bit))
        return;
    std::lock_guard lock(m_mutex);
    m_inputs[bit] = level;
}

bool SimIo::Input(int bit) const
{
    if (!ValidLine(bit))
        return false;
    std::lock_guard lock(m_mutex);
    return m_inputs[bit];
}

void SimIo::WriteOutput(int bit, bool level, double timeMs)
{
    if (!ValidLine(bit))
        return;
    std::function<void(int, bool, double)> observer;
    {
        std::lock_guard lock(m_mutex);
        // Copied under the lock and called after it is released, so the observer may read the
        // lines or write another output without a deadlock.
        observer = m_observer;
        // Writing a level twice gives one log entry but two calls of the observer.
        if (m_outputs[bit] != level) {
            m_outputs[bit] = level;
            if (m_log.size() >= kMaxLogEntries)
                m_log.erase(m_log.begin(), m_log.begin() + kMaxLogEntries / 2);
            SimIoEvent e;
            e.timeMs = timeMs;
            e.kind = SimIoEvent::Output;
            e.bit = bit;
            e.value = level ? 1 : 0;
            m_log.push_back(e);
        }
    }
    if (observer)
        observer(bit, level, timeMs);
}

void SimIo::SetOutputObserver(std::function<void(int bit, bool level, double timeMs)> observer)
{
    std::lock_guard lock(m_mutex);
    m_observer = std::move(observer);
}

bool SimIo::Output(int bit) const
{
    if (!ValidLine(bit))
        return false;
    std::lock_guard lock(m_mutex);
    return m_outputs[bit];
}

void SimIo::LogTrigger(uint64_t frameNumber, double timeMs)
{
    std::lock_guard lock(m_mutex);
    // At 100000 entries the oldest 50000 are dropped together, before the new one is added.
    if (m_log.size() >= kMaxLogEntries)
        m_log.erase(m_log.begin(), m_log.begin() + kMaxLogEntries / 2);
    SimIoEvent e;
    e.timeMs = timeMs;
    e.kind = SimIoEvent::CameraTrigger;
    e.frameNumber = frameNumber;
    m_log.push_back(e);
}

std::vector<SimIoEvent> SimIo::Log() const
{
    std::lock_guard lock(m_mutex);
    return m_log;
}

void SimIo::ClearLog()
{
    std::lock_guard lock(m_mutex);
    m_log.clear();
}
