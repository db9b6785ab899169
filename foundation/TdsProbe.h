#pragma once
// Whether a SQL Server answers at all before FreeTDS is given the connection: FreeTDS waits without
// end on a port that accepts TCP but never speaks TDS (its automatic protocol version ignores the
// login timeout). The probe opens TCP to the server and sends a TDS PRELOGIN packet; a tabular
// result packet in reply means a server is there. User-interface thread only (synchronous).

#include <QByteArray>
#include <QString>
#include <optional>

namespace TdsProbe {

// SQL Server's default port, when neither the server text nor a PORT pair gives one.
inline constexpr quint16 kDefaultPort = 1433;

struct Target
{
    QString host;
    quint16 port = kDefaultPort;
};

// Where FreeTDS will connect for a SERVER value ("host", "host,port", "host\INSTANCE,port") and an
// optional PORT value: the port of the server text, else portValue, else 1433. None for an empty
// host, an unusable port, or an instance without either port (the server's browser service gives
// the port then).
std::optional<Target> TargetOf(const QString &serverValue, const QString &portValue);

// The PRELOGIN packet sent: header (type 0x12, end of message, big-endian length, packet id 1),
// options VERSION and ENCRYPTION (not supported), terminator.
QByteArray PreloginPacket();

enum class Answer {
    Tds,        // the first reply byte is 0x04 (tabular result)
    NoHost,     // the name does not resolve: left to the driver, which may know it from its own files
    NoAnswer,   // refused, closed, silent until the timeout, or a reply of another kind
};

// Connects to the target, sends PreloginPacket() and waits for the first reply byte, all within
// timeoutMs.
Answer Knock(const Target &target, int timeoutMs);

} // namespace TdsProbe
