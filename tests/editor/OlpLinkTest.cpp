// The offline-debug link over real UDP on the loopback: the machine's link on 127.0.0.1, the
// station's on 127.0.0.2, a stranger on 127.0.0.3. The datagrams as the two sides write them, the
// replies and their order, the pending request carried out after the test, the learn notices, and
// the senders that may not drive a session.
#include "editor/OlpLink.h"

#include "foundation/NetHelpers.h"
#include "machine/OlpOper.h"
#include "tests/support/TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkDatagram>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

const QString kMachine = QStringLiteral("127.0.0.1");
const QString kStation = QStringLiteral("127.0.0.2");
const QString kStranger = QStringLiteral("127.0.0.3");

int TestPort()
{
    return 40000 + static_cast<int>(QCoreApplication::applicationPid() % 20000);
}

bool WaitFor(const std::function<bool()> &done, int timeoutMs = 2000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// Lets datagrams in flight arrive and be handled.
void Settle()
{
    WaitFor([] { return false; }, 150);
}

// A bare socket of a host: sends from its address and keeps what reaches it.
class Peer
{
public:
    explicit Peer(const QString &address)
    {
        m_socket.bind(QHostAddress(address), static_cast<quint16>(TestPort()));
        QObject::connect(&m_socket, &QUdpSocket::readyRead, [this] {
            while (m_socket.hasPendingDatagrams())
                received.push_back(QString::fromLatin1(m_socket.receiveDatagram().data()));
        });
    }
    bool Bound() const { return m_socket.state() == QAbstractSocket::BoundState; }
    void Send(const QString &to, const QString &text)
    {
        m_socket.writeDatagram(text.toLatin1(), QHostAddress(to), static_cast<quint16>(TestPort()));
    }
    std::vector<QString> received;

private:
    QUdpSocket m_socket;
};

// The machine's side with a debug folder root, a program that saves as a small file and records of
// everything the handling did.
struct MachineSide
{
    TempFolder root;
    TOlpOper oper;
    TOlpLink link{oper, QHostAddress(kMachine)};
    bool testRunning = false;
    bool offlineDebug = false;
    std::vector<QString> saved, opened, mounted;
    std::vector<bool> sessions;

    MachineSide()
    {
        link.SetServerActive(true, TestPort());
        OlpEnvironment &env = link.Env;
        env.IsStation = [] { return false; };
        env.TestRunning = [this] { return testRunning; };
        env.OfflineDebugOn = [this] { return offlineDebug; };
        env.Allowed = [](const QString &sender) {
            return StationAllowed(QStringLiteral("127.0.0.2,127.0.0.4"), {}, sender);
        };
        env.debugProgSavePath = root.path();
        env.computerName = QStringLiteral("AOI1");
        env.ProgName = [] { return QStringLiteral("Demo"); };
        env.SaveProgram = [this](const QString &file) {
            saved.push_back(file);
            QFile f(file);
            return f.open(QIODevice::WriteOnly) && f.write("program") == 7;
        };
        env.OpenProgram = [this](const QString &file) { opened.push_back(file); };
        env.SetSessionActive = [this](bool on) { sessions.push_back(on); };
        env.MapNetworkDrive = [this](const QString &share, const QString &, const QString &) {
            mounted.push_back(share);
            return QStringLiteral("/mnt/z/");
        };
    }
    QString Folder() const { return root.path() + QStringLiteral("/AOI1"); }
    QString Program() const { return Folder() + QStringLiteral("/Demo.dat"); }
};

// The station's side, connected to the machine at 127.0.0.1, recording the learn notices and starts.
struct StationSide
{
    TOlpOper oper;
    TOlpLink link{oper, QHostAddress(kStation)};
    std::vector<std::pair<QString, int>> queued;
    int starts = 0;

    StationSide()
    {
        link.SetServerActive(true, TestPort());
        oper.Peer = kMachine;
        oper.PictureFolder = QStringLiteral("/olp/OlpJt/");
        OlpEnvironment &env = link.Env;
        env.IsStation = [] { return true; };
        env.TestRunning = [] { return false; };
        env.QueueLearnData = [this](const QString &stamp, int count) { queued.emplace_back(stamp, count); };
        env.PostStartTest = [this] { ++starts; };
    }
};

} // namespace

