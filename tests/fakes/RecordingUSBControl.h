/*
 * Turns each command into a line of text in calls, in the order made, and answers queries from
 * optional byte arrays that the test fills in. Focus and protocol queries all go through reply(),
 * which hands back the scripted bytes or throws; queries leave no line in calls, so a test sees
 * there just the commands.
 */
#pragma once

#include "camera/usb/DeviceError.h"
#include "camera/usb/USBDeviceControl.h"

#include <QStringList>

#include <optional>

// A maker USB camera's control that records the requests made of it; a reply left unset fails like a stalled
// request.
class RecordingUSBControl : public USBDeviceControl {
public:
    explicit RecordingUSBControl(quint16 productId) { deviceInfo.productId = productId; }

    QByteArray getUpdateInfo() override { return {}; }
    void setCameraZoom(const QString& tag) override { calls << QStringLiteral("zoom ") + tag; }
    void setCameraPan(const QString& tag) override { calls << QStringLiteral("pan ") + tag; }
    void setFreeze() override { calls << QStringLiteral("freeze"); }
    void autoFocus() override { calls << QStringLiteral("autoFocus"); }
    void stdFocusModeOn() override { calls << QStringLiteral("stdFocusModeOn"); }
    void stdFocusModeOff() override { calls << QStringLiteral("stdFocusModeOff"); }
    void manualFocus(qint64 value) override { calls << QStringLiteral("manualFocus %1").arg(value); }
    QByteArray stdCurrentFocusValue() override { return reply(currentFocus); }
    QByteArray stdMinFocusRange() override { return reply(minRange); }
    QByteArray stdMaxFocusRange() override { return reply(maxRange); }
    // Shares minRange with stdMinFocusRange(), as the two maximum queries share maxRange, so one
    // setting serves both kinds of query.
    QByteArray minFocusRange() override { return reply(minRange); }
    QByteArray maxFocusRange() override { return reply(maxRange); }
    QByteArray getProtocolVersion() override { return reply(protocolVersion); }
    // Gives the bytes of stdCurrentFocusValue() whatever query number is passed.
    QByteArray getUVCEXTQueryStatus(quint32) override { return reply(currentFocus); }

    QStringList calls;
    // Unset: the request fails.
    std::optional<QByteArray> currentFocus, minRange, maxRange, protocolVersion;

private:
    static QByteArray reply(const std::optional<QByteArray>& bytes)
    {
        // Set but empty is still an answer: an empty array is returned, and only an unset optional
        // throws.
        if (!bytes)
            throw DeviceError::RequestError(QStringLiteral("request failed"));
        return *bytes;
    }
};
