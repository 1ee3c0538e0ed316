#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// Reading USB devices and video nodes straight out of sysfs below a root folder ("/" on a running system), so
// tests can lay out a tree of their own.
namespace SysfsUSB {
QString readText(const QString& path);
std::optional<qint64> readHex(const QString& path);

// The USB device folder a video node or interface folder belongs to, or empty when it is not on USB.
QString usbDeviceOf(const QString& folder);

// Bus number in the top byte, then one nibble per hub port, outermost first.
qint64 locationID(const QString& usbDeviceFolder);
// 0 low, 1 full, 2 high, 3 super, 4 super-plus, from the speed in Mb/s.
std::optional<quint16> deviceSpeed(const QString& usbDeviceFolder);
}
