// The DMC2000 driver on the card library's stand-in over the simulated machine: input addressing
// and polarity in the axes' I/O words, stop reasons, the movement test, homing, the jog refused
// while the safety inputs trip, the card without a card, and the card at start-up.
#include "foundation/core/Clock.h"
#include "foundation/core/MessageTable.h"
#include "machine/devices/Dmc2000.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/SimMotion.h"
#include "platform/devices/SimWorld.h"
#include "platform/devices/dmc2000/Dmc2000Lib.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<Dmc2000Call> CallsNamed(const std::string &name)
{
    return Dmc2000Sim::Library().CallsNamed(name);
}

class Dmc2000Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gSimMachine = SimMachineSettings();
        TheSimWorld().Reset();
        AttachSimWorldToClock();
        Dmc2000Sim::Reset();
        Dmc2000Sim::Library().SetInstalled(true);
    }
    void TearDown() override
    {
        FreeMotion();
        Dmc2000Sim::Reset();
        TheSimWorld().Reset();
        TheSimWorld().WaitFramesIdle();
        gSimMachine = SimMachineSettings();
    }

    std::unique_ptr<tDMC_2000> Card()
    {
        auto card = std::make_unique<tDMC_2000>();
        card->SetupAxes(0, 1, 2);
        Dmc2000Sim::Library().ClearCalls();
        return card;
    }

    ManualClock clock{1000};
    ScopedClock scopedClock{clock};
    ScriptedDialogs dialogs;
};

} // namespace

// The card is found and set up axis by axis; the counters start at 0.
TEST_F(Dmc2000Test, OpensAndSetsUpTheCard)
{
    auto card = std::make_unique<tDMC_2000>();
    ASSERT_TRUE(card->CardPresent());
    EXPECT_EQ(card->CardName(), kDmc2000Name);
    card->SetupAxes(0, 1, 2);
    EXPECT_EQ(CallsNamed("Set_inp_logic").size(), 2u);
    const auto home = CallsNamed("Set_home_config");
    ASSERT_EQ(home.size(), 2u);
    EXPECT_EQ(home[1].args, (std::vector<double>{1, 0, 1, 0, 0}));
    EXPECT_EQ(CallsNamed("Set_position").size(), 2u);
    EXPECT_EQ(card->PowerOkInput(), 108);
    EXPECT_EQ(card->PauseInput(), 103);
    EXPECT_TRUE(card->ReadInput(card->PowerOkInput()));
    EXPECT_FALSE(card->SafetyTripped());
    card.reset();
    EXPECT_EQ(CallsNamed("Board_close").back().args, (std::vector<double>{0}));
}

// Without a card: no card name, the power-OK input reads inactive (so start-up stops), every
// operation is neutral, and the outputs are still written.
TEST_F(Dmc2000Test, WithoutACard)
{
    Dmc2000Sim::Library().SetInstalled(false);
    auto card = Card();
    EXPECT_FALSE(card->CardPresent());
    EXPECT_EQ(card->CardName(), kNoMotionCardName);
    EXPECT_FALSE(card->ReadInput(card->PowerOkInput()));
    EXPECT_TRUE(card->SafetyTripped());
    EXPECT_TRUE(card->XYDone());
    EXPECT_TRUE(card->TestAxisMoves(0));
    EXPECT_FALSE(card->Home());
    EXPECT_FALSE(card->MoveAxis(0, 10, 1));
    EXPECT_TRUE(CallsNamed("Get_io_status").empty());
    card->SetOutput(5);
    card->ClearOutput(5);
    const auto outs = CallsNamed("Out_bit");
    ASSERT_EQ(outs.size(), 2u);
    EXPECT_EQ(outs[0].args, (std::vector<double>{0, 5, 1}));
    EXPECT_EQ(outs[1].args, (std::vector<double>{0, 5, 0}));
}

