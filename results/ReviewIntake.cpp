/*
 * Turns the datagrams of listed machines into boards on the review list. HandleDatagram counts a
 * notice and sets m_wake; the thread in Run wakes, then polls, locks, fetches, parses and hands
 * over one file per turn until a step yields nothing and it waits again. Run passes its steps
 * through OnUi, so m_machines, m_lastUsed and the server connection need no lock, while m_mutex
 * guards the flags and the counter that both threads use. Stop must go on serving posted steps
 * until Run has set m_finished, or the two threads would wait for each other.
 */
#include "results/ReviewIntake.h"

#include "foundation/NetHelpers.h"
#include "foundation/ProgramFiles.h"
#include "foundation/core/AppServer.h"
#include "foundation/core/UiDispatcher.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/dsMarkQuoteNG.h"
#include "results/NgReview.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QNetworkDatagram>
#include <QSaveFile>
#include <QUdpSocket>

#include <chrono>
#include <exception>

Q_LOGGING_CATEGORY(lcIntake, "aoi.review.intake")

bool IsSafeRemoteNgName(const QString &date, const QString &fileName)
{
    if (date.size() != 8)
        return false;
    // Compared with '0' and '9' directly, because QChar::isDigit would also accept the digits of
    // other scripts.
    for (const QChar c : date)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    // The suffix test is case-sensitive, and a size above 3 demands at least one character before
    // it: "A.NG" passes, ".NG" and "A.ng" do not.
    if (!fileName.endsWith(QLatin1String(".NG")) || fileName.size() <= 3 || fileName.contains(QLatin1String("..")))
        return false;
    for (const QChar c : fileName)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 32 ||
            c.unicode() == 127)
            return false;
    return true;
}

ReviewIntake::ReviewIntake(const QStringList &machines, const QString &ownerId, IAppServer &server,
                           ReviewIntakeHooks hooks, QObject *parent)
    : QObject(parent), m_ownerId(ownerId), m_server(server), m_hooks(std::move(hooks))
{
    for (const QString &address : machines)
        m_machines.push_back({address, 0});
}

ReviewIntake::~ReviewIntake()
{
    Stop();
}

bool ReviewIntake::Start(int port)
{
    // Stays true when no machine is listed, as there is nothing to bind. The worker is started in
    // either case, even after a failed bind, and can still be woken through Wake().
    bool bound = true;
    if (!m_machines.empty()) {
        m_udpServer = new QUdpSocket(this);
        m_udpClient = new QUdpSocket(this);
        bound = m_udpServer->bind(QHostAddress::AnyIPv4, quint16(port));
        if (bound)
            connect(m_udpServer, &QUdpSocket::readyRead, this, &ReviewIntake::ReadDatagrams);
        else
            qCWarning(lcIntake) << "UDP port not bound:" << port << m_udpServer->errorString();
    }
    {
        // Reset before the thread exists: m_finished is true from construction, and a Stop() that
        // still saw it so would skip its serving loop and block in join().
        std::lock_guard lock(m_mutex);
        m_stop = false;
        m_finished = false;
    }
    m_worker = std::thread([this] { Run(); });
    return bound;
}

void ReviewIntake::Stop()
{
    // Not joinable before Start() or after a completed Stop(), so the destructor may call this
    // again.
    if (!m_worker.joinable())
        return;
    {
        std::unique_lock lock(m_mutex);
        m_stop = true;
        m_changed.notify_all();
        // A step the worker waits to run on this thread is served (it does nothing once stopping),
        // so the join never waits on ourselves.
        while (!m_finished) {
            // Released while steps are served, because a step run by OnUi calls Stopping(), which
            // takes this same non-recursive mutex.
            lock.unlock();
            if (QCoreApplication::instance() && UiDispatcher::IsUiThread())
                QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
            lock.lock();
            // A newly posted step does not notify m_changed; the 5 ms limit brings the loop round
            // to serve it.
            m_changed.wait_for(lock, std::chrono::milliseconds(5), [this] { return m_finished; });
        }
    }
    m_worker.join();
}

bool ReviewIntake::ServerActive() const
{
    return m_udpServer && m_udpServer->state() == QAbstractSocket::BoundState;
}

int ReviewIntake::ServerPort() const
{
    return ServerActive() ? m_udpServer->localPort() : 0;
}

void ReviewIntake::ReadDatagrams()
{
    // Drained completely, since QUdpSocket does not emit readyRead again while a datagram is left
    // unread.
    while (m_udpServer->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_udpServer->receiveDatagram();
        QHostAddress sender = datagram.senderAddress();
        bool ok = false;
        // HandleDatagram compares senders as text, so an address that has an IPv4 form is brought
        // to that form first.
        const QHostAddress v4(sender.toIPv4Address(&ok));
        HandleDatagram((ok ? v4 : sender).toString(), NetHelpers::UdpReadText(datagram.data()));
    }
}

