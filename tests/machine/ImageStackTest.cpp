#include "machine/ImageStack.h"

#include <gtest/gtest.h>

#include <thread>

namespace {
Bitmap24 Picture(int width, uint8_t shade)
{
    Bitmap24 b(width, 4);
    b.View().setTo(cv::Scalar(shade, shade, shade));
    return b;
}
} // namespace

// Right after creation or a run start the count is -1: the first push goes into slot 0.
TEST(ImageStack, PushAtMinusOneStoresIntoSlotZero)
{
    ImageStack stack;
    EXPECT_EQ(stack.Count(), -1);
    EXPECT_TRUE(stack.Empty());
    ASSERT_TRUE(stack.Push(7, Picture(8, 1)));
    EXPECT_EQ(stack.Count(), 1);
    EXPECT_EQ(stack.SlotIndex(0), 7);
}

// Five pictures fit; the sixth is refused until one is popped, and nothing is dropped.
TEST(ImageStack, SixthPushRefusedUntilPop)
{
    ImageStack stack;
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(stack.Push(i, Picture(8 + i, uint8_t(i))));
    EXPECT_FALSE(stack.Push(5, Picture(20, 5)));
    EXPECT_EQ(stack.Count(), 5);
    int index = -1;
    Bitmap24 got;
    ASSERT_TRUE(stack.Pop(index, got));
    EXPECT_EQ(index, 4);
    EXPECT_TRUE(stack.Push(5, Picture(20, 5)));
    EXPECT_EQ(stack.Count(), 5);
}

// Pictures come out newest first with their own index, size and pixels; an empty stack gives nothing.
TEST(ImageStack, PopsNewestFirstWithItsPicture)
{
    ImageStack stack;
    const struct
    {
        int index;
        int width;
        uint8_t shade;
    } pushed[] = {{10, 5, 11}, {11, 9, 22}, {12, 3, 33}};
    for (const auto &p : pushed)
        ASSERT_TRUE(stack.Push(p.index, Picture(p.width, p.shade)));
    for (int i = 2; i >= 0; --i) {
        SCOPED_TRACE(i);
        int index = -1;
        Bitmap24 got;
        ASSERT_TRUE(stack.Pop(index, got));
        EXPECT_EQ(index, pushed[i].index);
        EXPECT_EQ(got, Picture(pushed[i].width, pushed[i].shade));
    }
    int index = -1;
    Bitmap24 got;
    EXPECT_FALSE(stack.Pop(index, got));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(stack.Count(), 0);
}

// A producer and three consumers hand over every picture exactly once.
TEST(ImageStack, ConcurrentPushAndPopLoseNothing)
{
    ImageStack stack;
    constexpr int kPictures = 400;
    std::atomic<int> taken{0};
    std::vector<std::atomic<int>> seen(kPictures);
    std::vector<std::thread> consumers;
    for (int c = 0; c < 3; ++c)
        consumers.emplace_back([&] {
            Bitmap24 got;
            while (taken.load() < kPictures) {
                int index = -1;
                if (stack.Pop(index, got)) {
                    ++seen[index];
                    ++taken;
                } else
                    std::this_thread::yield();
            }
        });
    const Bitmap24 picture = Picture(16, 9);
    for (int i = 0; i < kPictures; ++i)
        while (!stack.Push(i, picture))
            std::this_thread::yield();
    for (auto &t : consumers)
        t.join();
    for (int i = 0; i < kPictures; ++i)
        EXPECT_EQ(seen[i].load(), 1) << i;
}
