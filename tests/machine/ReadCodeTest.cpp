// The serial barcode scanner on a real pseudo-terminal: opening and setting up the port, the trigger
// texts, stopping a scan, reading codes once and in continuous mode, and its settings.
#include "machine/ReadCode.h"
#include "foundation/StartupData.h"
#include "foundation/core/Paths.h"
#include "foundation/core/UiPump.h"
#include "machine/Avt.h"
#include "machine/BoardCodes.h"
#include "machine/RcvThread.h"
#include "machine/ScannerSettings.h"
#include "tests/machine/EngineFixture.h"
#include "tests/machine/PtyPair.h"
#include "tests/support/TempFolder.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <termios.h>

namespace {

ScannerSettings PtySettings(const PtyPair &pty, const QString &openStr = QStringLiteral("T"),
                            const QString &closeStr = QStringLiteral("P"))
{
    ScannerSettings s;
    s.deviceName = pty.slaveName;
    s.openStr = openStr;
    s.closeStr = closeStr;
    return s;
}

// Serves the user-interface thread's queue for ms.
void PumpFor(int ms)
{
    UiPump::WaitUntil([] { return false; }, ms);
}

class ScannerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(pty.slaveName.isEmpty());
        gBarcodeMode = kCodesFromWindows;
        gLastScannedCode.clear();
    }
    void TearDown() override
    {
        gBarcodeMode = kCodesFromWindows;
        gAvt = nullptr;
    }
    PtyPair pty;
};

} // namespace

// The settings' port names: "COMn" is the n-th serial port of this computer, other names are paths.
TEST(ScannerPortName, DevicePath)
{
    const struct
    {
        const char *name;
        const char *path;
    } cases[] = {
        {"COM3", "/dev/ttyS2"},
        {"COM3:", "/dev/ttyS2"},
        {"com1:", "/dev/ttyS0"},
        {"COM12", "/dev/ttyS11"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"/dev/ttyUSB0:", "/dev/ttyUSB0"},
        {" /dev/pts/3 ", "/dev/pts/3"},
        {"COM0", "COM0"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScannerDevicePath(QString::fromLatin1(c.name)), QString::fromLatin1(c.path));
    }
}

// A device that is missing, not a terminal or already in use is refused: false, the port closed.
TEST_F(ScannerTest, PortThatCannotBeOpenedIsReported)
{
    TempFolder dir;
    const QString plainFile = dir.write(QStringLiteral("notatty"), "x");
    TReadCode reader(PtySettings(pty), false);
    ASSERT_TRUE(reader.PortOpen());
    TReadCode second(ScannerSettings{}, false);
    for (const QString &name : {QStringLiteral("/dev/no-such-port"), plainFile, QStringLiteral("COM99"),
                                QString(), pty.slaveName}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(second.OpenPort(name));
        EXPECT_FALSE(second.PortOpen());
    }
    // The scanner's own port stays open and usable.
    EXPECT_TRUE(reader.PortOpen());
    reader.WriteText(QStringLiteral("ok"));
    EXPECT_EQ(pty.Received(2), QByteArray("ok"));
}

// Reopen sets the line up; a text the line cannot take closes the port again. (A pseudo-terminal
// keeps 8 data bits without parity whatever it is told, so those two are not read back here.)
TEST_F(ScannerTest, ReopenSetsUpOrCloses)
{
    const struct
    {
        const char *line;
        bool ok;
        speed_t speed;
        bool twoStop;
    } cases[] = {
        {"baud=9600 parity=n data=8 stop=1", true, B9600, false},
        {"baud=19200 parity=E data=7 stop=2", true, B19200, true},
        {"baud=1200 parity=O data=5 stop=1.5", true, B1200, true},
        {"baud=14400 parity=N data=8 stop=1", true, 0, false},
        {"baud=9600 parity=n data=8 stop=1.5", false, 0, false},
        {"baud=9600 parity=n data=4 stop=1", false, 0, false},
        {"baud=fast", false, 0, false},
        {"", false, 0, false},
    };
    TReadCode reader(ScannerSettings{}, false);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(reader.Reopen(pty.slaveName + QLatin1Char(':'), QString::fromLatin1(c.line)), c.ok);
        EXPECT_EQ(reader.PortOpen(), c.ok);
        if (!c.ok)
            continue;
        termios t{};
        ASSERT_EQ(tcgetattr(pty.slave, &t), 0);
        if (c.speed != 0) {
            EXPECT_EQ(cfgetospeed(&t), c.speed);
        }
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStop);
        EXPECT_EQ(t.c_lflag & ICANON, 0u) << "raw: codes are not held back until a line end";
        EXPECT_EQ(t.c_iflag & ICRNL, 0u) << "raw: carriage returns arrive as sent";
    }
    reader.ClosePort();
    EXPECT_FALSE(reader.PortOpen());
    EXPECT_FALSE(reader.SetupPort(QStringLiteral("baud=9600 parity=n data=8 stop=1")));
}

