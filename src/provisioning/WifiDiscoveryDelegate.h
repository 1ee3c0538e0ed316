#pragma once

#include <QString>

// What the provisioning wizard hears from the access-point session. Every method is optional.
class WifiDiscoveryDelegate {
public:
    virtual ~WifiDiscoveryDelegate() = default;
    // The camera answered "GetDocPath": the wizard asks for the home network.
    virtual void updateGetDocPathStatus() {}
    // The camera opened the wpa_supplicant file; the write begins.
    virtual void showConnetingStatus() {}
    // The switch to station mode has been handed to the socket.
    virtual void updateSwitchModeStatus(const QString& wifiSSID) { Q_UNUSED(wifiSSID); }
    // The camera closed the wpa_supplicant file: it holds the home network's settings.
    virtual void showCameraInfoPage() {}
    // (Second delegate) the camera answered the discovery update that ends the name-and-passcode sequence.
    virtual void updateCameraNameMessage() {}
    virtual void didconnectToHostSuccess() {}
    // An alive answer arrived, in any phase.
    virtual void updateSocketAlive() {}
};
