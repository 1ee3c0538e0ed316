#pragma once

#include "USBPlugInInterface.h"
#include "UVCTransport.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

// One attached USB device with the properties the identity code matches on.
struct USBRegistryEntry {
    QString name;
    std::optional<qint64> idVendor;
    std::optional<qint64> idProduct;
    std::optional<qint64> locationID;
    std::optional<qint64> bcdDevice;
    std::optional<quint16> deviceSpeed;
    QString sysPath;
};

// The host's list of USB devices and the steps that turn one into an open control channel.
class USBRegistry {
public:
    virtual ~USBRegistry() = default;
    virtual QList<USBRegistryEntry> devices() = 0;
    // Null with a negative status when the device has no usable video control interface.
    virtual std::shared_ptr<USBPlugInInterface> createPlugInInterface(const USBRegistryEntry& entry, int& status) = 0;
    // Null with a negative status when no channel can be made; the channel is not opened yet.
    virtual std::shared_ptr<UVCTransport> queryDeviceInterface(const std::shared_ptr<USBPlugInInterface>& plugIn,
                                                               int& status) = 0;

    // The sysfs registry of this machine unless a test installed another.
    static USBRegistry& shared();
    static void setShared(USBRegistry* registry);
};