// The on-text and the off-text go out as they stand; empty texts send nothing.
TEST_F(ScannerTest, TriggerTextsWritten)
{
    TReadCode reader(PtySettings(pty, QStringLiteral("T"), QStringLiteral("P")), false);
    ASSERT_TRUE(reader.PortOpen());
    reader.SendOpenStr();
    EXPECT_EQ(pty.Received(1), QByteArray("T"));
    EXPECT_TRUE(reader.ScannerOn());
    reader.SendCloseStr();
    EXPECT_EQ(pty.Received(1), QByteArray("P"));
    EXPECT_FALSE(reader.ScannerOn());
    reader.WriteText(QStringLiteral("LON\r"));
    EXPECT_EQ(pty.Received(4), QByteArray("LON\r"));

    reader.SetTriggerTexts(QString(), QString());
    reader.SendOpenStr();
    reader.SendCloseStr();
    EXPECT_EQ(pty.Received(1, 100), QByteArray());
}

// Stopping a scan switches a scanner that is on off and asks the receive thread to stop; with the
// line camera as the code source only the line camera is stopped.
TEST_F(ScannerTest, StopScan)
{
    TReadCode reader(PtySettings(pty), true);
    ASSERT_TRUE(reader.PortOpen());

    reader.SendOpenStr();
    EXPECT_EQ(pty.Received(1), QByteArray("T"));
    tAvt camera;
    gAvt = &camera;
    camera.scanRunning = true;
    gBarcodeMode = kCodesFromLineCamera;
    reader.StopScan();
    EXPECT_FALSE(camera.scanRunning);
    EXPECT_TRUE(camera.stopFlag.load());
    EXPECT_EQ(pty.Received(1, 100), QByteArray());
    EXPECT_FALSE(reader.StopRequested());
    EXPECT_TRUE(reader.ScannerOn());

    camera.scanRunning = true;
    gBarcodeMode = kCodesFromScanner;
    reader.StopScan();
    EXPECT_TRUE(camera.scanRunning) << "the line camera is not the code source";
    EXPECT_EQ(pty.Received(1), QByteArray("P"));
    EXPECT_FALSE(reader.ScannerOn());
    EXPECT_TRUE(reader.StopRequested());
    // The thread parks itself: codes sent now are not taken.
    ASSERT_TRUE(UiPump::WaitUntil([&] { return reader.ReceiveThread()->Suspended(); }, 2000));
    pty.Send("Z9\r");
    PumpFor(300);
    EXPECT_TRUE(reader.ReceiveThread()->ContinuousCodes().isEmpty());

    // A scanner that is off gets no off-text.
    reader.StopScan();
    EXPECT_EQ(pty.Received(1, 100), QByteArray());
}

// A stop on a closed port does nothing.
TEST_F(ScannerTest, StopScanOnClosedPort)
{
    TReadCode reader(ScannerSettings{}, false);
    reader.ClosePort();
    reader.StopScan();
    EXPECT_FALSE(reader.StopRequested());
}

