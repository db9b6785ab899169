#include "machine/RunGate.h"
#include "machine/RunMessages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// Opening with "only the first" opens one closed gate of an eligible thread; otherwise every one.
TEST(RunGate, OpensOneOrAll)
{
    const struct
    {
        std::vector<bool> eligible;
        bool onlyFirst;
        std::vector<bool> open;
    } cases[] = {
        {{true, true, true}, true, {true, false, false}},
        {{true, true, true}, false, {true, true, true}},
        {{false, true, true}, true, {false, true, false}},
        {{false, true, false}, false, {false, true, false}},
    };
    for (const auto &c : cases) {
        RunGate gate(3);
        gate.OpenClosed(c.eligible, c.onlyFirst);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(gate.IsOpen(i), c.open[i]) << i;
    }
}

// A wait at a closed gate ends at its time-out, at a stop request, or when the gate opens.
TEST(RunGate, WaitEndsOnTimeoutStopOrOpen)
{
    RunGate gate(1);
    std::stop_source stop;
    EXPECT_FALSE(gate.WaitOpen(0, stop.get_token(), 10));
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gate.Open(0);
    });
    EXPECT_TRUE(gate.WaitOpen(0, stop.get_token(), 5000));
    opener.join();
    gate.Close(0);
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        stop.request_stop();
    });
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(gate.WaitOpen(0, stop.get_token(), 5000));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    stopper.join();
}

// The manual-reset event stays set until reset; the queue hands messages over in order.
TEST(RunMessages, EventAndQueue)
{
    ManualResetEvent event;
    std::stop_source stop;
    EXPECT_FALSE(event.Wait(stop.get_token(), 5));
    event.Set();
    EXPECT_TRUE(event.Wait(stop.get_token(), 5));
    EXPECT_TRUE(event.Wait(stop.get_token(), 5));
    event.Reset();
    EXPECT_FALSE(event.IsSet());

    ThreadQueue queue;
    queue.Post(WM_FIELD_REACHED, 3);
    queue.Post(WM_LAST_FIELD_REACHED, 4);
    ThreadMessage m;
    ASSERT_TRUE(queue.Take(m, stop.get_token(), 5));
    EXPECT_EQ(m.message, 1026);
    EXPECT_EQ(m.lParam, 3);
    ASSERT_TRUE(queue.Peek(m));
    EXPECT_EQ(m.message, 1027);
    EXPECT_FALSE(queue.Take(m, stop.get_token(), 5));
    stop.request_stop();
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(queue.Take(m, stop.get_token(), 5000)); // a stop ends the wait at once
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
}

// The message numbers are those of the run.
TEST(RunMessages, Numbers)
{
    const struct
    {
        int message;
        int value;
    } cases[] = {
        {WM_START_TEST, 1025},         {WM_FIELD_REACHED, 1026}, {WM_LAST_FIELD_REACHED, 1027},
        {WM_LEARN_RECORD, 1032},       {WM_RUN_PAUSE, 1033},     {WM_RUN_CONTINUE, 1034},
        {WM_BATCH_LEARN_RECORD, 1035}, {WM_LEARN_QUEUE, 1036},   {WM_BATCH_LEARN_QUEUE, 1037},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.message, c.value);
}
