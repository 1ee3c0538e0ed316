#pragma once

#include "camera/usb/USBPlugInInterface.h"

#include <QByteArray>
#include <QList>

// Reads the VideoControl interfaces and their entities out of a device's raw descriptors (the device
// descriptor followed by its configuration descriptors, as sysfs exposes them).
namespace UVCDescriptors {
QList<VideoControlInterface> videoControlInterfaces(const QByteArray& raw);
}
