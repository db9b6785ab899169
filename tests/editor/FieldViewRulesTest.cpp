// The field view's decisions without its widgets: the key table, the turn towards a Shift-click,
// the arrow steps, the jog hints, the load-edge rule, the camera-position limit, the scroll centre,
// the zoom width and the cross-hair's ticks.
#include "editor/FieldViewRules.h"

#include <Qt>

#include <gtest/gtest.h>

using namespace FieldViewRules;

namespace {

KeyState EditState()
{
    KeyState state;
    state.editMode = true;
    return state;
}

} // namespace

// Key and modifiers to the command, in edit mode with the run idle.
TEST(FieldViewKeys, KeyTable)
{
    const struct
    {
        int key;
        bool shift, ctrl, alt;
        KeyCommand command;
    } cases[] = {
        {Qt::Key_C, false, true, false, KeyCommand::Copy},
        {Qt::Key_V, false, true, false, KeyCommand::Paste},
        {Qt::Key_Z, false, true, false, KeyCommand::AsModel},
        {Qt::Key_Space, false, false, false, KeyCommand::AutoDrawFrame},
        {Qt::Key_L, false, false, true, KeyCommand::Link},
        {Qt::Key_N, false, false, true, KeyCommand::ModifyCompName},
        {Qt::Key_D, false, false, true, KeyCommand::Break},
        {Qt::Key_Delete, false, false, false, KeyCommand::Delete},
        {Qt::Key_Delete, true, false, false, KeyCommand::Delete},
        {Qt::Key_Delete, false, false, true, KeyCommand::Delete},
        {Qt::Key_G, false, false, true, KeyCommand::AutoGoto},
        {Qt::Key_R, false, false, true, KeyCommand::RegStandard},
        {Qt::Key_A, false, false, true, KeyCommand::RotateGroup},
        {Qt::Key_Left, false, true, false, KeyCommand::MoveFrames},
        {Qt::Key_Down, false, true, false, KeyCommand::MoveFrames},
        {Qt::Key_Up, true, false, false, KeyCommand::ResizeFrames},
        {Qt::Key_Right, true, false, false, KeyCommand::ResizeFrames},
        // Not handled: plain letters and arrows, a digit with any modifier, Ctrl+L, Alt+C.
        {Qt::Key_C, false, false, false, KeyCommand::None},
        {Qt::Key_Left, false, false, false, KeyCommand::None},
        {Qt::Key_1, false, true, false, KeyCommand::None},
        {Qt::Key_0, false, false, true, KeyCommand::None},
        {0x3A, true, false, false, KeyCommand::None},
        {Qt::Key_L, false, true, false, KeyCommand::None},
        {Qt::Key_C, false, false, true, KeyCommand::None},
        {Qt::Key_Left, false, false, true, KeyCommand::None},
        {Qt::Key_Escape, false, false, false, KeyCommand::StopStage},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << std::hex << c.key << " shift " << c.shift << " ctrl "
                                        << c.ctrl << " alt " << c.alt);
        EXPECT_EQ(CommandForKey({c.key, c.shift, c.ctrl, c.alt}, EditState()), c.command);
    }
}

// Escape stops the stage whatever the state; every other key needs edit mode, keys enabled and
// not busy, and Space draws only while no run is going.
TEST(FieldViewKeys, StatesThatSilenceKeys)
{
    const KeyPress escape{Qt::Key_Escape};
    const KeyPress del{Qt::Key_Delete};
    const KeyPress space{Qt::Key_Space};
    KeyState states[4] = {EditState(), EditState(), EditState(), KeyState{}};
    states[1].keyBusy = true;
    states[2].keysEnabled = false;
    for (const KeyState &state : states)
        EXPECT_EQ(CommandForKey(escape, state), KeyCommand::StopStage);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(CommandForKey(del, states[i]), KeyCommand::None) << i;
    KeyState running = EditState();
    running.activity = 1;
    EXPECT_EQ(CommandForKey(space, running), KeyCommand::None);
    EXPECT_EQ(CommandForKey(del, running), KeyCommand::Delete);
}

TEST(FieldViewKeys, ActionNames)
{
    EXPECT_EQ(ActionNameOf(KeyCommand::Delete), QStringLiteral("ActDel"));
    EXPECT_EQ(ActionNameOf(KeyCommand::AsModel), QStringLiteral("ActAsModel"));
    EXPECT_EQ(ActionNameOf(KeyCommand::AutoGoto), QStringLiteral("ActAutoGoto"));
    EXPECT_TRUE(ActionNameOf(KeyCommand::StopStage).isEmpty());
    EXPECT_TRUE(ActionNameOf(KeyCommand::MoveFrames).isEmpty());
}

// Picture y runs down: a click above the centre points to 90 degrees.
TEST(FieldViewShiftTurn, DirectionOfTheClick)
{
    const struct
    {
        int x, y, bodyAngle, turn;
    } cases[] = {
        {50, 100, 0, 180},  // straight left
        {150, 100, 0, 0},   // straight right
        {100, 50, 0, 90},   // above
        {100, 150, 0, 270}, // below
        {150, 50, 0, 45},   {50, 50, 0, 135}, {50, 150, 0, 225},
        {50, 100, 90, 90}, // a body at 90 turns by the rest
        {150, 100, 270, 90},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " body " << c.bodyAngle);
        const std::optional<int> turn = TurnTowardsClick(100, 100, c.x, c.y, c.bodyAngle);
        ASSERT_TRUE(turn);
        EXPECT_EQ(*turn, c.turn);
    }
    EXPECT_FALSE(TurnTowardsClick(100, 100, 100, 100, 0));
}

