// The motion-card interface on the simulated card: soft limits, coordinate modes, moves, jog, waits,
// homing, load position, retract, safety inputs, lights, and the card factory.
#include "SimMachineFixture.h"

#include "foundation/core/MessageTable.h"
#include "foundation/core/UiPump.h"
#include "machine/devices/Motion.h"

#include <QStringList>

#include <cmath>

namespace {

double AxisMm(int axis)
{
    return TheSimWorld().Stage().PhysicalMm(axis);
}

} // namespace

// A target beyond a soft limit is refused only when the move goes further out; a target on the
// limit counts as beyond it.
TEST_F(SimMachineTest, SoftLimitEdges)
{
    const struct
    {
        int axis;
        double current;
        double target;
        bool allowed;
    } cases[] = {
        {0, 0, 100, true},        {0, 399, 400, false}, {0, 400, 400, true},   {0, 100, 401, false},
        {0, 450, 420, true},      {0, 450, 460, false}, {0, 0, -10, false},    {0, -20, -15, true},
        {0, -20, -25, false},     {0, 0, -9.99, true},  {0, 10, 399.99, true}, {1, 0, 10, false},
        {1, 0, -400, false},      {1, 20, 15, true},    {1, -500, -450, true}, {1, 5, 9.99, true},
        {1, -399, -400.5, false},
    };
    auto card = Card();
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.axis << ": " << c.current << " -> " << c.target);
        SetReading(*card, c.axis == 0 ? c.current : 0, c.axis == 1 ? c.current : 0);
        const size_t before = dialogs.Calls().size();
        EXPECT_EQ(card->CheckSoftLimit(true, c.axis, c.target), c.allowed);
        ASSERT_EQ(dialogs.Calls().size(), before + (c.allowed ? 0 : 1));
        if (!c.allowed) {
            EXPECT_EQ(dialogs.Calls().back().kind, kDialogError);
            EXPECT_TRUE(dialogs.Calls().back().text.contains(c.axis == 0 ? "X" : "Y"));
        }
        EXPECT_EQ(card->CheckSoftLimit(false, c.axis, c.target), c.allowed);
    }
    EXPECT_EQ(dialogs.Calls().size(), 8u);
}

// LimitState makes the value a machine coordinate of the mode first.
TEST_F(SimMachineTest, LimitStateByMode)
{
    auto card = Card();
    card->SetOrigin(50, -20);
    card->SetBoardOffset(100, -50);
    const struct
    {
        uint8_t mode;
        int axis;
        double value;
        int state;
    } cases[] = {
        {0, 0, 400.5, 1}, {0, 0, 400, 2},  {0, 0, -10, 2},  {0, 0, -10.5, 0}, {1, 0, 350, 2}, {1, 0, 351, 1},
        {2, 0, 250, 2},   {2, 0, 251, 1},  {2, 0, -160, 2}, {2, 0, -161, 0},  {2, 1, 80, 2},  {2, 1, 81, 1},
        {1, 1, -380, 2},  {1, 1, -381, 0}, {2, 2, 10, 2},   {1, 2, 11, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(card->LimitState(c.mode, c.axis, c.value), c.state)
            << int(c.mode) << " " << c.axis << " " << c.value;
}

// A move in any coordinate mode reads back as the same value in that mode.
TEST_F(SimMachineTest, CoordinateModesRoundTrip)
{
    auto card = Card(true);
    card->SetOrigin(5, -3);
    card->SetBoardOffset(10, -20);
    const struct
    {
        uint8_t mode;
        double x, y;
        double machineX, machineY;
    } cases[] = {{0, 30, -40, 30, -40}, {1, 30, -40, 35, -43}, {2, 30, -40, 45, -63}, {2, -15, -2, 0, -25}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.mode));
        double mx = 0, my = 0;
        card->BoardToMachine(c.mode, c.x, c.y, mx, my);
        EXPECT_DOUBLE_EQ(mx, c.machineX);
        EXPECT_DOUBLE_EQ(my, c.machineY);
        card->ClearStop();
        ASSERT_TRUE(card->MoveXY(c.mode, 1, c.x, c.y, false));
        double x = 0, y = 0;
        card->GetXY(c.mode, x, y);
        EXPECT_NEAR(x, c.x, 1e-9);
        EXPECT_NEAR(y, c.y, 1e-9);
        card->GetXY(0, x, y);
        EXPECT_NEAR(x, c.machineX, 1e-9);
        EXPECT_NEAR(y, c.machineY, 1e-9);
        EXPECT_NEAR(AxisMm(0), c.machineX, 1e-9);
    }
}

