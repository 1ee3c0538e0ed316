/*
 * Finds V4L2 capture nodes through sysfs and reads their frame sizes and current format by ioctl.
 * videoDevices() walks the class folder, drops the nodes mayCapture turns down and builds the ids
 * by which devices are known; formats() and activeFormat() take such a device and open its
 * devicePath for that one call. Folder and node paths start from m_root and ioctls go through
 * m_ops, so a caller that replaces one will usually need to replace the other.
 */
#include "V4L2CaptureDeviceSource.h"

#include "SysfsUSB.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <fcntl.h>
#include <linux/videodev2.h>

V4L2CaptureDeviceSource::V4L2CaptureDeviceSource(QString root, V4L2Ops ops)
    : m_root(std::move(root)), m_ops(std::move(ops))
{
    if (m_root.endsWith(QLatin1Char('/')))
        m_root.chop(1);
}

QString V4L2CaptureDeviceSource::modelIDFor(qint64 vendor, qint64 product)
{
    // Both ids are written in decimal, so vendor 0x0D8A reads "VendorID_3466". UVCUtils searches
    // for this wording and parses the ids back out of it, so a change here must be made there too.
    return QStringLiteral("UVC Camera VendorID_%1 ProductID_%2").arg(vendor).arg(product);
}

QString V4L2CaptureDeviceSource::uniqueIDFor(qint64 location, qint64 vendor, qint64 product)
{
    // Location 0x01420000, vendor 0x0D8A and product 0x0810 give "0x14200000d8a0810". The location
    // is not padded, but the two ids take four digits each, so the last eight digits are always
    // theirs. As the location comes from bus and port, the same camera gets another id in another
    // port.
    return QStringLiteral("0x%1%2%3")
        .arg(location, 0, 16)
        .arg(vendor, 4, 16, QLatin1Char('0'))
        .arg(product, 4, 16, QLatin1Char('0'));
}

std::optional<bool> V4L2CaptureDeviceSource::recordedCapture(const QString& nodeFolder) const
{
    const QString number = SysfsUSB::readText(nodeFolder + QStringLiteral("/dev"));
    if (number.isEmpty())
        return std::nullopt;
    // The udev record is named after the device number: a dev file reading "81:0" leads to
    // /run/udev/data/c81:0.
    QFile record(m_root + QStringLiteral("/run/udev/data/c") + number);
    if (!record.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray key = "E:ID_V4L_CAPABILITIES=";
    for (const QByteArray& line : record.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).contains(":capture:");
    }
    // A record without the property means unknown, not a refusal, so mayCapture goes on to ask the
    // node itself.
    return std::nullopt;
}

bool V4L2CaptureDeviceSource::mayCapture(const QString& nodeFolder, const QString& devicePath, bool onUSB) const
{
    // udev asked a USB node when it appeared; opening it again can wake a suspended camera, which takes a while.
    // A virtual node may change what it offers once a program feeds it, so it is always asked.
    if (const std::optional<bool> recorded = onUSB ? recordedCapture(nodeFolder) : std::nullopt)
        return *recorded;
    // A node we may open must say it captures video; one we may not open is listed so the user sees it.
    V4L2Fd fd(m_ops, devicePath.toLocal8Bit(), O_RDWR | O_NONBLOCK);
    if (!fd.valid())
        return true;
    v4l2_capability caps{};
    // A failed query says nothing about what the node offers, so it stays listed like one that
    // cannot be opened.
    if (m_ops.ioctl(fd.get(), VIDIOC_QUERYCAP, &caps) != 0)
        return true;
    // The capabilities field covers all nodes of the physical device, while device_caps, where the
    // driver fills it, describes this node alone. Going by the first alone would let a camera's
    // metadata node pass as a capture node.
    const quint32 deviceCaps = caps.capabilities & V4L2_CAP_DEVICE_CAPS ? caps.device_caps : caps.capabilities;
    return (deviceCaps & V4L2_CAP_VIDEO_CAPTURE) != 0;
}

