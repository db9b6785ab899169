/*
 * A datagram from a listed machine wakes the intake, which polls the data server, locks and
 * fetches one pending file at a time, stores it in the NG folder and passes the board on through a
 * hook. The hooks write into members of the fixture, so a test serves the event queue with
 * SpinUntil or Spin before it looks at boards or barcodes. FolderDataServer counts polls, locks
 * and unlocks and can be told to fail. Where a reply matters, ReplyPort must be set to the machine
 * socket's port before the notice is sent.
 */
#include "results/ReviewIntake.h"

#include "foundation/store/dsMarkQuoteNG.h"
#include "tests/support/FolderDataServer.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/ReviewFixtures.h"
#include "tests/support/TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QThread>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <map>

// The intake over real UDP sockets on 127.0.0.x and a data server that serves files from folders.

namespace {

// Serves the user-interface thread's queue until done holds or two seconds passed.
template <typename Done>
bool SpinUntil(Done done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The short sleep leaves time to other threads instead of turning the wait into a busy
        // loop.
        QThread::msleep(2);
    }
    // Asked once more after the loop, so a condition that came true in the last round still
    // counts; after a timeout the caller gets false.
    return done();
}

// Runs the queue a little while, for checks that nothing happens.
void Spin(int ms)
{
    // Takes the full time in any case. A check that nothing happened means little unless the
    // intake had the chance to act.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class ReviewIntakeTest : public ::testing::Test
{
protected:
    // Declared first because folder and ngFolder are built from its path, and members are
    // initialised in the order of declaration.
    TempFolder dir;
    ProgramFolderScope folder{dir.path()};
    FolderDataServer server;
    QString ngFolder = dir.path() + QStringLiteral("/NG/");
    // The hooks read these at each call, so a test can switch them while the intake is running.
    bool rsFlag = false, sendAfterBrowse = false, clearing = false;
    QStringList barcodes;
    std::vector<std::pair<QString, QString>> boards; // barcode, address

    ReviewIntakeHooks Hooks()
    {
        // The lambdas hold a pointer to the fixture, so the intake using them must not outlive it;
        // here it is a local of the test body.
        ReviewIntakeHooks h;
        h.NgFolder = [this] { return ngFolder; };
        h.ListClearing = [this] { return clearing; };
        // With this off the files are expected directly in the day folder of the machine, such as
        // AOI-1/20260502.
        h.NgSaveProgNameDir = [] { return false; };
        h.RsFlag = [this] { return rsFlag; };
        h.SendAfterBrowse = [this] { return sendAfterBrowse; };
        h.FindBarcode = [this](const QString &text) { barcodes << text; };
        // The board is lent for the duration of the call, so the barcode is copied out of its
        // first row at once.
        h.HandOverBoard = [this](TdsMarkQuoteNG &board, const QString &address) {
            board.First();
            TDateTime key = 0;
            QString side, barcode;
            int line = 0;
            board.GetBoard(key, side, barcode, line);
            boards.emplace_back(barcode, address);
        };
        return h;
    }

    // A board file as a machine's data server holds it.
    PendingFile Board(const QString &barcode, int second)
    {
        // The second goes into the board time and so into the file name; boards of one test need
        // different seconds, or one would replace the other.
        reviewfixture::ReviewBoard b;
        b.barcodes = {barcode};
        b.boardTime = EncodeDateTime(2026, 5, 2, 9, 30, second);
        // The file is written apart from ngFolder and only its bytes are handed on, so a file
        // found in ngFolder later must have come through the intake.
        const QString file = b.Write(dir.path() + QStringLiteral("/remote/"));
        QFile f(file);
        // EXPECT instead of ASSERT, because ASSERT returns without a value and this function has
        // to return one.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return {QStringLiteral("20260502"), QFileInfo(file).fileName(), f.readAll()};
    }
};

// A machine's socket: sends from its own loopback address and listens for the reply.
struct MachineSocket
{
    QUdpSocket socket;
    // Port 0 lets the system choose a free port, which Port reports afterwards. The bound address
    // is what the intake sees as the sender.
    explicit MachineSocket(const QString &address) { EXPECT_TRUE(socket.bind(QHostAddress(address), 0)); }
    void Send(const QString &text, int port)
    {
        socket.writeDatagram(text.toLatin1(), QHostAddress(QStringLiteral("127.0.0.1")), quint16(port));
    }
    int Port() const { return socket.localPort(); }
};

TEST_F(ReviewIntakeTest, NoMachineRowsLeaveTheServerOff)
{
    ReviewIntake intake({}, QStringLiteral("PC1"), server, Hooks());
    // Without machines the start still counts as a success, though no server is opened.
    EXPECT_TRUE(intake.Start(0));
    EXPECT_FALSE(intake.ServerActive());
    intake.Stop();
    EXPECT_TRUE(server.connects.isEmpty());
}

// Three pending files are fetched one after another into the NG folder and added with the address.
TEST_F(ReviewIntakeTest, NoticeFetchesEveryPendingFile)
{
    const QString machine = QStringLiteral("127.0.0.2");
    server.files[machine] = {Board(QStringLiteral("A"), 1), Board(QStringLiteral("B"), 2), Board(QStringLiteral("C"), 3)};
    ReviewIntake intake({machine}, QStringLiteral("PC1"), server, Hooks());
    // Port 0 again means any free port; the notices are sent to the one that ServerPort reports.
    ASSERT_TRUE(intake.Start(0));
    ASSERT_TRUE(intake.ServerActive());
    MachineSocket m(machine);
    intake.ReplyPort = m.Port();
    m.Send(QStringLiteral("NGDATA"), intake.ServerPort());
    // Waiting is part of the condition because the third board can arrive before its lock is
    // released, and the counters below would then be read too early.
    ASSERT_TRUE(SpinUntil([&] { return boards.size() == 3 && intake.Waiting(); }));
    ASSERT_TRUE(SpinUntil([&] { return m.socket.hasPendingDatagrams(); }));
    EXPECT_EQ(m.socket.receiveDatagram().data(), QByteArray("SPCDATA"));
    EXPECT_EQ(boards[0], std::make_pair(QStringLiteral("A"), machine));
    EXPECT_EQ(boards[1].first, QStringLiteral("B"));
    EXPECT_EQ(boards[2].first, QStringLiteral("C"));
    EXPECT_EQ(boards[2].second, machine);
    const QDir day(ngFolder + QStringLiteral("AOI-1/20260502"));
    EXPECT_EQ(day.entryList({QStringLiteral("*.NG")}, QDir::Files).size(), 3);
    EXPECT_EQ(day.entryList(QDir::Files).size(), 3); // no temporary file left
    // One lock and one unlock for each file, not one pair for the whole batch.
    EXPECT_EQ(server.locks, 3);
    EXPECT_EQ(server.unlocks, 3);
    EXPECT_EQ(intake.Machines()[0].pending, 0);
    intake.Stop();
}

// Datagrams that are no notice, or come from elsewhere, or arrive with RsFlag on, wake nothing.
TEST_F(ReviewIntakeTest, DatagramsThatAreNoNotice)
{
    const QString machine = QStringLiteral("127.0.0.2");
    // A file is ready on the server, so a datagram that wrongly woke the intake would show up in
    // boards as well.
    server.files[machine] = {Board(QStringLiteral("A"), 1)};
    ReviewIntake intake({machine}, QStringLiteral("PC1"), server, Hooks());
    ASSERT_TRUE(intake.Start(0));
    struct Case
    {
        QString from, text;
        bool rs;
    } cases[] = {
        {QStringLiteral("127.0.0.3"), QStringLiteral("NGDATA"), false},
        {machine, QStringLiteral("NGDATAX"), false},
        {machine, QStringLiteral("ngdata"), false},
        {machine, QStringLiteral("NGDATA"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.from + QLatin1Char(' ') + c.text).toStdString());
        rsFlag = c.rs;
        MachineSocket m(c.from);
        // Set anew for each socket, so a reply sent by mistake would reach the one being watched.
        intake.ReplyPort = m.Port();
        m.Send(c.text, intake.ServerPort());
        Spin(150);
        EXPECT_FALSE(m.socket.hasPendingDatagrams());
        EXPECT_EQ(intake.Machines()[0].pending, 0);
        EXPECT_TRUE(server.connects.isEmpty());
        EXPECT_TRUE(boards.empty());
    }
    intake.Stop();
}

TEST_F(ReviewIntakeTest, BarcodeNoticeIsLookedUpWithSendAfterBrowse)
{
    const QString machine = QStringLiteral("127.0.0.2");
    ReviewIntake intake({machine}, QStringLiteral("PC1"), server, Hooks());
    ASSERT_TRUE(intake.Start(0));
    MachineSocket m(machine);
    m.Send(QStringLiteral("BarCode,123"), intake.ServerPort());
    Spin(150);
    EXPECT_TRUE(barcodes.isEmpty()); // SendAfterBrowse off
    sendAfterBrowse = true;
    m.Send(QStringLiteral("BarCode,123"), intake.ServerPort());
    ASSERT_TRUE(SpinUntil([&] { return !barcodes.isEmpty(); }));
    // The text is passed on from the comma. There is exactly one entry, so the notice sent while
    // the setting was off was dropped and not kept for later.
    EXPECT_EQ(barcodes, QStringList{QStringLiteral(",123")});
    rsFlag = true;
    m.Send(QStringLiteral("BarCode,456"), intake.ServerPort());
    Spin(150);
    // RsFlag holds the lookup back even though SendAfterBrowse is still on.
    EXPECT_EQ(barcodes.size(), 1);
    intake.Stop();
}

// Of two machines only the second has notices: every poll reaches the second.
TEST_F(ReviewIntakeTest, PollsReachTheMachineWithNotices)
{
    const QString first = QStringLiteral("127.0.0.2"), second = QStringLiteral("127.0.0.3");
    server.files[second] = {Board(QStringLiteral("A"), 1), Board(QStringLiteral("B"), 2)};
    ReviewIntake intake({first, second}, QStringLiteral("PC1"), server, Hooks());
    ASSERT_TRUE(intake.Start(0));
    MachineSocket m(second);
    intake.ReplyPort = m.Port();
    m.Send(QStringLiteral("NGDATA"), intake.ServerPort());
    ASSERT_TRUE(SpinUntil([&] { return boards.size() == 2 && intake.Waiting(); }));
    // Needed before the next check, which would hold for an empty list too, as 0 equals 0.
    EXPECT_FALSE(server.polls.isEmpty());
    EXPECT_EQ(server.polls.count(second), server.polls.size());
    EXPECT_EQ(boards[1].second, second);
    intake.Stop();
}

// A refused lock, a failed fetch and a refused remote name wait for the next notice; nothing stored.
TEST_F(ReviewIntakeTest, FailuresWaitForTheNextNotice)
{
    const QString machine = QStringLiteral("127.0.0.2");
    ReviewIntake intake({machine}, QStringLiteral("PC1"), server, Hooks());
    ASSERT_TRUE(intake.Start(0));
    MachineSocket m(machine);
    intake.ReplyPort = m.Port();
    struct Case
    {
        const char *what;
        bool refuseLock, failData;
        // Empty keeps the valid name of the board file, so the first two cases fail for their flag
        // alone.
        QString name;
    } cases[] = {
        {"lock", true, false, {}},
        {"fetch", false, true, {}},
        {"parent", false, false, QStringLiteral("../x.NG")},
        {"separator", false, false, QStringLiteral("a\\x.NG")},
        {"suffix", false, false, QStringLiteral("x.txt")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PendingFile file = Board(QStringLiteral("A"), 1);
        if (!c.name.isEmpty())
            file.name = c.name;
        server.files[machine] = {file};
        server.refuseLock = c.refuseLock;
        server.failData = c.failData;
        // Taken before the notice, because the list of polls keeps growing over the cases.
        const int polls = int(server.polls.size());
        m.Send(QStringLiteral("NGDATA"), intake.ServerPort());
        ASSERT_TRUE(SpinUntil([&] { return server.polls.size() > polls && intake.Waiting(); }));
        Spin(100);
        EXPECT_EQ(server.polls.size(), polls + 1); // waits, no second poll
        EXPECT_TRUE(boards.empty());
        // The refused lock is counted as well, so this is the number of attempts.
        EXPECT_EQ(server.locks, 1);
        EXPECT_EQ(server.unlocks, c.refuseLock ? 0 : 1); // only a held lock is released
        server.locks = server.unlocks = 0;
    }
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/x.NG")));
    EXPECT_FALSE(QFileInfo::exists(ngFolder + QStringLiteral("x.NG")));
    // The next notice after the cause is gone takes the file.
    server.refuseLock = server.failData = false;
    // Replaces the entry with the refused name that the last case left on the server.
    server.files[machine] = {Board(QStringLiteral("A"), 1)};
    m.Send(QStringLiteral("NGDATA"), intake.ServerPort());
    ASSERT_TRUE(SpinUntil([&] { return boards.size() == 1; }));
    intake.Stop();
}

TEST(RemoteNgName, Checks)
{
    // The date takes eight digits: 2026052 has seven and 2026050x ends in a letter. The name has
    // to end in upper-case .NG with something before it, and neither kind of slash nor a tab may
    // occur in it.
    const struct
    {
        const char *date, *name;
        bool ok;
    } cases[] = {
        {"20260502", "BOARD1_093015.NG", true}, {"2026052", "a.NG", false},   {"2026050x", "a.NG", false},
        {"20260502", "../x.NG", false},         {"20260502", "a/b.NG", false}, {"20260502", "a\\b.NG", false},
        {"20260502", "a\tb.NG", false},          {"20260502", "a.ng", false},   {"20260502", ".NG", false},
        {"20260502", "a.NG.txt", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsSafeRemoteNgName(QString::fromLatin1(c.date), QString::fromLatin1(c.name)), c.ok)
            << c.date << " " << c.name;
}

TEST_F(ReviewIntakeTest, ShutDownWhileWaitingIsQuick)
{
    ReviewIntake intake({QStringLiteral("127.0.0.2")}, QStringLiteral("PC1"), server, Hooks());
    ASSERT_TRUE(intake.Start(0));
    // Stopping before the intake has settled would not test the wait, which Stop has to break off
    // instead of sitting it out.
    ASSERT_TRUE(SpinUntil([&] { return intake.Waiting(); }));
    QElapsedTimer t;
    t.start();
    intake.Stop();
    EXPECT_LT(t.elapsed(), 1000);
}

} // namespace
