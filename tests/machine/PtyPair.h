#pragma once
// A pseudo-terminal pair for serial-port tests: the slave side is the device a port opens, the
// test plays the device on the master side.

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

struct PtyPair
{
    PtyPair()
    {
        char name[256] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) == 0) {
            slaveName = QString::fromLocal8Bit(name);
            ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        }
    }
    ~PtyPair()
    {
        if (slave >= 0)
            ::close(slave);
        if (master >= 0)
            ::close(master);
    }
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    // What the device sends.
    void Send(const QByteArray &bytes) const
    {
        const ssize_t n = ::write(master, bytes.constData(), static_cast<size_t>(bytes.size()));
        (void)n;
    }
    // What the device received: waits until expected bytes came or timeoutMs passed, then gathers
    // whatever follows within a short while.
    QByteArray Received(int expected, int timeoutMs = 1000) const
    {
        QByteArray out;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            pollfd p{master, POLLIN, 0};
            const int wait = out.size() >= expected ? 30 : 10;
            if (::poll(&p, 1, wait) > 0 && (p.revents & POLLIN)) {
                char buffer[256];
                const ssize_t n = ::read(master, buffer, sizeof buffer);
                if (n > 0) {
                    out.append(buffer, n);
                    continue;
                }
            }
            if (out.size() >= expected)
                break;
        }
        return out;
    }

    int master = -1;
    int slave = -1;
    QString slaveName;
};
