#pragma once
// The data servers of inspecting machines as a review station reaches them, for tests: each host
// has a list of pending files, served one after the other.

#include "foundation/core/AppServer.h"

#include <QStringList>

#include <map>
#include <vector>

struct PendingFile
{
    QString date, name; // the remote date and name as sent
    QByteArray data;
};

// The data servers of several machines behind one connection: each host has its pending files.
class FolderDataServer : public IAppServer
{
public:
    std::map<QString, std::vector<PendingFile>> files;
    QStringList connects, polls;
    bool refuseLock = false, failData = false;
    int locks = 0, unlocks = 0;
    QString aoiName = QStringLiteral("AOI-1");

    bool IsConnected() const override { return !m_host.isEmpty(); }
    bool Connect(const QString &host) override
    {
        connects << host;
        m_host = host;
        return true;
    }
    void Disconnect() override { m_host.clear(); }
    QString Host() const override { return m_host; }
    bool InsertPath(const QString &, const QString &) override { return true; }
    bool GetNotRcvQty(int &count) override
    {
        polls << m_host;
        count = int(files[m_host].size());
        return true;
    }
    int LockData(const QString &) override
    {
        ++locks;
        return refuseLock ? 0 : 1;
    }
    int UnLockData() override
    {
        ++unlocks;
        return 1;
    }
    bool GetDateFileName(QString &text) override
    {
        const auto &list = files[m_host];
        text = list.empty() ? QString() : list.front().date + QLatin1Char('\\') + list.front().name;
        return true;
    }
    bool GetAoiName(QString &name) override
    {
        name = aoiName;
        return true;
    }
    bool GetData(const QString &fileName, QByteArray &data) override
    {
        auto &list = files[m_host];
        if (failData || list.empty() || list.front().name != fileName)
            return false;
        data = list.front().data;
        list.erase(list.begin()); // received
        return true;
    }

private:
    QString m_host;
};