// Input numbers above 9 address bit (number mod 100) of axis 1's word, others axis 0's; the
// buttons are active when their bit reads 1, the other inputs when it reads 0.
TEST_F(Dmc2000Test, InputAddressingAndPolarity)
{
    struct Case
    {
        int input;
        int axis;
        int bit;
        bool activeWhenSet;
    };
    const Case cases[] = {
        {108, 1, 8, false}, {103, 1, 3, true}, {8, 0, 8, false}, {2, 0, 2, true}, {3, 0, 3, true}, {1, 0, 1, false},
    };
    auto card = Card();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        Dmc2000Sim::ForceIoBits(c.axis, 1 << c.bit, 0);
        EXPECT_EQ(card->ReadInput(c.input), c.activeWhenSet);
        Dmc2000Sim::ForceIoBits(c.axis, 0, 1 << c.bit);
        EXPECT_EQ(card->ReadInput(c.input), !c.activeWhenSet);
        // The other axis's word does not matter.
        Dmc2000Sim::ForceIoBits(1 - c.axis, 1 << c.bit, 0);
        EXPECT_EQ(card->ReadInput(c.input), !c.activeWhenSet);
        Dmc2000Sim::ForceIoBits(0, 0, 0);
        Dmc2000Sim::ForceIoBits(1, 0, 0);
    }
    // The machine's own signals through the wiring.
    TheSimWorld().Io().SetInput(SimInput::PauseButton, true);
    EXPECT_TRUE(card->ReadInput(103));
    TheSimWorld().Io().SetInput(SimInput::PauseButton, false);
    TheSimWorld().Io().SetInput(SimInput::LightCurtain, true);
    EXPECT_TRUE(card->ReadInput(8));
    card->SetLightCurtainCheck(false);
    EXPECT_FALSE(card->ReadInput(8));
}

// Stop reasons from Motion_done and the I/O word; alarm before positive before negative limit
// before the commanded stop.
TEST_F(Dmc2000Test, StopReasons)
{
    using namespace Dmc2000Sim;
    struct Case
    {
        int32_t set;
        int32_t clear;
        bool alarm;
        bool stopRequest;
        bool moving;
        uint8_t reason;
    };
    const Case cases[] = {
        {0, 0, false, false, false, kStopNormal},
        {0, 0, false, true, false, kStopCommanded},
        {kIoPositiveLimit, 0, false, true, false, kStopPositiveLimit},
        {kIoNegativeLimit, 0, false, true, false, kStopNegativeLimit},
        {kIoNegativeLimit | kIoPositiveLimit, 0, false, false, false, kStopPositiveLimit},
        {kIoAlarm | kIoPositiveLimit, 0, false, false, false, kStopServoAlarm},
        {0, kIoAlarm, true, false, false, kStopServoAlarm}, // Motion_done 5
        {0, kIoInPosition, false, false, true, kStopMoving},
    };
    auto card = Card();
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.reason));
        ForceIoBits(1, c.set, c.clear);
        Library().SetAlarm(1, c.alarm);
        if (c.stopRequest)
            card->StopAxis(1);
        else
            card->ClearStop();
        uint8_t reason = 99;
        EXPECT_EQ(card->AxisMoving(1, reason), c.moving);
        EXPECT_EQ(reason, c.reason);
        Library().SetAlarm(1, false);
    }
}

// The movement test needs a change of at least 5 pulses in either direction.
TEST_F(Dmc2000Test, TestAxisMovesNeedsFivePulses)
{
    for (const int moved : {5, 4}) {
        SCOPED_TRACE(moved);
        auto card = Card();
        double base = 0;
        int sign = 0;
        Dmc2000Sim::Library().SetCallHook([&](const Dmc2000Call &call) {
            SimStage &s = TheSimWorld().Stage();
            if (call.name == "Start_rs_move") {
                base = s.CommandPulses(0);
                sign = call.args[1] > 0 ? 1 : -1;
            } else if (call.name == "Motion_done" && sign != 0) {
                s.ImmediateStop(0);
                s.SetCommandPulses(0, base + sign * moved);
                sign = 0;
            }
        });
        EXPECT_EQ(card->TestAxisMoves(0), moved >= 5);
        Dmc2000Sim::Library().SetCallHook(nullptr);
        EXPECT_EQ(CallsNamed("Start_rs_move").size(), moved >= 5 ? 1u : 2u);
        EXPECT_TRUE(card->StopRequested());
    }
}

// Homing runs its phases and ends with Motion_done 4 on both axes at the switches.
TEST_F(Dmc2000Test, HomingEndsOnACompletedHomeMove)
{
    auto card = Card();
    EXPECT_TRUE(card->Home());
    EXPECT_TRUE(card->Homed());
    EXPECT_EQ(Motion_done(0), 4);
    EXPECT_EQ(Motion_done(1), 4);
    EXPECT_EQ(CallsNamed("Home_move").size(), 4u);
    EXPECT_TRUE(dialogs.Calls().empty());

    // Without a home switch the axis runs into its limit: ID92.
    auto second = Card();
    Dmc2000Sim::Library().RemoveHomeSwitch(1);
    EXPECT_FALSE(second->Home());
    EXPECT_FALSE(second->Homed());
    ASSERT_FALSE(dialogs.Calls().empty());
    EXPECT_EQ(dialogs.Calls().back().text, TheMessageTable().Text("ID92"));
}

