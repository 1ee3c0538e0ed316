#pragma once

#include "camera/usb/USBDeviceControl.h"
#include "camera/wifi/WiFiCamera.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

// A USB document camera as the camera grid lists it: the control object, made a QObject so that the shared
// camera slots (GlobalVariables::selectedCamera) can hold it like a Wi-Fi camera.
class USBCameraEntry : public QObject, public USBDeviceControl {
    Q_OBJECT
public:
    explicit USBCameraEntry(const USBDevice& device) : USBDeviceControl(device) {}
};

// An entry of the grid's lists (GlobalVariables::arrDevices and the filtered lists) is a QVariant holding either a
// camera object (std::shared_ptr<QObject>: a WiFiCamera or a USBCameraEntry) or a text, the network name of a
// camera's own access point.
namespace GridEntry {

QVariant fromCamera(std::shared_ptr<QObject> camera);
QVariant fromPlaceholder(const QString& text);

std::shared_ptr<QObject> object(const QVariant& entry);
// The Wi-Fi camera of an entry; null for the other kinds.
std::shared_ptr<WiFiCamera> wifiCamera(const QVariant& entry);
// The USB camera of an entry (sharing ownership with it); null for the other kinds.
std::shared_ptr<USBDeviceControl> usbCamera(const QVariant& entry);
bool isPlaceholder(const QVariant& entry);
QString placeholderText(const QVariant& entry);

// What names an entry whatever its position: a Wi-Fi camera's unique device name, a USB camera's device
// identity, a placeholder's text, each with its kind; empty for an entry without one.
QString identity(const QVariant& entry);
// The position of the entry with that identity in list; -1 when it is not there.
qsizetype indexOf(const QVariantList& list, const QString& identity);

// Same kinds, same objects, same texts, in the same order.
bool sameEntries(const QVariantList& a, const QVariantList& b);
// One line per entry for the log.
QString describe(const QVariant& entry);
QString describe(const QVariantList& entries);

} // namespace GridEntry

Q_DECLARE_METATYPE(std::shared_ptr<QObject>)
