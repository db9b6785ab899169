/*
 * Keeps the registered server without owning it; TOlpLink's destructor withdraws its own
 * registration.
 */
#include "editor/OfflineDebugServer.h"

namespace {
IOfflineDebugServer *gOfflineDebugServer = nullptr;
} // namespace

IOfflineDebugServer *TheOfflineDebugServer()
{
    return gOfflineDebugServer;
}

void SetOfflineDebugServer(IOfflineDebugServer *server)
{
    gOfflineDebugServer = server;
}
