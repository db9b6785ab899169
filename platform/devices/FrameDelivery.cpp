/*
 * Runs one worker thread that takes requests in the order they were submitted, renders each with
 * the mutex released, holds the result back until its due time and then puts it into a single
 * finished slot. Take and Ready look into that slot by number, so an older frame there never
 * passes for a newer one. One condition variable wakes the worker for work or for stopping, the
 * other tells WaitIdle that the worker has run dry.
 */
#include "platform/devices/FrameDelivery.h"

#include <chrono>

FrameDelivery::FrameDelivery(SimTimeSource time) : m_time(time ? std::move(time) : SteadyTimeSource())
{
    m_thread = std::thread([this] { Run(); });
}

FrameDelivery::~FrameDelivery()
{
    {
        // The flag changes under the mutex so that the worker cannot miss it between testing its
        // wait condition and falling asleep.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void FrameDelivery::SetTimeSource(SimTimeSource time)
{
    std::lock_guard lock(m_mutex);
    m_time = time ? std::move(time) : SteadyTimeSource();
}

double FrameDelivery::Now() const
{
    // Callers hold m_mutex, because SetTimeSource may replace m_time; a time source must therefore
    // not call back into this object.
    return m_time();
}

void FrameDelivery::Submit(uint64_t number, double dueMs, std::function<cv::Mat()> render, bool drop)
{
    {
        std::lock_guard lock(m_mutex);
        m_latest = number;
        m_queue.push_back({number, dueMs, std::move(render), drop});
    }
    m_wake.notify_all();
}

bool FrameDelivery::Take(uint64_t number, cv::Mat &out)
{
    std::lock_guard lock(m_mutex);
    if (m_finished.empty() || m_finishedNumber != number)
        return false;
    m_finished.copyTo(out);
    return true;
}

bool FrameDelivery::Ready(uint64_t number) const
{
    std::lock_guard lock(m_mutex);
    return !m_finished.empty() && m_finishedNumber == number;
}

void FrameDelivery::WaitIdle()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return (m_queue.empty() && !m_busy) || m_stop; });
}

void FrameDelivery::Clear()
{
    std::lock_guard lock(m_mutex);
    m_queue.clear();
    m_finished.release();
    m_finishedNumber = 0;
    ++m_epoch;
}

void FrameDelivery::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_stop)
            break;
        Request request = std::move(m_queue.front());
        m_queue.pop_front();
        m_busy = true;
        // A Clear during rendering or waiting raises m_epoch, and this copy lets both later checks
        // notice it.
        const uint64_t epoch = m_epoch;
        lock.unlock();
        cv::Mat frame;
        try {
            frame = request.render ? request.render() : cv::Mat();
        } catch (const std::exception &) {
            frame.release(); // a frame that cannot be rendered never arrives
        }
        lock.lock();
        // The due time is on the time source, which a test may step by hand: poll it.
        while (!m_stop && m_epoch == epoch && Now() < request.dueMs && m_latest == request.number) {
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            lock.lock();
        }
        // Every condition is tested again because the wait also ends early: if frame 5 is due at
        // 100 and frame 6 is submitted at 60, the loop stops then and 5 is discarded.
        if (!m_stop && m_epoch == epoch && !request.drop && !frame.empty() && request.number == m_latest) {
            m_finished = frame;
            m_finishedNumber = request.number;
        }
        m_busy = false;
        if (m_queue.empty())
            m_idle.notify_all();
    }
    m_busy = false;
    m_idle.notify_all();
}
