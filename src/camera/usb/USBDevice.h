#pragma once

#include "USBPlugInInterface.h"
#include "UVCTransport.h"

#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

// Identity of one USB camera. Copies share the opened channel, which stays open while any copy refers to it.
struct USBDevice {
    quint64 locationId = 0;
    quint16 vendorId = 0;
    quint16 productId = 0;
    QString name;
    QString modelName;
    QString uniqueID;
    QString bcdDevice;
    quint16 deviceSpeed = 2;
    std::shared_ptr<UVCTransport> deviceInterfacePointer;
    std::shared_ptr<USBPlugInInterface> plugInInterfacePointer;
    std::optional<QString> macAddress;
};