// The keyword is found on an upper-cased copy, the separators are not looked at, the argument keeps
// its case, and a command digit that is not a number ends the handling.
TEST(OlpParse, KeywordDigitArgument)
{
    const struct
    {
        const char *text, *keyword;
        int digit;
        const char *argument;
    } rows[] = {
        {"Debug:1", "DEBUG", 1, ""},
        {"debug;1", "DEBUG", 1, ""},
        {"DEBUG,2,4", "DEBUG", 2, "4"},
        {"DEBUG:2,0,/srv/Demo.dat", "DEBUG", 2, "0,/srv/Demo.dat"},
        {"DEBUG:4,3,01020304050", "DEBUG", 4, "3,01020304050"},
        {"ofd,1,//h/s:Bob:Pw", "OFD", 1, "//h/s:Bob:Pw"},
        {"Debug:x", "DEBUG", -1, ""},
        {"Debug", "DEBUG", -1, ""},
        {"XDEBUG:1", "", -1, ""},
        {"", "", -1, ""},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.text);
        const OlpCommand c = ParseOlpText(QString::fromLatin1(r.text));
        EXPECT_EQ(c.keyword, QString::fromLatin1(r.keyword));
        EXPECT_EQ(c.digit, r.digit);
        if (r.digit >= 0) {
            EXPECT_EQ(c.argument, QString::fromLatin1(r.argument));
        }
    }
    EXPECT_EQ(MaskedOlpText(QStringLiteral("OFD,1,//h/s:Bob:Secret:1")),
              QStringLiteral("OFD,1,//h/s:Bob:****"));
    EXPECT_EQ(MaskedOlpText(QStringLiteral("DEBUG,2,4")), QStringLiteral("DEBUG,2,4"));
}

// Allowed stations: listed addresses and prefixes, or without a list the machine's own subnets.
TEST(OlpParse, AllowedStations)
{
    const struct
    {
        const char *list, *sender;
        bool allowed;
    } rows[] = {
        {"192.168.1.7", "192.168.1.7", true},
        {"192.168.1.7", "192.168.1.70", false},
        {"10.0.0.,192.168.1.7", "10.0.0.9", true},
        {"", "192.168.5.20", true},
        {"", "192.168.6.20", false},
        {"", "not an address", false},
    };
    for (const auto &r : rows)
        EXPECT_EQ(StationAllowed(QString::fromLatin1(r.list), {QStringLiteral("192.168.5.3")},
                                 QString::fromLatin1(r.sender)),
                  r.allowed)
            << r.list << " / " << r.sender;
}

// A connect request in lower case with a semicolon is answered "DEBUG,2,4", and the program is
// offered at once from the emptied debug folder; during a test "DEBUG,2,2" follows at once and the
// offer comes when the test has ended.
TEST(OlpMachine, ConnectRequestAnswered)
{
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "during a test" : "idle");
        MachineSide machine;
        Peer station(kStation);
        ASSERT_TRUE(machine.link.Active() && station.Bound());
        QDir().mkpath(machine.Folder());
        QFile old(machine.Folder() + QStringLiteral("/old.ln"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.close();
        machine.testRunning = running;
        station.Send(kMachine, QStringLiteral("debug;1"));
        if (running) {
            ASSERT_TRUE(WaitFor([&] { return station.received.size() >= 2; }));
            EXPECT_EQ(station.received[0], QStringLiteral("DEBUG,2,4"));
            EXPECT_EQ(station.received[1], QStringLiteral("DEBUG,2,2"));
            Settle();
            EXPECT_EQ(station.received.size(), 2u);
            EXPECT_TRUE(machine.saved.empty());
            EXPECT_TRUE(machine.link.TmWaitTestFinish().isActive());
            machine.testRunning = false;
        }
        ASSERT_TRUE(WaitFor(
            [&] { return !station.received.empty() && station.received.back().startsWith("DEBUG:2"); }));
        EXPECT_EQ(station.received.front(), QStringLiteral("DEBUG,2,4"));
        EXPECT_EQ(station.received.back(),
                  QStringLiteral("DEBUG:2,0,") + QDir::toNativeSeparators(machine.Program()));
        EXPECT_EQ(machine.oper.Peer, kStation);
        EXPECT_FALSE(QFile::exists(machine.Folder() + QStringLiteral("/old.ln")));
        EXPECT_TRUE(QFile::exists(machine.Program()));
        EXPECT_FALSE(machine.link.TmWaitTestFinish().isActive());
    }
}

