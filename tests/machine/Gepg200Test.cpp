// The GEP driver on the stand-in of the card's libraries over the simulated machine: the motion
// values, the card flag, the confirmed safety inputs, stop reasons, moves, the capture homing and
// its time-out, the jog refused while the safety inputs trip, the lights, and the card at start-up.
#include "machine/devices/Gepg200.h"
#include "foundation/core/Clock.h"
#include "foundation/core/MessageTable.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/SimMotion.h"
#include "platform/devices/SimWorld.h"
#include "platform/devices/gep/GepLib.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<GepCall> CallsNamed(const std::string &name)
{
    return GepSim::Library().CallsNamed(name);
}

// The arguments of the calls named name for one card axis (1 or 2).
std::vector<std::vector<double>> AxisCalls(const std::string &name, int gtAxis)
{
    std::vector<std::vector<double>> out;
    for (const GepCall &c : CallsNamed(name))
        if (!c.args.empty() && c.args[0] == gtAxis)
            out.push_back(c.args);
    return out;
}

class Gepg200Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gSimMachine = SimMachineSettings();
        gSerialLight = false;
        TheSimWorld().Reset();
        AttachSimWorldToClock();
        GepSim::Reset();
        GepSim::Library().SetInstalled(true);
    }
    void TearDown() override
    {
        FreeMotion();
        GepSim::Reset();
        TheSimWorld().Reset();
        TheSimWorld().WaitFramesIdle();
        gSimMachine = SimMachineSettings();
    }

    std::unique_ptr<tGEPG_200> Card()
    {
        auto card = std::make_unique<tGEPG_200>();
        card->SetupAxes(0, 1, 2);
        GepSim::Library().ClearCalls();
        TheSimWorld().Io().ClearLog();
        return card;
    }

    ManualClock clock{1000};
    ScopedClock scopedClock{clock};
    ScriptedDialogs dialogs;
};

} // namespace

// Velocity p × max × f / 1000; acceleration |v / (acc × 1000)| within 0.3..80; jerk from the
// unclamped acceleration, within 0.008..24.
TEST(GepMotionValues, ClampsAccelerationAndJerk)
{
    const struct
    {
        double maxSpeed, accTime, factor, ppm;
        double velocity, acc, jerk;
    } cases[] = {
        {100, 0.2, 1, 100, 10, 0.3, 0.008},  // a 0.05 and j 0.00075 raised to their floors
        {100, 0.01, 1, 100, 10, 1, 0.3},     // within both ranges
        {100, 0.01, 0.5, 100, 5, 0.5, 0.15}, // the factor scales velocity, then a and j
        {1000, 0.001, 1, 200, 200, 80, 24},  // a 200 and j 600 cut to their ceilings
        {300, 0.002, 1, 100, 30, 15, 22.5},  // j from a 15, within range
        {400, 0.002, 1, 100, 40, 20, 24},    // j 30 from the unclamped a cut to 24
        {-100, 0.01, 1, 100, -10, 1, 0.3},   // a negative speed keeps its sign in v only
        {100, 0.001, 1, 1000, 100, 80, 24},  // a 100 clamped, j 300 from it clamped
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxSpeed << " " << c.accTime << " " << c.factor);
        const GepMotionValues m = GepMotion({20, c.maxSpeed, c.accTime, 0.05}, c.factor, c.ppm);
        EXPECT_NEAR(m.velocity, c.velocity, 1e-9);
        EXPECT_NEAR(m.acc, c.acc, 1e-9);
        EXPECT_NEAR(m.jerk, c.jerk, 1e-9);
    }
    // Jerk is computed from the unclamped acceleration: a 0.2 (raised to 0.3) gives j 0.06, not 0.09.
    const GepMotionValues low = GepMotion({20, 100, 0.01, 0}, 0.2, 100);
    EXPECT_NEAR(low.acc, 0.3, 1e-12);
    EXPECT_NEAR(low.jerk, 0.06, 1e-12);
}

