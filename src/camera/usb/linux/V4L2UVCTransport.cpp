/*
 * Carries out UVC control requests through the kernel's video nodes instead of raw USB transfers.
 * open() opens one node per video control interface, and request() splits the USB setup values
 * into interface, entity and selector. Extension units are passed on as bytes through the uvcvideo
 * driver's query call, while the supported camera and processing controls are translated to V4L2
 * controls and back. One mutex covers both calls, and with it the node descriptors and the cached
 * control lengths. Results are 0 or a negative errno.
 */
#include "V4L2UVCTransport.h"

#include "camera/usb/USBLog.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/usb/video.h>
#include <linux/uvcvideo.h>
#include <linux/videodev2.h>

using namespace UVCRequest;

namespace {

// How a standard unit control appears as a V4L2 control.
struct StandardControl {
    quint32 id;
    // Size in bytes of the value in the UVC request, which the caller's data must match.
    int length;
    // Decides whether the top bit is extended when a value is read from the request bytes.
    bool isSigned;
    // Marks the one control whose values need translating, not just copying.
    bool isExposureMode;
};

// Only the selectors listed here are supported; an empty result makes the request end in -EPIPE.
// Selector numbers are meaningful only within their entity type, so the type is tested first.
std::optional<StandardControl> standardControl(UVCEntityType type, quint8 selector)
{
    if (type == UVCEntityType::ProcessingUnit) {
        switch (selector) {
        case UVC_PU_BRIGHTNESS_CONTROL: return StandardControl{V4L2_CID_BRIGHTNESS, 2, true, false};
        case UVC_PU_CONTRAST_CONTROL: return StandardControl{V4L2_CID_CONTRAST, 2, false, false};
        case UVC_PU_POWER_LINE_FREQUENCY_CONTROL: return StandardControl{V4L2_CID_POWER_LINE_FREQUENCY, 1, false, false};
        default: return std::nullopt;
        }
    }
    if (type == UVCEntityType::CameraTerminal) {
        switch (selector) {
        case UVC_CT_AE_MODE_CONTROL: return StandardControl{V4L2_CID_EXPOSURE_AUTO, 1, false, true};
        case UVC_CT_EXPOSURE_TIME_ABSOLUTE_CONTROL: return StandardControl{V4L2_CID_EXPOSURE_ABSOLUTE, 4, false, false};
        case UVC_CT_FOCUS_ABSOLUTE_CONTROL: return StandardControl{V4L2_CID_FOCUS_ABSOLUTE, 2, false, false};
        case UVC_CT_FOCUS_AUTO_CONTROL: return StandardControl{V4L2_CID_FOCUS_AUTO, 1, false, false};
        default: return std::nullopt;
        }
    }
    return std::nullopt;
}

// The auto-exposure mode is a bitmap on the wire and a menu in V4L2.
qint64 exposureModeToMenu(quint8 mode)
{
    switch (mode) {
    case 0x01: return V4L2_EXPOSURE_MANUAL;
    case 0x02: return V4L2_EXPOSURE_AUTO;
    case 0x04: return V4L2_EXPOSURE_SHUTTER_PRIORITY;
    case 0x08: return V4L2_EXPOSURE_APERTURE_PRIORITY;
    default: break;
    }
    // 0 (the "not automatic" byte some families send) and multi-bit values have no menu entry: manual is the
    // nearest for 0, the lowest known mode bit otherwise.
    qint64 nearest = V4L2_EXPOSURE_MANUAL;
    // Tries bits from the lowest up: 0x06 contains 0x02 and gives the automatic entry. The inner
    // call receives a single known bit, so it returns from the switch and goes no deeper. A value
    // with none of the four bits, such as 0x10, keeps manual.
    for (quint8 bit = 0x01; bit <= 0x08; bit <<= 1) {
        if (mode & bit) {
            nearest = exposureModeToMenu(bit);
            break;
        }
    }
    USBLOG_WARNING(QStringLiteral("Auto-exposure mode 0x%1 has no V4L2 equivalent; using menu entry %2")
                       .arg(mode, 2, 16, QLatin1Char('0'))
                       .arg(nearest));
    return nearest;
}

// Reverse of the single-bit cases above. An unknown menu entry becomes 0, which has no mode bit
// set.
quint8 exposureMenuToMode(qint64 menu)
{
    switch (menu) {
    case V4L2_EXPOSURE_MANUAL: return 0x01;
    case V4L2_EXPOSURE_AUTO: return 0x02;
    case V4L2_EXPOSURE_SHUTTER_PRIORITY: return 0x04;
    case V4L2_EXPOSURE_APERTURE_PRIORITY: return 0x08;
    default: return 0x00;
    }
}

// Fills the array at its existing size, lowest byte first: 300 in two bytes is 2C 01, and -10 is
// F6 FF. Higher bytes that do not fit are cut off.
void putLittleEndian(QByteArray& data, qint64 value)
{
    data.fill('\0');
    for (int i = 0; i < data.size() && i < 8; ++i)
        data[i] = static_cast<char>((static_cast<quint64>(value) >> (8 * i)) & 0xFF);
}

qint64 takeLittleEndian(const QByteArray& data, int length, bool isSigned)
{
    quint64 value = 0;
    for (int i = 0; i < length && i < data.size(); ++i)
        value |= static_cast<quint64>(static_cast<quint8>(data[i])) << (8 * i);
    // Extends the sign for short values: F6 FF reads as 65526, bit 15 is set, and filling the bits
    // above it gives -10. Eight bytes already fill the value, and shifting by 64 would be
    // undefined.
    if (isSigned && length > 0 && length < 8 && (value & (1ull << (8 * length - 1))))
        value |= ~0ull << (8 * length);
    return static_cast<qint64>(value);
}

bool isRead(quint8 bRequest)
{
    // Bit 7 of a UVC request code marks the reading requests: GET_CUR is 0x81, SET_CUR is 0x01.
    return bRequest & 0x80;
}

} // namespace

