#pragma once

#include <QString>

#include <functional>
#include <optional>

class QObject;

// What a Wi-Fi camera object needs of its command connection: the socket's state, the reset for a fresh
// handshake, the connect call and the tile's status callback. The command connection implements it.
class WiFiCameraConnection {
public:
    virtual ~WiFiCameraConnection() = default;

    virtual bool socketIsDisconnected() const = 0;
    // The connected host's address; empty when the socket has none.
    virtual QString socketConnectedHost() const = 0;
    virtual void disconnectSocket() = 0;
    // step 0, the alive timer stopped, no name or passcode change under way, and the passcode to send taken from
    // the per-camera passcodes by udn (empty when udn is absent or unknown).
    virtual void resetForHandshake(const std::optional<QString>& udn) = 0;
    virtual void setConnectedIPAddress(const QString& ipAddress) = 0;
    virtual void makeTCPconnectionToDeviceWithIPAddress(const QString& ipAddress) = 0;
    // Forwards to the display tile that follows this connection, when there is one that listens.
    virtual void displayCameraStatusWithIpAddress(const QString& ipAddress, const QString& statusString) = 0;
    // Runs handler, while context lives, each time a connection the camera had accepted is lost (the camera
    // closed it, or it failed on the way); never when this side closes it. A connection that cannot tell hears
    // nothing.
    virtual void onLinkLost(QObject* context, std::function<void()> handler)
    {
        (void)context;
        (void)handler;
    }
};
