#pragma once

#include <QString>
#include <QVariantMap>

// The screens' view of a command connection; every callback is optional (empty by default) and arrives on the
// main thread.
class CamSocketConnectionDelegate {
public:
    virtual ~CamSocketConnectionDelegate() = default;
    // Main delegate: the passcode was accepted.
    virtual void updateCameraStatusWithStatus(bool status, const QString& ipAddress)
    {
        Q_UNUSED(status);
        Q_UNUSED(ipAddress);
    }
    // Main delegate, then the split-view delegate: the passcode was rejected.
    virtual void cameraPasscodeCheckFailWithIpAddress(const QString& ipAddress) { Q_UNUSED(ipAddress); }
    // Main delegate: a connection attempt timed out without a passcode reply.
    virtual void hideLoader() {}
    // Split-view delegate only: a status text for the tile; empty when the connection is ready.
    virtual void displayCameraStatusWithIpAddress(const QString& ipAddress, const QString& statusString)
    {
        Q_UNUSED(ipAddress);
        Q_UNUSED(statusString);
    }
    // Main delegate: a setting reply arrived, as its reply dictionary.
    virtual void updateCameraSettingsWithCommandInfo(const QVariantMap& commandInfo) { Q_UNUSED(commandInfo); }
    // Main delegate: the camera acknowledged the end of a name or passcode change.
    virtual void updateCameraNameMessage() {}
    // Main delegate: a name or passcode change ended without the camera's acknowledgement (refused, dropped or
    // unanswered); reason says which, in words for the log.
    virtual void cameraChangeFailedWithReason(const QString& reason) { Q_UNUSED(reason); }
};