V4L2UVCTransport::V4L2UVCTransport(std::shared_ptr<USBPlugInInterface> plugIn, V4L2Ops ops)
    : m_plugIn(std::move(plugIn)), m_ops(std::move(ops))
{
    // The nodes keep pointers into this list, so it must not be changed while the transport
    // exists. Holding m_plugIn keeps it alive.
    for (const VideoControlInterface& controls : m_plugIn->interfaces)
        m_nodes.append(Node{&controls, -1});
}

V4L2UVCTransport::~V4L2UVCTransport()
{
    for (Node& node : m_nodes) {
        if (node.fd >= 0)
            m_ops.close(node.fd);
    }
}

// Tries every node even after a failure and reports the first error, so some nodes may be usable
// despite a non-zero result. A repeated call skips open nodes and retries only the others.
int V4L2UVCTransport::open()
{
    QMutexLocker locker(&m_mutex);
    int status = m_nodes.isEmpty() ? -ENODEV : 0;
    for (Node& node : m_nodes) {
        if (node.fd >= 0)
            continue;
        node.fd = m_ops.open(node.controls->nodePath.toLocal8Bit(), O_RDWR | O_NONBLOCK);
        if (node.fd < 0 && status == 0)
            status = v4l2Status();
    }
    return status;
}

// The data carries the value in for a write and out for a read, and its size says how many bytes
// are expected. open() must have succeeded for the chosen node, otherwise the result is -EBADF.
int V4L2UVCTransport::request(quint8 bmRequestType, quint8 bRequest, quint16 wValue, quint16 wIndex, QByteArray& data)
{
    QMutexLocker locker(&m_mutex);
    // The direction is stated twice, in the request type and in bit 7 of the request code; a
    // contradiction is refused before any node is used.
    if (bmRequestType != (isRead(bRequest) ? kDeviceToHost : kHostToDevice))
        return -EINVAL;
    // For example, wIndex 0x0300 means entity 3 on interface 0, and wValue 0x0200 means selector
    // 2.
    const auto entityId = static_cast<quint8>(wIndex >> 8);
    const auto interfaceNumber = static_cast<quint8>(wIndex & 0xFF);
    const auto selector = static_cast<quint8>(wValue >> 8);

    // The named interface's node; a camera whose driver made one node for all of them takes that one.
    const Node* node = nullptr;
    for (const Node& candidate : m_nodes) {
        if (candidate.controls->interfaceNumber == interfaceNumber)
            node = &candidate;
    }
    if (!node && !m_nodes.isEmpty())
        node = &m_nodes.first();
    if (!node)
        return -ENODEV;
    if (node->fd < 0)
        return -EBADF;

    // Entity numbers are looked up only within the chosen node's interface, and the type found
    // decides which of the two paths handles the request.
    std::optional<UVCEntityType> type;
    for (const UVCEntity& entity : node->controls->entities) {
        if (entity.id == entityId)
            type = entity.type;
    }
    if (!type)
        return -ENOENT;
    if (*type == UVCEntityType::ExtensionUnit)
        return extensionUnitRequest(node->fd, entityId, selector, bRequest, data);
    return standardControlRequest(node->fd, *type, selector, bRequest, data);
}

// Asks the camera once per unit and selector and remembers the answer. An empty result means the
// query failed and status holds the reason; failures are not remembered, so the next request asks
// again.
std::optional<int> V4L2UVCTransport::controlLength(int fd, quint8 unit, quint8 selector, int& status)
{
    // Unit 3 with selector 2 gives the key 0x0302, so no two pairs share one.
    const quint16 key = static_cast<quint16>(unit << 8 | selector);
    if (const auto it = m_lengths.constFind(key); it != m_lengths.constEnd())
        return *it;
    quint8 answer[2] = {0, 0};
    uvc_xu_control_query query{};
    query.unit = unit;
    query.selector = selector;
    query.query = UVC_GET_LEN;
    query.size = 2;
    query.data = answer;
    if (m_ops.ioctl(fd, UVCIOC_CTRL_QUERY, &query) < 0) {
        status = v4l2Status();
        return std::nullopt;
    }
    // The length arrives lowest byte first: 3C 00 is 60.
    const int length = answer[0] | (answer[1] << 8);
    m_lengths.insert(key, length);
    return length;
}