// The card is opened at 0xFFFF, set up for X then Y, and its lights are switched off.
TEST_F(Gepg200Test, OpensAndSetsUpTheCard)
{
    auto card = std::make_unique<tGEPG_200>();
    ASSERT_TRUE(card->CardPresent());
    EXPECT_EQ(card->CardName(), kGep200Name);
    EXPECT_EQ(CallsNamed("GT_Open").at(0).args, (std::vector<double>{0xFFFF}));
    card->SetupAxes(0, 1, 2);
    EXPECT_TRUE(card->CardPresent());
    EXPECT_TRUE(dialogs.Calls().empty());
    std::vector<std::string> order;
    for (const GepCall &c : GepSim::Library().Calls())
        if (c.name == "GT_AxisOn" || c.name == "GT_EncOn" || c.name == "GT_ZeroPos")
            order.push_back(c.name + std::to_string(int(c.args[0])));
    EXPECT_EQ(order, (std::vector<std::string>{"GT_AxisOn1", "GT_EncOn1", "GT_AxisOn2", "GT_EncOn2",
                                               "GT_ZeroPos1", "GT_ZeroPos2"}));
    EXPECT_EQ(card->PowerOkInput(), 7);
    EXPECT_EQ(card->PauseInput(), 3);
    EXPECT_TRUE(TheSimWorld().Io().Output(3)); // lights off in light mode 0: trigger output high
    GepSim::Library().ClearCalls();
    card.reset();
    std::vector<std::string> closing;
    for (const GepCall &c : GepSim::Library().Calls())
        if (c.name != "SP_ExOptBit")
            closing.push_back(c.name);
    EXPECT_EQ(closing, (std::vector<std::string>{"GT_AxisOff", "GT_AxisOff", "GT_Close"}));
}

// A flag other than 1 after the set-up gives one "Motion card error!" and no card from then on.
TEST_F(Gepg200Test, CardFlag)
{
    for (const short flag : {1, 0, 2, -1}) {
        SCOPED_TRACE(flag);
        GepSim::Reset();
        GepSim::Library().SetInstalled(true);
        GepSim::SetCardFlag(flag);
        const size_t before = dialogs.Calls().size();
        auto card = Card();
        const bool sound = flag == 1;
        EXPECT_EQ(card->CardPresent(), sound);
        EXPECT_EQ(card->CardName(), sound ? kGep200Name : kNoMotionCardName);
        ASSERT_EQ(dialogs.Calls().size(), before + (sound ? 0 : 1));
        if (!sound) {
            EXPECT_EQ(dialogs.Calls().back().text, QStringLiteral("Motion card error!"));
        }
        // Without the card nothing more reaches it.
        card->SetOutput(5);
        EXPECT_EQ(card->ReadInput(card->PowerOkInput()), sound);
        EXPECT_TRUE(card->XYDone());
        EXPECT_EQ(CallsNamed("SP_ExOptBit").size(), sound ? 1u : 0u);
        EXPECT_EQ(CallsNamed("SP_ExInpt").empty(), !sound);
        card->SetupAxes(0, 1, 2);
        EXPECT_EQ(dialogs.Calls().size(), before + (sound ? 0 : 1));
    }
}

// The inputs are active low; the light curtain needs its check; the pause button and the light
// curtain must stay active for five more readings 15 ms apart.
TEST_F(Gepg200Test, InputsAndTheirConfirmation)
{
    auto card = Card();
    SimIo &io = TheSimWorld().Io();
    EXPECT_TRUE(card->ReadInput(7));
    EXPECT_FALSE(card->ReadInput(1));
    io.SetInput(SimInput::BoardSensor, true);
    EXPECT_TRUE(card->BoardPresent());
    EXPECT_EQ(CallsNamed("SP_ExInpt").size(), 3u); // one reading each, no confirmation

    for (const SimInput input : {SimInput::PauseButton, SimInput::LightCurtain}) {
        SCOPED_TRACE(SimInputBit(input));
        const int bit = SimInputBit(input);
        io.SetInput(input, true);
        GepSim::Library().ClearCalls();
        const int64_t start = clock.NowMs();
        EXPECT_TRUE(card->ReadInput(bit));
        EXPECT_EQ(CallsNamed("SP_ExInpt").size(), 6u);
        EXPECT_EQ(clock.NowMs() - start, 75);

        // A press released after the third reading, and a bouncing contact, do not count.
        int readings = 0;
        GepSim::Library().SetCallHook([&](const GepCall &c) {
            if (c.name == "SP_ExInpt" && ++readings == 3)
                io.SetInput(input, false);
        });
        EXPECT_FALSE(card->ReadInput(bit));
        GepSim::Library().SetCallHook(nullptr);
        EXPECT_EQ(readings, 3);
        io.SetInput(input, true);
        GepSim::Library().BounceInput(bit, TheSimWorld().NowMs() + 40);
        EXPECT_FALSE(card->ReadInput(bit));
        clock.Advance(40);
        EXPECT_TRUE(card->ReadInput(bit)); // settled
        io.SetInput(input, false);
        EXPECT_FALSE(card->ReadInput(bit));
    }
    io.SetInput(SimInput::LightCurtain, true);
    card->SetLightCurtainCheck(false);
    EXPECT_FALSE(card->ReadInput(8));
    EXPECT_FALSE(card->SafetyTripped());
    card->SetLightCurtainCheck(true);
    card->ClearStop();
    EXPECT_TRUE(card->SafetyTripped());
    EXPECT_TRUE(card->StopRequested());
    EXPECT_EQ(CallsNamed("SP_SmthStp").size(), 2u);
}

