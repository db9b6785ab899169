#include "platform/vision/ModelRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <numeric>
#include <set>
#include <thread>
#include <vector>

using namespace VisionLib;

namespace {

// A model whose search reads all of its data; it notes when it is destroyed and whether any
// search was still running at that moment.
class CountingModel : public VisionModel
{
public:
    CountingModel(std::atomic<int> &destroyed, std::atomic<int> &inUse, std::atomic<bool> &destroyedInUse)
        : m_data(4096, 1), m_destroyed(destroyed), m_inUse(inUse), m_destroyedInUse(destroyedInUse)
    {
    }
    ~CountingModel() override
    {
        if (m_inUse.load() != 0)
            m_destroyedInUse = true;
        std::fill(m_data.begin(), m_data.end(), 0);
        ++m_destroyed;
    }
    long Search() const
    {
        ++m_inUse;
        const long sum = std::accumulate(m_data.begin(), m_data.end(), 0L);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        const long again = std::accumulate(m_data.begin(), m_data.end(), 0L);
        --m_inUse;
        return sum == again ? sum : -1;
    }

private:
    std::vector<int> m_data;
    std::atomic<int> &m_destroyed;
    std::atomic<int> &m_inUse;
    std::atomic<bool> &m_destroyedInUse;
};

class OtherModel : public VisionModel
{
};

} // namespace

// Handles are never negative and never handed out twice, also after their model was freed.
TEST(ModelRegistryTest, HandlesAreFreshAndNonNegative)
{
    ModelRegistry registry;
    std::set<int> seen;
    for (int i = 0; i < 20; ++i) {
        const int handle = registry.Add("Ncc", std::make_shared<OtherModel>());
        EXPECT_GE(handle, 0);
        EXPECT_TRUE(seen.insert(handle).second);
        if (i % 2 == 0)
            registry.Free("Ncc", handle);
    }
    EXPECT_EQ(registry.KindOf(*seen.rbegin()), "Ncc");
    EXPECT_EQ(registry.KindOf(*seen.begin()), "");
}

// Unknown handles, another kind or another model type are refused with the layer's error, and a
// refused free leaves the model in place.
TEST(ModelRegistryTest, RefusesWrongHandleOrKind)
{
    ModelRegistry registry;
    const int handle = registry.Add("Shape", std::make_shared<OtherModel>());
    const struct
    {
        const char *kind;
        int handle;
    } cases[] = {{"Ncc", handle}, {"Comp", handle}, {"shape", handle}, {"Shape", handle + 1}, {"Shape", -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.handle));
        EXPECT_THROW(registry.Acquire(c.kind, c.handle), VisionError);
        EXPECT_THROW(registry.Free(c.kind, c.handle), VisionError);
        EXPECT_TRUE(registry.Contains(handle));
    }
    EXPECT_NO_THROW(registry.Acquire<OtherModel>("Shape", handle));
    EXPECT_THROW(registry.Acquire<CountingModel>("Shape", handle), VisionError);
    EXPECT_THROW(registry.Add("Shape", nullptr), VisionError);
    EXPECT_THROW(registry.Add("", std::make_shared<OtherModel>()), VisionError);
    registry.Free("Shape", handle);
    EXPECT_FALSE(registry.Contains(handle));
    EXPECT_THROW(registry.Free("Shape", handle), VisionError);
}

// Four vision threads search with one model while the user thread frees it: every search that got
// the model finishes on intact data, later acquisitions are refused, and the model is destroyed
// exactly once, after the last search let it go.
TEST(ModelRegistryTest, FreeDuringSearchesKeepsModelAlive)
{
    ModelRegistry registry;
    std::atomic<int> destroyed{0}, inUse{0};
    std::atomic<bool> destroyedInUse{false};
    const int handle = registry.Add("Ncc", std::make_shared<CountingModel>(destroyed, inUse, destroyedInUse));

    std::atomic<int> started{0};
    std::atomic<bool> stop{false};
    std::atomic<int> good{0}, bad{0}, refused{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            ++started;
            while (!stop) {
                try {
                    const auto model = registry.Acquire<CountingModel>("Ncc", handle);
                    (model->Search() == 4096 ? good : bad)++;
                } catch (const VisionError &) {
                    ++refused;
                    std::this_thread::yield();
                }
            }
        });
    }
    while (started < 4 || good < 40)
        std::this_thread::yield();
    registry.Free("Ncc", handle);
    EXPECT_FALSE(registry.Contains(handle));
    while (refused < 4)
        std::this_thread::yield();
    stop = true;
    for (auto &thread : threads)
        thread.join();

    EXPECT_EQ(bad.load(), 0);
    EXPECT_FALSE(destroyedInUse.load());
    EXPECT_EQ(destroyed.load(), 1);
}

// The program-wide registry is one object.
TEST(ModelRegistryTest, OneProgramRegistry)
{
    EXPECT_EQ(&TheModelRegistry(), &TheModelRegistry());
}