// Works on a buffer of the control's length and leaves the caller's data at its own size, whatever
// the difference.
int V4L2UVCTransport::extensionUnitRequest(int fd, quint8 unit, quint8 selector, quint8 bRequest, QByteArray& data)
{
    uvc_xu_control_query query{};
    query.unit = unit;
    query.selector = selector;
    // Every write request is sent as SET_CUR.
    query.query = isRead(bRequest) ? bRequest : UVC_SET_CUR;

    // The driver takes exactly the control's own length, while the vendor commands use several lengths on
    // one selector: pad or trim to what the camera declared. GET_LEN and GET_INFO have fixed sizes.
    int length = data.size();
    if (bRequest != UVC_GET_LEN && bRequest != UVC_GET_INFO) {
        int status = 0;
        const std::optional<int> declared = controlLength(fd, unit, selector, status);
        if (!declared)
            return status;
        length = *declared;
    }
    QByteArray buffer(length, '\0');
    // With a declared length of 8, a 3-byte command is followed by five zero bytes, and a 10-byte
    // one loses its last two.
    if (!isRead(bRequest))
        buffer.replace(0, qMin(length, data.size()), data.left(length));
    query.size = static_cast<quint16>(length);
    query.data = reinterpret_cast<quint8*>(buffer.data());
    if (m_ops.ioctl(fd, UVCIOC_CTRL_QUERY, &query) < 0)
        return v4l2Status();
    // Copies back only what fits. If the control is shorter than the caller's data, the remaining
    // bytes keep their previous content.
    if (isRead(bRequest))
        data.replace(0, qMin(length, data.size()), buffer.left(data.size()));
    return 0;
}

int V4L2UVCTransport::standardControlRequest(int fd, UVCEntityType type, quint8 selector, quint8 bRequest,
                                             QByteArray& data)
{
    const std::optional<StandardControl> control = standardControl(type, selector);
    // Controls without a V4L2 counterpart, and requests of the wrong length, stall as the device would.
    if (!control)
        return -EPIPE;
    // GET_LEN answers in two bytes and GET_INFO in one, whatever the control; the other requests
    // use the control's own size.
    const int expected = bRequest == UVC_GET_LEN ? 2 : bRequest == UVC_GET_INFO ? 1 : control->length;
    if (data.size() != expected)
        return -EPIPE;

    switch (bRequest) {
    case UVC_GET_LEN:
        // This and GET_INFO are answered from the table without asking the driver.
        putLittleEndian(data, control->length);
        return 0;
    case UVC_GET_INFO:
        putLittleEndian(data, UVC_CONTROL_CAP_GET | UVC_CONTROL_CAP_SET);
        return 0;
    case UVC_SET_CUR:
    case UVC_GET_CUR: {
        v4l2_ext_control value{};
        value.id = control->id;
        v4l2_ext_controls controls{};
        controls.which = V4L2_CTRL_WHICH_CUR_VAL;
        controls.count = 1;
        controls.controls = &value;
        if (bRequest == UVC_SET_CUR) {
            const qint64 raw = takeLittleEndian(data, control->length, control->isSigned);
            // The bytes are widened according to the control's sign, and an exposure bitmap
            // becomes a menu entry: 0x08 is sent as aperture priority.
            value.value = static_cast<qint32>(control->isExposureMode ? exposureModeToMenu(static_cast<quint8>(raw)) : raw);
            return m_ops.ioctl(fd, VIDIOC_S_EXT_CTRLS, &controls) < 0 ? v4l2Status() : 0;
        }
        if (m_ops.ioctl(fd, VIDIOC_G_EXT_CTRLS, &controls) < 0)
            return v4l2Status();
        putLittleEndian(data, control->isExposureMode ? exposureMenuToMode(value.value) : value.value);
        return 0;
    }
    case UVC_GET_MIN:
    case UVC_GET_MAX:
    case UVC_GET_RES:
    case UVC_GET_DEF: {
        v4l2_query_ext_ctrl query{};
        query.id = control->id;
        if (m_ops.ioctl(fd, VIDIOC_QUERY_EXT_CTRL, &query) < 0)
            return v4l2Status();
        qint64 value = bRequest == UVC_GET_MIN   ? query.minimum
                       : bRequest == UVC_GET_MAX ? query.maximum
                       : bRequest == UVC_GET_RES ? static_cast<qint64>(query.step)
                                                 : query.default_value;
        // The limits come back as menu numbers too, so a default of aperture priority is reported
        // as 0x08.
        if (control->isExposureMode)
            value = exposureMenuToMode(value);
        putLittleEndian(data, value);
        return 0;
    }
    default:
        return -EPIPE;
    }
}