// MoveXY refuses while the stop request is set, after a failed soft-limit check (which sets it), and
// while a safety input is tripped; the stage does not move.
TEST_F(SimMachineTest, MoveXYRefusals)
{
    const struct
    {
        const char *name;
        std::function<void(tMotion &)> arrange;
        double x;
        bool allowed;
    } cases[] = {
        {"stop request", [](tMotion &m) { m.StopXY(); }, 50, false},
        {"soft limit", [](tMotion &) {}, 500, false},
        {"pause", [](tMotion &) { TheSimWorld().Io().SetInput(SimInput::PauseButton, true); }, 50, false},
        {"curtain", [](tMotion &) { TheSimWorld().Io().SetInput(SimInput::LightCurtain, true); }, 50, false},
        {"curtain unchecked",
         [](tMotion &m) {
             TheSimWorld().Io().SetInput(SimInput::LightCurtain, true);
             m.SetLightCurtainCheck(false);
         },
         50, true},
        {"power off", [](tMotion &) { TheSimWorld().Io().SetInput(SimInput::PowerOk, false); }, 50, false},
        {"clear", [](tMotion &) {}, 50, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TheSimWorld().Reset();
        auto card = Card(true);
        c.arrange(*card);
        EXPECT_EQ(card->MoveXY(0, 1, c.x, -5, false), c.allowed);
        EXPECT_EQ(card->StopRequested(), !c.allowed);
        EXPECT_NEAR(AxisMm(0), c.allowed ? c.x : 0, 1e-9);
        // The pending move of the motion thread gives the same answer.
        card->ClearStop();
        c.arrange(*card);
        card->Pending() = {0, c.x, -5, 1, false, !c.allowed};
        card->ExecutePendingMove();
        EXPECT_EQ(card->Pending().result, c.allowed);
    }
}

// A move lasts as long as its profile says on the manual clock; the speed divisor slows both axes.
TEST_F(SimMachineTest, MoveTakesItsProfileTime)
{
    const struct
    {
        int divisor;
        double seconds;
    } cases[] = {
        {1, 0.1 + (100 - 3.5 - 5.25) / 50 + 0.15},
        {2, 0.1 + (100 - 1.75 - 2.625) / 25 + 0.15},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.divisor);
        TheSimWorld().Reset();
        auto card = Card();
        card->SetAxisProfile(0, 20, 50, 0.1, 0.05);
        const int64_t start = clock.NowMs();
        ASSERT_TRUE(card->MoveXY(0, c.divisor, 100, 0, false));
        clock.Advance(static_cast<int64_t>(c.seconds * 1000) - 1);
        EXPECT_FALSE(card->AxisDone(0));
        clock.Advance(2);
        EXPECT_TRUE(card->AxisDone(0));
        EXPECT_NEAR(AxisMm(0), 100, 1e-9);
        // WaitXYDone returns at once now the axes are at rest.
        EXPECT_TRUE(card->WaitXYDone(1000));
        EXPECT_LE(clock.NowMs() - start, static_cast<int64_t>(c.seconds * 1000) + 2);
    }
}

// WaitXYDone waits, on the clock, as long as the move lasts and reports the new position.
TEST_F(SimMachineTest, WaitMoveDoneFollowsTheMove)
{
    auto card = Card();
    card->SetAxisProfile(0, 20, 50, 0.1, 0.05);
    card->SetAxisProfile(1, 20, 50, 0.1, 0.05);
    QStringList positions;
    card->SetOnPositionChanged([&](double x, double y) { positions << QString("%1,%2").arg(x).arg(y); });
    card->SetBoardOffset(10, -10);
    const int64_t start = clock.NowMs();
    card->MoveToAndWait(2, 90, -30);
    EXPECT_GE(clock.NowMs() - start, 2075);
    EXPECT_NEAR(AxisMm(0), 100, 1e-9);
    EXPECT_NEAR(AxisMm(1), -40, 1e-9);
    EXPECT_EQ(positions, QStringList{"90,-30"});
}

