/*
 * Wraps cameras into list entries and back, sorts them into kinds, and compares and names them by
 * kind. An entry is unwrapped by object(), and kind() then tries the casts for each kind in turn.
 * The comparisons refuse a camera of no kind before they read an address or id, so null and
 * foreign objects never match. USB lookups also depend on one process-wide resolver, which changes
 * how USB entries are recognised everywhere here.
 */
#include "SplitCamera.h"

#include "CaptureDeviceEntry.h"

#include "camera/usb/USBDeviceControl.h"
#include "camera/wifi/WiFiCamera.h"

namespace SplitCamera {
namespace {

USBResolver& resolver()
{
    static USBResolver r;
    return r;
}

bool sameOptional(const std::optional<QString>& a, const std::optional<QString>& b)
{
    // Two absent values are equal, an absent and a present one are not, so an absent address never
    // matches an empty string.
    if (!a.has_value() || !b.has_value())
        return a.has_value() == b.has_value();
    return *a == *b;
}

// The unique id that ties a USB control to its capture device; empty for Wi-Fi cameras.
std::optional<QString> deviceUniqueID(const QObject* camera)
{
    if (auto* control = usb(camera))
        return control->deviceInfo.uniqueID;
    if (auto* device = captureDevice(camera))
        return device->device.uniqueID;
    return std::nullopt;
}

} // namespace

QVariant entry(std::shared_ptr<QObject> camera) { return QVariant::fromValue(std::move(camera)); }

std::shared_ptr<QObject> object(const QVariant& entry)
{
    // An entry of another type gives null, which kind() reports as none, so indexIn() passes over
    // it.
    if (entry.metaType() != QMetaType::fromType<std::shared_ptr<QObject>>())
        return {};
    return entry.value<std::shared_ptr<QObject>>();
}

WiFiCamera* wifi(const QObject* camera) { return qobject_cast<WiFiCamera*>(const_cast<QObject*>(camera)); }

CaptureDeviceEntry* captureDevice(const QObject* camera)
{
    return qobject_cast<CaptureDeviceEntry*>(const_cast<QObject*>(camera));
}

USBDeviceControl* usb(const QObject* camera)
{
    // The other two kinds are ruled out first, so an installed resolver is never called with null,
    // a Wi-Fi camera or a capture entry.
    if (!camera || wifi(camera) || captureDevice(camera))
        return nullptr;
    // An empty std::function tests false, so setting an empty resolver brings the dynamic cast
    // back.
    if (resolver())
        return resolver()(camera);
    return dynamic_cast<USBDeviceControl*>(const_cast<QObject*>(camera));
}

std::shared_ptr<USBDeviceControl> usb(const std::shared_ptr<QObject>& camera)
{
    USBDeviceControl* control = usb(camera.get());
    // The aliasing constructor shares the entry's reference count while pointing at the control,
    // so holding the control keeps the whole entry alive.
    return control ? std::shared_ptr<USBDeviceControl>(camera, control) : nullptr;
}

void setUSBResolver(USBResolver r) { resolver() = std::move(r); }

Kind kind(const QObject* camera)
{
    if (!camera)
        return Kind::none;
    if (wifi(camera))
        return Kind::wifi;
    if (captureDevice(camera))
        return Kind::captureDevice;
    if (usb(camera))
        return Kind::usb;
    return Kind::none;
}

bool sameCamera(const QObject* a, const QObject* b)
{
    const Kind k = kind(a);
    if (k == Kind::none || k != kind(b))
        return false;
    if (k == Kind::wifi)
        return sameOptional(wifi(a)->macAddress, wifi(b)->macAddress);
    return deviceUniqueID(a) == deviceUniqueID(b);
}

bool sameCameraOrDevice(const QObject* a, const QObject* b)
{
    const Kind ka = kind(a);
    const Kind kb = kind(b);
    if (ka == Kind::none || kb == Kind::none)
        return false;
    // Past this test each side is a USB control or a capture entry, in any mix. A control and a
    // capture entry that both have id "A" match here, though sameCamera() refuses them for their
    // kinds.
    if (ka == Kind::wifi || kb == Kind::wifi)
        return ka == kb && sameOptional(wifi(a)->macAddress, wifi(b)->macAddress);
    return deviceUniqueID(a) == deviceUniqueID(b);
}

QString displayName(const QObject* camera)
{
    if (auto* w = wifi(camera))
        return w->name.value_or(QString());
    if (auto* control = usb(camera))
        return control->deviceInfo.name;
    if (auto* device = captureDevice(camera))
        return device->device.localizedName;
    return {};
}

QString listTitle(const QObject* camera)
{
    if (auto* w = wifi(camera)) {
        QString name = w->name.value_or(QString());
        // Works on a copy, so the camera keeps its full name.
        name.remove(QStringLiteral("QorxView "), Qt::CaseInsensitive);
        return name;
    }
    if (auto* control = usb(camera))
        return control->deviceInfo.modelName;
    if (auto* device = captureDevice(camera))
        return device->device.localizedName;
    return {};
}

bool sameSelection(const QObject* a, const QObject* b)
{
    const Kind k = kind(a);
    if (k == Kind::none || k != kind(b))
        return false;
    if (k == Kind::wifi)
        return sameOptional(wifi(a)->ipAddress, wifi(b)->ipAddress);
    return deviceUniqueID(a) == deviceUniqueID(b);
}

std::optional<int> indexIn(const QVariantList& list, const QObject* camera)
{
    for (int i = 0; i < list.size(); ++i) {
        if (sameCameraOrDevice(object(list[i]).get(), camera))
            return i;
    }
    return std::nullopt;
}

} // namespace SplitCamera
