/*
 * Carries the offline-debug messages over UDP and connects the message handler, TOlpOper, to the
 * program. ReadPending passes each datagram to Handle together with Env, whose functions send
 * answers and switch the timer that drives TimerTick. MachineEnvironment fills a copy of Env with
 * the machine program's state and actions. The functions at the end work through the registered
 * server when it is a TOlpLink, and otherwise through gOlpOper and the form facade.
 */
#include "editor/OlpLink.h"

#include "editor/FormPublicFunc.h"
#include "foundation/NetHelpers.h"
#include "foundation/ProgramOpen.h"
#include "foundation/PublicFunc.h"
#include "foundation/RunMode.h"
#include "foundation/StartupData.h"
#include "foundation/core/Paths.h"
#include "foundation/store/SideDataManage.h"
#include "machine/DoVision.h"
#include "machine/RunMessages.h"
#include "machine/RunState.h"
#include "machine/ThreadManage.h"
#include "platform/ini/IniFile.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>

namespace {

constexpr int kTimerMs = 100;

QString SenderText(const QHostAddress &address)
{
    // An IPv4 sender can arrive mapped into an IPv6 address. Turning it back gives the plain
    // dotted form, the same form in which Allowed lists this computer's addresses.
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString() : address.toString();
}

} // namespace

TOlpLink::TOlpLink(TOlpOper &oper, const QHostAddress &address, QObject *parent)
    : QObject(parent), m_oper(oper), m_address(address)
{
    m_timer.setObjectName(QStringLiteral("TmWaitTestFinish"));
    m_timer.setInterval(kTimerMs);
    // Env is read at each tick, so functions put into it after construction take effect.
    connect(&m_timer, &QTimer::timeout, this, [this] { m_oper.TimerTick(Env); });
    connect(&m_socket, &QUdpSocket::readyRead, this, &TOlpLink::ReadPending);
    // These functions hold a pointer to the link, and copies of Env hold it too, so no copy may be
    // used after the link is gone.
    Env.Send = [this](const QString &host, const QString &text) { return Send(host, text); };
    Env.SetTimer = [this](bool on) {
        if (on)
            m_timer.start();
        else
            m_timer.stop();
    };
}

TOlpLink::~TOlpLink()
{
    // Another server may have been registered since; that one must stay in force.
    if (TheOfflineDebugServer() == this)
        SetOfflineDebugServer(nullptr);
}

bool TOlpLink::Send(const QString &host, const QString &text, int port)
{
    // The received texts are emptied even when the send then fails, so what is read afterwards
    // arrived after this call.
    NetHelpers::ClearUdpTexts();
    // QHostAddress parses numeric addresses and looks up no names, so a computer name gives a null
    // address and false.
    const QHostAddress to(host);
    if (host.isEmpty() || to.isNull())
        return false;
    // One byte per character as the peer reads it.
    const QByteArray bytes = text.toLatin1();
    if (!Active())
        return NetHelpers::UdpSendText(nullptr, host, port ? port : m_port, text);
    // Port 0 stands for m_port. True means the whole datagram was handed to the system, not that
    // the peer received it.
    return m_socket.writeDatagram(bytes, to, static_cast<quint16>(port ? port : m_port)) == bytes.size();
}

void TOlpLink::ClearReceiveLog()
{
    NetHelpers::ClearUdpTexts();
}

void TOlpLink::SetServerActive(bool on, int port)
{
    if (!on) {
        m_socket.close();
        return;
    }
    // Asking again for the port in use leaves the socket open, so datagrams already waiting are
    // not lost.
    if (Active() && port == m_port)
        return;
    // A bound socket has to be closed before it can be bound to another port.
    m_socket.close();
    m_port = port;
    // Not shared: a second program on this computer must not take the link's datagrams.
    if (!m_socket.bind(m_address, static_cast<quint16>(port), QAbstractSocket::DontShareAddress))
        throw std::runtime_error("the offline-debug link cannot listen on port " + std::to_string(port) +
                                 ": " + m_socket.errorString().toStdString());
}

void TOlpLink::ReadPending()
{
    // One readyRead can stand for several datagrams, and Qt does not signal again while one is
    // left unread, so the queue is emptied here.
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram();
        const QString sender = SenderText(datagram.senderAddress());
        const QString text = NetHelpers::UdpReadText(datagram.data());
        // The log gets the masked text; the handler needs the full one.
        NetHelpers::AppendReceived(sender, MaskedOlpText(text));
        m_oper.Handle(Env, sender, text);
    }
}