// A stop during the wait: the axes must come to rest within the time-out, else S2500.
TEST_F(SimMachineTest, WaitXYDoneAfterAStop)
{
    auto card = Card();
    ASSERT_TRUE(card->MoveXY(0, 1, 300, 0, false));
    clock.Advance(500);
    // A light curtain that trips during the wait stops the axes.
    TheSimWorld().Io().SetInput(SimInput::LightCurtain, true);
    EXPECT_TRUE(card->WaitXYDone(1000));
    EXPECT_LT(AxisMm(0), 300);
    EXPECT_TRUE(dialogs.Calls().empty());
}

// A jog runs until the soft limit comes within its step, then stops there.
TEST_F(SimMachineTest, JogStopsAtTheSoftLimit)
{
    auto card = Card();
    card->SetAxisLimits(0, -10, 50);
    card->SetAxisProfile(0, 10, 10, 0, 0);
    card->JogXY(1, 0);
    EXPECT_FALSE(card->StopRequested());
    UiPump::WaitUntil([&] { return card->XYDone(); }, 5000, 1);
    // Stopped once within 1 mm of the limit, then 10 mm/s × 0.2 s / 2 of deceleration.
    EXPECT_GE(AxisMm(0), 49);
    EXPECT_LE(AxisMm(0), 50.05);
    EXPECT_TRUE(dialogs.Calls().empty());
    // At the limit a jog further out does not start and says why.
    SetReading(*card, 50, 0);
    const double before = AxisMm(0);
    card->JogXY(1, 0);
    clock.Advance(100);
    EXPECT_DOUBLE_EQ(AxisMm(0), before);
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_FALSE(card->StopRequested());
    // A step larger than one does nothing.
    card->JogXY(2, 0);
    EXPECT_TRUE(card->AxisDone(0));
}

// The load position is reached only after a successful homing.
TEST_F(SimMachineTest, LoadPositionNeedsHoming)
{
    auto card = Card();
    card->SetLoadPosition(100, -50);
    TheSimWorld().Stage().PlaceAt(0, 30);
    TheSimWorld().Stage().PlaceAt(1, -40);
    EXPECT_FALSE(card->GotoLoadPosition(true));
    EXPECT_DOUBLE_EQ(AxisMm(0), 30);
    EXPECT_DOUBLE_EQ(AxisMm(1), -40);

    TsiLang lang(nullptr);
    QStringList status;
    card->SetLang(&lang);
    card->SetStatusPanel([&](const QString &text) { status << text; });
    ASSERT_TRUE(card->Home());
    EXPECT_TRUE(card->Homed());
    EXPECT_NEAR(AxisMm(0), 0, 1e-9);
    EXPECT_NEAR(AxisMm(1), 0, 1e-9);
    EXPECT_EQ(status, (QStringList{TheMessageTable().Text("ID90"), TheMessageTable().Text("ID91")}));
    double x = 1, y = 1;
    card->GetXY(0, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);

    card->ClearStop();
    EXPECT_TRUE(card->GotoLoadPosition(true));
    EXPECT_NEAR(AxisMm(0), 100, 1e-9);
    EXPECT_NEAR(AxisMm(1), -50, 1e-9);
    EXPECT_FALSE(card->HomingBusy());
}

// Homing fails when an axis cannot reach its home switch (servo alarm).
TEST_F(SimMachineTest, HomingFailure)
{
    auto card = Card();
    TheSimWorld().Stage().PlaceAt(0, 30);
    TheSimWorld().Stage().SetAlarm(0, true);
    EXPECT_FALSE(card->Home());
    EXPECT_FALSE(card->Homed());
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].text, TheMessageTable().Text("ID92"));
    EXPECT_FALSE(card->GotoLoadPosition(true));
}

