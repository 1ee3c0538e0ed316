#pragma once

#include <QString>

#include <functional>

class CameraDirectory;
class InterfaceFlags;
class UPnPDiscovery;
class WifiDiscovery;
class WifiListDiscovery;

// What the provisioning wizard's steps work with, handed to each step by the wizard's container.
struct APWizardServices {
    // The access-point command session (kept for the whole run).
    WifiDiscovery* session = nullptr;
    // The computer's Wi-Fi client; nullptr when the computer has no Wi-Fi device.
    WifiListDiscovery* wifi = nullptr;
    // The SSDP discovery that finds the camera again on the home network.
    UPnPDiscovery* discovery = nullptr;
    // Starts a new copy of the application and ends this one; false when the new copy could not be started.
    // Empty: the wizard cannot relaunch and returns to the home window instead.
    std::function<bool()> relaunch;
    // The session objects: the camera being set up and the home network's name, and whether that network is open.
    CameraDirectory* cameras = nullptr;
    InterfaceFlags* flags = nullptr;

    // The password of every camera's own access point (installation setting "provisioning/accessPointPassphrase";
    // never logged or shown).
    static QString accessPointPassphrase();
};
