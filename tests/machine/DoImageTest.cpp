// The image thread on the simulated machine: what goes onto the image stack for ungrouped and
// grouped positions, the settle time, and a frame that never comes.
#include "tests/machine/SideRunFixture.h"

#include <atomic>

using namespace siderun;

namespace {

class DoImageTest : public SideRunTest
{
protected:
    // One vision thread that stops at its first picture until the table moves out, so every later
    // picture waits on the stack and comes off it newest first. Records how many pictures had been
    // pushed when the motion thread moved the table out.
    void HoldFirstPicture()
    {
        beforeInspect = [this] {
            taken = true;
            for (int i = 0; i < 5000 && !released.load(); ++i)
                SleepMs(1);
        };
        atMoveOut = [this] {
            // The vision thread takes its first picture off the stack within milliseconds.
            for (int i = 0; i < 2000 && !taken.load(); ++i)
                SleepMs(1);
            pushedAtMoveOut = std::max(engine->ImageStackCount(), 0) + (taken.load() ? 1 : 0);
            released = true;
        };
    }
    // The order of the pushes, from the order of inspection under HoldFirstPicture: the first
    // picture was taken alone, the others came off the stack newest first.
    std::vector<int> PushOrderOthers()
    {
        std::vector<int> order;
        const std::vector<Inspected> seen = InspectedPictures();
        for (size_t i = seen.size(); i > 1; --i)
            order.push_back(seen[i - 1].index);
        return order;
    }

    std::atomic<bool> released{false};
    std::atomic<bool> taken{false};
    int pushedAtMoveOut = -1;
};

} // namespace

// Ungrouped positions go onto the stack once each under their own index; a group goes once under
// its first position's index as one picture at 40 pixels per mm, after the picture of the next
// ungrouped position, or, at the end of the list, before the motion thread is let go. Every
// picture is on the stack by the time the table moves out.
TEST_F(DoImageTest, WhatGoesOntoTheStack)
{
    const struct
    {
        const char *name;
        std::vector<int> groups;
        std::vector<int> pushes; // indexes in the order of their pushes
        std::vector<int> stitched;
    } cases[] = {
        {"ungrouped", {0, 0, 0}, {0, 1, 2}, {}},
        {"3, 4, 5 in group 7, then 6", {0, 0, 0, 7, 7, 7, 0}, {0, 1, 2, 6, 3}, {3}},
        {"group at the end", {0, 0, 4, 4}, {0, 1, 2}, {2}},
        {"two groups", {2, 2, 5, 5}, {0, 2}, {0, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NewProgram();
        AddPositions(c.groups);
        Record();
        released = false;
        taken = false;
        pushedAtMoveOut = -1;
        HoldFirstPicture();
        tThreadManage &e = Engine(1);
        e.StartRun();
        ASSERT_TRUE(RunToEnd());
        EXPECT_EQ(pushedAtMoveOut, static_cast<int>(c.pushes.size()));

        const std::vector<Inspected> seen = InspectedPictures();
        ASSERT_EQ(seen.size(), c.pushes.size());
        // The first picture was pushed before the others: remove it from the expected order.
        std::vector<int> others = c.pushes;
        others.erase(std::find(others.begin(), others.end(), seen[0].index));
        EXPECT_EQ(PushOrderOthers(), others);
        for (const Inspected &p : seen) {
            SCOPED_TRACE(p.index);
            const bool stitched = std::count(c.stitched.begin(), c.stitched.end(), p.index) > 0;
            if (stitched) {
                // 64 x 48 pixels at 50 pixels per mm are 51 x 38 at 40; the positions are 5 mm apart.
                int members = 0;
                for (size_t i = static_cast<size_t>(p.index); i < c.groups.size(); ++i)
                    members += c.groups[i] == c.groups[static_cast<size_t>(p.index)];
                EXPECT_EQ(p.width, (members - 1) * 200 + 51);
                EXPECT_EQ(p.height, 38);
            } else {
                EXPECT_TRUE(p.matchesField);
            }
        }
        EXPECT_EQ(Triggers(), static_cast<int>(c.groups.size()));
        engine.reset();
    }
}

// A run cut short inside a group leaves nothing for the next run: its first, ungrouped position
// goes alone, and the old group's picture never comes out under its first index.
TEST_F(DoImageTest, NextRunStartsWithoutTheOpenGroup)
{
    AddPositions({0, 4, 4, 0});
    Record();
    // The first run ends at the pause dialog after the second position (the group is open).
    OnPositionRead([this](int read) {
        if (read == 2)
            engine->SetStopWanted(true);
    });
    tThreadManage &e = Engine(1);
    pause->answer = false;
    e.StartRun();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(Triggers(), 2);
    EXPECT_EQ(InspectedCounts(), (std::map<int, int>{{0, 1}}));

    inspected.clear();
    card->SetOnPositionChanged({});
    e.StartRun();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(InspectedCounts(), (std::map<int, int>{{0, 1}, {1, 1}, {3, 1}}));
    for (const Inspected &p : InspectedPictures()) {
        if (p.index == 1) {
            EXPECT_EQ(p.width, 200 + 51);
        }
    }
}

// The grab waits for the settle time counted from the moment the motion thread let the image
// thread know, and at least 30 ms.
TEST_F(DoImageTest, SettleTimeAtLeast30Ms)
{
    const struct
    {
        uint32_t settleMs;
        double waitedMs;
    } cases[] = {{0, 30}, {10, 30}, {29, 30}, {30, 30}, {45, 45}, {80, 80}};
    AddPositions({0});
    Record();
    tThreadManage &e = Engine(1);
    // The trigger's time after the start of the run, less the settle wait, is the same each run.
    double fixedPart = -1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.settleMs);
        card->SetSettleTime(c.settleMs);
        TheSimWorld().Io().ClearLog();
        e.StartRun();
        ASSERT_TRUE(RunToEnd());
        const auto log = TheSimWorld().Io().Log();
        const auto trigger = std::find_if(log.begin(), log.end(), [](const SimIoEvent &event) {
            return event.kind == SimIoEvent::CameraTrigger;
        });
        ASSERT_NE(trigger, log.end());
        const double sinceStart = trigger->timeMs - e.StartTick() - c.waitedMs;
        if (fixedPart < 0)
            fixedPart = sinceStart;
        EXPECT_NEAR(sinceStart, fixedPart, 0.5);
    }
    EXPECT_GE(fixedPart, 0);
}

