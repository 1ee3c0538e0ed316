/*
 * Lists USB devices from sysfs and leads to a camera's controls in two steps. devices() fills one
 * entry per device folder; createPlugInInterface parses the descriptors at an entry's sysPath and
 * pairs the VideoControl interfaces with /dev nodes; queryDeviceInterface wraps that result in a
 * V4L2 transport. The last two report failure as a null pointer with a negative errno value in
 * status, and leave status untouched on success, so callers should go by the pointer.
 */
#include "SysfsUSBRegistry.h"

#include "SysfsUSB.h"
#include "UVCDescriptors.h"
#include "V4L2UVCTransport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>

namespace {

// The first node of an interface is its capture node; uvcvideo adds a metadata node after it.
QString captureNodeOf(const QString& interfaceFolder)
{
    QDir nodes(interfaceFolder + QStringLiteral("/video4linux"));
    QString best;
    int bestIndex = INT_MAX;
    for (const QString& name : nodes.entryList({QStringLiteral("video*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        bool ok = false;
        int index = SysfsUSB::readText(nodes.filePath(name) + QStringLiteral("/index")).toInt(&ok);
        // A node whose index cannot be read counts as index 0, so it can still be chosen.
        if (!ok)
            index = 0;
        // The lowest index wins: video2 at index 0 beats video3 at index 1. The strict comparison
        // keeps the earlier name when two are equal.
        if (index < bestIndex) {
            bestIndex = index;
            best = name;
        }
    }
    return best;
}

} // namespace

SysfsUSBRegistry::SysfsUSBRegistry(QString root, V4L2Ops ops) : m_root(std::move(root)), m_ops(std::move(ops))
{
    // Later paths are appended with their own leading slash, so "/" becomes an empty root and
    // "/tree/" becomes "/tree".
    if (m_root.endsWith(QLatin1Char('/')))
        m_root.chop(1);
}

QList<USBRegistryEntry> SysfsUSBRegistry::devices()
{
    QList<USBRegistryEntry> entries;
    QDir folder(m_root + QStringLiteral("/sys/bus/usb/devices"));
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        // Interface folders ("1-4:1.0") are not devices.
        if (name.contains(QLatin1Char(':')))
            continue;
        // Entries in this folder are links. sysPath keeps the resolved folder, whose last part
        // createPlugInInterface uses as the prefix of the interface folder names.
        const QString path = QFileInfo(folder.filePath(name)).canonicalFilePath();
        if (!QFileInfo::exists(path + QStringLiteral("/idVendor")))
            continue;
        USBRegistryEntry entry;
        entry.sysPath = path;
        entry.name = SysfsUSB::readText(path + QStringLiteral("/product"));
        entry.idVendor = SysfsUSB::readHex(path + QStringLiteral("/idVendor"));
        entry.idProduct = SysfsUSB::readHex(path + QStringLiteral("/idProduct"));
        entry.locationID = SysfsUSB::locationID(path);
        entry.bcdDevice = SysfsUSB::readHex(path + QStringLiteral("/bcdDevice"));
        entry.deviceSpeed = SysfsUSB::deviceSpeed(path);
        entries.append(entry);
    }
    return entries;
}

std::shared_ptr<USBPlugInInterface> SysfsUSBRegistry::createPlugInInterface(const USBRegistryEntry& entry, int& status)
{
    QFile descriptors(entry.sysPath + QStringLiteral("/descriptors"));
    if (!descriptors.open(QIODevice::ReadOnly)) {
        status = -ENOENT;
        return nullptr;
    }
    auto plugIn = std::make_shared<USBPlugInInterface>();
    plugIn->sysPath = entry.sysPath;
    const QString deviceName = QFileInfo(entry.sysPath).fileName();
    QDir device(entry.sysPath);
    // Each interface is taken by value because nodePath is filled in here before the copy is
    // stored.
    for (VideoControlInterface controls : UVCDescriptors::videoControlInterfaces(descriptors.readAll())) {
        // Interface folders are named "<device>:<configuration>.<interface>".
        const QStringList folders = device.entryList({deviceName + QStringLiteral(":*.") + QString::number(controls.interfaceNumber)},
                                                     QDir::Dirs | QDir::NoDotAndDotDot);
        // For device "1-4" and interface 0 the pattern is "1-4:*.0", which finds "1-4:1.0"
        // whatever the configuration number. The first folder with a capture node settles the
        // path.
        for (const QString& folder : folders) {
            const QString node = captureNodeOf(device.filePath(folder));
            if (!node.isEmpty()) {
                controls.nodePath = m_root + QStringLiteral("/dev/") + node;
                break;
            }
        }
        // Interfaces without a capture node are dropped, so the ones handed on have a nodePath.
        if (!controls.nodePath.isEmpty())
            plugIn->interfaces.append(controls);
    }
    // Without a bound video node there is nothing to send controls through.
    if (plugIn->interfaces.isEmpty()) {
        status = -ENODEV;
        return nullptr;
    }
    return plugIn;
}

std::shared_ptr<UVCTransport> SysfsUSBRegistry::queryDeviceInterface(const std::shared_ptr<USBPlugInInterface>& plugIn,
                                                                     int& status)
{
    // A null result of createPlugInInterface may be passed straight in, but status then becomes
    // -ENODEV, even if it held -ENOENT before.
    if (!plugIn || plugIn->interfaces.isEmpty()) {
        status = -ENODEV;
        return nullptr;
    }
    return std::make_shared<V4L2UVCTransport>(plugIn, m_ops);
}
