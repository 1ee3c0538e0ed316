#pragma once

#include <QVariantMap>

// Receiver of discovery's reports; every member is optional (empty by default). Called on the main thread.
class UPnPDiscoveryDelegate {
public:
    virtual ~UPnPDiscoveryDelegate() = default;
    // One camera, as a device-description dictionary, once per accepted answer (SSDP or gateway probe).
    virtual void wifiDeviceAddedWithDeviceInfo(const QVariantMap& deviceInfo) { Q_UNUSED(deviceInfo); }
    // Each station-mode cycle step, after the lists of live cameras were rotated, before the next search.
    virtual void cameraStatusChange() {}
    // Declared for the screens; discovery never sends it.
    virtual void hideLoaderSync() {}
};
