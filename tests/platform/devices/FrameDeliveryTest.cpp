// Frames of the simulated camera arrive on their own thread after their delay, and only the frame
// of the latest trigger is ever delivered.
#include "platform/devices/FrameDelivery.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::shared_ptr<std::atomic<double>> HandClock()
{
    return std::make_shared<std::atomic<double>>(0);
}

SimTimeSource From(const std::shared_ptr<std::atomic<double>> &ms)
{
    return [ms] { return ms->load(); };
}

cv::Mat Frame(int value)
{
    return cv::Mat(4, 4, CV_8UC3, cv::Scalar(value, value, value));
}

// Waits (real time) until the frame is there or a second has passed.
bool ArrivesSoon(FrameDelivery &d, uint64_t number)
{
    for (int i = 0; i < 1000; ++i) {
        if (d.Ready(number))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

} // namespace

TEST(FrameDelivery, FrameArrivesAtItsDueTime)
{
    auto ms = HandClock();
    FrameDelivery d(From(ms));
    d.Submit(1, 30, [] { return Frame(7); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(d.Ready(1));
    ms->store(30);
    ASSERT_TRUE(ArrivesSoon(d, 1));
    cv::Mat out;
    ASSERT_TRUE(d.Take(1, out));
    EXPECT_EQ(out.at<cv::Vec3b>(0, 0)[0], 7);
}

// A frame that is still on its way when the next trigger comes is dropped; the next frame is the
// only one delivered.
TEST(FrameDelivery, LateFrameNeverAnswersTheNextTrigger)
{
    auto ms = HandClock();
    FrameDelivery d(From(ms));
    d.Submit(1, 500, [] { return Frame(1); });
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    d.Submit(2, 40, [] { return Frame(2); });
    ms->store(1000);
    ASSERT_TRUE(ArrivesSoon(d, 2));
    d.WaitIdle();
    EXPECT_FALSE(d.Ready(1));
    cv::Mat out;
    EXPECT_FALSE(d.Take(1, out));
    ASSERT_TRUE(d.Take(2, out));
    EXPECT_EQ(out.at<cv::Vec3b>(0, 0)[0], 2);
}

TEST(FrameDelivery, DroppedOrFailedFrameNeverArrives)
{
    auto ms = HandClock();
    FrameDelivery d(From(ms));
    ms->store(100);
    d.Submit(
        1, 0, [] { return Frame(1); }, true);
    d.WaitIdle();
    EXPECT_FALSE(d.Ready(1));
    d.Submit(2, 0, []() -> cv::Mat { throw std::runtime_error("render failed"); });
    d.WaitIdle();
    EXPECT_FALSE(d.Ready(2));
    d.Submit(3, 0, [] { return Frame(3); });
    EXPECT_TRUE(ArrivesSoon(d, 3));
}

// The picture handed out is a copy: changing it leaves the delivered frame as it was.
TEST(FrameDelivery, TakeCopiesTheFrame)
{
    FrameDelivery d;
    d.Submit(5, 0, [] { return Frame(9); });
    ASSERT_TRUE(ArrivesSoon(d, 5));
    cv::Mat a, b;
    ASSERT_TRUE(d.Take(5, a));
    a.setTo(cv::Scalar(0, 0, 0));
    ASSERT_TRUE(d.Take(5, b));
    EXPECT_EQ(b.at<cv::Vec3b>(0, 0)[0], 9);
}
