// The serial ports and the light controller over pseudo-terminals (a bare one and the simulated
// controller), the precise delay's sleeps and yields on a stepping clock, and the strobe of a snap
// through the serial light controller.
#include "foundation/core/Clock.h"
#include "machine/LightTestSerial.h"
#include "machine/Scm.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/SimCamera.h"
#include "machine/devices/SimMotion.h"
#include "machine/devices/TimeLapse.h"
#include "platform/devices/SimLightController.h"
#include "platform/devices/SimWorld.h"
#include "tests/machine/PtyPair.h"
#include "tests/support/TempFolder.h"
#include "vision/Bitmap24.h"

#include <gtest/gtest.h>

#include <termios.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const QString kStartText = QStringLiteral("baud=9600 parity=n data=8 stop=1");

// A manual clock that lets the simulated controller take in what was sent before time moves on,
// so the controller's log times are the times of the sends.
class SyncedClock : public ManualClock
{
public:
    explicit SyncedClock(int64_t startMs) : ManualClock(startMs) {}
    void SleepMs(int ms) override
    {
        Sync();
        ManualClock::SleepMs(ms);
    }
    void PreciseDelayMs(double ms) override
    {
        Sync();
        ManualClock::PreciseDelayMs(ms);
    }
    SimLightController *light = nullptr;

private:
    void Sync() const
    {
        if (light)
            light->WaitIdle();
    }
};

double ClockMs()
{
    return static_cast<double>(TheClock().Counter()) * 1000.0 / static_cast<double>(TheClock().CounterFrequency());
}

class ScmLight : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(light.IsOpen());
        clock.light = &light;
        ASSERT_TRUE(scm.OpenPort(TScm::kLightPort, light.DevicePath()));
        ASSERT_TRUE(scm.SetupPort(TScm::kLightPort, kStartText));
    }
    QByteArray Sent()
    {
        light.WaitIdle();
        return light.Received();
    }

    SyncedClock clock{1000};
    ScopedClock scoped{clock};
    SimLightController light{ClockMs};
    TScm scm;
};

} // namespace

// A bad index changes nothing: the open port stays open and the device is not touched.
TEST_F(ScmLight, BadIndexChangesNothing)
{
    EXPECT_FALSE(scm.OpenPort(6, light.DevicePath()));
    EXPECT_FALSE(scm.OpenPort(-1, light.DevicePath()));
    EXPECT_TRUE(scm.PortOpen(TScm::kLightPort));
    EXPECT_FALSE(scm.PortOpen(6));
    EXPECT_TRUE(scm.ReadText(6).isEmpty());
    scm.WriteText(6, QStringLiteral("E"));
    scm.ClosePort(6);
    EXPECT_TRUE(scm.PortOpen(TScm::kLightPort));
    EXPECT_TRUE(Sent().isEmpty());
}

// Lights on is the mask with its top bit set, lights off is "E"; the controller lights the groups.
TEST_F(ScmLight, LightOnAndOff)
{
    scm.LightOn(15, 0);
    EXPECT_EQ(Sent(), QByteArray(1, static_cast<char>(143)));
    EXPECT_EQ(light.LitMask(), 15);
    scm.LightOff();
    EXPECT_EQ(Sent(), QByteArray("\x8f" "E"));
    EXPECT_EQ(light.LitMask(), 0);
    // Group 1 is value 8.
    scm.LightOn(8, 0);
    light.WaitIdle();
    EXPECT_TRUE(light.GroupLit(1));
    EXPECT_FALSE(light.GroupLit(4));
    EXPECT_EQ(static_cast<unsigned char>(LightOnByte(0, 0)), 128);
    EXPECT_EQ(static_cast<unsigned char>(LightOnByte(200, 0)), 72); // (200 - 128) mod 256
    EXPECT_EQ(static_cast<unsigned char>(LightOnByte(5, 3)), 136);
}