// A frame that does not come is never inspected: the position is taken again once without asking;
// when that fails too the pause dialog says so, Continue takes it again and Cancel ends the board,
// which is still collected, with the positions before it inspected and none after.
TEST_F(DoImageTest, DroppedFrame)
{
    const struct
    {
        const char *name;
        int dropped; // frames that never come, from the third position's first grab on
        bool answer;
        int triggers;
        std::map<int, int> inspected;
    } cases[] = {
        {"one dropped", 1, true, 5, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
        {"two dropped, Continue", 2, true, 6, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
        {"two dropped, Cancel", 2, false, 4, {{0, 1}, {1, 1}}},
        {"last position, two dropped, Cancel", 2, false, 5, {{0, 1}, {1, 1}, {2, 1}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NewProgram();
        const bool atLast = std::string(c.name).rfind("last", 0) == 0;
        AddPositions({0, 0, 0, 0});
        Record();
        events.clear();
        reads = 0;
        // The frames are dropped from the grab after this many position reads.
        const int dropAfter = atLast ? 3 : 2;
        OnPositionRead([&](int read) {
            if (read == dropAfter)
                TheSimWorld().DropNextFrames(c.dropped);
        });
        tThreadManage &e = Engine(2);
        pause->answer = c.answer;
        manualSwitches = 0;
        e.StartRun();
        ASSERT_TRUE(RunToEnd());
        EXPECT_EQ(Triggers(), c.triggers);
        EXPECT_EQ(InspectedCounts(), c.inspected);
        EXPECT_TRUE(AllMatchTheirFields());
        const int failedJt = dropAfter + 1;
        if (c.dropped < 2) {
            EXPECT_TRUE(pause->shown.empty());
        } else {
            ASSERT_EQ(pause->shown.size(), 1u);
            EXPECT_EQ(pause->shown[0].second,
                      QString("No picture came from the camera at camera position %1, also not on a "
                              "second try. Continue: take the picture again; Cancel: end this board.")
                          .arg(failedJt));
        }
        EXPECT_EQ(manualSwitches, c.answer ? 0 : 1);
        EXPECT_EQ(Count("refresh"), 1);
        EXPECT_EQ(finishedRuns, 1);
        finishedRuns = 0;
        engine.reset();
        card->SetOnPositionChanged({});
    }
}

// Between runs the image thread polls the machine inputs once more than 150 ms have passed since
// its last poll: the test button held while idle starts a test then, not before.
TEST_F(DoImageTest, IdlePollAfter150Ms)
{
    Engine(1);
    SetInput(card->TestButtonInput(), true);
    const struct
    {
        int advanceMs;
        int startTests;
    } steps[] = {{0, 0}, {140, 0}, {10, 0}, {2, 1}, {100, 1}, {60, 2}};
    for (const auto &s : steps) {
        SCOPED_TRACE(s.advanceMs);
        clock.Advance(s.advanceMs);
        Serve(60);
        EXPECT_EQ(startTests, s.startTests);
    }
    SetInput(card->TestButtonInput(), false);
}
