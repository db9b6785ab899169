// The DMC2210 driver on the card library's stand-in over the simulated machine: speeds handed to
// the card, the lost-step check, homing and its phase time, the light-output scheme against the
// output log, input polarity, stop reasons, refusals, error guards and the card at start-up.
#include "foundation/AoiSys.h"
#include "foundation/CameraMotion.h"
#include "foundation/core/Clock.h"
#include "foundation/core/MessageTable.h"
#include "machine/devices/Dmc2210.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/SimMotion.h"
#include "platform/devices/SimWorld.h"
#include "platform/devices/dmc2210/Dmc2210Lib.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char *kLostStepsText = "Some step missed, please reset the machine!";

std::vector<Dmc2210Call> CallsNamed(const std::string &name)
{
    return Dmc2210Sim::Library().CallsNamed(name);
}

// Output changes as (bit, level, ms after start).
struct OutputStep
{
    int bit;
    int value;
    double atMs;
    bool operator==(const OutputStep &o) const
    {
        return bit == o.bit && value == o.value && std::fabs(atMs - o.atMs) < 1e-6;
    }
};

std::ostream &operator<<(std::ostream &os, const OutputStep &s)
{
    return os << "{" << s.bit << "," << s.value << "," << s.atMs << "}";
}

std::vector<OutputStep> OutputSteps(double startMs)
{
    std::vector<OutputStep> out;
    for (const SimIoEvent &e : TheSimWorld().Io().Log())
        if (e.kind == SimIoEvent::Output)
            out.push_back({e.bit, e.value, e.timeMs - startMs});
    return out;
}

// The serial light controller as the card sees it, recording its commands.
class RecordingSerialLight : public ISerialLight
{
public:
    void LightOn(int channelMask, int mode) override { commands << QString("on %1 %2").arg(channelMask).arg(mode); }
    void LightOff() override { commands << "off"; }
    QStringList commands;
};

class Dmc2210Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gSimMachine = SimMachineSettings();
        gSerialLight = false;
        TheSimWorld().Reset();
        AttachSimWorldToClock();
        Dmc2210Sim::Reset();
        Dmc2210Sim::Library().SetInstalled(true);
    }
    void TearDown() override
    {
        FreeMotion();
        Dmc2210Sim::Reset();
        TheSimWorld().Reset();
        TheSimWorld().WaitFramesIdle();
        gSimMachine = SimMachineSettings();
        gSerialLight = false;
        SetSerialLightController(nullptr);
    }

    std::unique_ptr<tDMC_2210> Card()
    {
        auto card = std::make_unique<tDMC_2210>();
        card->SetupAxes(0, 1, 2);
        Dmc2210Sim::Library().ClearCalls();
        TheSimWorld().Io().ClearLog();
        return card;
    }
    double NowMs() const { return TheSimWorld().NowMs(); }

    ManualClock clock{1000};
    ScopedClock scopedClock{clock};
    ScriptedDialogs dialogs;
};

} // namespace

// The card is found by its library and set up in the order the card needs.
TEST_F(Dmc2210Test, OpensAndSetsUpTheCard)
{
    auto card = std::make_unique<tDMC_2210>();
    EXPECT_TRUE(card->CardPresent());
    EXPECT_EQ(card->CardName(), kDmc2210Name);
    card->SetupAxes(0, 1, 2);
    EXPECT_EQ(card->AxisName(1), "Y");
    const auto setups = CallsNamed("d2210_config_EL_MODE");
    ASSERT_EQ(setups.size(), 2u);
    EXPECT_EQ(setups[0].args, (std::vector<double>{0, 3}));
    EXPECT_EQ(setups[1].args, (std::vector<double>{1, 3}));
    EXPECT_EQ(CallsNamed("d2210_triger_chunnel").size(), 1u);

    Dmc2210Sim::Library().SetInstalled(false);
    tDMC_2210 absent;
    EXPECT_FALSE(absent.CardPresent());
    EXPECT_EQ(absent.CardName(), kNoMotionCardName);

    Dmc2210Sim::Library().ClearCalls();
    card.reset();
    const auto calls = Dmc2210Sim::Library().Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[calls.size() - 3].name, "d2210_write_SEVON_PIN");
    EXPECT_EQ(calls[calls.size() - 2].args, (std::vector<double>{1, 0}));
    EXPECT_EQ(calls.back().name, "d2210_board_close");
}