void ReviewIntake::HandleDatagram(const QString &sender, const QString &text)
{
    // 1
    if (m_hooks.RsFlag && m_hooks.RsFlag())
        return;
    // 2
    auto entry = m_machines.end();
    for (auto it = m_machines.begin(); it != m_machines.end(); ++it)
        if (it->address == sender) {
            entry = it;
            break;
        }
    if (entry == m_machines.end())
        return;
    // 3
    if (text == QLatin1String("NGDATA")) {
        // Only a mark that something is there: PollNextMachine replaces it with the count the
        // server reports.
        ++entry->pending;
        // mid(2) drops "NG", so "NGDATA" is answered with "SPC" + "DATA".
        NetHelpers::UdpSendText(m_udpClient, sender, ReplyPort, QStringLiteral("SPC") + text.mid(2));
        Wake();
    } else if (text.startsWith(QLatin1String("BarCode"))) {
        // 4
        if (m_hooks.SendAfterBrowse && m_hooks.SendAfterBrowse() && m_hooks.FindBarcode)
            m_hooks.FindBarcode(text.mid(7));
    }
    // 5: anything else is ignored
}

void ReviewIntake::Wake()
{
    std::lock_guard lock(m_mutex);
    // Remembered until WaitForNotice clears it, so a notice that arrives while the worker is busy
    // makes its next wait return at once.
    m_wake = true;
    m_changed.notify_all();
}

int ReviewIntake::BoardsHandedOver() const
{
    std::lock_guard lock(m_mutex);
    return m_handedOver;
}

bool ReviewIntake::Waiting() const
{
    std::lock_guard lock(m_mutex);
    return m_waiting;
}

bool ReviewIntake::Stopping() const
{
    std::lock_guard lock(m_mutex);
    return m_stop;
}

void ReviewIntake::WaitForNotice()
{
    std::unique_lock lock(m_mutex);
    m_waiting = true;
    m_changed.notify_all();
    // The predicate is needed because m_changed also signals other state changes, and because
    // condition variables can wake without cause.
    m_changed.wait(lock, [this] { return m_wake || m_stop; });
    m_wake = false;
    m_waiting = false;
}

bool ReviewIntake::OnUi(const std::function<void()> &step)
{
    if (Stopping())
        return false;
    // Tells a step that ran from one that was served but skipped because Stop() came in between;
    // Run ends its loop in both failing cases.
    bool ran = false;
    const bool served = UiDispatcher::Synchronize([&] {
        if (!Stopping()) {
            step();
            ran = true;
        }
    });
    return served && ran;
}

int ReviewIntake::PollNextMachine()
{
    const int n = int(m_machines.size());
    for (int k = 1; k <= n; ++k) {
        // Starts behind the machine used last, so that one busy machine cannot hold back the
        // others. With n = 3 and m_lastUsed = 0 the order is 1, 2, 0.
        const int i = (m_lastUsed + k) % n; // m_lastUsed is -1 before the first poll
        IntakeMachine &machine = m_machines[size_t(i)];
        if (machine.pending < 1)
            continue;
        // Set before connecting, so an unreachable machine also gives up its turn and the next
        // poll begins with its successor.
        m_lastUsed = i;
        // A connection to the same machine is kept from one file to the next; just a change of
        // machine closes it.
        if (m_server.IsConnected() && m_server.Host() != machine.address)
            m_server.Disconnect();
        if (!m_server.IsConnected() && !m_server.Connect(machine.address)) {
            qCWarning(lcIntake) << "data server not reached:" << machine.address;
            return 0;
        }
        int count = 0;
        // Here and after a failed connection the pending count is kept, so a later wake tries this
        // machine again.
        if (!m_server.GetNotRcvQty(count))
            return 0;
        machine.pending = count;
        return count;
    }
    return 0;
}

bool ReviewIntake::LockRemote()
{
    return m_server.LockData(m_ownerId) == 1;
}

void ReviewIntake::UnlockRemote()
{
    if (m_server.UnLockData() != 1)
        qCWarning(lcIntake) << "data server lock not released:" << m_server.Host();
}