// Without a usable DebugProgSavePath the reply is "DEBUG,2,1,"; OFD 1 with offline debugging off
// gives "OFD,5,1" then "OFD,5,2" and mounts nothing; on, it mounts the share.
TEST(OlpMachine, NoFolderAndShareRequest)
{
    MachineSide machine;
    Peer station(kStation);
    machine.link.Env.debugProgSavePath = machine.root.path() + QStringLiteral("/missing");
    station.Send(kMachine, QStringLiteral("Debug:1"));
    ASSERT_TRUE(WaitFor([&] { return station.received.size() >= 2; }));
    EXPECT_EQ(station.received[1], QStringLiteral("DEBUG,2,1,"));

    station.received.clear();
    station.Send(kMachine, QStringLiteral("OFD,1,//station/jt:olp:secret"));
    ASSERT_TRUE(WaitFor([&] { return station.received.size() >= 2; }));
    EXPECT_EQ(station.received[0], QStringLiteral("OFD,5,1"));
    EXPECT_EQ(station.received[1], QStringLiteral("OFD,5,2"));
    EXPECT_TRUE(machine.mounted.empty());
    EXPECT_FALSE(NetHelpers::ReceivedLog().contains(QStringLiteral("secret")));

    machine.offlineDebug = true;
    station.received.clear();
    station.Send(kMachine, QStringLiteral("OFD,1,//station/jt:olp:secret"));
    ASSERT_TRUE(WaitFor([&] { return !machine.mounted.empty(); }));
    EXPECT_EQ(machine.mounted[0], QStringLiteral("//station/jt"));
    EXPECT_EQ(machine.oper.PictureFolder, QStringLiteral("/mnt/z/"));
}

// Senders that may not drive a session change nothing: no reply, the debug folder, the program, the
// session and the reload as they were.
TEST(OlpMachine, SpoofedSendersChangeNothing)
{
    const struct
    {
        const char *sender, *text;
        bool sessionOpen; // a session of 127.0.0.2 is open first
    } rows[] = {
        {"127.0.0.3", "Debug:1", false},         {"127.0.0.3", "Debug:3", false},
        {"127.0.0.3", "Debug:5,0", true},        {"127.0.0.3", "Debug:5,1", true},
        {"127.0.0.3", "OFD,1,//x/y:u:p", false}, {"127.0.0.4", "Debug:1", true},
        {"127.0.0.4", "Debug:5,0", true},        {"127.0.0.4", "OFD,1,//x/y:u:p", true},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << r.sender << " " << r.text);
        MachineSide machine;
        machine.offlineDebug = true;
        QDir().mkpath(machine.Folder());
        QFile keep(machine.Folder() + QStringLiteral("/Demo.dat"));
        ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
        keep.write("kept");
        keep.close();
        Peer spoofer{QString::fromLatin1(r.sender)};
        ASSERT_TRUE(spoofer.Bound());
        if (r.sessionOpen) {
            machine.oper.Peer = kStation;
            machine.oper.DebugFolder = machine.Folder();
            machine.oper.SessionActive = true;
        }
        spoofer.Send(kMachine, QString::fromLatin1(r.text));
        Settle();
        EXPECT_TRUE(spoofer.received.empty());
        EXPECT_EQ(machine.oper.Peer, r.sessionOpen ? kStation : QString());
        EXPECT_EQ(machine.oper.SessionActive, r.sessionOpen);
        EXPECT_EQ(machine.oper.PendingRequest, 0);
        EXPECT_TRUE(machine.saved.empty());
        EXPECT_TRUE(machine.opened.empty());
        EXPECT_TRUE(machine.mounted.empty());
        EXPECT_TRUE(machine.sessions.empty());
        QFile check(machine.Folder() + QStringLiteral("/Demo.dat"));
        ASSERT_TRUE(check.open(QIODevice::ReadOnly));
        EXPECT_EQ(check.readAll(), QByteArray("kept"));
    }
}