QList<CaptureDevice> V4L2CaptureDeviceSource::videoDevices()
{
    QDir classFolder(m_root + QStringLiteral("/sys/class/video4linux"));
    QStringList names = classFolder.entryList({QStringLiteral("video*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    // Skips the five letters of "video" and compares the numbers, so video2 comes before video10,
    // which text order would reverse.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.mid(5).toInt() < b.mid(5).toInt();
    });

    QList<CaptureDevice> devices;
    for (const QString& name : names) {
        const QString nodeFolder = classFolder.filePath(name);
        // Only the first node of a device is considered. A missing index file reads as empty text,
        // which converts to 0 and keeps the node.
        if (SysfsUSB::readText(nodeFolder + QStringLiteral("/index")).toInt() != 0)
            continue;
        CaptureDevice device;
        device.devicePath = m_root + QStringLiteral("/dev/") + name;

        // An empty result means the node is not on USB. That decides both whether mayCapture may
        // rely on the udev record and which kind of ids the device gets below.
        const QString usb = SysfsUSB::usbDeviceOf(nodeFolder + QStringLiteral("/device"));
        if (!mayCapture(nodeFolder, device.devicePath, !usb.isEmpty()))
            continue;

        const QString cardName = SysfsUSB::readText(nodeFolder + QStringLiteral("/name"));
        if (usb.isEmpty()) {
            device.modelID = cardName;
            // Off USB there is no port or product number to build an id from, so the node path
            // stands in; it changes if the node is numbered differently next time.
            device.uniqueID = device.devicePath;
            device.localizedName = cardName;
        } else {
            // An id that cannot be read counts as 0, and the device is still listed.
            const qint64 vendor = SysfsUSB::readHex(usb + QStringLiteral("/idVendor")).value_or(0);
            const qint64 product = SysfsUSB::readHex(usb + QStringLiteral("/idProduct")).value_or(0);
            device.modelID = modelIDFor(vendor, product);
            device.uniqueID = uniqueIDFor(SysfsUSB::locationID(usb), vendor, product);
            const QString productName = SysfsUSB::readText(usb + QStringLiteral("/product"));
            device.localizedName = productName.isEmpty() ? cardName : productName;
        }
        devices.append(device);
    }
    return devices;
}

QList<CaptureFormat> V4L2CaptureDeviceSource::formats(const CaptureDevice& device)
{
    QList<CaptureFormat> formats;
    V4L2Fd fd(m_ops, device.devicePath.toLocal8Bit(), O_RDWR | O_NONBLOCK);
    // A node that cannot be opened gives an empty list, the same result as a device that offers no
    // formats.
    if (!fd.valid())
        return formats;
    // The driver numbers its formats from 0 and refuses the first index past the end, so a failing
    // ioctl is the normal way out of this loop and of the one for sizes.
    for (quint32 f = 0;; ++f) {
        v4l2_fmtdesc description{};
        description.index = f;
        description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (m_ops.ioctl(fd.get(), VIDIOC_ENUM_FMT, &description) < 0)
            break;
        for (quint32 s = 0;; ++s) {
            v4l2_frmsizeenum size{};
            size.index = s;
            size.pixel_format = description.pixelformat;
            if (m_ops.ioctl(fd.get(), VIDIOC_ENUM_FRAMESIZES, &size) < 0)
                break;
            if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                formats.append({static_cast<int>(size.discrete.width), static_cast<int>(size.discrete.height),
                                description.pixelformat});
            } else {
                // A range of sizes is offered by its largest one.
                formats.append({static_cast<int>(size.stepwise.max_width), static_cast<int>(size.stepwise.max_height),
                                description.pixelformat});
                // A range is described completely by the entry at index 0, so there are no further
                // sizes to ask for.
                break;
            }
        }
    }
    return formats;
}

std::optional<CaptureFormat> V4L2CaptureDeviceSource::activeFormat(const CaptureDevice& device)
{
    V4L2Fd fd(m_ops, device.devicePath.toLocal8Bit(), O_RDWR | O_NONBLOCK);
    if (!fd.valid())
        return std::nullopt;
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // Reads the format in force without changing it, so the size is the one last set, possibly by
    // another program.
    if (m_ops.ioctl(fd.get(), VIDIOC_G_FMT, &format) < 0)
        return std::nullopt;
    return CaptureFormat{static_cast<int>(format.fmt.pix.width), static_cast<int>(format.fmt.pix.height),
                         format.fmt.pix.pixelformat};
}
