#include "USBLiveCamera.h"

#include "DeviceError.h"
#include "LiveCameraFamily.h"
#include "USBDeviceControl.h"
#include "USBDevicePlayer.h"
#include "USBLog.h"

#include <algorithm>
#include <limits>

namespace {

// An unsigned little-endian value of count bytes (at most 4) from offset of a control reply; none when the reply is
// shorter.
std::optional<int> littleEndian(const QByteArray& bytes, int offset, int count)
{
    if (offset < 0 || count < 1 || count > 4 || bytes.size() < offset + count)
        return std::nullopt;
    qint64 value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(offset + i));
    return int(std::min<qint64>(value, std::numeric_limits<int>::max()));
}

// The one model of the optical family whose focus panel shows without asking its protocol revision.
constexpr quint16 kOpticalFocusWithoutProtocolCheck = 0x0816;

} // namespace

USBLiveCamera::USBLiveCamera(USBDevicePlayer& player) : m_player(&player) {}

USBDeviceControl* USBLiveCamera::control() const
{
    return m_player ? m_player->uvcCamera() : nullptr;
}

quint16 USBLiveCamera::productId() const
{
    USBDeviceControl* c = control();
    return c ? c->deviceInfo.productId : 0;
}

QObject* USBLiveCamera::pictureSource() const
{
    return m_player;
}

LiveCamera::Steering USBLiveCamera::familySteering() const
{
    if (!control())
        return Steering::none;
    switch (LiveCameraFamilies::of(productId())) {
    case LiveCameraFamily::optical: return Steering::camera;
    case LiveCameraFamily::digital: return Steering::picture;
    case LiveCameraFamily::other: break;
    }
    return Steering::none;
}

LiveCamera::Steering USBLiveCamera::zoomSteering() const
{
    return familySteering();
}

void USBLiveCamera::zoom(bool zoomIn)
{
    if (familySteering() == Steering::camera)
        control()->setCameraZoom(zoomIn ? QStringLiteral("ZoomIn") : QStringLiteral("ZoomOut"));
}

LiveCamera::Steering USBLiveCamera::panSteering() const
{
    return familySteering();
}

void USBLiveCamera::pan(const QString& direction)
{
    if (familySteering() == Steering::camera)
        control()->setCameraPan(direction);
}

LiveCamera::Steering USBLiveCamera::freezeSteering() const
{
    if (!m_player)
        return Steering::none;
    return familySteering() == Steering::camera ? Steering::camera : Steering::picture;
}

void USBLiveCamera::setFrozen(bool)
{
    // The vendor request toggles the camera's freeze.
    if (freezeSteering() == Steering::camera)
        control()->setFreeze();
}

bool USBLiveCamera::holdsPictureOnReportedFreeze() const
{
    return control() && LiveCameraFamilies::isStandardFocusModel(productId());
}

bool USBLiveCamera::hasFocusControl()
{
    USBDeviceControl* c = control();
    if (!c)
        return false;
    const quint16 id = productId();
    if (LiveCameraFamilies::of(id) == LiveCameraFamily::optical && id != kOpticalFocusWithoutProtocolCheck) {
        // Optical models focus from the panel from protocol revision 4 on.
        try {
            const QByteArray version = c->getProtocolVersion();
            return version.size() > 1 && quint8(version.at(1)) == 4;
        } catch (const DeviceError&) {
            return false;
        }
    }
    return LiveCameraFamilies::isStandardFocusModel(id);
}

LiveCamera::FocusRange USBLiveCamera::focusRange()
{
    FocusRange range;
    USBDeviceControl* c = control();
    if (!c)
        return range;
    const quint16 id = productId();
    // A short reply leaves the bound unknown and stops the reading.
    try {
        if (id == 0x1001) {
            range = {0, 16383};
        } else if (id == 0x1004) {
            range = {100, 3000};
        } else if (LiveCameraFamilies::isStandardFocusModel(id)) {
            c->stdFocusModeOn();
            if ((range.minimum = littleEndian(c->stdMinFocusRange(), 0, 4)))
                range.maximum = littleEndian(c->stdMaxFocusRange(), 0, 4);
        } else if (LiveCameraFamilies::hasVendorFocusRange(id)) {
            if ((range.minimum = littleEndian(c->minFocusRange(), 1, 2)))
                range.maximum = littleEndian(c->maxFocusRange(), 1, 2);
        }
    } catch (const DeviceError& error) {
        USBLOG_ERROR(QStringLiteral("usbFocusError:") + QString::fromUtf8(error.what()));
    }
    return range;
}

void USBLiveCamera::autoFocus()
{
    if (USBDeviceControl* c = control())
        c->autoFocus();
}

std::optional<int> USBLiveCamera::enterManualFocus()
{
    USBDeviceControl* c = control();
    if (!c)
        return std::nullopt;
    try {
        if (LiveCameraFamilies::isStandardFocusModel(productId())) {
            c->stdFocusModeOff();
            return littleEndian(c->stdCurrentFocusValue(), 0, 4);
        }
        return littleEndian(c->getUVCEXTQueryStatus(0x75), 2, 2);
    } catch (const DeviceError& error) {
        USBLOG_ERROR(QStringLiteral("~~~~~~manualFocusValue error") + QString::fromUtf8(error.what()));
    }
    return std::nullopt;
}

void USBLiveCamera::setManualFocus(int position)
{
    if (USBDeviceControl* c = control()) {
        c->stdFocusModeOff();
        c->manualFocus(position);
    }
}

LiveCamera::Status USBLiveCamera::status() const
{
    return Status{control() != nullptr};
}

void USBLiveCamera::stop()
{
    if (m_player)
        m_player->stop();
}
