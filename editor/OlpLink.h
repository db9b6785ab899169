#pragma once
// The offline-debug link as the field view switches it: the UDP socket of port 6301 and the timer
// TmWaitTestFinish around a TOlpOper. Every datagram is logged (an OFD 1 password masked) and handled
// by the link's TOlpOper; replies leave through the same socket, so the peer sees the address the
// link listens on. MachineEnvironment binds the handling to this program's run state, program,
// run engine and windows. User-interface thread only.

#include "editor/OfflineDebugServer.h"
#include "machine/OlpOper.h"

#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>

class TOlpLink : public QObject, public IOfflineDebugServer
{
    Q_OBJECT
public:
    // A link handling datagrams for oper (gOlpOper in the program), listening on address.
    explicit TOlpLink(TOlpOper &oper, const QHostAddress &address = QHostAddress::AnyIPv4,
                      QObject *parent = nullptr);
    ~TOlpLink() override;

    OlpEnvironment Env;
    TOlpOper &Oper() { return m_oper; }
    QTimer &TmWaitTestFinish() { return m_timer; }
    bool Active() const { return m_socket.state() == QAbstractSocket::BoundState; }

    // Sends text to port of host (the link's own port when 0) from the link's socket.
    bool Send(const QString &host, const QString &text, int port = 0);

    // The address listened on from the next SetServerActive that binds.
    void SetAddress(const QHostAddress &address) { m_address = address; }

    // IOfflineDebugServer.
    void ClearReceiveLog() override;
    void SetServerActive(bool on, int port) override;

private:
    void ReadPending();

    TOlpOper &m_oper;
    QHostAddress m_address;
    int m_port = 6301;
    QUdpSocket m_socket;
    QTimer m_timer;
};

// The handling bound to this program: side by gOfflineStation, sends through link, the test and
// offline-debug run states, [Olp] AllowedStations of SPCIni.Ini, DebugProgSavePath and the computer
// name, the open program, gDebugSessionActive and gDebugFolder, the run engine's learn queue and the
// learning windows, the share mapping and the start of a test.
OlpEnvironment MachineEnvironment(TOlpLink &link);

// The state of the link in force (gOlpOper without one).
TOlpOper &LinkOper();
// Sends text to host through the link in force (the facade's client without one).
bool SendOfflineText(const QString &host, const QString &text);
// The station's end of a session: text ("Debug:5,0" finished, "Debug:5,1" cancelled) to the machine,
// then no session, no shared folder and no peer.
void EndStationSession(const QString &text);
