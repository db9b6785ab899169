#pragma once
// Only one machine program runs at a time. The running program holds a local server named after its
// title; a second start finds it, sends it the window message number 9 (both parameters 0) and ends
// without creating anything. The running program takes the message and leaves itself as it is.

#include "apps/zep970/WindowMessage.h"

#include <QObject>
#include <QString>

class QLocalServer;

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    static constexpr int kActivateMessage = 9;

    explicit SingleInstance(const QString &name, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when no other instance runs: this one then holds the server. False when another one
    // answered; it has been sent the message.
    bool Claim();
    bool Holding() const;
    // Messages taken from later starts (their numbers), in arrival order.
    const QList<int> &Received() const { return m_received; }

signals:
    void MessageReceived(int message);

private:
    void AcceptConnections();

    QString m_name;
    QLocalServer *m_server = nullptr;
    QList<int> m_received;
};