// X runs at 1 / divisor and Y at 1 / divisor² of the profile's start and maximum pulse rates.
TEST_F(Dmc2210Test, SpeedDivisorOnXAndY)
{
    const struct
    {
        int divisor;
        double xFactor;
        double yFactor;
    } cases[] = {{1, 1, 1}, {2, 0.5, 0.25}, {4, 0.25, 0.0625}, {0, 1, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.divisor);
        TheSimWorld().Reset();
        auto card = Card();
        card->SetAxisProfile(0, 20, 50, 0.1, 0.05);
        card->SetAxisProfile(1, 40, 80, 0.2, 0.1);
        ASSERT_TRUE(card->MoveXY(0, c.divisor, 100, -50, false));
        const auto profiles = CallsNamed("d2210_set_s_profile");
        ASSERT_EQ(profiles.size(), 2u);
        EXPECT_EQ(profiles[0].args, (std::vector<double>{0, 2000 * c.xFactor, 5000 * c.xFactor, 0.1,
                                                         0.1 + 0.05, 2000, 2000}));
        EXPECT_EQ(profiles[1].args, (std::vector<double>{1, 4000 * c.yFactor, 8000 * c.yFactor, 0.2,
                                                         0.2 + 0.1, 2000, 2000}));
        const auto moves = CallsNamed("d2210_s_pmove");
        ASSERT_EQ(moves.size(), 2u);
        EXPECT_EQ(moves[0].args, (std::vector<double>{0, 10000, 1}));
        EXPECT_EQ(moves[1].args, (std::vector<double>{1, -5000, 1}));
    }
}

// Crossing Y = -60 from above, Y first moves alone to -60 with its fixed profile.
TEST_F(Dmc2210Test, YPreMoveToMinus60)
{
    auto card = Card();
    ASSERT_TRUE(card->MoveXY(0, 1, 10, -200, false));
    const auto moves = CallsNamed("d2210_s_pmove");
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[0].args, (std::vector<double>{1, -6000, 1}));
    EXPECT_EQ(moves[2].args, (std::vector<double>{1, -20000, 1}));
    EXPECT_EQ(CallsNamed("d2210_set_s_profile")[0].args,
              (std::vector<double>{1, 3000, 20000, 0.1, 0.1, 2000, 2000}));
    EXPECT_TRUE(card->WaitXYDone(1000));
    EXPECT_NEAR(TheSimWorld().Stage().PhysicalMm(1), -200, 1e-6);
}

