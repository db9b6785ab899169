#pragma once
// The remote application server outside the system ("ZepMdw.MdwAOI"), reached through the data
// module's socket connection. The system only registers result files with it ("InsertPath").
// Until a site sets a real connection, a stand-in logs each call and accepts it.

#include <QString>

class IAppServer
{
public:
    virtual ~IAppServer() = default;
    virtual bool IsConnected() const = 0;
    virtual bool Connect(const QString &host) = 0;
    // Registers the result file of a board tested on date ("yyyymmdd").
    virtual bool InsertPath(const QString &date, const QString &fileName) = 0;
};

class LoggingAppServer : public IAppServer
{
public:
    bool IsConnected() const override { return m_connected; }
    bool Connect(const QString &host) override;
    bool InsertPath(const QString &date, const QString &fileName) override;

private:
    bool m_connected = false;
};

IAppServer &TheAppServer();
// Replaces the server in force (caller keeps ownership; nullptr restores the logging stand-in).
void SetAppServer(IAppServer *server);
