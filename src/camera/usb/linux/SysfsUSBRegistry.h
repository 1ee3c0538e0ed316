#pragma once

#include "V4L2Ops.h"

#include "camera/usb/USBRegistry.h"

// The USB devices under <root>/sys/bus/usb/devices. A camera's channel is its VideoControl interfaces, read
// from the device's descriptors, each with the capture node the driver made for it.
class SysfsUSBRegistry : public USBRegistry {
public:
    explicit SysfsUSBRegistry(QString root = QStringLiteral("/"), V4L2Ops ops = V4L2Ops::system());

    QList<USBRegistryEntry> devices() override;
    std::shared_ptr<USBPlugInInterface> createPlugInInterface(const USBRegistryEntry& entry, int& status) override;
    std::shared_ptr<UVCTransport> queryDeviceInterface(const std::shared_ptr<USBPlugInInterface>& plugIn,
                                                       int& status) override;

private:
    QString m_root;
    V4L2Ops m_ops;
};
