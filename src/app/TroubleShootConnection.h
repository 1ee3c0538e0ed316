#pragma once

#include <QString>

// The command connection as the troubleshooting page drives it: one camera at a time.
class TroubleShootConnection {
public:
    virtual ~TroubleShootConnection() = default;
    // Opens the connection to this camera, replacing any earlier one. The passcode check uses the passcode stored
    // for this camera's MAC address, or none.
    virtual void connectToCamera(const QString& ipAddress, const QString& macAddress) = 0;
    // Closes the connection when one is open.
    virtual void disconnectCamera() = 0;
};
