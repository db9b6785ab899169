#pragma once
// The remote application server outside the system ("ZepMdw.MdwAOI"), reached through the data
// module's socket connection. The system only registers result files with it ("InsertPath").
// Until a site sets a real connection, a stand-in logs each call and accepts it.

#include <QByteArray>
#include <QString>

class IAppServer
{
public:
    virtual ~IAppServer() = default;
    virtual bool IsConnected() const = 0;
    virtual bool Connect(const QString &host) = 0;
    // Registers the result file of a board tested on date ("yyyymmdd").
    virtual bool InsertPath(const QString &date, const QString &fileName) = 0;

    // The data server of an inspecting machine as a review station reaches it. The defaults fail:
    // the stand-in serves no files.
    virtual QString Host() const { return {}; }
    virtual void Disconnect() {}
    // The number of NG files not yet received.
    virtual bool GetNotRcvQty(int &count) { (void)count; return false; }
    // 1 when the lock is granted / released.
    virtual int LockData(const QString &ownerId) { (void)ownerId; return 0; }
    virtual int UnLockData() { return 0; }
    // "yyyymmdd" + one character + the file name of the next pending file.
    virtual bool GetDateFileName(QString &text) { (void)text; return false; }
    virtual bool GetAoiName(QString &name) { (void)name; return false; }
    // The file's content (the packet's FileData).
    virtual bool GetData(const QString &fileName, QByteArray &data) { (void)fileName; (void)data; return false; }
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