// Shift with the arrows: the edge that stays depends on the frame's angle.
TEST(FieldViewArrows, ResizeSteps)
{
    const struct
    {
        Arrow arrow;
        int fx;
        FrameStep step;
    } cases[] = {
        {Arrow::Left, 0, {-1, 0, 0, 0}},   {Arrow::Left, 180, {-1, 0, 1, 0}}, {Arrow::Right, 0, {1, 0, 0, 0}},
        {Arrow::Right, 180, {1, 0, -1, 0}}, {Arrow::Up, 0, {0, -2, 0, 1}},    {Arrow::Down, 45, {0, 2, 0, -1}},
        {Arrow::Left, 90, {0, -2, 1, 0}},  {Arrow::Right, 270, {0, 2, -1, 0}}, {Arrow::Up, 90, {-1, 0, 0, 1}},
        {Arrow::Up, 270, {-1, 0, 0, 0}},   {Arrow::Down, 90, {1, 0, 0, -1}},  {Arrow::Down, 270, {1, 0, 0, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ResizeStep(c.arrow, c.fx), c.step) << static_cast<int>(c.arrow) << " at " << c.fx;
    EXPECT_EQ(MoveStep(Arrow::Left), (FrameStep{0, 0, -1, 0}));
    EXPECT_EQ(MoveStep(Arrow::Down), (FrameStep{0, 0, 0, 1}));
}

TEST(FieldViewJog, StepHints)
{
    const struct
    {
        const char *hint;
        bool ok;
        int dx, dy;
    } cases[] = {{"-1:01", true, -1, 1}, {"00:01", true, 0, 1},  {"01:-1", true, 1, -1},
                 {"-1:-1", true, -1, -1}, {"01:00", true, 1, 0}, {"1:1", false, 0, 0},
                 {"ab:cd", false, 0, 0},  {"", false, 0, 0}};
    for (const auto &c : cases) {
        int dx = 0, dy = 0;
        EXPECT_EQ(ParseStepHint(QString::fromLatin1(c.hint), dx, dy), c.ok) << c.hint;
        EXPECT_EQ(dx, c.dx) << c.hint;
        EXPECT_EQ(dy, c.dy) << c.hint;
    }
}

// The frames come back up to 35 mm before the loading edge, and always in the offline station.
TEST(FieldViewJog, LoadEdgeRule)
{
    EXPECT_TRUE(FramesBackAfterMove(265.0, 300.0, false));
    EXPECT_FALSE(FramesBackAfterMove(265.01, 300.0, false));
    EXPECT_TRUE(FramesBackAfterMove(290.0, 300.0, true));
}

TEST(FieldViewCameraPositions, BoardHeightLimit)
{
    EXPECT_TRUE(CameraPositionAllowed(110.0, 100.0));
    EXPECT_FALSE(CameraPositionAllowed(110.01, 100.0));
    EXPECT_TRUE(CameraPositionAllowed(-5.0, 100.0));
}

TEST(FieldViewLayout, ScrollCentreAndZoom)
{
    EXPECT_EQ(CentreScrollPosition(1024, 600), 202);
    EXPECT_EQ(CentreScrollPosition(600, 600), 0);
    EXPECT_EQ(ZoomFreeWidth(1600, 4, 1024, 40, 34, 34), 464 - 23);
    EXPECT_EQ(ZoomFreeWidth(1100, 4, 1024, 40, 34, 34), 2);
    int remembered = 0;
    EXPECT_EQ(ZoomRightPanelWidth(500, 441, remembered), 441);
    EXPECT_EQ(remembered, 500);
    EXPECT_EQ(ZoomRightPanelWidth(441, 441, remembered), 500);
    remembered = 40;
    EXPECT_EQ(ZoomRightPanelWidth(3, 441, remembered), 100);
}

// One tick per mm on each side of the centre, every fifth twice as long; the calibration's own
// resolution serves when it gives one.
TEST(FieldViewCrosshair, TicksPerMillimetre)
{
    const struct
    {
        int width, height;
        double px, py, ppm;
    } cases[] = {{1000, 800, 50, 50, 50}, {1024, 768, 40, 0, 40}, {640, 480, 0, 0, 20}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const CrosshairPlan plan = PlanCrosshair(c.width, c.height, c.px, c.py, c.ppm, c.width, c.height,
                                                 c.width, c.height);
        const double px = c.px > 0 ? c.px : c.ppm;
        const double py = c.py > 0 ? c.py : c.ppm;
        const int perSideX = static_cast<int>(std::lround(c.width / px / 2));
        const int perSideY = static_cast<int>(std::lround(c.height / py / 2));
        ASSERT_EQ(plan.ticksOnHorizontal.size(), static_cast<size_t>(2 * perSideX));
        ASSERT_EQ(plan.ticksOnVertical.size(), static_cast<size_t>(2 * perSideY));
        int doubled = 0;
        for (const CrossTick &tick : plan.ticksOnHorizontal) {
            const int length = tick.line.y2() - tick.line.y1();
            EXPECT_NEAR(length, tick.doubled ? 2 * px : px, 1);
            doubled += tick.doubled;
        }
        EXPECT_EQ(doubled, 2 * (perSideX / 5));
        EXPECT_EQ(plan.horizontal, QLine(0, c.height / 2, c.width, c.height / 2));
        EXPECT_EQ(plan.vertical, QLine(c.width / 2, 0, c.width / 2, c.height));
        // The usable field: 95 % less 1.1 mm.
        const int hmax = static_cast<int>(std::lround(c.height * 0.95)) - static_cast<int>(std::lround(c.ppm * 1.1));
        EXPECT_EQ(plan.fieldVertical.y2() - plan.fieldVertical.y1(), hmax);
    }
}