// Moves reach their targets at 50 pulses per mm; the load position moves Y only.
TEST_F(Dmc2000Test, MovesAndTheLoadPosition)
{
    auto card = Card();
    card->SetPulsesPerMm(50, 50);
    card->SetAxisProfile(0, 50, 100, 0.2, 0.1);
    card->SetAxisProfile(1, 50, 100, 0.2, 0.1);
    ASSERT_TRUE(card->MoveXY(0, 1, 40, -70, false));
    ASSERT_TRUE(card->WaitXYDone(20000));
    double x = 0, y = 0;
    card->GetXY(0, x, y);
    EXPECT_DOUBLE_EQ(x, 40);
    EXPECT_DOUBLE_EQ(y, -70);
    EXPECT_EQ(Get_position(0), 2000);
    // The Y pre-move to -60 ran at a third of the speeds.
    const auto s = CallsNamed("Start_s_move");
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].args[1], -3000);
    EXPECT_DOUBLE_EQ(s[0].args[3], 100 * 50 / 3.0);

    ASSERT_TRUE(card->Home());
    card->SetLoadPosition(100, 5);
    Dmc2000Sim::Library().ClearCalls();
    EXPECT_TRUE(card->GotoLoadPosition(true));
    for (const Dmc2000Call &c : CallsNamed("Start_s_move"))
        EXPECT_EQ(c.args[0], 1);
    card->GetXY(0, x, y);
    EXPECT_NEAR(y, 5, 0.05);
}

// A jog is refused while the light curtain is broken: the stop request is set, nothing moves.
TEST_F(Dmc2000Test, JogRefusedWhileTheLightCurtainIsTripped)
{
    auto card = Card();
    TheSimWorld().Io().SetInput(SimInput::LightCurtain, true);
    card->ClearStop();
    card->JogAxis(0, 1);
    EXPECT_TRUE(card->StopRequested());
    EXPECT_TRUE(CallsNamed("V_move").empty());
    // No stop is issued by the safety check itself.
    EXPECT_TRUE(CallsNamed("Decel_stop").empty());
    TheSimWorld().Io().SetInput(SimInput::LightCurtain, false);
    card->JogAxis(0, -1);
    const auto jog = CallsNamed("V_move");
    ASSERT_EQ(jog.size(), 1u);
    EXPECT_EQ(jog[0].args, (std::vector<double>{0, 5000, -7000, 0.09}));
}

// Faults of the library give the neutral values.
TEST_F(Dmc2000Test, ErrorGuards)
{
    auto card = Card();
    Dmc2000Sim::Library().SetFailing(true);
    EXPECT_TRUE(card->AxisDone(0));
    EXPECT_FALSE(card->ReadInput(1));
    EXPECT_EQ(card->AxisStatus(0), 0);
    card->ClearStop();
    EXPECT_FALSE(card->MoveXY(0, 1, 10, 0, false));
    EXPECT_FALSE(card->RetractY());
    Dmc2000Sim::Library().SetFailing(false);
}

// CreateMotion picks this card when the simulated machine presents it, with 10 ms settle time and
// 50 pulses per mm, and keeps it without any card.
TEST_F(Dmc2000Test, CreateMotionPicksTheCard)
{
    gSimMachine.motionCard = SimMotionCard::Dmc2000;
    tMotion *m = CreateMotion();
    ASSERT_TRUE(dynamic_cast<tDMC_2000 *>(m));
    EXPECT_EQ(m->CardName(), kDmc2000Name);
    EXPECT_EQ(m->GetSettleTime(), 10u);
    EXPECT_EQ(m->PulsesPerMm(0), 50);
    EXPECT_EQ(m->PulsesPerMm(1), 50);
    FreeMotion();

    gSimMachine.enabled = false;
    m = CreateMotion();
    ASSERT_TRUE(dynamic_cast<tDMC_2000 *>(m));
    EXPECT_FALSE(m->CardPresent());
    EXPECT_FALSE(m->ReadInput(m->PowerOkInput()));
}
