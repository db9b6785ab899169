#pragma once
// The frame stream of the simulated camera: a thread of its own renders each triggered frame and
// hands it over once its delivery time on the time source has come. Frames are numbered by their
// trigger; a finished frame whose number is not that of the latest trigger is dropped, so a late
// frame never answers a newer trigger. The finished frame is kept under a lock until the camera
// takes it.

#include "platform/devices/SimTime.h"

#include <opencv2/core.hpp>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class FrameDelivery
{
public:
    explicit FrameDelivery(SimTimeSource time = SteadyTimeSource());
    ~FrameDelivery();
    FrameDelivery(const FrameDelivery &) = delete;
    FrameDelivery &operator=(const FrameDelivery &) = delete;

    void SetTimeSource(SimTimeSource time);

    // Queues frame number (rising from trigger to trigger) for delivery at dueMs; render runs on the
    // delivery thread. drop: the frame is rendered but never delivered.
    void Submit(uint64_t number, double dueMs, std::function<cv::Mat()> render, bool drop = false);
    // Copies the finished frame number into out under the lock. False while it has not arrived (or
    // never will).
    bool Take(uint64_t number, cv::Mat &out);
    bool Ready(uint64_t number) const;
    // Waits (real time) until nothing is queued or rendering; for tests and shut-down.
    void WaitIdle();
    // Forgets queued and finished frames.
    void Clear();

private:
    struct Request
    {
        uint64_t number = 0;
        double dueMs = 0;
        std::function<cv::Mat()> render;
        bool drop = false;
    };
    void Run();
    double Now() const;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    SimTimeSource m_time;
    std::deque<Request> m_queue;
    bool m_busy = false;
    bool m_stop = false;
    uint64_t m_latest = 0; // number of the latest submitted frame
    uint64_t m_finishedNumber = 0;
    cv::Mat m_finished;
    uint64_t m_epoch = 0; // bumped by Clear, so a frame in flight is not published afterwards
    std::thread m_thread;
};
