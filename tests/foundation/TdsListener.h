#pragma once
// A TCP listener on 127.0.0.1 in its own thread that plays a server for the TDS pre-login check:
// it keeps the first packet of each connection it reads and then answers it as its kind says.

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TdsListener
{
public:
    enum class Kind {
        Tds,     // a pre-login response (type 0x04), then closes
        Silent,  // accepts and never answers nor closes
        Closing, // closes as soon as the packet is read
        Other,   // answers like another service would
    };

    explicit TdsListener(Kind kind)
    {
        std::promise<quint16> listening;
        auto portFuture = listening.get_future();
        m_thread = std::thread([this, kind, listening = std::move(listening)]() mutable {
            QTcpServer server;
            listening.set_value(server.listen(QHostAddress::LocalHost) ? server.serverPort() : 0);
            std::vector<std::unique_ptr<QTcpSocket>> held;
            while (!m_stop.load()) {
                if (!server.waitForNewConnection(20))
                    continue;
                std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
                ++accepted;
                if (kind == Kind::Silent) {
                    held.push_back(std::move(peer));
                    continue;
                }
                const QByteArray packet = ReadPacket(*peer);
                {
                    std::lock_guard lock(m_mutex);
                    m_packets.push_back(packet);
                }
                if (kind == Kind::Tds)
                    peer->write(QByteArray::fromHex("0401000900000100ff"));
                else if (kind == Kind::Other)
                    peer->write("SSH-2.0-OpenSSH_9.2\r\n");
                peer->waitForBytesWritten(1000);
                peer->disconnectFromHost();
                if (peer->state() != QAbstractSocket::UnconnectedState)
                    peer->waitForDisconnected(200);
            }
        });
        port = portFuture.get();
    }
    ~TdsListener()
    {
        m_stop = true;
        m_thread.join();
    }
    // The first packet of every connection read so far.
    std::vector<QByteArray> Packets() const
    {
        std::lock_guard lock(m_mutex);
        return m_packets;
    }

    quint16 port = 0;
    std::atomic<int> accepted{0};

private:
    // Reads the 8-byte header and as many bytes as its big-endian length says (or what came within
    // a second).
    static QByteArray ReadPacket(QTcpSocket &peer)
    {
        QByteArray bytes;
        for (int wait = 0; wait < 50; ++wait) {
            bytes += peer.readAll();
            if (bytes.size() >= 8) {
                const int length = (static_cast<quint8>(bytes[2]) << 8) | static_cast<quint8>(bytes[3]);
                if (bytes.size() >= length)
                    break;
            }
            peer.waitForReadyRead(20);
        }
        return bytes;
    }

    mutable std::mutex m_mutex;
    std::vector<QByteArray> m_packets;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A port of 127.0.0.1 nobody listens on (it was free a moment ago).
inline quint16 UnusedLocalPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}
