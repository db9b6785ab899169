#include "tests/foundation/store/SideProgramFixture.h"
#include "tests/machine/EngineFixture.h"

#include <cmath>
#include <map>

using namespace enginefixture;

namespace {
class RunThroughTest : public EngineTest
{
protected:
    void AddPositions(int count, const QString &side)
    {
        TdsJtData &jt = *prog->doc().MarkJT0;
        for (int i = count; i >= 1; --i) { // stored out of order: the run goes in Jt order
            jt.Append();
            jt.SetSideName(side);
            jt.SetJt(i);
            jt.SetXmmYmm(5.0 * i, 10);
            ASSERT_TRUE(jt.Post());
        }
    }
    // Grabs through the simulated camera over the board; every inspected picture is compared with
    // the field the camera sees at its position.
    void RecordFields()
    {
        if (!camera)
            Camera();
        double ox = 0, oy = 0;
        TheSimWorld().BoardOffset(ox, oy);
        card->SetBoardOffset(ox, oy);
        TheSimWorld().Io().ClearLog();
        TheRunHooks().InspectField = [this](int, int index, const Bitmap24 &picture) {
            SleepMs(3); // slower than the grabs, so the stack fills up
            double ox = 0, oy = 0;
            TheSimWorld().BoardOffset(ox, oy);
            const cv::Mat expected = TheSimWorld().RenderField(ox + 5.0 * (index + 1), oy + 10);
            std::lock_guard lock(inspectedMutex);
            ++inspected[index];
            shadeMatches = shadeMatches && picture == Bitmap24(expected);
        };
    }
    int Grabs() const { return Triggers(); }

    std::unique_ptr<sidefixture::SideProgram> prog = std::make_unique<sidefixture::SideProgram>();
    std::map<int, int> inspected;
    bool shadeMatches = true;
};
} // namespace

// A run over the side's camera positions grabs each once, hands every picture through the image
// stack (more pictures than slots) to the vision threads, then moves the board out and ends.
TEST_F(RunThroughTest, EveryPositionInspectedOnce)
{
    for (int pauseMode : {1, 2}) {
        SCOPED_TRACE(pauseMode);
        gPauseMode = pauseMode;
        prog.reset(); // the old document goes first: it clears gSideDataManage
        prog = std::make_unique<sidefixture::SideProgram>();
        prog->AddSide("A", 0, 0, 100, 100);
        prog->AddMarkRow(0, 0, 0, 100, 100);
        prog->doc().Marks[0].Transform.SetIdentity();
        AddPositions(9, "A");
        RecordFields();
        inspected.clear();
        finishedRuns = 0;
        gBoardMoved = 0;
        tThreadManage &e = Engine(3);
        e.StartRun();
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(finishedRuns, 1);
        EXPECT_EQ(Grabs(), 9);
        ASSERT_EQ(e.CameraPositions().size(), 9u);
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(e.CameraPositions()[i].JtID, i + 1);
            EXPECT_EQ(inspected[i], 1) << i;
        }
        EXPECT_TRUE(shadeMatches);
        EXPECT_EQ(e.PositionsDone(), 9);
        EXPECT_TRUE(e.ImageStackEmpty());
        EXPECT_EQ(gBoardMoved.load(), 1);
        engine.reset();
    }
}

// The run's field list takes each position through the transform of the document's mark entry
// that holds it: a mark turned by 90 degrees turns its positions.
TEST_F(RunThroughTest, FieldListThroughRotatedMark)
{
    prog->AddSide("A", 0, 0, 100, 100);
    prog->AddMarkRow(0, 0, 0, 100, 100);
    const double rad = M_PI / 2;
    prog->doc().Marks[0].Transform.Fwd = {std::cos(rad), -std::sin(rad), 100,
                                          std::sin(rad), std::cos(rad),  5};
    AddPositions(2, "A");
    AddPositions(1, "B");
    tThreadManage &e = Engine();
    e.BuildFieldList();
    ASSERT_EQ(e.CameraPositions().size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const tJtEntry &p = e.CameraPositions()[i];
        EXPECT_EQ(p.JtID, i + 1);
        EXPECT_NEAR(p.X, 100 - 10, 1e-9);
        EXPECT_NEAR(p.Y, 5 + 5.0 * (i + 1), 1e-9);
    }
}

// A light curtain tripping during the run shows the pause dialog after the current position: OK
// visits the rest, Cancel ends the visit; either way the board is moved out and the run ends.
TEST_F(RunThroughTest, StopWantedShowsPauseDialog)
{
    const struct
    {
        bool ok;
        int grabs;
    } cases[] = {{true, 6}, {false, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ok);
        prog.reset();
        prog = std::make_unique<sidefixture::SideProgram>();
        prog->AddSide("A", 0, 0, 100, 100);
        prog->AddMarkRow(0, 0, 0, 100, 100);
        prog->doc().Marks[0].Transform.SetIdentity();
        AddPositions(6, "A");
        RecordFields();
        finishedRuns = 0;
        gBoardMoved = 0;
        gActivity = kActivityTest;
        tThreadManage &e = Engine(2);
        pause->answer = c.ok;
        // The position read after each grab tells the field view; the third one trips the curtain.
        int reads = 0;
        gShowFovImage = true;
        card->SetOnPositionChanged([&](double, double) {
            if (++reads == 3)
                e.SetStopWanted(true);
        });
        e.StartRun();
        ASSERT_TRUE(WaitIdle());
        gShowFovImage = false;
        card->SetOnPositionChanged({});
        EXPECT_EQ(Grabs(), c.grabs);
        ASSERT_EQ(pause->shown.size(), 1u);
        EXPECT_EQ(pause->shown[0].second, "Machine paused, continue to test?");
        EXPECT_FALSE(e.StopWanted());
        EXPECT_EQ(gBoardMoved.load(), 1);
        EXPECT_EQ(finishedRuns, 1);
        engine.reset();
    }
    gActivity = kActivityIdle;
}
