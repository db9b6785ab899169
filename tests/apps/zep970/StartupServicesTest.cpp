// The small services the start-up makes: the serial ports, the timer, the run engine's frame, the
// single-instance messages and the exit form.
#include "apps/zep970/FrmQuit.h"
#include "apps/zep970/SingleInstance.h"
#include "editor/FormPublicFunc.h"
#include "foundation/core/Clock.h"
#include "foundation/store/StoreState.h"
#include "machine/Scm.h"
#include "machine/ThreadManage.h"
#include "machine/devices/TimeLapse.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace {

// A pseudo-terminal pair; the slave side is the device a port opens.
struct PtyPair
{
    PtyPair()
    {
        char name[256] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) == 0)
            slaveName = QString::fromLocal8Bit(name);
    }
    ~PtyPair()
    {
        if (slave >= 0)
            ::close(slave);
        if (master >= 0)
            ::close(master);
    }
    int master = -1;
    int slave = -1;
    QString slaveName;
};

// Only indices 0..5 name a port; a bad index leaves every port as it was.
TEST(Scm, IndexOutsideTheTableIsRefused)
{
    PtyPair pty;
    ASSERT_FALSE(pty.slaveName.isEmpty());
    TScm scm;
    ASSERT_TRUE(scm.OpenPort(1, pty.slaveName));
    for (const int index : {-1, 6, 100}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(scm.OpenPort(index, pty.slaveName));
        EXPECT_FALSE(scm.PortOpen(index));
        EXPECT_FALSE(scm.SetupPort(index, QStringLiteral("baud=9600 parity=n data=8 stop=1")));
        EXPECT_TRUE(scm.PortOpen(1));
    }
}

// The light controller's port opens on a real serial device and takes the start-up settings; a
// device that does not exist fails and leaves the port closed.
TEST(Scm, OpenAndSetUpPort)
{
    PtyPair pty;
    ASSERT_FALSE(pty.slaveName.isEmpty());
    TScm scm;
    EXPECT_FALSE(scm.SetupPort(1, QStringLiteral("baud=9600 parity=n data=8 stop=1")));
    EXPECT_FALSE(scm.OpenPort(1, QStringLiteral("COM200")));
    EXPECT_FALSE(scm.PortOpen(1));
    EXPECT_FALSE(scm.OpenPort(1, QString()));

    ASSERT_TRUE(scm.OpenPort(1, pty.slaveName));
    EXPECT_TRUE(scm.PortOpen(1));
    EXPECT_TRUE(scm.SetupPort(1, QStringLiteral("baud=9600 parity=n data=8 stop=1")));
    EXPECT_FALSE(scm.SetupPort(1, QStringLiteral("baud=fast")));
    scm.ClosePort(1);
    EXPECT_FALSE(scm.PortOpen(1));
    scm.ClosePort(1); // closing a closed port changes nothing
    EXPECT_FALSE(scm.PortOpen(1));
}