// The station takes replies, learn notices, field starts and texts only from its machine: a learn
// notice from a third address is answered "Debug:5,1" and queues nothing; one whose stamp is not
// eleven digits is dropped; the machine's own are queued.
TEST(OlpStation, OnlyItsMachineDrivesIt)
{
    StationSide station;
    Peer machine(kMachine);
    Peer third(kStranger);
    ASSERT_TRUE(station.link.Active() && machine.Bound() && third.Bound());

    third.Send(kStation, QStringLiteral("DEBUG:4,3,01020304050"));
    third.Send(kStation, QStringLiteral("DEBUG:2,0,/evil/x.dat"));
    third.Send(kStation, QStringLiteral("OFD,3,7"));
    third.Send(kStation, QStringLiteral("OFD,5,text"));
    ASSERT_TRUE(WaitFor([&] { return !third.received.empty(); }));
    Settle();
    EXPECT_EQ(third.received, std::vector<QString>{QStringLiteral("Debug:5,1")});
    EXPECT_TRUE(station.queued.empty());
    EXPECT_TRUE(station.oper.Reply.isEmpty());
    EXPECT_EQ(station.starts, 0);

    for (const char *bad :
         {"DEBUG:4,3,0102030405", "DEBUG:4,3,010203040506", "DEBUG:4,3,../../etc/x", "DEBUG:4,3"})
        machine.Send(kStation, QString::fromLatin1(bad));
    machine.Send(kStation, QStringLiteral("DEBUG:4,3,01020304050"));
    machine.Send(kStation, QStringLiteral("DEBUG:4,x,31235959999"));
    ASSERT_TRUE(WaitFor([&] { return station.queued.size() >= 2; }));
    Settle();
    ASSERT_EQ(station.queued.size(), 2u);
    EXPECT_EQ(station.queued[0], std::make_pair(QStringLiteral("01020304050"), 3));
    EXPECT_EQ(station.queued[1], std::make_pair(QStringLiteral("31235959999"), 0));
    EXPECT_TRUE(machine.received.empty());

    machine.Send(kStation, QStringLiteral("OFD,3,7"));
    machine.Send(kStation, QStringLiteral("DEBUG:2,3"));
    ASSERT_TRUE(WaitFor([&] { return station.starts == 1 && station.oper.Reply == QStringLiteral("3"); }));
    EXPECT_EQ(station.oper.FieldNumber, 7);
    EXPECT_EQ(station.oper.SharedFolder, QStringLiteral("/olp/OlpJt/Jt7/"));
}

// A whole exchange of the two links: connect, the program offered, the session opened, a board's
// learn notice queued on the station, the session finished with the program reloaded on the machine;
// a cancelled session reloads nothing.
TEST(OlpExchange, SessionBetweenTwoLinks)
{
    for (const bool finish : {true, false}) {
        SCOPED_TRACE(finish ? "finished" : "cancelled");
        MachineSide machine;
        StationSide station;
        station.link.Send(kMachine, QStringLiteral("Debug:1"));
        ASSERT_TRUE(WaitFor([&] { return station.oper.Reply.startsWith(QLatin1Char('0')); }));
        EXPECT_EQ(station.oper.Reply, QStringLiteral("0,") + QDir::toNativeSeparators(machine.Program()));
        station.link.Send(kMachine, QStringLiteral("Debug:3"));
        ASSERT_TRUE(WaitFor([&] { return machine.oper.SessionActive; }));
        EXPECT_EQ(machine.sessions, std::vector<bool>{true});

        machine.link.Send(machine.oper.Peer, QStringLiteral("DEBUG:4,2,01093015123"));
        ASSERT_TRUE(WaitFor([&] { return !station.queued.empty(); }));
        EXPECT_EQ(station.queued[0], std::make_pair(QStringLiteral("01093015123"), 2));

        station.link.Send(kMachine, finish ? QStringLiteral("Debug:5,0") : QStringLiteral("Debug:5,1"));
        ASSERT_TRUE(WaitFor([&] { return !machine.oper.SessionActive; }));
        Settle();
        EXPECT_EQ(machine.sessions, (std::vector<bool>{true, false}));
        const std::vector<QString> reloaded =
            finish ? std::vector<QString>{machine.Program()} : std::vector<QString>{};
        EXPECT_EQ(machine.opened, reloaded);
    }
}
