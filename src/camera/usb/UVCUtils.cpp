/*
 * Answers questions about attached video cameras by filtering and reshaping what the shared
 * CaptureDeviceSource reports, and turns product ids and mode numbers into display text through
 * two fixed tables. Devices are asked for again on each call; the singleton itself stores just the
 * output pointer and the provider callback. Ids travel as text inside the model ID and become
 * numbers in parseUVCCameraName, while the resolution calls first match a device by its uniqueID
 * and then ask the source for its formats.
 */
#include "UVCUtils.h"

#include "USBDeviceControl.h"
#include "USBLog.h"

#include "core/UVCCameraName.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

QString localized(const QString& key)
{
    return QCoreApplication::translate("Localizable", key.toUtf8().constData());
}

QString resolutionText(int width, int height)
{
    // The separator is a capital X, so 1920 by 1080 reads "1920X1080"; code that compares or
    // splits this text needs the same form.
    return QStringLiteral("%1X%2").arg(width).arg(height);
}

} // namespace

UVCUtils& UVCUtils::shared()
{
    static UVCUtils instance;
    return instance;
}

void UVCUtils::setSelectedCameraProvider(SelectedCameraProvider provider)
{
    m_selectedCameraProvider = std::move(provider);
}

const QList<QVariantMap>& UVCUtils::usbCameraModels()
{
    // Built once, on the first call, so the returned reference stays valid and later calls cost
    // nothing.
    static const QList<QVariantMap> models = [] {
        const QList<std::pair<const char*, const char*>> rows{
            {"810", "QorxView Tk9W"},   {"811", "QorxView Tk6-8M"}, {"812", "QorxView Tk7-8M"},
            {"815", "QorxView Tk6-8M"}, {"816", "QorxView Tk8-13M"}, {"1001", "QorxView Tk2"},
            {"1008", "QorxView Tk2"},   {"1009", "QorxView Tk2"},    {"100A", "QorxView Tk2"},
            {"1003", "QorxView Tk3"},   {"1004", "QorxView Tk3+"},   {"1006", "QorxView Tk3+"},
            {"1007", "QorxView Tk3+"},
        };
        QList<QVariantMap> list;
        for (const auto& [pid, name] : rows)
            list.append({{QStringLiteral("pid"), QString::fromLatin1(pid)}, {QStringLiteral("name"), QString::fromLatin1(name)}});
        return list;
    }();
    return models;
}

QString UVCUtils::modelName(const QString& forProductID) const
{
    bool ok = false;
    qint64 productId = forProductID.toLongLong(&ok, 10);
    // Text that is not a decimal number counts as product 0, which no row has, so the name comes
    // back empty.
    if (!ok)
        productId = 0;
    // The argument is decimal but the table keys are upper-case hex: "2064" becomes "810", and
    // "4106" becomes "100A", which would miss its row without toUpper.
    const QString pid = QString::number(productId, 16).toUpper();
    QString name;
    for (const QVariantMap& row : usbCameraModels()) {
        if (row.value(QStringLiteral("pid")).toString() == pid)
            name = row.value(QStringLiteral("name")).toString();
    }
    return name;
}

const QStringList& UVCUtils::cameraModeKeys()
{
    static const QStringList keys{QStringLiteral("Text"),   QStringLiteral("Graphic"),  QStringLiteral("Motion"),
                                  QStringLiteral("Microscope"), QStringLiteral("Macro"), QStringLiteral("Infinite"),
                                  QStringLiteral("Normal"), QStringLiteral("High Quality")};
    return keys;
}

QString UVCUtils::cameraModeName(int profile) const
{
    const QStringList& keys = cameraModeKeys();
    // Profiles count from 1, so 3 gives index 2, "Motion". A number outside the table falls back
    // to index 0, "Text".
    const int index = (profile >= 1 && profile <= keys.size()) ? profile - 1 : 0;
    return localized(keys[index]);
}

quint16 UVCUtils::cameraModeWord(const QString& modeTag) const
{
    const QStringList& keys = cameraModeKeys();
    for (int i = 0; i < keys.size(); ++i) {
        // The tag is matched in its translated form, as cameraModeName returns it, so both must
        // use the same language. The mode number fills the high byte and 0xC2 the low one:
        // "Motion" at i = 2 gives 3 * 256 + 0xC2 = 0x03C2.
        if (localized(keys[i]) == modeTag)
            return static_cast<quint16>((i + 1) * 256 + 0xC2);
    }
    // An unknown tag gets the word of the first mode, the same fallback as in cameraModeName.
    return 0x01C2;
}

QList<CaptureDevice> UVCUtils::collectVideoDevices()
{
    QList<CaptureDevice> devices;
    QStringList described;
    for (const CaptureDevice& device : CaptureDeviceSource::shared().videoDevices()) {
        // The vendor id in the model ID is decimal, so 3466 here is 0x0D8A in sysfs notation.
        if (device.modelID.contains(QLatin1String("UVC Camera VendorID_3466"))) {
            devices.append(device);
            described.append(QStringLiteral("[%1] %2 (%3)").arg(device.localizedName, device.uniqueID, device.modelID));
        }
    }
    USBLOG_INFO(QStringLiteral("(") + described.join(QStringLiteral(", ")) + QStringLiteral(")"));
    return devices;
}

QList<qint64> UVCUtils::collectArrayOfVIDPID()
{
    QList<qint64> productIds;
    QList<qint64> vendorIds;
    for (const CaptureDevice& device : collectVideoDevices()) {
        CameraNameError error;
        const std::optional<UVCCameraIds> ids = parseUVCCameraName(device.modelID, &error);
        // A model ID that cannot be parsed is logged and left out, so the result may be shorter
        // than the device list.
        if (!ids) {
            USBLOG_ERROR(error.description());
            continue;
        }
        vendorIds.append(ids->vendorID);
        productIds.append(ids->productID);
    }
    return productIds;
}

QString UVCUtils::currentResolution(const QString& uniqueID)
{
    CaptureDeviceSource& source = CaptureDeviceSource::shared();
    for (const CaptureDevice& device : source.videoDevices()) {
        if (device.uniqueID != uniqueID)
            continue;
        const std::optional<CaptureFormat> active = source.activeFormat(device);
        return active ? resolutionText(active->width, active->height) : QString();
    }
    return QString();
}

QStringList UVCUtils::supportedResolutions()
{
    // With no provider registered the overload receives null and returns an empty list.
    return supportedResolutions(m_selectedCameraProvider ? m_selectedCameraProvider() : nullptr);
}

QStringList UVCUtils::supportedResolutions(const USBDeviceControl* selectedCamera)
{
    QStringList list;
    if (!selectedCamera)
        return list;
    CaptureDeviceSource& source = CaptureDeviceSource::shared();
    for (const CaptureDevice& device : source.videoDevices()) {
        if (device.uniqueID != selectedCamera->deviceInfo.uniqueID)
            continue;
        QList<CaptureFormat> formats = source.formats(device);
        // Widest first, then tallest; the returned list keeps this order.
        std::stable_sort(formats.begin(), formats.end(), [](const CaptureFormat& a, const CaptureFormat& b) {
            return a.width > b.width || (a.width == b.width && a.height > b.height);
        });
        for (const CaptureFormat& format : formats) {
            const QString text = resolutionText(format.width, format.height);
            // A size comes once per pixel format, so 1920X1080 offered in two formats is listed
            // once. The limit is on height: 1280X720 stays, 640X480 goes.
            if (format.height >= 720 && !list.contains(text))
                list.append(text);
        }
        break;
    }
    return list;
}
