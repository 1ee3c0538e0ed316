#pragma once

#include <QString>
#include <QtGlobal>

// A video device as the watcher reports it; USB identity is 0 for a device that is not on USB.
struct WatchedDevice {
    QString sysPath;
    QString devicePath;
    QString name;
    quint16 vendorId = 0;
    quint16 productId = 0;

    friend bool operator==(const WatchedDevice&, const WatchedDevice&) = default;
};
