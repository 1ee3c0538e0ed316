#pragma once

#include <QString>

// What the home-network step passes on to the step in front of it (the first step, later the camera name and
// passcode step). Every method is optional.
class APWifiConnectDelegate {
public:
    virtual ~APWifiConnectDelegate() = default;
    // The link to the camera was lost (true) or is up (false).
    virtual void updateConnectStatus(bool isDisConnect) { Q_UNUSED(isDisConnect); }
    // The camera was told to switch to station mode on the home network wifiSSID.
    virtual void updateSwitchModeStatus(const QString& wifiSSID) { Q_UNUSED(wifiSSID); }
    // The camera confirmed its new name and passcode.
    virtual void updateCameraNameMessage() {}
};