// Continuous mode: codes are cut at carriage returns (line feeds dropped, blanks trimmed, empty
// codes skipped, a code split over several sends joined) and a repeat of the previous code is dropped.
TEST_F(ScannerTest, ContinuousModeDropsRepeat)
{
    const struct
    {
        const char *name;
        std::vector<QByteArray> sends;
        QStringList codes;
    } cases[] = {
        {"repeat", {"A1\r\n", "A1\r\n", "B2\r\n"}, {"A1", "B2"}},
        {"one send", {"A1\r\nA1\r\nB2\r\nA1\r\n"}, {"A1", "B2", "A1"}},
        {"split and blanks", {"  C", "3 \r", "\r\n", "\n D4\r"}, {"C3", "D4"}},
        {"no carriage return yet", {"E5\n"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair port;
        TReadCode reader(PtySettings(port), true);
        ASSERT_TRUE(reader.PortOpen());
        for (const QByteArray &bytes : c.sends) {
            port.Send(bytes);
            PumpFor(70);
        }
        const tRcvThread &thread = *reader.ReceiveThread();
        UiPump::WaitUntil([&] { return thread.ContinuousCodes().size() >= c.codes.size(); }, 2000);
        PumpFor(150);
        EXPECT_EQ(thread.ContinuousCodes(), c.codes);
        if (!c.codes.isEmpty()) {
            EXPECT_EQ(thread.LastCode(), c.codes.last());
            EXPECT_EQ(gLastScannedCode, c.codes.last());
        }
    }
}

// Outside continuous mode the receive thread waits suspended and takes nothing.
TEST_F(ScannerTest, TriggeredModeThreadWaits)
{
    TReadCode reader(PtySettings(pty), false);
    EXPECT_EQ(gRcvThread, reader.ReceiveThread());
    EXPECT_TRUE(reader.ReceiveThread()->Suspended());
    pty.Send("A1\r");
    PumpFor(200);
    EXPECT_TRUE(reader.ReceiveThread()->ContinuousCodes().isEmpty());
    // The code is still there for a single read.
    QString text;
    reader.ReadOnce(text);
    EXPECT_EQ(text, QStringLiteral("A1\r"));
}

// One read returns every complete code with a carriage return and keeps a partial code for the next
// read; with switch-off after each code the off-text follows every code.
TEST_F(ScannerTest, ReadOnce)
{
    TReadCode reader(PtySettings(pty), false);
    pty.Send("X1\r\n\r\nX2\rX");
    QString text = QStringLiteral("old\r");
    reader.ReadOnce(text);
    EXPECT_EQ(text, QStringLiteral("old\rX1\rX2\r"));
    EXPECT_EQ(pty.Received(1, 100), QByteArray()) << "no off-text unless asked for";

    pty.Send("3\r");
    text.clear();
    reader.ReadOnce(text);
    EXPECT_EQ(text, QStringLiteral("X3\r"));

    reader.SetNeedAgainOpen(true);
    pty.Send("Y1\rY2\r");
    text.clear();
    reader.ReadOnce(text);
    EXPECT_EQ(text, QStringLiteral("Y1\rY2\r"));
    EXPECT_EQ(pty.Received(2), QByteArray("PP"));

    text.clear();
    reader.ReadOnce(text);
    EXPECT_TRUE(text.isEmpty());
}

// Flushing drops whatever the scanner sent before.
TEST_F(ScannerTest, FlushDropsUnreadInput)
{
    TReadCode reader(PtySettings(pty), false);
    pty.Send(QByteArray(1200, 'a') + "\rOLD\r");
    PumpFor(20);
    reader.FlushScanner();
    QString text;
    reader.ReadOnce(text);
    EXPECT_TRUE(text.isEmpty());
    pty.Send("NEW\r");
    reader.ReadOnce(text);
    EXPECT_EQ(text, QStringLiteral("NEW\r"));
}

// The reader's settings: without the file COM3 with the default line settings, no flush, no texts;
// a file gives its values, and a missing ClearAllData means flush.
TEST(ScannerSettingsFile, ReaderSettings)
{
    TempFolder dir;
    const ScannerSettings none = ReadScannerSettings(dir.file(QStringLiteral("Spcini.Ini")));
    EXPECT_EQ(none.deviceName, QStringLiteral("COM3"));
    EXPECT_EQ(none.comConfig, QStringLiteral("baud=9600 parity=n data=8 stop=1"));
    EXPECT_EQ(none.codeAutoAdd, 0);
    EXPECT_FALSE(none.needAgainOpen);
    EXPECT_FALSE(none.flushBeforeScan);
    EXPECT_TRUE(none.openStr.isEmpty());
    EXPECT_TRUE(none.closeStr.isEmpty());

    const struct
    {
        const char *file;
        bool flush;
        bool again;
        int step;
    } cases[] = {
        {"[Sys]\nDeviceName=COM5\n", true, false, 0},
        {"[sys]\ndevicename=COM5\nClearAllData=1\nNeedAgainOpen=1\nCodeAutoAdd=2\n", false, true, 2},
        {"[Sys]\nDeviceName=COM5\nClearAllData=0\nOpenStr=ON\nCloseStr=OFF\n", true, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = dir.write(QStringLiteral("SPCINI.INI"), c.file);
        const ScannerSettings s = ReadScannerSettings(file);
        EXPECT_EQ(s.deviceName, QStringLiteral("COM5"));
        EXPECT_EQ(s.comConfig, QStringLiteral("baud=9600 parity=n data=8 stop=1"));
        EXPECT_EQ(s.flushBeforeScan, c.flush);
        EXPECT_EQ(s.needAgainOpen, c.again);
        EXPECT_EQ(s.codeAutoAdd, c.step);
    }
}

// The reader made without a settings file takes the defaults and starts its thread suspended.
TEST(ScannerSettingsFile, ReaderWithoutFile)
{
    TempFolder dir;
    const QString oldPath = gAppPath;
    gAppPath = dir.path();
    gAutoLoadProg = false;
    gSideCodeStep = 5;
    {
        TReadCode reader;
        EXPECT_EQ(gReadCode, &reader);
        EXPECT_FALSE(reader.FlushBeforeScan());
        EXPECT_FALSE(reader.NeedAgainOpen());
        EXPECT_TRUE(reader.OpenStr().isEmpty());
        EXPECT_TRUE(reader.CloseStr().isEmpty());
        EXPECT_EQ(gSideCodeStep.load(), 0);
        ASSERT_NE(reader.ReceiveThread(), nullptr);
        EXPECT_TRUE(reader.ReceiveThread()->Suspended());
    }
    EXPECT_EQ(gReadCode, nullptr);
    EXPECT_EQ(gRcvThread, nullptr);
    gAppPath = oldPath;
}

using ScannerEngineTest = enginefixture::EngineTest;

// The run engine makes the scanner from the settings file, resets its code count after a program
// change and frees it, with its port, when it is freed.
TEST_F(ScannerEngineTest, EngineOwnsTheScanner)
{
    PtyPair pty;
    ASSERT_FALSE(pty.slaveName.isEmpty());
    TempFolder dir;
    dir.write(QStringLiteral("Spcini.Ini"),
              QStringLiteral("[Sys]\nDeviceName=%1\nOpenStr=S\n").arg(pty.slaveName).toUtf8());
    const QString oldPath = gAppPath;
    gAppPath = dir.path();
    gAutoLoadProg = false;

    tThreadManage &e = Engine(1);
    ASSERT_NE(gReadCode, nullptr);
    EXPECT_TRUE(gReadCode->PortOpen());
    gReadCode->SendOpenStr();
    EXPECT_EQ(pty.Received(1), QByteArray("S"));
    gReadCode->SetCodeCount(3);
    tAvt lineCamera;
    gAvt = &lineCamera;
    lineCamera.codeCount = 2;
    e.ResetAfterProgramChange();
    gAvt = nullptr;
    EXPECT_EQ(gReadCode->CodeCount(), 0);
    EXPECT_EQ(lineCamera.codeCount, 0) << "the line camera counts its codes afresh too";

    engine.reset();
    EXPECT_EQ(gReadCode, nullptr);
    TReadCode again(PtySettings(pty), false);
    EXPECT_TRUE(again.PortOpen()) << "the engine's scanner gave its port back";
    gAppPath = oldPath;
}