ReviewIntake::FetchResult ReviewIntake::FetchRemoteFile(const QString &ngFolder, bool programFolder,
                                                        QString &storedFile)
{
    // Cleared first, so the caller sees a path only together with Stored.
    storedFile.clear();
    FetchResult result = FetchResult::Failed;
    QString dateName, aoiName;
    if (m_server.GetDateFileName(dateName) && m_server.GetAoiName(aoiName)) {
        if (dateName.isEmpty()) {
            result = FetchResult::NoFile;
        } else {
            // Eight characters of date, one separator that is dropped unchecked, then the name:
            // "12345678_P1.NG" gives "12345678" and "P1.NG".
            const QString date = dateName.left(8), fileName = dateName.mid(9);
            QString program, timeText;
            TDateTime testTime = 0;
            ParseNgFileName(fileName, date, program, timeText, testTime);
            // Every part that comes from the server is checked before it enters the local path,
            // the program just when it becomes a folder level.
            if (!IsSafeRemoteNgName(date, fileName) || !IsSafeNgLevel(aoiName) ||
                (programFolder && !program.isEmpty() && !IsSafeNgLevel(program))) {
                qCWarning(lcIntake) << "remote NG file refused:" << aoiName << dateName;
            } else {
                QString folder = ngFolder + aoiName + QLatin1Char('/');
                if (programFolder && !program.isEmpty())
                    folder += program + QLatin1Char('/');
                folder += date + QLatin1Char('/');
                QByteArray data;
                // The folder is made first, so no data is requested that could not be stored.
                if (ProgramFiles::ForceFolder(folder) && m_server.GetData(fileName, data)) {
                    // Written under a temporary name and renamed once complete.
                    QSaveFile file(folder + fileName);
                    // Without commit() QSaveFile discards its temporary file, so a short write
                    // leaves no partial .NG file and an existing file of that name stays as it
                    // was.
                    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit()) {
                        storedFile = folder + fileName;
                        result = FetchResult::Stored;
                    } else {
                        qCWarning(lcIntake) << "NG file not stored:" << folder + fileName << file.errorString();
                    }
                }
            }
        }
    }
    // The branches above set result instead of returning, so that each of them reaches this
    // release of the lock taken by LockRemote.
    UnlockRemote();
    return result;
}

void ReviewIntake::Run()
{
    WaitForNotice(); // created waiting for the first notice
    while (!Stopping()) {
        // 1
        QString ngFolder;
        bool idle = true, programFolder = false;
        // The lambdas write to locals of this thread by reference; that works because OnUi returns
        // only after the step is over. A hook that is not set counts as empty or false.
        if (!OnUi([&] {
                ngFolder = m_hooks.NgFolder ? m_hooks.NgFolder() : QString();
                idle = ngFolder.isEmpty() || (m_hooks.ListClearing && m_hooks.ListClearing());
                programFolder = m_hooks.NgSaveProgNameDir && m_hooks.NgSaveProgNameDir();
            }))
            break;
        if (idle) {
            WaitForNotice();
            continue;
        }
        // 2, 3
        int pending = 0;
        if (!OnUi([&] { pending = PollNextMachine(); }))
            break;
        if (pending <= 0) {
            WaitForNotice();
            continue;
        }
        // 4
        bool held = false;
        if (!OnUi([&] { held = LockRemote(); }))
            break;
        if (!held) {
            WaitForNotice();
            continue;
        }
        // 5, 6
        FetchResult fetched = FetchResult::Failed;
        QString storedFile;
        if (!OnUi([&] { fetched = FetchRemoteFile(ngFolder, programFolder, storedFile); }))
            break;
        if (fetched == FetchResult::Failed) {
            WaitForNotice();
            continue;
        }
        // No wait here: the next poll asks for a fresh count, and a count of 0 leads to the wait.
        if (fetched == FetchResult::NoFile)
            continue;
        // 7: a fresh table per file, so that an unreadable file never hands the last board over again
        TdsMarkQuoteNG board;
        board.SetTableName(QStringLiteral("MQNG"));
        bool loaded = false;
        try {
            TMulFile container(storedFile, false);
            // The container lives only inside the try block while the board outlives it, so the
            // pointer is taken out again on both ways.
            board.SetContainer(&container);
            board.LoadFromContainer();
            board.SetContainer(nullptr);
            loaded = board.RecordCount() > 0;
        } catch (const std::exception &e) {
            board.SetContainer(nullptr);
            qCWarning(lcIntake) << "NG file unreadable:" << storedFile << e.what();
        }
        if (!loaded)
            continue;
        // 8
        if (!OnUi([&] {
                // Caught inside the step, so that a board the window rejects neither leaves the
                // user-interface thread as an exception nor ends the worker.
                try {
                    if (m_hooks.HandOverBoard)
                        m_hooks.HandOverBoard(board, m_server.Host());
                } catch (const std::exception &e) {
                    qCWarning(lcIntake) << "board not added:" << storedFile << e.what();
                }
            }))
            break;
        // The lock ends with the loop body, before the loop condition calls Stopping(), which
        // locks the same mutex.
        std::lock_guard lock(m_mutex);
        ++m_handedOver;
    }
    std::lock_guard lock(m_mutex);
    // Set on every way out of the loop; Stop() leaves its serving loop on this flag and joins only
    // then.
    m_finished = true;
    m_changed.notify_all();
}
