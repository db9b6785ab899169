/*
 * Turns a server text and a port text into an address, and tests an address with one hand-built
 * packet. Knock sends what PreloginPacket builds and judges the reply by its first byte alone,
 * while TargetOf supplies the address to knock at. No state is kept between calls, and Knock
 * blocks its caller while it waits.
 */
#include "foundation/TdsProbe.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

namespace TdsProbe {

namespace {

constexpr char kPrelogin = 0x12;
constexpr char kTabularResult = 0x04;
constexpr char kEndOfMessage = 0x01;
constexpr char kOptionVersion = 0x00;
constexpr char kOptionEncryption = 0x01;
constexpr char kOptionTerminator = static_cast<char>(0xFF);
constexpr char kEncryptNotSupported = 0x02;
constexpr int kHeaderSize = 8;

// High byte first whatever the machine's byte order: 26 becomes 00 1A. Bits above the lower 16 are
// dropped.
void AppendBigEndian16(QByteArray &bytes, int value)
{
    bytes.append(static_cast<char>((value >> 8) & 0xFF));
    bytes.append(static_cast<char>(value & 0xFF));
}

// Parsing into an int first lets 70000 be refused; cast straight to 16 bits it would wrap to 4464.
std::optional<quint16> PortOf(const QString &text)
{
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return static_cast<quint16>(port);
}

} // namespace

std::optional<Target> TargetOf(const QString &serverValue, const QString &portValue)
{
    QString host = serverValue.trimmed();
    std::optional<quint16> port;
    // A text ending in a comma yields an empty port and so no target; portValue is not tried
    // instead.
    const qsizetype comma = host.lastIndexOf(QLatin1Char(','));
    if (comma >= 0) {
        port = PortOf(host.mid(comma + 1));
        if (!port)
            return std::nullopt;
        host.truncate(comma);
    }
    if (!port && !portValue.trimmed().isEmpty()) {
        port = PortOf(portValue);
        if (!port)
            return std::nullopt;
    }
    // The instance name is dropped once a port is known: "PC\SQL,1500" gives host PC, port 1500.
    const qsizetype backslash = host.indexOf(QLatin1Char('\\'));
    if (backslash >= 0) {
        if (!port)
            return std::nullopt;
        host.truncate(backslash);
    }
    host = host.trimmed();
    if (host.isEmpty())
        return std::nullopt;
    return Target{host, port.value_or(kDefaultPort)};
}

QByteArray PreloginPacket()
{
    // Option list: two 5-byte entries (token, offset, length; offsets from the list's start) and
    // the terminator, then the option data.
    constexpr int kVersionLength = 6;
    constexpr int kEncryptionLength = 1;
    // The list takes 11 bytes, so the version data starts at offset 11 and the encryption byte at
    // 17.
    constexpr int kListSize = 5 + 5 + 1;
    QByteArray options;
    options.append(kOptionVersion);
    AppendBigEndian16(options, kListSize);
    AppendBigEndian16(options, kVersionLength);
    options.append(kOptionEncryption);
    AppendBigEndian16(options, kListSize + kVersionLength);
    AppendBigEndian16(options, kEncryptionLength);
    options.append(kOptionTerminator);
    options.append(QByteArray(kVersionLength, '\0')); // client version, not used by the server
    options.append(kEncryptNotSupported);

    QByteArray packet;
    packet.append(kPrelogin);
    packet.append(kEndOfMessage);
    AppendBigEndian16(packet, kHeaderSize + static_cast<int>(options.size()));
    AppendBigEndian16(packet, 0); // server process id
    packet.append(char(1));       // packet id
    packet.append(char(0));       // window
    return packet + options;
}

Answer Knock(const Target &target, int timeoutMs)
{
    // One deadline covers all the waits: with 3000 ms, a connect taking 2000 leaves 1000 for
    // sending and the reply.
    const QDeadlineTimer deadline(timeoutMs);
    QTcpSocket socket;
    socket.connectToHost(target.host, target.port);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime())))
        return socket.error() == QAbstractSocket::HostNotFoundError ? Answer::NoHost : Answer::NoAnswer;
    const QByteArray packet = PreloginPacket();
    if (socket.write(packet) != packet.size())
        return Answer::NoAnswer;
    while (socket.bytesToWrite() > 0) {
        if (deadline.hasExpired() || !socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            return Answer::NoAnswer;
    }
    // Tested before waiting, because the reply may already have arrived during the write loop.
    while (socket.bytesAvailable() == 0) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return Answer::NoAnswer;
    }
    char first = 0;
    const bool tds = socket.getChar(&first) && first == kTabularResult;
    socket.abort();
    return tds ? Answer::Tds : Answer::NoAnswer;
}

} // namespace TdsProbe
