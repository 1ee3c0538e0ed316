#pragma once

#include <QString>

#include <optional>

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
};