// Stop reasons: moving unless busy and in-position are both clear; then the stop request, the
// alarm, the status word's limit stops and the limit switches, later tests winning; the status
// panel names the axis and the reason.
TEST_F(Gepg200Test, StopReasons)
{
    using namespace GepSim;
    const struct
    {
        uint16_t axis;
        unsigned short status;
        unsigned short limits;
        bool stopRequest;
        bool moving;
        uint8_t reason;
        const char *panel; // message id, "cmd" for the commanded stop, nullptr: nothing shown
    } cases[] = {
        {0, 0, 0, false, false, kStopNormal, nullptr},
        {0, 0, 0, true, false, kStopCommanded, "cmd"},
        {1, kStsBusy, 0, false, true, kStopMoving, nullptr},
        {1, kStsBusy, 0, true, true, kStopCommanded, "cmd"},
        {0, kStsAlarm, 0, true, false, kStopServoAlarm, "S3353"},
        {0, kStsPositiveLimit, 0, false, false, kStopPositiveLimit, "S3354"},
        {0, kStsNegativeLimit | kStsPositiveLimit, 0, false, false, kStopNegativeLimit, "S3355"},
        {0, kStsAlarm, 1 << 0, false, false, kStopPositiveLimit, "S3354"},
        {0, 0, 1 << 1, false, false, kStopNegativeLimit, "S3355"},
        {0, 0, 1 << 2, false, false, kStopNormal, nullptr}, // Y's switch
        {1, 0, 1 << 2, false, false, kStopPositiveLimit, "S3354"},
        {1, 0, (1 << 2) | (1 << 3), false, false, kStopNegativeLimit, "S3355"},
    };
    auto card = Card();
    TsiLang lang(nullptr);
    card->SetLang(&lang);
    QStringList panel;
    card->SetStatusPanel([&](const QString &text) { panel << text; });
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.axis << " " << c.status << " " << c.limits << " " << c.stopRequest);
        ForceStatusBits(short(c.axis + 1), c.status);
        ForceLimitBits(c.limits);
        if (c.stopRequest)
            card->StopAxis(c.axis);
        else
            card->ClearStop();
        panel.clear();
        uint8_t reason = 99;
        EXPECT_EQ(card->AxisMoving(c.axis, reason), c.moving);
        EXPECT_EQ(reason, c.reason);
        const QString prefix = c.axis == 0 ? "X " : "Y ";
        QStringList expected;
        if (c.panel)
            expected << prefix + (std::string(c.panel) == "cmd" ? QStringLiteral("command stop !")
                                                                : TheMessageTable().Text(c.panel));
        EXPECT_EQ(panel, expected);
        ForceStatusBits(short(c.axis + 1), 0);
    }
    ForceLimitBits(0);
    // The flags of the status window from the same words.
    ForceStatusBits(1, kStsAlarm);
    ForceLimitBits(1 << 1);
    bool alarm = false, inPosition = false, limit1 = true, limit2 = false, origin = false, moving = true;
    card->AxisIoFlags(0, alarm, inPosition, limit1, limit2, origin, moving);
    EXPECT_TRUE(alarm);
    EXPECT_TRUE(inPosition);
    EXPECT_FALSE(limit1);
    EXPECT_TRUE(limit2);
    EXPECT_TRUE(origin); // at rest on the home switch
    EXPECT_FALSE(moving);
}

