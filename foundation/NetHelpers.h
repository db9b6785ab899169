#pragma once
// System and network helpers of the helper object: UDP texts to and from partner stations, the
// computer's name and addresses, registering result files with the application server, a
// partner's shared folder and the PC clock. User-interface thread only.

#include "foundation/core/DateTime.h"

#include <QByteArray>
#include <QString>

class QUdpSocket;

extern QString gComputerName;      // read once at start-up
extern QString gBroadcastAddress;  // subnet broadcast address of the computer, computed at start-up

namespace NetHelpers {

// Sends text as one datagram to host (name or dotted address) and port. The bytes go as they are:
// characters up to 255 as one byte each, anything beyond as UTF-8. True when sent; then the text
// becomes the last sent text. client may be null (a socket of its own is used).
bool UdpSendText(QUdpSocket *client, const QString &host, int port, const QString &text);
bool UdpSendBytes(QUdpSocket *client, const QString &host, int port, const QByteArray &bytes);
// The datagram as text, one character per byte (no code-page conversion).
QString UdpReadText(const QByteArray &datagram);
// The last text sent and the log of received texts (peer + ": " + text, one per line).
QString LastSentText();
QString ReceivedLog();
void AppendReceived(const QString &peer, const QString &text);
void ClearUdpTexts();

QString GetComputerName();
// Host's first IPv4 address as "a.b.c.d" (exact) or that address up to its last "." followed by
// "255" (broadcast). A host that does not resolve gives an empty text; when it is this computer's
// own name, its first non-loopback IPv4 address (or 127.0.0.1) stands in, so the display and the
// "NGDATA" broadcast still have an address.
QString GetHostAddress(const QString &host, bool exact);
// Registers a board's result file with the application server; every error is swallowed.
void CallInsertPath(TDateTime testDate, const QString &fileName);
// Mounts a partner's shared folder; its root, or an empty text on failure. Connections the
// program did not make are never touched.
QString MapNetworkDrive(const QString &remote, const QString &user, const QString &password);
// Sets the PC clock from "yyyy-mm-dd hh:nn:ss" (fixed positions, milliseconds 0). False when the
// text is not in that form or the clock could not be set.
bool SetLocalTimeText(const QString &text);

} // namespace NetHelpers