// The lost-step check rewrites the command counters whatever the difference; above 200 pulses it
// refuses the move and names the axes.
TEST_F(Dmc2210Test, LostStepCheck)
{
    const struct
    {
        double lostX;
        double lostY;
        const char *axes; // nullptr: the move goes
    } cases[] = {
        {0, 0, nullptr},        {200, 0, nullptr},     {0, 200, nullptr},      {200, 200, nullptr},
        {201, 0, "X Axis "},    {0, 201, "Y Axis "},   {201, 201, "XY Axis "}, {-201, 0, "X Axis "},
        {0, -350, "Y Axis "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.lostX << " " << c.lostY);
        TheSimWorld().Reset();
        auto card = Card();
        TheSimWorld().Stage().SetCommandPulses(0, 1000);
        TheSimWorld().Stage().SetEncoderPulses(0, 1000);
        TheSimWorld().Stage().SetCommandPulses(1, -3000);
        TheSimWorld().Stage().SetEncoderPulses(1, -3000);
        Dmc2210Sim::Library().LoseSteps(0, c.lostX);
        Dmc2210Sim::Library().LoseSteps(1, c.lostY);
        const size_t before = dialogs.Calls().size();
        const bool moved = card->MoveXY(0, 1, 50, -20, true);
        EXPECT_EQ(moved, c.axes == nullptr);
        // The counters now hold the encoders' counts.
        EXPECT_EQ(TheSimWorld().Stage().CommandPulses(0), 1000 - c.lostX);
        EXPECT_EQ(TheSimWorld().Stage().CommandPulses(1), -3000 - c.lostY);
        EXPECT_EQ(CallsNamed("d2210_set_position").size(), 2u);
        if (c.axes) {
            ASSERT_EQ(dialogs.Calls().size(), before + 1);
            EXPECT_EQ(dialogs.Calls().back().text, QString(c.axes) + kLostStepsText);
            EXPECT_EQ(dialogs.Calls().back().kind, kDialogError);
            EXPECT_TRUE(CallsNamed("d2210_s_pmove").empty());
        } else {
            EXPECT_EQ(dialogs.Calls().size(), before);
        }
    }
}

// With a language component the message is the table's text, trailing space included.
TEST_F(Dmc2210Test, LostStepMessageWithLanguage)
{
    TsiLang lang(nullptr);
    auto card = Card();
    card->SetLang(&lang);
    Dmc2210Sim::Library().LoseSteps(0, 500);
    EXPECT_FALSE(card->MoveAxis(0, 10, 1));
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].text, "X Axis " + TheMessageTable().Text("S3342"));
    // The counters were re-synchronised: the next move goes.
    EXPECT_TRUE(card->MoveAxis(0, 10, 1));
}

// Homing from anywhere on the table ends on both origin switches with the counters at the switch.
TEST_F(Dmc2210Test, HomingEndsOnTheOriginSwitches)
{
    const struct
    {
        double x;
        double y;
    } starts[] = {{0, 0}, {250, -300}, {-12, 12}, {3, -2}};
    for (const auto &s : starts) {
        SCOPED_TRACE(testing::Message() << s.x << ", " << s.y);
        TheSimWorld().Reset();
        TheSimWorld().Stage().PlaceAt(0, s.x);
        TheSimWorld().Stage().PlaceAt(1, s.y);
        auto card = Card();
        QStringList status;
        TsiLang lang(nullptr);
        card->SetLang(&lang);
        card->SetStatusPanel([&](const QString &text) { status << text; });
        EXPECT_TRUE(card->Home());
        EXPECT_TRUE(card->Homed());
        EXPECT_FALSE(card->HomingBusy());
        EXPECT_TRUE(TheSimWorld().Stage().HomeActive(0));
        EXPECT_TRUE(TheSimWorld().Stage().HomeActive(1));
        EXPECT_EQ(TheSimWorld().Stage().CommandPulses(0), -10);
        EXPECT_EQ(TheSimWorld().Stage().CommandPulses(1), 10);
        ASSERT_FALSE(status.isEmpty());
        EXPECT_EQ(status.first(), TheMessageTable().Text("ID90"));
        EXPECT_EQ(status.last(), TheMessageTable().Text("ID91"));
        EXPECT_EQ(CallsNamed("d2210_home_move").size(), 4u);
        EXPECT_TRUE(dialogs.Calls().empty());
    }
}

