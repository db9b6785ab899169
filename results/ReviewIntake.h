#pragma once
// The review station's intake: the "NGDATA" notices of the listed inspecting machines are counted on
// UDP port 6300 (answered with "SPCDATA" on the sender's port 6301), and a worker thread fetches
// each machine's pending .NG files from the data server on that machine, stores them below the NG
// folder and hands each board to the review list. The worker waits while no machine has pending
// files, a lock is refused or a fetch fails; the next notice wakes it. Everything that touches the
// window, the machine list or the server connection runs on the user-interface thread
// (UiDispatcher); only the reading of a stored file runs on the worker.

#include <QObject>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class IAppServer;
class QUdpSocket;
class TdsMarkQuoteNG;

inline constexpr int kIntakeNoticePort = 6300;
inline constexpr int kIntakeReplyPort = 6301;

// What the intake reads from and hands to the review window (user-interface thread).
struct ReviewIntakeHooks
{
    std::function<QString()> NgFolder;       // ends in "/"; empty: no intake
    std::function<bool()> ListClearing;      // the review list is being cleared
    std::function<bool()> NgSaveProgNameDir; // files go below a folder of their program
    std::function<bool()> RsFlag;            // on: every datagram is ignored
    std::function<bool()> SendAfterBrowse;   // on: "BarCode" notices are looked up
    // The text after "BarCode" (",<barcode>"), looked up without clearing reviewed rows.
    std::function<void(const QString &text)> FindBarcode;
    // Adds the board fetched from the machine at address to the review list.
    std::function<void(TdsMarkQuoteNG &board, const QString &address)> HandOverBoard;
};

struct IntakeMachine
{
    QString address; // MacIP
    int pending = 0;
};

// A date and file name sent by a data server, checked before they form a local path: the date is
// eight digits, the name ends in ".NG" and holds no separator, ".." or control character.
bool IsSafeRemoteNgName(const QString &date, const QString &fileName);

class ReviewIntake : public QObject
{
    Q_OBJECT
public:
    // server: the data module's application-server connection (not owned, used on the
    // user-interface thread only).
    ReviewIntake(const QStringList &machines, const QString &ownerId, IAppServer &server,
                 ReviewIntakeHooks hooks, QObject *parent = nullptr);
    ~ReviewIntake() override;

    // Activates the UDP server on port (0: any free port) when machines are listed and creates the
    // worker waiting for the first notice. False when the port could not be bound.
    bool Start(int port = kIntakeNoticePort);
    // Tells the worker to stop and joins it.
    void Stop();

    bool ServerActive() const;
    int ServerPort() const;
    int ReplyPort = kIntakeReplyPort;

    // A received datagram (UdpServerUDPRead after reading the text).
    void HandleDatagram(const QString &sender, const QString &text);

    const std::vector<IntakeMachine> &Machines() const { return m_machines; }
    // Wakes the worker as a notice does.
    void Wake();
    // How many boards were handed over (for the log and tests).
    int BoardsHandedOver() const;
    // True while the worker waits for a notice.
    bool Waiting() const;

    // The steps of the worker, on the user-interface thread; public for the window's tests.
    int PollNextMachine();
    bool LockRemote();
    enum class FetchResult { Failed, NoFile, Stored };
    FetchResult FetchRemoteFile(const QString &ngFolder, bool programFolder, QString &storedFile);
    void UnlockRemote();

private:
    void ReadDatagrams();
    void Run();
    void WaitForNotice();
    bool OnUi(const std::function<void()> &step);
    bool Stopping() const;

    std::vector<IntakeMachine> m_machines;
    QString m_ownerId;
    IAppServer &m_server;
    ReviewIntakeHooks m_hooks;
    QUdpSocket *m_udpServer = nullptr;
    QUdpSocket *m_udpClient = nullptr;
    int m_lastUsed = -1;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_wake = false, m_stop = false, m_waiting = false, m_finished = true;
    int m_handedOver = 0;
    std::thread m_worker;
};
