#pragma once
// The frame stream behind the stand-ins of the vendor camera libraries: every exposure of the
// simulated machine is rendered on the stream's own thread and handed to the sink once its due
// time on the simulated machine's clock has come, in trigger order and late or not, as a camera's
// library does; a lost exposure never arrives. Stopping (or destroying) the stream forgets what
// is still pending and waits for a sink call in progress.

#include "platform/devices/SimWorld.h"

#include <opencv2/core.hpp>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class SimFrameStream
{
public:
    using Sink = std::function<void(const SimExposure &exposure, const cv::Mat &bgr)>;

    SimFrameStream(SimWorld &world, Sink sink);
    ~SimFrameStream();
    SimFrameStream(const SimFrameStream &) = delete;
    SimFrameStream &operator=(const SimFrameStream &) = delete;

    // One exposure at the current stage position; its frame is due no earlier than minDelayMs after
    // now (the exposure time of the camera).
    SimExposure Trigger(double minDelayMs = 0);
    // Waits (real time) until nothing is pending or being delivered.
    void WaitIdle();

private:
    void Run();

    SimWorld &m_world;
    Sink m_sink;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<SimExposure> m_pending;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};

// BGR pixels as the raw frame of a colour sensor with its red filter at even rows and even columns,
// green beside it and blue at odd rows and odd columns: one byte a pixel.
cv::Mat MosaicBayerRg(const cv::Mat &bgr);
// The BGR picture of such a raw frame (bilinear interpolation).
cv::Mat DemosaicBayerRg(const cv::Mat &raw);