// The step commands of channels 1-5 down and up, and what they do to the controller's levels.
TEST_F(ScmLight, AdjustCommands)
{
    const struct
    {
        int channel;
        bool up;
        const char *command;
        int group;
        int change;
    } cases[] = {
        {1, false, "TADJLIc", 1, -1}, {1, true, "TADJLIZ", 1, +1}, {2, false, "TADJLIb", 2, -1},
        {2, true, "TADJLIB", 2, +1},  {3, false, "TADJLId", 3, -1}, {3, true, "TADJLID", 3, +1},
        {4, false, "TADJLIa", 4, -1}, {4, true, "TADJLIA", 4, +1},  {5, false, "TADJLIa", 4, -1},
        {5, true, "TADJLIA", 4, +1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(AdjustLightCommand(c.channel, c.up), QString::fromLatin1(c.command));
        const int before = light.Level(c.group);
        light.ClearLog();
        scm.AdjustLight(c.channel, c.up, 1);
        EXPECT_EQ(Sent(), QByteArray(c.command));
        EXPECT_EQ(light.Level(c.group), before + c.change);
    }
}

// A step is sent at least once and at most ten times, 100 ms after each send.
TEST_F(ScmLight, AdjustRepeatsTenTimesAtMost)
{
    const struct
    {
        int count;
        int sends;
    } cases[] = {{20, 10}, {5, 5}, {1, 1}, {0, 1}, {-3, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        light.ClearLog();
        const int64_t startMs = clock.NowMs();
        scm.AdjustLight(1, true, c.count);
        EXPECT_EQ(clock.NowMs() - startMs, 100 * c.sends);
        light.WaitIdle();
        const std::vector<QString> commands = light.Commands();
        EXPECT_EQ(commands, std::vector<QString>(static_cast<size_t>(c.sends), QStringLiteral("TADJLIZ")));
        const std::vector<SimLightController::Byte> log = light.Log();
        ASSERT_EQ(log.size(), static_cast<size_t>(7 * c.sends));
        for (int i = 0; i < c.sends; ++i)
            EXPECT_DOUBLE_EQ(log[static_cast<size_t>(7 * i)].timeMs, static_cast<double>(startMs + 100 * i));
    }
}

// The acknowledgement is exactly "G"; a silent controller or another reply is no acknowledgement.
TEST_F(ScmLight, Acknowledgement)
{
    scm.WriteText(TScm::kLightPort, QStringLiteral("TSTAADJ"));
    light.WaitIdle();
    EXPECT_TRUE(scm.AckReceived(TScm::kLightPort));
    EXPECT_TRUE(light.AdjustMode());

    light.SetSilentTries(1);
    scm.WriteText(TScm::kLightPort, QStringLiteral("TADJLIX"));
    light.WaitIdle();
    EXPECT_FALSE(scm.AckReceived(TScm::kLightPort));
    scm.WriteText(TScm::kLightPort, QStringLiteral("TADJLIX"));
    light.WaitIdle();
    EXPECT_TRUE(scm.AckReceived(TScm::kLightPort));
    EXPECT_EQ(light.StoreCount(), 2);

    scm.WriteText(TScm::kLightPort, QStringLiteral("Tendadj"));
    light.WaitIdle();
    EXPECT_FALSE(light.AdjustMode());
    EXPECT_FALSE(scm.AckReceived(TScm::kLightPort)); // nothing came
    EXPECT_FALSE(scm.AckReceived(0));                // a closed port
}

// The light test's adjust commands are sent again, 30 ms apart, until the controller answers; a
// controller that never answers gets ten tries and a failure.
TEST_F(ScmLight, AdjustCommandRetriedUntilAnswered)
{
    const struct
    {
        const QString &command;
        int silent;
        bool answered;
        int sends;
    } cases[] = {{LightTest::kEnterAdjustCommand, 2, true, 3},
                 {LightTest::kEnterAdjustCommand, 100, false, 10},
                 {LightTest::kStoreAdjustCommand, 0, true, 1},
                 {LightTest::kStoreAdjustCommand, 100, false, 10}};
    for (const auto &c : cases) {
        light.SetSilentTries(c.silent);
        light.ClearLog();
        const int64_t start = clock.Counter();
        EXPECT_EQ(LightTest::SendAcknowledged(scm, c.command), c.answered) << c.command.toStdString();
        light.WaitIdle();
        const std::vector<QString> commands = light.Commands();
        EXPECT_EQ(commands.size(), static_cast<size_t>(c.sends)) << c.command.toStdString();
        for (const QString &sent : commands)
            EXPECT_EQ(sent, c.command);
        EXPECT_EQ((clock.Counter() - start) * 1000 / clock.CounterFrequency(), 30 * c.sends);
    }
    light.SetSilentTries(0);
}

TEST(Scm, OtherReplyIsNoAcknowledgement)
{
    PtyPair pty;
    ASSERT_FALSE(pty.slaveName.isEmpty());
    TScm scm;
    ASSERT_TRUE(scm.OpenPort(2, pty.slaveName));
    ASSERT_TRUE(scm.SetupPort(2, kStartText));
    for (const char *reply : {"N", "GG", "g", "G\r"}) {
        SCOPED_TRACE(reply);
        pty.Send(reply);
        EXPECT_FALSE(scm.AckReceived(2));
    }
    pty.Send("G");
    EXPECT_TRUE(scm.AckReceived(2));
}

// A read of a closed port is empty and leaves the device's bytes where they are; an open port
// reads at most 80 bytes at a time, one character per byte.
TEST(Scm, ReadText)
{
    PtyPair pty;
    ASSERT_FALSE(pty.slaveName.isEmpty());
    TScm scm;
    pty.Send("waiting");
    EXPECT_TRUE(scm.ReadText(1).isEmpty());
    ASSERT_TRUE(scm.OpenPort(1, pty.slaveName));
    ASSERT_TRUE(scm.SetupPort(1, kStartText));
    pty.Send(QByteArray(100, 'x') + "\xe9");
    EXPECT_EQ(scm.ReadText(1), QString(80, QLatin1Char('x')));
    EXPECT_EQ(scm.ReadText(1), QString(20, QLatin1Char('x')) + QChar(0xe9));
    EXPECT_TRUE(scm.ReadText(1).isEmpty());
    scm.ClosePort(1);
    pty.Send("late");
    EXPECT_TRUE(scm.ReadText(1).isEmpty());
}

// Device-control texts as the port takes them; 1.5 stop bits become 2, anything malformed fails.
// (A pseudo-terminal keeps 8 data bits without parity whatever it is told, so those two are read
// back from the parsed text.)
TEST(Scm, SetupPortTable)
{
    const struct
    {
        const char *text;
        bool ok;
        speed_t speed;
        int dataBits;
        bool parity;
        bool twoStop;
    } cases[] = {
        {"baud=9600 parity=n data=8 stop=1", true, B9600, 8, false, false},
        {"parity=e data=7", true, B9600, 7, true, false},
        {"stop=1.5", true, B9600, 0, false, true},
        {"baud=19200 stop=2", true, B19200, 0, false, true},
        {"baud=abc", false, 0, 0, false, false},
        {"flow=x", false, 0, 0, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        PtyPair pty;
        ASSERT_FALSE(pty.slaveName.isEmpty());
        TScm scm;
        ASSERT_TRUE(scm.OpenPort(0, pty.slaveName));
        ASSERT_TRUE(scm.SetupPort(0, kStartText));
        EXPECT_EQ(scm.SetupPort(0, QString::fromLatin1(c.text)), c.ok);
        EXPECT_TRUE(scm.PortOpen(0));
        if (!c.ok)
            continue;
        termios t{};
        ASSERT_EQ(::tcgetattr(pty.slave, &t), 0);
        EXPECT_EQ(::cfgetospeed(&t), c.speed);
        SerialDefinition parsed;
        ASSERT_TRUE(ParseSerialDefinition(QString::fromLatin1(c.text), parsed));
        EXPECT_EQ(parsed.dataBits, c.dataBits);
        EXPECT_EQ(parsed.parity == 'e', c.parity);
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStop);
        EXPECT_EQ(t.c_lflag & ICANON, 0u);
    }
}

// "COMn" opens the device the port table names for it, else /dev/ttyS<n-1>; a missing file empties
// the table.
TEST(Scm, PortTable)
{
    PtyPair pty;
    ASSERT_FALSE(pty.slaveName.isEmpty());
    TempFolder dir;
    const QString ini = dir.write(QStringLiteral("SPCIni.Ini"),
                                  "[Set]\nNewLight=1\n[SerialPorts]\nCOM1=" + pty.slaveName.toUtf8() +
                                      "\ncom7 = /dev/ttyUSB0\nCOMX=/dev/null\nCOM2=\n");
    ReadSerialDeviceNames(ini);
    EXPECT_EQ(SerialDevicePath(QStringLiteral("COM1:")), pty.slaveName);
    EXPECT_EQ(SerialDevicePath(QStringLiteral("COM7")), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(SerialDevicePath(QStringLiteral("COM2")), QStringLiteral("/dev/ttyS1"));
    EXPECT_EQ(SerialDevicePath(QStringLiteral("/dev/ttyS4:")), QStringLiteral("/dev/ttyS4"));
    TScm scm;
    ASSERT_TRUE(scm.OpenPort(1, QStringLiteral("COM1")));
    scm.LightOff();
    EXPECT_EQ(pty.Received(1), QByteArray("E"));
    ReadSerialDeviceNames(dir.path() + QStringLiteral("/missing.ini"));
    EXPECT_EQ(SerialDevicePath(QStringLiteral("COM1")), QStringLiteral("/dev/ttyS0"));
}

TEST(Scm, ChannelBit)
{
    EXPECT_TRUE(TScm::ChannelBit(1, 1));
    EXPECT_FALSE(TScm::ChannelBit(1, 2));
    EXPECT_TRUE(TScm::ChannelBit(8, 4));
    EXPECT_FALSE(TScm::ChannelBit(7, 4));
    EXPECT_FALSE(TScm::ChannelBit(15, 0));
}

namespace {

// A clock whose counter moves 1 us at each reading, whose sleeps are recorded and move it by a
// fraction of their length, and whose yields are recorded and move it 0.25 ms.
class StepClock : public Clock
{
public:
    explicit StepClock(double sleepShare = 1, int64_t frequency = 1000000)
        : m_sleepShare(sleepShare), m_frequency(frequency) {}
    uint32_t TickMs() override { return static_cast<uint32_t>(m_us / 1000); }
    int64_t Counter() override
    {
        ++reads;
        return m_us++;
    }
    int64_t CounterFrequency() override { return m_frequency; }
    void SleepMs(int ms) override
    {
        steps.push_back("sleep " + std::to_string(ms));
        m_us += static_cast<int64_t>(ms * 1000 * m_sleepShare);
    }
    void PreciseDelayMs(double) override { ADD_FAILURE() << "not used by the precise delay"; }
    void Yield()
    {
        if (steps.empty() || steps.back().rfind("yield", 0) != 0)
            steps.push_back("yield");
        else
            steps.back() += "+";
        m_us += 250;
    }
    double ElapsedMs(int64_t fromUs) const { return static_cast<double>(m_us - fromUs) / 1000.0; }
    int64_t NowUs() const { return m_us; }

    std::vector<std::string> steps; // "sleep n", or "yield" with a "+" for each further yield in a row
    int reads = 0;

private:
    double m_sleepShare;
    int64_t m_frequency;
    int64_t m_us = 5000000;
};

} // namespace

// Short delays yield and then wait busily; long ones sleep ms - 5 first, then 10 ms at a time while
// more than 16 ms remain; without a counter the delay sleeps at least 16 ms.
TEST(TimeLapse, PreciseDelaySteps)
{
    const struct
    {
        double ms;
        double sleepShare;
        int64_t frequency;
        std::vector<std::string> steps;
    } cases[] = {
        {0, 1, 1000000, {}},
        {0.01, 1, 1000000, {}},
        {0.5, 1, 1000000, {}},
        {12, 1, 1000000, {"yield+++++++++++++++++++++++++++++++++++++++++++"}}, // 44 yields
        {50, 1, 1000000, {"sleep 45", "yield+++++++++++++++"}},                // 16 yields
        {50, 0.5, 1000000, {"sleep 45", "sleep 10", "sleep 10", "sleep 10", "yield+++++++++++++++++++++++++++++++++++++++++++++"}},
        {5, 1, 0, {"sleep 16"}},
        {50, 1, 0, {"sleep 50"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ms);
        SCOPED_TRACE(c.sleepShare);
        StepClock clock(c.sleepShare, c.frequency);
        const int64_t start = clock.NowUs();
        RunPreciseDelay(clock, c.ms, [&] { clock.Yield(); });
        EXPECT_EQ(clock.steps, c.steps);
        if (c.frequency > 0) {
            // Ends within 0.01 ms of its time, never after it by more than one reading.
            EXPECT_GE(clock.ElapsedMs(start), c.ms - 0.012);
            EXPECT_LE(clock.ElapsedMs(start), std::max(c.ms, 0.0) + 0.002);
        }
    }
}

// With nothing to wait for the delay reads the counter twice and returns.
TEST(TimeLapse, NothingToWaitReturnsAtOnce)
{
    StepClock clock;
    RunPreciseDelay(clock, 0, [&] { clock.Yield(); });
    EXPECT_EQ(clock.reads, 2);
    EXPECT_TRUE(clock.steps.empty());
}

// With the serial light controller on, a snap sends the lights-on byte 10 ms before the trigger and
// "E" after the 50 ms exposure, and the card's light outputs do not move.
TEST(ScmSnap, SerialLightsAroundTheTrigger)
{
    gSimMachine = SimMachineSettings();
    gSimMachine.cameraWidth = 320;
    gSimMachine.cameraHeight = 240;
    gSimMachine.instantMoves = true;
    TheSimWorld().Reset();
    {
        SyncedClock clock(1000);
        ScopedClock scoped(clock);
        SimLightController light(ClockMs);
        ASSERT_TRUE(light.IsOpen());
        clock.light = &light;
        TScm scm;
        ASSERT_TRUE(scm.OpenPort(TScm::kLightPort, light.DevicePath()));
        ASSERT_TRUE(scm.SetupPort(TScm::kLightPort, kStartText));
        auto card = std::make_unique<tSimMotion>();
        card->SetupAxes(0, 1, 2);
        gSerialLight = true;
        gLightChannelMask = 8;
        tSimCamera camera;
        ASSERT_TRUE(camera.Open(false));
        camera.SetStrobeCallbacks([&] { card->LightsOn(); }, [&] { card->LightsOff(); });
        TheSimWorld().Io().ClearLog();
        Bitmap24 picture;
        camera.Snap(picture, 100, 1);
        light.WaitIdle();
        gSerialLight = false;
        gLightChannelMask = 0;

        const std::vector<SimLightController::Byte> bytes = light.Log();
        ASSERT_EQ(bytes.size(), 2u);
        EXPECT_EQ(bytes[0].value, 136);
        EXPECT_EQ(bytes[1].value, 'E');
        std::vector<SimIoEvent> triggers;
        for (const SimIoEvent &e : TheSimWorld().Io().Log()) {
            EXPECT_NE(e.kind, SimIoEvent::Output) << "bit " << e.bit;
            if (e.kind == SimIoEvent::CameraTrigger)
                triggers.push_back(e);
        }
        ASSERT_EQ(triggers.size(), 1u);
        EXPECT_DOUBLE_EQ(triggers[0].timeMs - bytes[0].timeMs, 10);
        EXPECT_DOUBLE_EQ(bytes[1].timeMs - triggers[0].timeMs, 50);
        camera.Close();
        TheSimWorld().Reset();
        TheSimWorld().WaitFramesIdle();
    }
    gSimMachine = SimMachineSettings();
}
