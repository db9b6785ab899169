#pragma once
// The machine side of the offline-debug link as the field view switches it: its UDP server and its
// receive log. The link registers its implementation; without one there is nothing to switch.
// User-interface thread only.

class IOfflineDebugServer
{
public:
    virtual ~IOfflineDebugServer() = default;
    virtual void ClearReceiveLog() = 0;
    // Switches the UDP server on or off at the port; may throw.
    virtual void SetServerActive(bool on, int port) = 0;
};

IOfflineDebugServer *TheOfflineDebugServer();
void SetOfflineDebugServer(IOfflineDebugServer *server);
