/*
 * Matches a capture device to an attached USB device and gathers what is known of it. The
 * constructor parses the ids out of the model id, takes the location from the unique id, searches
 * the registry, then makes the control interface and, on request, the channel. Naming follows,
 * choosing its rule by the product id set at the start. A model id that does not parse throws; a
 * failed interface or channel is only logged.
 */
#include "UVC.h"

#include "USBLog.h"
#include "UVCUtils.h"

#include "core/InstallSettings.h"

#include <QRegularExpression>

namespace {

// How these cameras spell their product line in their USB product string; differs from "QorxView" in case only.
const QString kProductLineVariantKey = QStringLiteral("usb/productLineVariant");
const QString kProductLineVariantDefault = QStringLiteral("QORXVIEW");

bool inRange(quint16 value, quint16 low, quint16 high)
{
    return value >= low && value <= high;
}

} // namespace

const QString UVC::kErrorDomain = QStringLiteral("camera/usb/UVC");

UVCError::UVCError(const QString& errorDomain, int errorCode, const QVariantMap& info)
    : std::runtime_error(QStringLiteral("Error Domain=%1 Code=%2 UserInfo={query=%3}")
                             .arg(errorDomain)
                             .arg(errorCode)
                             .arg(info.value(QStringLiteral("query")).toString())
                             .toStdString()),
      domain(errorDomain), code(errorCode), userInfo(info)
{
}

QString UVCError::description() const
{
    return QString::fromStdString(what());
}

// UVC Camera VendorID_4660 ProductID_2071 gives (4660, 2071). The digits are decimal, though the
// product tests below are written in hex, where 2071 is 0x0817.
std::pair<qint64, qint64> UVC::parseModelID(const QString& modelID)
{
    static const QRegularExpression pattern(
        QStringLiteral("^UVC\\s+Camera\\s+VendorID\\_([0-9]+)\\s+ProductID\\_([0-9]+)$"));
    const QRegularExpressionMatch match = pattern.match(modelID);
    bool vendorOk = false;
    bool productOk = false;
    qint64 vendor = 0;
    qint64 product = 0;
    if (match.hasMatch() && match.lastCapturedIndex() == 2) {
        vendor = match.captured(1).toLongLong(&vendorOk, 10);
        product = match.captured(2).toLongLong(&productOk, 10);
    }
    // Also reached when the digits overflow 64 bits, since toLongLong then clears its flag.
    if (!vendorOk || !productOk)
        throw UVCError(kErrorDomain, kErrorCode, {{QStringLiteral("query"), modelID}});
    return {vendor, product};
}

UVC::UVC(const CaptureDevice& device, bool isC615, bool openDevice, USBRegistry& registry)
{
    Q_UNUSED(isC615);
    const auto [vendor, product] = parseModelID(device.modelID);
    vendorId = static_cast<quint16>(vendor);
    productId = static_cast<quint16>(product);

    // The unique id is "0x" + location + vendor (4 hex digits) + product (4 hex digits).
    const QString locationText = device.uniqueID.size() > 10 ? device.uniqueID.mid(2, device.uniqueID.size() - 10) : QString();
    // For 0x1410000012340817, 18 characters long, the middle 8 are 14100000, read as hex. A text
    // of 10 characters or fewer leaves no location, and the search is skipped.
    bool locationOk = false;
    const qint64 wantedLocation = locationText.toLongLong(&locationOk, 16);

    std::optional<USBRegistryEntry> matched;
    if (locationOk) {
        for (const USBRegistryEntry& entry : registry.devices()) {
            // A property the registry lacks compares as 0. The first entry that fits wins.
            if (entry.locationID.value_or(0) == wantedLocation && entry.idProduct.value_or(0) == product
                && entry.idVendor.value_or(0) == vendor) {
                matched = entry;
                break;
            }
        }
    }
    // No match is not an error: the vendor and product ids stay set, while the names stay empty
    // and both interface pointers null.
    if (!matched)
        return;

    // The registry keeps names in a 128-byte buffer with its terminator.
    const QString registryName = QString::fromUtf8(matched->name.toUtf8().left(127));

    int status = 0;
    std::shared_ptr<USBPlugInInterface> plugIn = registry.createPlugInInterface(*matched, status);
    if (!plugIn)
        USBLOG_ERROR(QStringLiteral("Couldn't get plugin Interface (error: %1)").arg(status));

    std::shared_ptr<UVCTransport> channel;
    if (openDevice) {
        if (plugIn) {
            status = 0;
            channel = registry.queryDeviceInterface(plugIn, status);
            if (!channel)
                USBLOG_ERROR(QStringLiteral("Couldn't get device Interface (error: %1)").arg(status));
        }
        if (channel) {
            // The channel is kept whatever open() returns, so a non-null deviceInterfaceValue does
            // not prove that it opened.
            status = channel->open();
            if (status != 0 && status != UVCTransport::kExclusiveAccess)
                USBLOG_ERROR(QStringLiteral("Couldn't open device (error: %1)").arg(status));
        }
    }

    // USBModel::isRevision4 compares against this exact text, so the two must change together.
    bcdDevice = matched->bcdDevice ? QStringLiteral("Optional(%1)").arg(*matched->bcdDevice) : QStringLiteral("nil");
    deviceInterfaceValue = channel;
    plugInInterfaceValue = plugIn;
    if (matched->deviceSpeed)
        deviceSpeed = *matched->deviceSpeed;

    nameCamera(registryName);

    uniqueID = device.uniqueID;
    USBLOG_INFO(QStringLiteral("~~~~~~UVCdetectdeviceName: ") + registryName + QStringLiteral("~~~~~~device.uniqueID:")
                + device.uniqueID);
}

void UVC::nameCamera(const QString& registryName)
{
    if (inRange(productId, 0x0817, 0x082F) || productId == 0x1001 || inRange(productId, 0x1008, 0x101F)) {
        // With the default variant, QORXVIEW X1 gives the model name X1 and the camera name
        // QorxView X1.
        cameraModelName = QString(registryName).remove(QStringLiteral("QorxView "), Qt::CaseInsensitive);
        const QString variant = InstallSettings::shared().string(kProductLineVariantKey, kProductLineVariantDefault);
        // Replacing an empty string would insert the new text around every character, so an empty
        // variant keeps the name as it is.
        cameraName = variant.isEmpty() ? registryName
                                       : QString(registryName).replace(variant, QStringLiteral("QorxView"), Qt::CaseSensitive);
    } else if (inRange(productId, 0x1020, 0x102F)) {
        cameraModelName = QString(registryName).remove(QStringLiteral("QORX"), Qt::CaseSensitive);
        cameraName = registryName;
    } else if (productId == 0x2601) {
        cameraModelName = registryName;
        cameraName = registryName;
    } else {
        // Here the registry name is ignored; the lookup key is the product id in decimal, so
        // 0x0810 is looked up as 2064.
        cameraModelName = UVCUtils::shared().modelName(QString::number(productId));
        cameraName = cameraModelName;
    }
}
