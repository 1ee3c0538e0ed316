/*
 * Wraps cameras and placeholder texts in QVariants so that one list can hold both, and unwraps
 * them again. The stored meta type tells the two kinds apart, and a QObject cast then separates
 * Wi-Fi from USB cameras. Comparison, lookup and log text are all built on these readers, which
 * answer with a null pointer or an empty string when the kind does not match.
 */
#include "GridEntry.h"

#include <QStringList>

namespace GridEntry {

QVariant fromCamera(std::shared_ptr<QObject> camera)
{
    return QVariant::fromValue(std::move(camera));
}

QVariant fromPlaceholder(const QString& text)
{
    return QVariant(text);
}

std::shared_ptr<QObject> object(const QVariant& entry)
{
    // The type must match exactly: a QVariant holding a shared_ptr to a derived class is not
    // recognised, which is why fromCamera() takes the base pointer.
    if (entry.metaType() != QMetaType::fromType<std::shared_ptr<QObject>>())
        return {};
    return entry.value<std::shared_ptr<QObject>>();
}

std::shared_ptr<WiFiCamera> wifiCamera(const QVariant& entry)
{
    std::shared_ptr<QObject> o = object(entry);
    auto* camera = qobject_cast<WiFiCamera*>(o.get());
    return camera ? std::shared_ptr<WiFiCamera>(o, camera) : nullptr;
}

std::shared_ptr<USBDeviceControl> usbCamera(const QVariant& entry)
{
    std::shared_ptr<QObject> o = object(entry);
    auto* camera = qobject_cast<USBCameraEntry*>(o.get());
    // The cast to the second base class may shift the address, so the result points at that part
    // of the object while sharing the reference count of the original pointer.
    return camera ? std::shared_ptr<USBDeviceControl>(o, static_cast<USBDeviceControl*>(camera)) : nullptr;
}

bool isPlaceholder(const QVariant& entry)
{
    return entry.metaType() == QMetaType::fromType<QString>();
}

QString placeholderText(const QVariant& entry)
{
    return isPlaceholder(entry) ? entry.toString() : QString();
}

bool sameEntries(const QVariantList& a, const QVariantList& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (isPlaceholder(a[i]) != isPlaceholder(b[i]))
            return false;
        // Cameras compare by address, so two objects describing the same device count as
        // different.
        if (isPlaceholder(a[i]) ? a[i].toString() != b[i].toString() : object(a[i]) != object(b[i]))
            return false;
    }
    return true;
}

QString describe(const QVariant& entry)
{
    if (isPlaceholder(entry))
        return QStringLiteral("AP(%1)").arg(entry.toString());
    if (auto wifi = wifiCamera(entry))
        return QStringLiteral("WiFiCamera(%1, %2, %3)")
            .arg(wifi->name.value_or(QString()), wifi->udn.value_or(QString()), wifi->ipAddress.value_or(QString()));
    // The product id is padded to four hex digits, so 43 is logged as 0x002b.
    if (auto usb = usbCamera(entry))
        return QStringLiteral("USBDeviceControl(%1, 0x%2)")
            .arg(usb->deviceInfo.name)
            .arg(usb->deviceInfo.productId, 4, 16, QLatin1Char('0'));
    return QStringLiteral("nil");
}

QString describe(const QVariantList& entries)
{
    QStringList parts;
    for (const QVariant& entry : entries)
        parts.append(describe(entry));
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace GridEntry

namespace GridEntry {

QString identity(const QVariant& entry)
{
    if (const auto wifi = wifiCamera(entry))
        return wifi->udn && !wifi->udn->isEmpty() ? QStringLiteral("wifi:") + *wifi->udn : QString();
    if (const auto usb = usbCamera(entry))
        return usb->deviceInfo.uniqueID.isEmpty() ? QString() : QStringLiteral("usb:") + usb->deviceInfo.uniqueID;
    // The prefixes keep the kinds apart: a placeholder "x" gives "ap:x", which cannot equal a
    // camera's "wifi:x".
    if (isPlaceholder(entry))
        return QStringLiteral("ap:") + placeholderText(entry);
    return {};
}

qsizetype indexOf(const QVariantList& list, const QString& identity)
{
    // Entries without an identity yield an empty string too, so an empty search would otherwise
    // match the first of them.
    if (identity.isEmpty())
        return -1;
    for (qsizetype i = 0; i < list.size(); ++i)
        if (GridEntry::identity(list.at(i)) == identity)
            return i;
    return -1;
}

} // namespace GridEntry