// RetractY moves only when Y is above -80, to -90, and reports whether Y ends below -80 (exactly
// -80 is neither: no move, false).
TEST_F(SimMachineTest, RetractY)
{
    const struct
    {
        double startY;
        bool moves;
        bool result;
    } cases[] = {{-100, false, true},  {-80.01, false, true}, {-80, false, false},
                 {-79.99, true, true}, {0, true, true},       {10, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.startY);
        TheSimWorld().Reset();
        auto card = Card();
        TheSimWorld().Stage().PlaceAt(1, c.startY);
        SetReading(*card, 0, c.startY);
        const int64_t start = clock.NowMs();
        EXPECT_EQ(card->RetractY(), c.result);
        EXPECT_NEAR(AxisMm(1), c.moves ? -90 : c.startY, 1e-9);
        EXPECT_EQ(clock.NowMs() > start, c.moves);
    }
    // A stop request during the wait ends it with false.
    TheSimWorld().Reset();
    auto card = Card();
    TheSimWorld().Io().SetInput(SimInput::LightCurtain, true);
    EXPECT_FALSE(card->RetractY());
}

// Axis status: limits, alarm and a commanded stop give their reasons and status texts.
TEST_F(SimMachineTest, StopReasons)
{
    TsiLang lang(nullptr);
    const struct
    {
        const char *name;
        std::function<void(tMotion &)> arrange;
        uint8_t reason;
        const char *text;
    } cases[] = {
        {"normal", [](tMotion &m) { m.MoveAxis(0, 10, 1); }, kStopNormal, nullptr},
        {"commanded", [](tMotion &m) { m.MoveAxis(0, 10, 1), m.StopXY(); }, kStopCommanded, nullptr},
        {"positive limit", [](tMotion &m) { m.JogAxis(0, 1); }, kStopPositiveLimit, "S3354"},
        {"negative limit", [](tMotion &m) { m.JogAxis(0, -1); }, kStopNegativeLimit, "S3355"},
        {"alarm", [](tMotion &) { TheSimWorld().Stage().SetAlarm(0, true); }, kStopServoAlarm, "S3353"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TheSimWorld().Reset();
        auto card = Card();
        QStringList status;
        card->SetLang(&lang);
        card->SetStatusPanel([&](const QString &text) { status << text; });
        c.arrange(*card);
        clock.Advance(20000);
        uint8_t reason = 99;
        EXPECT_FALSE(card->AxisMoving(0, reason));
        EXPECT_EQ(reason, c.reason);
        if (c.text)
            EXPECT_EQ(status, QStringList{"X " + TheMessageTable().Text(c.text)});
        else
            EXPECT_TRUE(status.isEmpty());
        bool alarm, done, limit1, limit2, origin, moving;
        card->AxisIoFlags(0, alarm, done, limit1, limit2, origin, moving);
        EXPECT_EQ(alarm, c.reason == kStopServoAlarm);
        EXPECT_EQ(limit1, c.reason == kStopPositiveLimit);
        EXPECT_EQ(limit2, c.reason == kStopNegativeLimit);
        EXPECT_TRUE(done);
        EXPECT_FALSE(moving);
    }
}

// Lights on and off in light mode 0 drive the trigger output 3 (cleared while lit); with the serial
// light controller the outputs stay as they are.
TEST_F(SimMachineTest, LightsOnAndOff)
{
    struct Controller : ISerialLight
    {
        QStringList calls;
        void LightOn(int mask, int mode) override { calls << QString("on %1 %2").arg(mask).arg(mode); }
        void LightOff() override { calls << "off"; }
    } controller;
    auto card = Card();
    SimIo &io = TheSimWorld().Io();
    card->LightsOn();
    EXPECT_FALSE(io.Output(3));
    EXPECT_FALSE(io.Output(1));
    EXPECT_TRUE(io.Output(2));
    card->LightsOff();
    EXPECT_TRUE(io.Output(3));

    SetSerialLightController(&controller);
    gSerialLight = true;
    gLightChannelMask = 5;
    io.ClearLog();
    card->LightsOn();
    card->LightsOff();
    gSerialLight = false;
    SetSerialLightController(nullptr);
    EXPECT_EQ(controller.calls, (QStringList{"on 5 0", "off"}));
    EXPECT_TRUE(io.Log().empty());

    // Mode 2 writes the inverted pattern on outputs 4..7.
    card->SetLightMode(7);
    EXPECT_EQ(card->LightMode(), 2);
    card->SetLightOnPattern(0b0101);
    card->ResetLights();
    EXPECT_EQ(io.Output(4), true);  // not b1
    EXPECT_EQ(io.Output(5), false); // not b2
    EXPECT_EQ(io.Output(6), false); // not b0
    EXPECT_EQ(io.Output(7), true);  // not b3
}

// Inputs: the board sensor and the light curtain, which counts only while its check is on.
TEST_F(SimMachineTest, InputsAndTheLightCurtainCheck)
{
    auto card = Card();
    SimIo &io = TheSimWorld().Io();
    EXPECT_FALSE(card->BoardPresent());
    io.SetInput(SimInput::BoardSensor, true);
    EXPECT_TRUE(card->BoardPresent());
    EXPECT_TRUE(card->ReadInput(card->PowerOkInput()));
    io.SetInput(SimInput::LightCurtain, true);
    EXPECT_TRUE(card->ReadInput(card->LightCurtainInput()));
    EXPECT_TRUE(card->SafetyTripped());
    EXPECT_TRUE(card->StopRequested());
    card->SetLightCurtainCheck(false);
    EXPECT_FALSE(card->ReadInput(card->LightCurtainInput()));
    EXPECT_FALSE(card->SafetyTripped());
}

// Without any card CreateMotion keeps a card that reports none: neutral values everywhere, and the
// power-OK input reads inactive.
TEST_F(SimMachineTest, NoCard)
{
    gSimMachine.enabled = false;
    tMotion *m = CreateMotion();
    ASSERT_EQ(m, gMotion);
    EXPECT_FALSE(m->CardPresent());
    EXPECT_EQ(m->CardName(), kNoMotionCardName);
    EXPECT_FALSE(m->ReadInput(m->PowerOkInput()));
    EXPECT_TRUE(m->SafetyTripped());
    EXPECT_FALSE(m->MoveXY(0, 1, 10, -10, false));
    EXPECT_TRUE(m->AxisDone(0));
    EXPECT_TRUE(m->XYDone());
    uint8_t reason = 0;
    EXPECT_FALSE(m->AxisMoving(0, reason));
    double x = 1, y = 1;
    m->GetXY(2, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_FALSE(m->GotoLoadPosition(true));
    FreeMotion();
    EXPECT_EQ(gMotion, nullptr);
}

// CreateMotion skips cards that are absent or fail to be made and sets up the one it keeps.
TEST_F(SimMachineTest, CreateMotionPicksThePresentCard)
{
    const std::vector<MotionCandidate> cards = {
        {[]() -> tMotion * { throw std::runtime_error("library missing"); }, 10},
        {[]() -> tMotion * { return nullptr; }, 50},
        {[] { return static_cast<tMotion *>(new tSimMotion()); }, 40},
    };
    tMotion *m = CreateMotionFrom(cards);
    ASSERT_EQ(m, gMotion);
    EXPECT_EQ(m->CardName(), kSimMotionCardName);
    EXPECT_EQ(m->GetSettleTime(), 40u);
    EXPECT_EQ(m->PulsesPerMm(0), 100);
    EXPECT_EQ(m->Limits(0).min, -99999999);
    EXPECT_EQ(m->Limits(1).max, 99999999);
    EXPECT_EQ(m->Profile(0).startSpeed, 50);
    EXPECT_EQ(m->Profile(1).maxSpeed, 100);
    EXPECT_EQ(m->AxisName(1), "Y");
    FreeMotion();
    EXPECT_EQ(CreateMotion()->CardName(), kSimMotionCardName);
    FreeMotion();
}

// The axis test moves a few pulses and back; an axis in alarm does not move.
TEST_F(SimMachineTest, TestAxisMoves)
{
    auto card = Card();
    EXPECT_TRUE(card->TestAxisMoves(0));
    TheSimWorld().Stage().SetAlarm(1, true);
    EXPECT_FALSE(card->TestAxisMoves(1));
}