// Device-control texts: the start-up text and its variants parse, anything else is refused whole.
TEST(Scm, ParseDefinition)
{
    const struct
    {
        const char *text;
        bool ok;
        int baud;
        char parity;
        int data;
        int stop;
    } cases[] = {
        {"baud=9600 parity=n data=8 stop=1", true, 9600, 'n', 8, 10},
        {"BAUD=19200  Parity=E data=7 stop=2", true, 19200, 'e', 7, 20},
        {"baud=4800 stop=1.5", true, 4800, 0, 0, 15},
        {"", false, 0, 0, 0, 0},
        {"baud=", false, 0, 0, 0, 0},
        {"baud=-5", false, 0, 0, 0, 0},
        {"parity=x", false, 0, 0, 0, 0},
        {"data=9", false, 0, 0, 0, 0},
        {"stop=3", false, 0, 0, 0, 0},
        {"speed=9600", false, 0, 0, 0, 0},
        {"baud=9600 junk", false, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        SerialDefinition d;
        d.baud = 1;
        EXPECT_EQ(ParseSerialDefinition(QString::fromLatin1(c.text), d), c.ok);
        if (c.ok) {
            EXPECT_EQ(d.baud, c.baud);
            EXPECT_EQ(d.parity, c.parity);
            EXPECT_EQ(d.dataBits, c.data);
            EXPECT_EQ(d.stopBits, c.stop);
        } else {
            EXPECT_EQ(d.baud, 1); // untouched
        }
    }
}

// The precise delay waits its time on the program clock and returns at once for nothing to wait.
TEST(TimeLapse, PreciseDelayOnTheClock)
{
    const struct
    {
        double ms;
        int64_t advancedUs;
    } cases[] = {{0, 0}, {-3, 0}, {0.005, 0}, {12.5, 12500}, {50, 50000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ms);
        ManualClock clock(1000);
        ScopedClock scoped(clock);
        const int64_t start = gTimeLapse.Ticks();
        gTimeLapse.PreciseDelay(c.ms);
        EXPECT_EQ(gTimeLapse.Ticks() - start, c.advancedUs);
        EXPECT_DOUBLE_EQ(gTimeLapse.ElapsedMs(start), c.advancedUs / 1000.0);
    }
}

// The run engine's creation marks the standards changed, so the first run copies them afresh.
TEST(ThreadManage, CreationMarksStandardsChanged)
{
    gStandardsModified = false;
    gThreadManage = new tThreadManage();
    EXPECT_TRUE(gStandardsModified);
    EXPECT_FALSE(gThreadManage->IsRunning());
    delete gThreadManage;
    EXPECT_EQ(gThreadManage, nullptr);
}

// The facade starts with its fields cleared.
TEST(FormPublicFunc, CreateClearsFields)
{
    TFormPublicFunc facade;
    EXPECT_EQ(facade.DragStartX(), 0);
    EXPECT_EQ(facade.DragStartY(), 0);
    EXPECT_FALSE(facade.MoveBusy());
    EXPECT_FALSE(facade.TestStartBusy());
}

// Window messages on the single-instance link: only "number wParam lParam" is taken.
TEST(SingleInstanceMessage, Decode)
{
    const struct
    {
        QByteArray text;
        bool ok;
        int message;
    } cases[] = {
        {EncodeWindowMessage(9, 0, 0), true, 9},
        {"12 1 2\n", true, 12},
        {"9 0\n", false, 0},
        {"", false, 0},
        {"nine 0 0\n", false, 0},
        {"9 0 0 0\n", false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        int message = -1;
        EXPECT_EQ(DecodeWindowMessage(c.text, message), c.ok);
        EXPECT_EQ(message, c.ok ? c.message : -1);
    }
}

// A server file left by a program that ended abnormally does not keep the next one from starting.
TEST(SingleInstanceServer, StaleServerIsReplaced)
{
    const QString name = QStringLiteral("aoi-test-stale-%1").arg(QCoreApplication::applicationPid());
    {
        SingleInstance gone(name);
        ASSERT_TRUE(gone.Claim());
    }
    SingleInstance next(name);
    EXPECT_TRUE(next.Claim());
    EXPECT_TRUE(next.Holding());
}

// The exit form closes itself from its timer, is freed, and says so; it is never shown.
TEST(FrmQuit, TimerClosesAndFreesTheForm)
{
    QPointer<TFrmQuit> form = new TFrmQuit();
    bool closed = false;
    QObject::connect(form, &TFrmQuit::Closed, [&] { closed = true; });
    EXPECT_EQ(form->tm_m->interval(), 1);
    QElapsedTimer waited;
    waited.start();
    while (form && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(closed);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(QuitCaption(2), QStringLiteral("Exit"));
    EXPECT_EQ(QuitLabel(2), QStringLiteral("Cancel"));
}

} // namespace