// Moves reach their targets; divisor 2 halves the velocity of both axes (no extra division of Y);
// the Y pre-move to -60 runs at a third of the velocity.
TEST_F(Gepg200Test, MovesAndTheSpeedDivisor)
{
    auto card = Card();
    card->SetAxisProfile(0, 50, 100, 0.01, 0.1);
    card->SetAxisProfile(1, 50, 100, 0.01, 0.1);
    double velocity[3][2] = {};
    for (const int divisor : {1, 2}) {
        SCOPED_TRACE(divisor);
        card->ClearStop();
        GepSim::Library().ClearCalls();
        ASSERT_TRUE(card->MoveXY(0, divisor, 30.0 * divisor, -20, false));
        ASSERT_TRUE(card->WaitXYDone(20000));
        double x = 0, y = 0;
        card->GetXY(0, x, y);
        EXPECT_NEAR(x, 30.0 * divisor, 1e-9);
        EXPECT_NEAR(y, -20, 1e-9);
        velocity[divisor][0] = AxisCalls("GT_SetVel", 1).at(0)[1];
        velocity[divisor][1] = AxisCalls("GT_SetVel", 2).at(0)[1];
        EXPECT_EQ(CallsNamed("SP_MltiUpdt").back().args, (std::vector<double>{3}));
        EXPECT_EQ(AxisCalls("GT_SetMAcc", 1).at(0)[1], 1.0 / divisor);
    }
    EXPECT_DOUBLE_EQ(velocity[1][0], 10);
    EXPECT_DOUBLE_EQ(velocity[1][1], 10);
    EXPECT_DOUBLE_EQ(velocity[2][0], 5);
    EXPECT_DOUBLE_EQ(velocity[2][1], 5);

    // Crossing -60 downwards: Y alone to -60 first at v / 3.
    card->ClearStop();
    GepSim::Library().ClearCalls();
    ASSERT_TRUE(card->MoveXY(0, 1, 10, -100, false));
    ASSERT_TRUE(card->WaitXYDone(20000));
    const auto yPos = AxisCalls("GT_SetPos", 2);
    ASSERT_EQ(yPos.size(), 2u);
    EXPECT_EQ(yPos[0][1], -6000);
    EXPECT_NEAR(AxisCalls("GT_SetVel", 2).at(0)[1], 10 / 3.0, 1e-12);
    EXPECT_EQ(CallsNamed("SP_MltiUpdt").front().args, (std::vector<double>{2}));
    double x = 0, y = 0;
    card->GetXY(0, x, y);
    EXPECT_NEAR(y, -100, 1e-9);

    // The light curtain broken during the pre-move ends the move there.
    card->ClearStop();
    ASSERT_TRUE(card->MoveXY(0, 1, 10, -20, false));
    ASSERT_TRUE(card->WaitXYDone(20000));
    GepSim::Library().ClearCalls();
    bool broken = false;
    GepSim::Library().SetCallHook([&](const GepCall &c) {
        if (!broken && c.name == "SP_MltiUpdt") {
            broken = true;
            TheSimWorld().Io().SetInput(SimInput::LightCurtain, true);
        }
    });
    EXPECT_FALSE(card->MoveXY(0, 1, 50, -100, false));
    GepSim::Library().SetCallHook(nullptr);
    TheSimWorld().Io().SetInput(SimInput::LightCurtain, false);
    EXPECT_EQ(CallsNamed("SP_MltiUpdt").size(), 1u);
    card->GetXY(0, x, y);
    EXPECT_GT(y, -60.5);
}

// The movement test moves 50 pulses forward and, only when nothing changed, 50 back.
TEST_F(Gepg200Test, TestAxisMoves)
{
    auto card = Card();
    EXPECT_TRUE(card->TestAxisMoves(0));
    EXPECT_EQ(CallsNamed("SP_Update").size(), 1u);
    EXPECT_EQ(AxisCalls("GT_SetPos", 1).at(0)[1], 50);
    GepSim::Library().ClearCalls();
    GepSim::Library().SetAlarm(1, true);
    EXPECT_FALSE(card->TestAxisMoves(1));
    const auto pos = AxisCalls("GT_SetPos", 2);
    ASSERT_EQ(pos.size(), 2u);
    EXPECT_EQ(pos[1][1], pos[0][1] - 100);
    GepSim::Library().SetAlarm(1, false);
}

