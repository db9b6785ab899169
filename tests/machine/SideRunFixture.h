#pragma once
// A run engine over a program side on the simulated machine: camera positions 5 mm apart along X,
// the simulated camera over the board, and a record of every picture the vision threads inspect.

#include "foundation/store/dsNcCompM.h"
#include "tests/foundation/store/SideProgramFixture.h"
#include "tests/machine/EngineFixture.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace siderun {

using namespace enginefixture;

struct Inspected
{
    int index = 0;
    int width = 0;
    int height = 0;
    bool matchesField = false; // the picture is the field the camera sees at the position's place
};

class SideRunTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        NewProgram();
        gPixelsPerMm = 50;
        gAoiSys.PixelsPerMmX = 50;
        gAoiSys.PixelsPerMmY = 50;
        TheRunHooks().RefreshResultViews = [this] { events.push_back("refresh"); };
        TheRunHooks().ShowsResultPage = [] { return true; };
        TheRunHooks().ReadBoardCodes = [this] { events.push_back("codes"); };
        TheRunHooks().ClearFieldViewFrames = [this] {
            ++framesCleared;
            events.push_back("move out");
            if (atMoveOut)
                atMoveOut();
        };
    }
    void TearDown() override
    {
        card->SetOnPositionChanged({});
        gShowFovImage = false;
        gStudyMode = 1;
        gActivity = kActivityIdle;
        EngineTest::TearDown();
        prog.reset();
    }

    // A fresh program with side A and one mark entry over it, without camera positions.
    void NewProgram()
    {
        prog.reset(); // the old document goes first: it clears gSideDataManage
        prog = std::make_unique<sidefixture::SideProgram>();
        prog->AddSide("A", 0, 0, 100, 100);
        prog->AddMarkRow(0, 0, 0, 100, 100);
        prog->doc().Marks[0].Transform.SetIdentity();
    }
    // Positions Jt 1.. at board (5 * Jt, 10) with these stitch groups, stored out of Jt order.
    void AddPositions(const std::vector<int> &groups)
    {
        TdsJtData &jt = *prog->doc().MarkJT0;
        for (int i = static_cast<int>(groups.size()); i >= 1; --i) {
            jt.Append();
            jt.SetSideName("A");
            jt.SetJt(i);
            jt.SetXmmYmm(5.0 * i, 10);
            jt.SetCodeYJID(groups[static_cast<size_t>(i - 1)]);
            ASSERT_TRUE(jt.Post());
        }
    }
    // The camera over the board, the card's board offset at the board's place, an empty I/O log,
    // and every inspected picture recorded in the order of inspection.
    void Record()
    {
        if (!camera)
            Camera();
        double ox = 0, oy = 0;
        TheSimWorld().BoardOffset(ox, oy);
        card->SetBoardOffset(ox, oy);
        TheSimWorld().Io().ClearLog();
        {
            std::lock_guard lock(inspectedMutex);
            inspected.clear();
        }
        events.clear();
        TheRunHooks().InspectField = [this](int, int index, const Bitmap24 &picture) {
            if (beforeInspect)
                beforeInspect();
            double ox = 0, oy = 0;
            TheSimWorld().BoardOffset(ox, oy);
            const Bitmap24 field(TheSimWorld().RenderField(ox + 5.0 * (index + 1), oy + 10));
            std::lock_guard lock(inspectedMutex);
            inspected.push_back({index, picture.Width(), picture.Height(), picture == field});
        };
    }
    // Calls each position read (the field view's notice after every grab) with its 1-based count.
    void OnPositionRead(std::function<void(int read)> call)
    {
        gShowFovImage = true;
        reads = 0;
        card->SetOnPositionChanged([this, call](double, double) { call(++reads); });
    }
    // Serves the user-interface thread until the run has ended (real time, at most 10 s); each
    // round calls step first.
    bool RunToEnd(const std::function<void()> &step = {})
    {
        for (int i = 0; i < 10000 && engine->IsRunning(); ++i) {
            if (step)
                step();
            UiPump::ProcessPendingMessages();
            SleepMs(1);
        }
        return !engine->IsRunning();
    }
    // Serves the user-interface thread for ms of real time.
    static void Serve(int ms)
    {
        for (int i = 0; i < ms; ++i) {
            UiPump::ProcessPendingMessages();
            SleepMs(1);
        }
    }
    // Serves until done() or 5 s of real time; whether done() came.
    static bool ServeUntil(const std::function<bool()> &done)
    {
        for (int i = 0; i < 5000 && !done(); ++i) {
            UiPump::ProcessPendingMessages();
            SleepMs(1);
        }
        return done();
    }
    std::vector<Inspected> InspectedPictures()
    {
        std::lock_guard lock(inspectedMutex);
        return inspected;
    }
    // How often each position was inspected.
    std::map<int, int> InspectedCounts()
    {
        std::map<int, int> counts;
        for (const Inspected &p : InspectedPictures())
            ++counts[p.index];
        return counts;
    }
    bool AllMatchTheirFields()
    {
        for (const Inspected &p : InspectedPictures())
            if (!p.matchesField)
                return false;
        return true;
    }
    int Count(const char *event) const
    {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }

    std::unique_ptr<sidefixture::SideProgram> prog;
    std::vector<Inspected> inspected;
    std::vector<std::string> events;     // user-interface thread only
    std::function<void()> beforeInspect; // on the vision thread
    std::function<void()> atMoveOut;
    int reads = 0;
};

} // namespace siderun