// Homing fails with ID92 when an axis finds no home switch or is in alarm.
TEST_F(Dmc2210Test, HomingFailures)
{
    const struct
    {
        const char *name;
        std::function<void()> fault;
    } cases[] = {
        {"no home switch on X", [] { Dmc2210Sim::Library().RemoveHomeSwitch(0); }},
        {"no home switch on Y", [] { Dmc2210Sim::Library().RemoveHomeSwitch(1); }},
        {"stuck axis", [] { Dmc2210Sim::Library().StickAxis(1); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TheSimWorld().Reset();
        auto card = Card();
        c.fault();
        const size_t before = dialogs.Calls().size();
        EXPECT_FALSE(card->Home());
        EXPECT_FALSE(card->Homed());
        EXPECT_FALSE(card->HomingBusy());
        ASSERT_EQ(dialogs.Calls().size(), before + 1);
        EXPECT_EQ(dialogs.Calls().back().text, TheMessageTable().Text("ID92"));
    }
}

// The first homing phase may last 15 000 ms; a millisecond more fails although the axes arrived.
TEST_F(Dmc2210Test, HomingPhaseTime)
{
    for (const double phaseMs : {14999.0, 15000.0, 15001.0}) {
        SCOPED_TRACE(phaseMs);
        TheSimWorld().Reset();
        Dmc2210Sim::Reset();
        Dmc2210Sim::Library().SetInstalled(true);
        auto card = Card();
        card->SetSettleTime(0);
        bool armed = false;
        // The card reports the axes busy until phaseMs after the phase's moves were started.
        Dmc2210Sim::Library().SetCallHook([&](const Dmc2210Call &call) {
            if (armed || call.name != "d2210_s_pmove" || call.args[0] != 1)
                return;
            armed = true;
            Dmc2210Sim::Library().StickAxis(0, call.timeMs + phaseMs);
        });
        const size_t before = dialogs.Calls().size();
        const bool ok = card->Home();
        Dmc2210Sim::Library().SetCallHook(nullptr);
        EXPECT_EQ(ok, phaseMs <= 15000);
        EXPECT_EQ(card->Homed(), ok);
        EXPECT_EQ(dialogs.Calls().size(), before + (ok ? 0 : 1));
        // The axes reached their targets of phase 2 either way.
        if (!ok) {
            EXPECT_EQ(CallsNamed("d2210_home_move").size(), 0u);
            EXPECT_NEAR(TheSimWorld().Stage().PhysicalMm(0), 50, 1e-6);
            EXPECT_NEAR(TheSimWorld().Stage().PhysicalMm(1), -50, 1e-6);
        }
    }
}

// Before a successful homing the load position is not approached; after it, it is.
TEST_F(Dmc2210Test, LoadPositionNeedsHoming)
{
    auto card = Card();
    card->SetLoadPosition(100, -20);
    TheSimWorld().Stage().PlaceAt(1, -200);
    EXPECT_FALSE(card->GotoLoadPosition(true));
    EXPECT_TRUE(Dmc2210Sim::Library().Calls().empty());
    ASSERT_TRUE(card->Home());
    card->SetLoadPosition(100, -20);
    ASSERT_TRUE(card->MoveXY(0, 1, 10, -200, false));
    ASSERT_TRUE(card->WaitXYDone(5000));
    EXPECT_TRUE(card->GotoLoadPosition(true));
    EXPECT_NEAR(TheSimWorld().Stage().PhysicalMm(0), 130, 1e-6);
    EXPECT_NEAR(TheSimWorld().Stage().PhysicalMm(1), -20, 1e-6);
}

// A jog with the light curtain tripped is refused and sets the stop request; without, it runs.
TEST_F(Dmc2210Test, JogAndTheLightCurtain)
{
    auto card = Card();
    TheSimWorld().Io().SetInput(SimInput::LightCurtain, true);
    card->JogAxis(0, 1);
    EXPECT_TRUE(card->StopRequested());
    EXPECT_TRUE(CallsNamed("d2210_s_vmove").empty());
    EXPECT_TRUE(TheSimWorld().Stage().Done(0));
    TheSimWorld().Io().SetInput(SimInput::LightCurtain, false);
    card->JogAxis(0, -1);
    EXPECT_FALSE(card->StopRequested());
    ASSERT_EQ(CallsNamed("d2210_s_vmove").size(), 1u);
    EXPECT_EQ(CallsNamed("d2210_s_vmove")[0].args, (std::vector<double>{0, 0}));
    EXPECT_EQ(CallsNamed("d2210_set_s_profile").back().args,
              (std::vector<double>{0, 3000, 4200, 0.1, 0.1, 2000, 2000}));
    EXPECT_FALSE(TheSimWorld().Stage().Done(0));
    card->StopXY();
}

// Retracting Y: from -85 nothing moves; from above -80 Y goes to -90.
TEST_F(Dmc2210Test, RetractY)
{
    auto card = Card();
    TheSimWorld().Stage().SetCommandPulses(1, -8500);
    TheSimWorld().Stage().SetEncoderPulses(1, -8500);
    EXPECT_TRUE(card->RetractY());
    EXPECT_TRUE(CallsNamed("d2210_s_pmove").empty());
    TheSimWorld().Reset();
    card = Card();
    EXPECT_TRUE(card->RetractY());
    ASSERT_EQ(CallsNamed("d2210_s_pmove").size(), 1u);
    EXPECT_EQ(CallsNamed("d2210_s_pmove")[0].args, (std::vector<double>{1, -9000, 1}));
    EXPECT_NEAR(TheSimWorld().Stage().PhysicalMm(1), -90, 1e-6);
}

// Inputs read active when low, the light curtain when high and only with its check on.
TEST_F(Dmc2210Test, InputPolarity)
{
    auto card = Card();
    const struct
    {
        SimInput input;
        bool level;
        bool check;
        bool active;
    } cases[] = {
        {SimInput::PowerOk, true, true, true},         {SimInput::PowerOk, false, true, false},
        {SimInput::BoardSensor, true, false, true},    {SimInput::BoardSensor, false, true, false},
        {SimInput::PauseButton, true, true, true},     {SimInput::TestButton, false, false, false},
        {SimInput::LightCurtain, true, true, true},    {SimInput::LightCurtain, true, false, false},
        {SimInput::LightCurtain, false, true, false},  {SimInput::LightCurtain, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << SimInputBit(c.input) << " " << c.level << " " << c.check);
        TheSimWorld().Io().SetInput(c.input, c.level);
        card->SetLightCurtainCheck(c.check);
        Dmc2210Sim::Library().ClearCalls();
        EXPECT_EQ(card->ReadInput(SimInputBit(c.input)), c.active);
        const auto reads = CallsNamed("d2210_read_inbit");
        ASSERT_EQ(reads.size(), 1u);
        EXPECT_EQ(reads[0].args, (std::vector<double>{0, double(SimInputBit(c.input))}));
    }
    TheSimWorld().Io().Reset();
    card->SetLightCurtainCheck(true);
    EXPECT_FALSE(card->SafetyTripped());
    TheSimWorld().Io().SetInput(SimInput::BoardSensor, true);
    EXPECT_TRUE(card->BoardPresent());
    TheSimWorld().Io().SetInput(SimInput::PowerOk, false);
    EXPECT_TRUE(card->SafetyTripped());
    EXPECT_TRUE(card->StopRequested());
}

// Stop reasons from the status word: commanded stop, then alarm (bit 11), bit 12 and bit 13, later
// tests winning; the status panel names the limits and the alarm.
TEST_F(Dmc2210Test, StopReasonsFromStatusWords)
{
    TsiLang lang(nullptr);
    const struct
    {
        const char *name;
        std::function<void(tMotion &)> arrange;
        uint8_t reason;
        const char *text;
        int32_t status;
    } cases[] = {
        {"normal", [](tMotion &) {}, kStopNormal, nullptr, 0},
        {"commanded", [](tMotion &m) { m.StopXY(); }, kStopCommanded, nullptr, 0},
        {"alarm", [](tMotion &) { Dmc2210Sim::Library().SetAlarm(0, true); }, kStopServoAlarm, "S3353", 1 << 11},
        {"alarm over commanded", [](tMotion &m) { m.StopXY(), Dmc2210Sim::Library().SetAlarm(0, true); }, kStopServoAlarm,
         "S3353", 1 << 11},
        {"bit 12", [](tMotion &) { TheSimWorld().Stage().PlaceAt(0, 406); }, kStopNegativeLimit, "S3355", 1 << 12},
        {"bit 13", [](tMotion &) { TheSimWorld().Stage().PlaceAt(0, -16); }, kStopPositiveLimit, "S3354", 1 << 13},
        {"bit 12 over alarm",
         [](tMotion &) { TheSimWorld().Stage().PlaceAt(0, 406), Dmc2210Sim::Library().SetAlarm(0, true); },
         kStopNegativeLimit, "S3355", (1 << 11) | (1 << 12)},
        {"home switch only", [](tMotion &) { TheSimWorld().Stage().PlaceAt(0, 0.2); }, kStopNormal, nullptr, 1 << 14},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TheSimWorld().Reset();
        TheSimWorld().Stage().PlaceAt(0, 100);
        auto card = Card();
        QStringList status;
        card->SetLang(&lang);
        card->SetStatusPanel([&](const QString &text) { status << text; });
        c.arrange(*card);
        EXPECT_EQ(card->AxisStatus(0), c.status);
        uint8_t reason = 99;
        EXPECT_FALSE(card->AxisMoving(0, reason));
        EXPECT_EQ(reason, c.reason);
        if (c.text)
            EXPECT_EQ(status, QStringList{"X " + TheMessageTable().Text(c.text)});
        else
            EXPECT_TRUE(status.isEmpty());
        bool alarm = false, done = false, limit1 = false, limit2 = false, origin = false, moving = true;
        card->AxisIoFlags(0, alarm, done, limit1, limit2, origin, moving);
        EXPECT_EQ(alarm, (c.status & (1 << 11)) != 0);
        EXPECT_EQ(limit1, (c.status & (1 << 12)) != 0);
        EXPECT_EQ(limit2, (c.status & (1 << 13)) != 0);
        EXPECT_EQ(origin, (c.status & (1 << 14)) != 0);
        EXPECT_TRUE(done);
        EXPECT_FALSE(moving);
    }
    auto card = Card();
    ASSERT_TRUE(card->MoveAxis(0, 200, 1));
    uint8_t reason = 99;
    EXPECT_TRUE(card->AxisMoving(0, reason));
    EXPECT_EQ(reason, kStopMoving);
}

// Light patterns against the output log: order and delays in modes 0, 1 and 2.
TEST_F(Dmc2210Test, LightPatterns)
{
    const struct
    {
        int mode;
        int before; // a pattern applied first, -1: none
        int code;
        bool keepTrigger;
        std::vector<OutputStep> steps;
        int patternWrites; // writes of outputs 4-7
    } cases[] = {
        {0, -1, 15, false, {{3, 0, 5}, {3, 1, 17}}, 4},
        {0, -1, 99, false, {{3, 0, 5}, {3, 1, 17}}, 0},
        {0, -1, 99, true, {{3, 0, 5}}, 0},
        {0, -1, 8, true, {{7, 1, 0}, {3, 0, 5}}, 4},
        {0, -1, 202, false, {{4, 1, 0}, {3, 0, 5}, {3, 1, 55}, {4, 0, 60}}, 8},
        {1, -1, 206, false, {{5, 1, 0}, {6, 1, 0}, {3, 0, 5}, {3, 1, 55}, {5, 0, 60}, {6, 0, 60}}, 8},
        {1, -1, 14, false, {{6, 1, 0}, {3, 0, 5}, {3, 1, 17}}, 4},
        {2, -1, 0x10, false,
         {{2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}, {7, 0, 0}, {1, 1, 12}, {3, 1, 12}, {2, 1, 37}}, 4},
        {2, 0x10, 0x30, false, {{2, 0, 0}, {3, 0, 0}, {1, 0, 0}, {3, 1, 0}, {2, 1, 25}}, 0},
        {2, 0x10, 15, false, {{2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 25}}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " code " << c.code << " keep " << c.keepTrigger);
        TheSimWorld().Reset();
        auto card = Card();
        card->SetLightMode(c.mode);
        if (c.before >= 0)
            card->ApplyLightPattern(c.before, false);
        TheSimWorld().Io().ClearLog();
        Dmc2210Sim::Library().ClearCalls();
        const double start = NowMs();
        card->ApplyLightPattern(c.code, c.keepTrigger);
        EXPECT_EQ(OutputSteps(start), c.steps);
        int patternWrites = 0;
        for (const Dmc2210Call &call : CallsNamed("d2210_write_outbit"))
            patternWrites += call.args[1] >= 4 && call.args[1] <= 7;
        EXPECT_EQ(patternWrites, c.patternWrites);
        if (c.mode == 2) {
            EXPECT_EQ(CallsNamed("d2210_read_outbit").size(), 4u);
        }
    }
}

// Lights on and off go through the serial light controller while it is switched on.
TEST_F(Dmc2210Test, LightsThroughTheSerialController)
{
    RecordingSerialLight light;
    SetSerialLightController(&light);
    auto card = Card();
    gSerialLight = true;
    gLightChannelMask = 5;
    card->LightsOn();
    card->LightsOff();
    EXPECT_EQ(light.commands, (QStringList{"on 5 0", "off"}));
    EXPECT_TRUE(CallsNamed("d2210_write_outbit").empty());
    gSerialLight = false;
    card->LightsOn();
    EXPECT_FALSE(TheSimWorld().Io().Output(3)); // the trigger output stays cleared while lit
    card->LightsOff();
    EXPECT_TRUE(TheSimWorld().Io().Output(3));
    EXPECT_EQ(light.commands.size(), 2);
}

// A faulting library gives the neutral values: moves false, done true, status 0.
TEST_F(Dmc2210Test, ErrorGuards)
{
    auto card = Card();
    card->SetPulsesPerMm(100, 100);
    TheSimWorld().Io().Reset();
    Dmc2210Sim::Library().SetFailing(true);
    EXPECT_FALSE(card->ReadInput(card->BoardSensorInput()));
    EXPECT_FALSE(card->MoveXY(0, 1, 10, -10, false));
    EXPECT_FALSE(card->MoveAxis(0, 10, 1));
    EXPECT_TRUE(card->AxisDone(0));
    EXPECT_TRUE(card->XYDone());
    EXPECT_EQ(card->AxisStatus(0), 0);
    EXPECT_TRUE(card->TestAxisMoves(0));
    EXPECT_FALSE(card->RetractY());
    double x = 1, y = 1;
    card->GetXY(0, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    card->ApplyLightPattern(15, false);
    card->SetupAxes(0, 1, 2);
    Dmc2210Sim::Library().SetFailing(false);
    EXPECT_TRUE(TheSimWorld().Stage().Done(0));
}

// The axis test moves 50 pulses forward; an axis in alarm does not move.
TEST_F(Dmc2210Test, TestAxisMoves)
{
    auto card = Card();
    EXPECT_TRUE(card->TestAxisMoves(0));
    EXPECT_EQ(CallsNamed("d2210_s_pmove").size(), 1u);
    Dmc2210Sim::Library().SetAlarm(1, true);
    EXPECT_FALSE(card->TestAxisMoves(1));
}

// WaitXYDone waits another 200 ms on this card.
TEST_F(Dmc2210Test, WaitXYDoneExtraTime)
{
    auto card = Card();
    const int64_t start = clock.NowMs();
    EXPECT_TRUE(card->WaitXYDone(1000));
    EXPECT_EQ(clock.NowMs() - start, 200);
    gSimMachine.motionCard = SimMotionCard::Direct;
    tSimMotion direct;
    const int64_t directStart = clock.NowMs();
    EXPECT_TRUE(direct.WaitXYDone(1000));
    EXPECT_EQ(clock.NowMs() - directStart, 0);
}

// The simulated machine presenting this card: CreateMotion keeps it with its settle time and the
// 8 mm/s start profile, and ClampMotionSpeeds applies the card's tighter bounds.
TEST_F(Dmc2210Test, CreateMotionAndClampMotionSpeeds)
{
    gSimMachine.motionCard = SimMotionCard::Dmc2210;
    tMotion *m = CreateMotion();
    ASSERT_EQ(m, gMotion);
    EXPECT_EQ(m->CardName(), kDmc2210Name);
    EXPECT_EQ(m->GetSettleTime(), 50u);
    EXPECT_EQ(m->Profile(0).startSpeed, 8);
    EXPECT_EQ(m->Profile(1).startSpeed, 8);
    EXPECT_EQ(m->Profile(1).maxSpeed, 100);
    EXPECT_EQ(m->PulsesPerMm(0), 100);

    const TAoiSys saved = gAoiSys;
    gAoiSys.SettleTimeMs = 10;
    gAoiSys.StartSpeed = 50;
    gAoiSys.MaxSpeed = 500;
    gAoiSys.AccTime = 0.9;
    gAoiSys.DecTime = 0.3;
    CameraMotion::ClampMotionSpeeds();
    EXPECT_EQ(m->GetSettleTime(), 30u);
    for (uint16_t axis : {0, 1}) {
        EXPECT_EQ(m->Profile(axis).startSpeed, 20);
        EXPECT_EQ(m->Profile(axis).maxSpeed, 400);
        EXPECT_EQ(m->Profile(axis).accTime, 0.5);
        EXPECT_EQ(m->Profile(axis).extraDecTime, 0.08);
    }
    gAoiSys = saved;
    FreeMotion();

    // Presenting the direct card, the factory keeps that one; without the simulated machine the
    // library finds no card.
    gSimMachine.motionCard = SimMotionCard::Direct;
    EXPECT_EQ(CreateMotion()->CardName(), kSimMotionCardName);
    FreeMotion();
    gSimMachine.enabled = false;
    EXPECT_EQ(CreateMotion()->CardName(), kNoMotionCardName);
}

// The card's counters as the library reports them: the Y encoder counts against the command
// counter; a slow axis takes correspondingly longer for the same move.
TEST_F(Dmc2210Test, CountersAndASlowAxis)
{
    auto card = Card();
    ASSERT_TRUE(card->MoveXY(0, 1, 40, -40, false));
    ASSERT_TRUE(card->WaitXYDone(5000));
    EXPECT_EQ(d2210_get_position(0), 4000);
    EXPECT_EQ(d2210_get_encoder(0), 4000);
    EXPECT_EQ(d2210_get_position(1), -4000);
    EXPECT_EQ(d2210_get_encoder(1), 4000);

    // 100 mm at 20..50 mm/s, 0.1 s up and 0.15 s down: about 2.1 s at full speed.
    card->SetAxisProfile(0, 20, 50, 0.1, 0.05);
    const auto moveTime = [&](double factor, double target) {
        Dmc2210Sim::Library().SetSpeedFactor(0, factor);
        card->ClearStop();
        const int64_t start = clock.NowMs();
        EXPECT_TRUE(card->MoveAxis(0, target, 1));
        EXPECT_TRUE(card->WaitXYDone(60000));
        EXPECT_NEAR(TheSimWorld().Stage().PhysicalMm(0), target, 1e-6);
        return static_cast<double>(clock.NowMs() - start);
    };
    const double normal = moveTime(1, 140);
    const double slow = moveTime(0.5, 40);
    EXPECT_GT(normal, 2000);
    EXPECT_GT(slow, 1.8 * normal);
}