// Homing with the capture moves ends at the captured switch positions with the counters at 0.
TEST_F(Gepg200Test, HomingCapturesTheSwitches)
{
    auto card = Card();
    TsiLang lang(nullptr);
    card->SetLang(&lang);
    QStringList panel;
    card->SetStatusPanel([&](const QString &text) { panel << text; });
    TheSimWorld().Stage().PlaceAt(0, 120);
    TheSimWorld().Stage().PlaceAt(1, -80);
    EXPECT_TRUE(card->Home());
    EXPECT_TRUE(card->Homed());
    EXPECT_FALSE(card->HomingBusy());
    EXPECT_TRUE(dialogs.Calls().empty());
    EXPECT_EQ(panel.front(), TheMessageTable().Text("ID90"));
    EXPECT_EQ(panel.back(), TheMessageTable().Text("ID91"));
    EXPECT_EQ(CallsNamed("GT_CaptHome").size(), 2u);
    EXPECT_NEAR(TheSimWorld().Stage().PhysicalMm(0), 0, 0.5);
    EXPECT_NEAR(TheSimWorld().Stage().PhysicalMm(1), 0, 0.5);
    double x = 1, y = 1;
    card->GetXY(0, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // The capture moves head for the switches: X downwards, Y upwards.
    EXPECT_LT(AxisCalls("GT_SetPos", 1).at(1)[1], 0);
    EXPECT_GT(AxisCalls("GT_SetPos", 2).at(1)[1], 0);
}

// One home switch active after the capture move fails with ID92.
TEST_F(Gepg200Test, HomingWithOneSwitchFails)
{
    for (const int missing : {0, 1}) {
        SCOPED_TRACE(missing);
        TheSimWorld().Reset();
        auto card = Card();
        GepSim::Library().RemoveHomeSwitch(missing);
        const size_t before = dialogs.Calls().size();
        EXPECT_FALSE(card->Home());
        EXPECT_FALSE(card->Homed());
        ASSERT_EQ(dialogs.Calls().size(), before + 1);
        EXPECT_EQ(dialogs.Calls().back().text, TheMessageTable().Text("ID92"));
        EXPECT_TRUE(CallsNamed("GT_GetCapt").empty());
    }
}

// A homing phase lasting 15 001 ms ends with ID98 alone and homed false; 15 000 ms is allowed.
TEST_F(Gepg200Test, HomingPhaseTimeOut)
{
    for (const double phaseMs : {15000.0, 15001.0}) {
        SCOPED_TRACE(phaseMs);
        TheSimWorld().Reset();
        GepSim::Reset();
        GepSim::Library().SetInstalled(true);
        auto card = Card();
        bool armed = false;
        GepSim::Library().SetCallHook([&](const GepCall &call) {
            if (armed || call.name != "SP_MltiUpdt")
                return;
            armed = true;
            GepSim::Library().StickAxis(0, call.timeMs + phaseMs);
        });
        const size_t before = dialogs.Calls().size();
        const bool ok = card->Home();
        GepSim::Library().SetCallHook(nullptr);
        EXPECT_EQ(ok, phaseMs <= 15000);
        EXPECT_EQ(card->Homed(), ok);
        if (ok) {
            EXPECT_EQ(dialogs.Calls().size(), before);
        } else {
            ASSERT_EQ(dialogs.Calls().size(), before + 1);
            EXPECT_EQ(dialogs.Calls().back().text, TheMessageTable().Text("ID98"));
            EXPECT_TRUE(CallsNamed("GT_CaptHome").empty());
        }
    }
}

// The load position after homing; Y retracts below -80.
TEST_F(Gepg200Test, LoadPositionAndRetract)
{
    auto card = Card();
    card->SetLoadPosition(100, -20);
    EXPECT_FALSE(card->GotoLoadPosition(true));
    EXPECT_TRUE(GepSim::Library().Calls().empty());
    ASSERT_TRUE(card->Home());
    TheSimWorld().Stage().PlaceAt(1, -200);
    GepSim::Library().ClearCalls();
    EXPECT_TRUE(card->GotoLoadPosition(true));
    EXPECT_FALSE(card->HomingBusy());
    double x = 0, y = 0;
    card->GetXY(0, x, y);
    EXPECT_NEAR(x, 100, 1e-9);
    EXPECT_NEAR(y, -20, 1e-9);
    // The last approach of Y runs at an eighth of its speed.
    EXPECT_NEAR(AxisCalls("GT_SetVel", 2).back()[1], card->Profile(1).maxSpeed * 100 / 1000 / 8, 1e-12);

    card->ClearStop();
    EXPECT_TRUE(card->RetractY());
    card->GetXY(0, x, y);
    EXPECT_NEAR(y, -90, 1e-9);
    GepSim::Library().ClearCalls();
    EXPECT_TRUE(card->RetractY());
    EXPECT_TRUE(CallsNamed("SP_MltiUpdt").empty());
}

// A jog is refused while the light curtain is broken or the pause button pressed: the stop
// request is set and nothing jogs.
TEST_F(Gepg200Test, JogRefusedWhileTheSafetyInputsTrip)
{
    auto card = Card();
    for (const SimInput input : {SimInput::LightCurtain, SimInput::PauseButton}) {
        SCOPED_TRACE(SimInputBit(input));
        TheSimWorld().Io().SetInput(input, true);
        card->ClearStop();
        card->JogAxis(0, 1);
        EXPECT_TRUE(card->StopRequested());
        EXPECT_TRUE(CallsNamed("GT_PrflV").empty());
        TheSimWorld().Io().SetInput(input, false);
    }
    card->JogAxis(0, -1);
    ASSERT_EQ(CallsNamed("GT_PrflV").size(), 1u);
    EXPECT_DOUBLE_EQ(AxisCalls("GT_SetVel", 1).back()[1], -7);
    EXPECT_NEAR(AxisCalls("GT_SetAcc", 1).back()[1], 7 / 90.0, 1e-12);
    clock.Advance(500);
    EXPECT_LT(TheSimWorld().Stage().PhysicalMm(0), -5);
    card->StopXY();
}

// The lights go through SP_ExOptBit; in light mode 2 the four pattern outputs are always written.
TEST_F(Gepg200Test, LightsThroughTheCardOutputs)
{
    auto card = Card();
    card->SetLightMode(2);
    GepSim::Library().ClearCalls();
    card->ResetLights();
    card->ResetLights();
    int patternWrites = 0;
    for (const GepCall &c : CallsNamed("SP_ExOptBit"))
        patternWrites += c.args[0] >= 4 && c.args[0] <= 7;
    EXPECT_EQ(patternWrites, 8);
    card->SetLightMode(0);
    card->LightsOn();
    EXPECT_FALSE(TheSimWorld().Io().Output(3)); // the trigger stays low while the lights are on
    card->LightsOff();
    EXPECT_TRUE(TheSimWorld().Io().Output(3));
}

// Faults of the library give the neutral values; AxisDone reports false on a fault.
TEST_F(Gepg200Test, ErrorGuards)
{
    auto card = Card();
    GepSim::Library().SetFailing(true);
    EXPECT_FALSE(card->AxisDone(0));
    EXPECT_FALSE(card->XYDone());
    EXPECT_FALSE(card->ReadInput(7));
    EXPECT_EQ(card->AxisStatus(0), 0);
    card->ClearStop();
    EXPECT_FALSE(card->MoveAxis(0, 10, 1));
    EXPECT_FALSE(card->RetractY());
    EXPECT_TRUE(card->TestAxisMoves(0));
    GepSim::Library().SetFailing(false);
}

// CreateMotion tries this card first: chosen when the simulated machine presents it, with 10 ms
// settle time and 100 pulses per mm.
TEST_F(Gepg200Test, CreateMotionPicksTheCard)
{
    gSimMachine.motionCard = SimMotionCard::Gep;
    tMotion *m = CreateMotion();
    ASSERT_TRUE(dynamic_cast<tGEPG_200 *>(m));
    EXPECT_EQ(m->CardName(), kGep200Name);
    EXPECT_EQ(m->GetSettleTime(), 10u);
    EXPECT_EQ(m->PulsesPerMm(0), 100);
    EXPECT_EQ(m->Profile(1).startSpeed, 50);
    FreeMotion();
    for (const SimMotionCard other : {SimMotionCard::Dmc2210, SimMotionCard::Dmc2000}) {
        gSimMachine.motionCard = other;
        m = CreateMotion();
        EXPECT_FALSE(dynamic_cast<tGEPG_200 *>(m));
        EXPECT_TRUE(m->CardPresent());
        FreeMotion();
    }
}
