/*
 * Steers one USB camera by turning calls into closures that the player queues as control requests,
 * and by handing replies back through callbacks. The product id picks a family first, and the
 * family decides whether zoom, pan and freeze are done by the camera, on the picture, or not at
 * all. Methods that only send forget the request once it is queued, while the focus queries read
 * inside the queued closure and decode the reply in a second one. Everything goes through the
 * player, so without a player or a maker camera the methods give empty or negative answers, or do
 * nothing.
 */
#include "USBLiveCamera.h"

#include "DeviceError.h"
#include "LiveCameraFamily.h"
#include "USBDeviceControl.h"
#include "USBDevicePlayer.h"
#include "USBLog.h"

#include <QVariantList>

#include <algorithm>
#include <limits>

namespace {

// An unsigned little-endian value of count bytes (at most 4) from offset of a control reply; none when the reply is
// shorter.
std::optional<int> littleEndian(const QByteArray& bytes, int offset, int count)
{
    // A reply must hold the whole field, so a two-byte value at offset 1 needs at least three
    // bytes.
    if (offset < 0 || count < 1 || count > 4 || bytes.size() < offset + count)
        return std::nullopt;
    qint64 value = 0;
    // Starts from the last byte, the most significant: E8 03 gives 0x03, then 0x03E8, which is
    // 1000. The quint8 cast keeps bytes from 0x80 up from being sign-extended into the result.
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(offset + i));
    // Four bytes can exceed an int, so FF FF FF FF comes back as 2147483647 rather than as a
    // negative number.
    return int(std::min<qint64>(value, std::numeric_limits<int>::max()));
}

// The one model of the optical family whose focus panel shows without asking its protocol revision.
constexpr quint16 kOpticalFocusWithoutProtocolCheck = 0x0816;

} // namespace

USBLiveCamera::USBLiveCamera(USBDevicePlayer& player)
    : m_player(&player)
    , m_settings(player)
{
}

USBDeviceControl* USBLiveCamera::control() const
{
    return m_player ? m_player->uvcCamera() : nullptr;
}

