/*
 * Turns texts into UDP datagrams and back, finds IPv4 addresses, and hands share mounting, clock
 * setting and result registration to the platform and server objects. The UDP functions share two
 * file-local strings: a text is remembered only after its datagram went out whole, and received
 * text reaches the log only through AppendReceived, because UdpReadText merely converts. No lock
 * guards these strings.
 */
#include "foundation/NetHelpers.h"

#include "foundation/core/AppServer.h"
#include "platform/win/NetworkShare.h"
#include "platform/win/SystemTime.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QUdpSocket>

QString gComputerName;
QString gBroadcastAddress;

namespace NetHelpers {
namespace {
QString gLastSent;
QString gReceivedLog;

// A single character above 255 switches the whole text to UTF-8, not just that character. "é"
// alone goes out as one byte, but "é€" as five: two for "é" and three for "€". UdpReadText does
// not undo the UTF-8 form.
QByteArray TextBytes(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return text.toUtf8();
    return text.toLatin1();
}

QString FirstIpv4(const QList<QHostAddress> &addresses)
{
    for (const QHostAddress &address : addresses)
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address.toString();
    return QString();
}

QString OwnAddress()
{
    for (const QHostAddress &address : QNetworkInterface::allAddresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address.toString();
    return QStringLiteral("127.0.0.1");
}
} // namespace

bool UdpSendBytes(QUdpSocket *client, const QString &host, int port, const QByteArray &bytes)
{
    QHostAddress address;
    if (!address.setAddress(host)) {
        // Reached only when host is not a literal address. The lookup blocks the calling thread
        // until it is answered.
        const QHostInfo info = QHostInfo::fromName(host);
        if (info.error() != QHostInfo::NoError || info.addresses().isEmpty())
            return false;
        address = info.addresses().first();
    }
    // Without a client this unbound socket sends from a port the system picks; a bound client
    // keeps its own port as the sender.
    QUdpSocket own;
    QUdpSocket *socket = client ? client : &own;
    const qint64 sent = socket->writeDatagram(bytes, address, static_cast<quint16>(port));
    return sent == bytes.size();
}

bool UdpSendText(QUdpSocket *client, const QString &host, int port, const QString &text)
{
    if (!UdpSendBytes(client, host, port, TextBytes(text)))
        return false;
    gLastSent = text;
    return true;
}

QString UdpReadText(const QByteArray &datagram)
{
    return QString::fromLatin1(datagram);
}

QString LastSentText()
{
    return gLastSent;
}

QString ReceivedLog()
{
    return gReceivedLog;
}

void AppendReceived(const QString &peer, const QString &text)
{
    // The separator goes before each later entry, so the log never ends in an empty line.
    if (!gReceivedLog.isEmpty())
        gReceivedLog += QLatin1Char('\n');
    gReceivedLog += peer + QStringLiteral(": ") + text;
}

void ClearUdpTexts()
{
    gLastSent.clear();
    gReceivedLog.clear();
}

QString GetComputerName()
{
    return QHostInfo::localHostName();
}

QString GetHostAddress(const QString &host, bool exact)
{
    QString address;
    QHostAddress literal;
    if (literal.setAddress(host) && literal.protocol() == QAbstractSocket::IPv4Protocol) {
        address = literal.toString();
    } else {
        const QHostInfo info = QHostInfo::fromName(host);
        if (info.error() == QHostInfo::NoError)
            address = FirstIpv4(info.addresses());
        if (address.isEmpty() && !host.isEmpty() && host.compare(GetComputerName(), Qt::CaseInsensitive) == 0)
            address = OwnAddress();
    }
    if (address.isEmpty())
        return QString();
    if (exact)
        return address;
    return address.left(address.lastIndexOf(QLatin1Char('.')) + 1) + QStringLiteral("255");
}

void CallInsertPath(TDateTime testDate, const QString &fileName)
{
    IAppServer &server = TheAppServer();
    if (!server.IsConnected() && !server.Connect(gComputerName))
        return;
    server.InsertPath(FormatDateTime(QStringLiteral("yyyymmdd"), testDate), fileName);
}

QString MapNetworkDrive(const QString &remote, const QString &user, const QString &password)
{
    return TheNetworkShare().Mount(remote, user, password);
}

bool SetLocalTimeText(const QString &text)
{
    // 19 is the length of "yyyy-mm-dd hh:nn:ss"; anything after it is ignored.
    if (text.size() < 19)
        return false;
    bool ok[6];
    const int year = text.mid(0, 4).toInt(&ok[0]);
    const int month = text.mid(5, 2).toInt(&ok[1]);
    const int day = text.mid(8, 2).toInt(&ok[2]);
    const int hour = text.mid(11, 2).toInt(&ok[3]);
    const int minute = text.mid(14, 2).toInt(&ok[4]);
    const int second = text.mid(17, 2).toInt(&ok[5]);
    for (bool b : ok)
        if (!b)
            return false;
    // Numbers that parse can still be impossible, such as month 13; the validity test stops them
    // before the clock is touched.
    const QDateTime when(QDate(year, month, day), QTime(hour, minute, second, 0));
    if (!when.isValid())
        return false;
    return TheSystemTimeSetter().SetLocalTime(when);
}

} // namespace NetHelpers
