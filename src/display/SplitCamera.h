#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class CaptureDeviceEntry;
class USBDeviceControl;
class WiFiCamera;

// The cameras of the split screen as the shared lists hold them: a std::shared_ptr<QObject> inside a QVariant,
// one of three kinds - a Wi-Fi camera, the control of one of the maker's USB cameras, or a plain capture device.
// Every rule that compares cameras looks at the kind first.
namespace SplitCamera {

enum class Kind { none, wifi, usb, captureDevice };

QVariant entry(std::shared_ptr<QObject> camera);
std::shared_ptr<QObject> object(const QVariant& entry);
Kind kind(const QObject* camera);
WiFiCamera* wifi(const QObject* camera);
CaptureDeviceEntry* captureDevice(const QObject* camera);
// The vendor control behind a USB entry, sharing ownership with it.
std::shared_ptr<USBDeviceControl> usb(const std::shared_ptr<QObject>& camera);
USBDeviceControl* usb(const QObject* camera);
// How a USB entry of the camera grid gives up its control; a dynamic cast unless the grid installs its own.
using USBResolver = std::function<USBDeviceControl*(const QObject*)>;
void setUSBResolver(USBResolver resolver);

// Identity: a Wi-Fi camera's MAC address (two absent addresses match), a USB camera's or capture device's
// unique id. Cameras of different kinds never match.
bool sameCamera(const QObject* a, const QObject* b);
// Matches through the unique id shared by a USB control and the capture device of the same camera.
bool sameCameraOrDevice(const QObject* a, const QObject* b);
// The name the camera picker shows: Wi-Fi name (absent: empty), USB device name, capture device name.
QString displayName(const QObject* camera);
// The title of the split-screen camera list: the Wi-Fi name without the product-line prefix, the USB model name,
// the capture device name.
QString listTitle(const QObject* camera);
// The main-or-second test of the camera list: same kind and the same address (Wi-Fi) or unique id.
bool sameSelection(const QObject* a, const QObject* b);

// First index of the list entry that is the same camera as camera, by the camera list lookup rules.
std::optional<int> indexIn(const QVariantList& list, const QObject* camera);

} // namespace SplitCamera
