/*
 * Uses a named local socket to let one process claim a name and later ones reach it. Claim() first
 * probes as a client; an answer means it sends its message and gives up, silence means it becomes
 * the server. From then on AcceptConnections() takes one message per connection, records it and
 * emits MessageReceived.
 */
#include "apps/zep970/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcInstance, "aoi.startup")
}

namespace {
constexpr int kConnectTimeoutMs = 500;
constexpr int kWriteTimeoutMs = 500;
constexpr qsizetype kMaxMessageBytes = 64;
} // namespace

SingleInstance::SingleInstance(const QString &name, QObject *parent) : QObject(parent), m_name(name)
{
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::Claim()
{
    {
        QLocalSocket probe;
        probe.connectToServer(m_name);
        if (probe.waitForConnected(kConnectTimeoutMs)) {
            probe.write(EncodeWindowMessage(kActivateMessage, 0, 0));
            probe.waitForBytesWritten(kWriteTimeoutMs);
            probe.disconnectFromServer();
            return false;
        }
    }
    // Nobody answered: a socket file left by a program that ended abnormally is removed first.
    QLocalServer::removeServer(m_name);
    m_server = new QLocalServer(this);
    // Access options take effect only when set before listen().
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::AcceptConnections);
    if (!m_server->listen(m_name))
        qCWarning(lcInstance).noquote() << "single-instance server not available:" << m_server->errorString();
    return true;
}

// Also false when listen() failed, although Claim() gave true.
bool SingleInstance::Holding() const
{
    return m_server && m_server->isListening();
}

void SingleInstance::AcceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // Frees each socket once its peer is gone; otherwise they would pile up until the server
        // is destroyed.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto readMessage = [this, socket] {
            if (!socket->canReadLine()) {
                // A peer that sends no line within the size of a message is dropped.
                if (socket->bytesAvailable() > kMaxMessageBytes)
                    socket->abort();
                // An unfinished line of up to 64 bytes stays buffered until the next readyRead.
                return;
            }
            int message = 0;
            if (DecodeWindowMessage(socket->readLine(kMaxMessageBytes + 1), message)) {
                m_received.append(message);
                emit MessageReceived(message);
            }
            socket->disconnectFromServer();
        };
        connect(socket, &QLocalSocket::readyRead, this, readMessage);
        // Bytes that came before the connect above raise no new readyRead, so they are read here.
        if (socket->bytesAvailable() > 0)
            readMessage();
    }
}
