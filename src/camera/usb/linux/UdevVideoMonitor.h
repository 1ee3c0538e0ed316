#pragma once

#include "UdevHandles.h"
#include "camera/usb/VideoDeviceMonitor.h"

// Video4linux capture nodes through a udev monitor: events after udev has processed its rules, so the node
// exists and its properties are set when the arrival is reported.
class UdevVideoMonitor : public VideoDeviceMonitor {
public:
    UdevVideoMonitor();

    bool isListening() const override { return m_monitor != nullptr; }
    int socketDescriptor() const override;
    std::vector<WatchedDevice> existingDevices() override;
    std::optional<Event> receive() override;

    // The report for one udev device; empty when it is not a capture node.
    static std::optional<WatchedDevice> watchedDevice(udev_device* device);

private:
    UdevPtr m_udev;
    UdevMonitorPtr m_monitor;
};
