#include "platform/devices/SimFrameStream.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>

SimFrameStream::SimFrameStream(SimWorld &world, Sink sink) : m_world(world), m_sink(std::move(sink))
{
    m_thread = std::thread([this] { Run(); });
}

SimFrameStream::~SimFrameStream()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_pending.clear();
    }
    m_wake.notify_all();
    m_thread.join();
}

SimExposure SimFrameStream::Trigger(double minDelayMs)
{
    SimExposure e = m_world.Expose();
    e.dueMs = std::max(e.dueMs, e.atMs + minDelayMs);
    {
        std::lock_guard lock(m_mutex);
        m_pending.push_back(e);
    }
    m_wake.notify_all();
    return e;
}

void SimFrameStream::WaitIdle()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return (m_pending.empty() && !m_busy) || m_stop; });
}

void SimFrameStream::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_pending.empty(); });
        if (m_stop)
            break;
        const SimExposure e = m_pending.front();
        m_pending.pop_front();
        m_busy = true;
        lock.unlock();
        cv::Mat frame;
        try {
            frame = m_world.RenderFrame(e.number, e.fieldX, e.fieldY, e.lightGain);
        } catch (const std::exception &) {
            frame.release(); // a frame that cannot be rendered never arrives
        }
        // The due time is on the simulated machine's clock, which a test may step by hand: poll it.
        lock.lock();
        while (!m_stop && m_world.NowMs() < e.dueMs) {
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            lock.lock();
        }
        if (!m_stop && !e.drop && !frame.empty()) {
            // The sink runs without the lock, so it may trigger again; the destructor waits for it
            // through the join.
            lock.unlock();
            m_sink(e, frame);
            lock.lock();
        }
        m_busy = false;
        if (m_pending.empty())
            m_idle.notify_all();
    }
    m_busy = false;
    m_idle.notify_all();
}

cv::Mat MosaicBayerRg(const cv::Mat &bgr)
{
    cv::Mat raw(bgr.rows, bgr.cols, CV_8UC1);
    for (int y = 0; y < bgr.rows; ++y) {
        const cv::Vec3b *in = bgr.ptr<cv::Vec3b>(y);
        uint8_t *out = raw.ptr<uint8_t>(y);
        for (int x = 0; x < bgr.cols; ++x) {
            const int channel = (y % 2 == 0) ? (x % 2 == 0 ? 2 : 1) : (x % 2 == 0 ? 1 : 0);
            out[x] = in[x][channel];
        }
    }
    return raw;
}

cv::Mat DemosaicBayerRg(const cv::Mat &raw)
{
    cv::Mat bgr;
    // OpenCV names a pattern by the second row's second and third pixels: R G / G B is "BG".
    cv::cvtColor(raw, bgr, cv::COLOR_BayerBG2BGR);
    return bgr;
}
