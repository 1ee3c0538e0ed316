/*
 * Reads small sysfs attribute files and derives a device's USB folder, location number and speed
 * code from them. Attributes go through readText, which gives an empty string when a file cannot
 * be opened, so a missing one ends as no value or, in the location, as zero bits.
 */
#include "SysfsUSB.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString SysfsUSB::readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll()).trimmed();
}

std::optional<qint64> SysfsUSB::readHex(const QString& path)
{
    bool ok = false;
    const qint64 value = readText(path).toLongLong(&ok, 16);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QString SysfsUSB::usbDeviceOf(const QString& folder)
{
    // Class folders hold symbolic links, so the path is resolved before climbing; the parents of
    // the link itself would not lead to the device. A missing folder resolves to an empty string
    // and skips the loop.
    QString current = QFileInfo(folder).canonicalFilePath();
    // Interfaces sit directly below their device; a node may sit a few levels below its interface.
    for (int depth = 0; depth < 4 && !current.isEmpty(); ++depth) {
        if (QFileInfo::exists(current + QStringLiteral("/idVendor")) && QFileInfo::exists(current + QStringLiteral("/busnum")))
            return current;
        const QString parent = QFileInfo(current).path();
        if (parent == current)
            break;
        current = parent;
    }
    return QString();
}

qint64 SysfsUSB::locationID(const QString& usbDeviceFolder)
{
    bool ok = false;
    const qint64 bus = readText(usbDeviceFolder + QStringLiteral("/busnum")).toLongLong(&ok, 10);
    qint64 location = ok ? (bus & 0xFF) << 24 : 0;
    int shift = 20;
    const QString devpath = readText(usbDeviceFolder + QStringLiteral("/devpath"));
    for (const QString& port : devpath.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        // The shift runs from 20 down to 0 in steps of 4, so six ports fit and deeper ones are
        // left out.
        if (shift < 0)
            break;
        // Bus 1 with devpath "4.2" gives 0x01000000, then 4 << 20 and 2 << 16, together
        // 0x01420000.
        location |= (port.toLongLong() & 0xF) << shift;
        shift -= 4;
    }
    return location;
}

std::optional<quint16> SysfsUSB::deviceSpeed(const QString& usbDeviceFolder)
{
    const QString speed = readText(usbDeviceFolder + QStringLiteral("/speed"));
    if (speed == QLatin1String("1.5"))
        return 0;
    if (speed == QLatin1String("12"))
        return 1;
    if (speed == QLatin1String("480"))
        return 2;
    if (speed == QLatin1String("5000"))
        return 3;
    if (speed == QLatin1String("10000") || speed == QLatin1String("20000"))
        return 4;
    return std::nullopt;
}