OlpEnvironment MachineEnvironment(TOlpLink &link)
{
    // The copy keeps the link's own Send and SetTimer, and the functions below are added to it.
    OlpEnvironment env = link.Env;
    env.IsStation = [] { return gOfflineStation.load(); };
    env.TestRunning = [] { return gTestRunning.load(); };
    env.OfflineDebugOn = [] { return gOfflineDebug.load(); };
    // Addresses and the station list are read anew at each question, so a changed setting counts
    // from the next message on.
    env.Allowed = [](const QString &sender) {
        QStringList own;
        for (const QHostAddress &a : QNetworkInterface::allAddresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
                own << a.toString();
        const TIniFile ini(AppFile(QStringLiteral("SPCIni.Ini")));
        return StationAllowed(
            ini.ReadString(QStringLiteral("Olp"), QStringLiteral("AllowedStations"), QString()), own, sender);
    };
    // These two are copied now, unlike the values behind functions, which are read when asked for.
    // They have to be set before this call.
    env.debugProgSavePath = gDebugProgSavePath;
    env.computerName = gComputerName;
    env.ProgName = [] { return gProgName; };
    env.SaveProgram = [](const QString &fileName) {
        return gSideDataManage && gProgramOpen.load() && gSideDataManage->SaveToFile(fileName);
    };
    env.OpenProgram = [](const QString &fileName) { ProgramOpen::OpenProgram(fileName, 0, false); };
    TOlpOper *oper = &link.Oper();
    env.SetSessionActive = [oper](bool active) {
        // The folder is taken from the handler at this moment, so a new one must be in DebugFolder
        // before the session is switched.
        gDebugSessionActive = active;
        gDebugFolder = oper->DebugFolder;
        if (gFormPublicFunc)
            gFormPublicFunc->SetResultText(
                active ? gPublicFunc.GetMsgText(QStringLiteral("S3340")) : QString(), Qt::black);
    };
    env.QueueLearnData = [](const QString &stamp, int count) {
        if (!gThreadManage)
            return;
        gThreadManage->AddLearnQueueEntry(stamp, count);
        const RunHooks &hooks = TheRunHooks();
        // The entry is in the queue before a window is told of it. During batch study the message
        // goes to the batch window; otherwise the learn window gets it unless it is already
        // showing, and a missing LearnFormShowing counts as not showing.
        if (gBatchStudy.load()) {
            if (hooks.PostBatchForm)
                hooks.PostBatchForm(WM_BATCH_LEARN_QUEUE);
        } else if (hooks.PostLearnForm && !(hooks.LearnFormShowing && hooks.LearnFormShowing())) {
            hooks.PostLearnForm(WM_LEARN_QUEUE);
        }
    };
    env.MapNetworkDrive = [](const QString &share, const QString &user, const QString &password) {
        return NetHelpers::MapNetworkDrive(share, user, password);
    };
    env.PostStartTest = [] {
        if (gFormPublicFunc && gFormPublicFunc->Links().PostStartTest)
            gFormPublicFunc->Links().PostStartTest();
    };
    return env;
}

TOlpOper &LinkOper()
{
    // The cast gives null both for no server and for one of another class, so either case uses the
    // fallback.
    if (auto *link = dynamic_cast<TOlpLink *>(TheOfflineDebugServer()))
        return link->Oper();
    return gOlpOper;
}

bool SendOfflineText(const QString &host, const QString &text)
{
    if (auto *link = dynamic_cast<TOlpLink *>(TheOfflineDebugServer()))
        return link->Send(host, text);
    return gFormPublicFunc && gFormPublicFunc->SendOfflineLink(host, text);
}

void EndStationSession(const QString &text)
{
    TOlpOper &oper = LinkOper();
    // The message goes out first, because clearing Peer below loses its destination. The result is
    // not looked at: the session ends here even when the peer cannot be reached.
    SendOfflineText(oper.Peer, text);
    gDebugSessionActive = false;
    oper.SessionActive = false;
    oper.SharedFolder.clear();
    oper.Peer.clear();
}
