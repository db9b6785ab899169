#include "foundation/core/AppServer.h"

#include <QLoggingCategory>
#include <atomic>

Q_LOGGING_CATEGORY(lcAppServer, "aoi.appserver")

bool LoggingAppServer::Connect(const QString &host)
{
    qCInfo(lcAppServer) << "application server connection to" << host;
    m_connected = true;
    return true;
}

bool LoggingAppServer::InsertPath(const QString &date, const QString &fileName)
{
    qCInfo(lcAppServer) << "InsertPath" << date << fileName;
    return true;
}

namespace {
std::atomic<IAppServer *> gServer{nullptr};
}

IAppServer &TheAppServer()
{
    static LoggingAppServer standIn;
    IAppServer *server = gServer.load();
    return server ? *server : standIn;
}

void SetAppServer(IAppServer *server)
{
    gServer.store(server);
}