quint16 USBLiveCamera::productId() const
{
    // Zero stands for no camera, so callers that must tell the cases apart check control() as
    // well.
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

void USBLiveCamera::send(std::function<void(USBDeviceControl&)> write)
{
    if (m_player)
        m_player->sendToCamera(std::move(write));
}

void USBLiveCamera::zoom(bool zoomIn)
{
    if (familySteering() != Steering::camera)
        return;
    const QString tag = zoomIn ? QStringLiteral("ZoomIn") : QStringLiteral("ZoomOut");
    send([tag](USBDeviceControl& c) { c.setCameraZoom(tag); });
}

LiveCamera::Steering USBLiveCamera::panSteering() const
{
    return familySteering();
}

void USBLiveCamera::pan(const QString& direction)
{
    if (familySteering() == Steering::camera)
        send([direction](USBDeviceControl& c) { c.setCameraPan(direction); });
}

LiveCamera::Steering USBLiveCamera::freezeSteering() const
{
    if (!m_player)
        return Steering::none;
    // Unlike zoom and pan, freezing falls back to the picture for every family the camera does not
    // steer itself, as long as there is a player.
    return familySteering() == Steering::camera ? Steering::camera : Steering::picture;
}

void USBLiveCamera::setFrozen(bool)
{
    // The vendor request toggles the camera's freeze.
    if (freezeSteering() == Steering::camera)
        send([](USBDeviceControl& c) { c.setFreeze(); });
}

bool USBLiveCamera::holdsPictureOnReportedFreeze() const
{
    return control() && LiveCameraFamilies::isStandardFocusModel(productId());
}

// The answer may run before this returns, when the product id settles it, or later from the queue
// when the protocol version has to be read. Callers must cope with both orders.
void USBLiveCamera::hasFocusControl(const QObject* context, std::function<void(bool)> answer)
{
    if (!control()) {
        answer(false);
        return;
    }
    const quint16 id = productId();
    if (LiveCameraFamilies::of(id) != LiveCameraFamily::optical || id == kOpticalFocusWithoutProtocolCheck) {
        answer(LiveCameraFamilies::isStandardFocusModel(id));
        return;
    }
    // Optical models focus from the panel from protocol revision 4 on.
    m_player->askCamera(
        context, [](USBDeviceControl& c) { return QVariant(c.getProtocolVersion()); },
        [answer = std::move(answer)](const USBRequestQueue::Reply& reply) {
            const QByteArray version = reply.value.toByteArray();
            answer(reply.answered() && version.size() > 1 && quint8(version.at(1)) == 4);
        });
}

void USBLiveCamera::focusRange(const QObject* context, std::function<void(FocusRange)> answer)
{
    const quint16 id = productId();
    const bool standard = LiveCameraFamilies::isStandardFocusModel(id);
    // Answered at once, without a request, when there is no camera, the limits are fixed here, or
    // the model has neither kind of range query. In the last case both bounds keep their defaults.
    if (!control() || id == 0x1001 || id == 0x1004 || (!standard && !LiveCameraFamilies::hasVendorFocusRange(id))) {
        FocusRange range;
        if (id == 0x1001)
            range = {0, 16383};
        else if (id == 0x1004)
            range = {100, 3000};
        answer(control() ? range : FocusRange{});
        return;
    }
    const auto read = [standard](USBDeviceControl& c) {
        // A short reply leaves the bound unknown and stops the reading.
        QVariantList bounds;
        // Catching the error inside the closure keeps a minimum already read when the request for
        // the maximum fails.
        try {
            if (standard) {
                // Not a pure read: a standard model has its focus mode switched on before its
                // limits are asked.
                c.stdFocusModeOn();
                if (const auto minimum = littleEndian(c.stdMinFocusRange(), 0, 4)) {
                    bounds << *minimum;
                    if (const auto maximum = littleEndian(c.stdMaxFocusRange(), 0, 4))
                        bounds << *maximum;
                }
            } else if (const auto minimum = littleEndian(c.minFocusRange(), 1, 2)) {
                bounds << *minimum;
                if (const auto maximum = littleEndian(c.maxFocusRange(), 1, 2))
                    bounds << *maximum;
            }
        } catch (const DeviceError& error) {
            USBLOG_ERROR(QStringLiteral("usbFocusError:") + QString::fromUtf8(error.what()));
        }
        return QVariant(bounds);
    };
    m_player->askCamera(context, read, [answer = std::move(answer)](const USBRequestQueue::Reply& reply) {
        const QVariantList bounds = reply.value.toList();
        FocusRange range;
        // The list holds nothing, the minimum, or the minimum and maximum, in that order, so its
        // length tells which bounds are known.
        if (!bounds.isEmpty())
            range.minimum = bounds.at(0).toInt();
        if (bounds.size() > 1)
            range.maximum = bounds.at(1).toInt();
        answer(range);
    });
}

void USBLiveCamera::autoFocus()
{
    send([](USBDeviceControl& c) { c.autoFocus(); });
}

void USBLiveCamera::enterManualFocus(const QObject* context, std::function<void(std::optional<int>)> answer)
{
    if (!control()) {
        answer(std::nullopt);
        return;
    }
    const bool standard = LiveCameraFamilies::isStandardFocusModel(productId());
    const auto read = [standard](USBDeviceControl& c) {
        try {
            std::optional<int> position;
            if (standard) {
                c.stdFocusModeOff();
                position = littleEndian(c.stdCurrentFocusValue(), 0, 4);
            } else {
                // The position sits in bytes 2 and 3 of this reply, so fewer than four bytes count
                // as no position.
                position = littleEndian(c.getUVCEXTQueryStatus(0x75), 2, 2);
            }
            // An invalid QVariant means no position, which keeps a real position of 0 distinct
            // from a failed read.
            return position ? QVariant(*position) : QVariant();
        } catch (const DeviceError& error) {
            USBLOG_ERROR(QStringLiteral("~~~~~~manualFocusValue error") + QString::fromUtf8(error.what()));
        }
        return QVariant();
    };
    m_player->askCamera(context, read, [answer = std::move(answer)](const USBRequestQueue::Reply& reply) {
        answer(reply.value.isValid() ? std::optional<int>(reply.value.toInt()) : std::nullopt);
    });
}

void USBLiveCamera::setManualFocus(int position)
{
    // Both calls share one queued write, so the mode is switched off before the position is set,
    // and a throw from the first leaves the position unsent.
    send([position](USBDeviceControl& c) {
        c.stdFocusModeOff();
        c.manualFocus(position);
    });
}

LiveCamera::Identity USBLiveCamera::identity() const
{
    const USBDeviceControl* camera = control();
    if (!camera)
        return {};
    return Identity{camera->deviceInfo.name, camera->deviceInfo.uniqueID};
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
