#include "CameraDataProvider.h"

#include "CameraInstallKeys.h"
#include "CamConstants.h"
#include "HTTPNetworkManager.h"
#include "SharedFunction.h"
#include "UUEncodeLogic.h"

#include "core/InstallSettings.h"
#include "core/MainThread.h"
#include "core/Singleton.h"
#include "core/WorkerQueue.h"

#include <QHostAddress>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>
#include <QThreadPool>

namespace {
constexpr int kModelDescriptionFields = 8;

QThreadPool& requestPool()
{
    // Readings are short, but a discovery cycle can start several at once.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(8);
        return p;
    }();
    return *pool;
}

DeviceRequestError failure(DeviceRequestError::Kind kind, const QString& message, int status = 0)
{
    return {kind, status, message};
}

// The common start of every reading: only a 2xx reply with a body below the cap is a description.
std::optional<DeviceRequestError> responseError(const HTTPResponse& response)
{
    using Kind = DeviceRequestError::Kind;
    if (response.tooLarge)
        return failure(Kind::BodyTooLarge, response.error);
    if (response.statusCode == 0)
        return failure(Kind::NoResponse, response.error.isEmpty() ? QStringLiteral("No HTTP response") : response.error);
    if (response.statusCode < 200 || response.statusCode > 299)
        return failure(Kind::HttpStatus, QStringLiteral("HTTP status %1").arg(response.statusCode),
                       response.statusCode);
    return std::nullopt;
}

qint64 maxBodyBytes()
{
    return InstallSettings::shared().integer(QString(CameraInstallKeys::kDescriptionMaxBytes),
                                             CameraInstallKeys::kDescriptionMaxBytesDefault);
}
}

CameraDataProvider::CameraDataProvider(QObject* parent)
    : QObject(parent)
    , m_localAddresses([] { return SharedFunction::getIPAddresses(); })
{
}

void CameraDataProvider::setLocalAddressesProvider(std::function<QStringList()> provider)
{
    m_localAddresses = std::move(provider);
}

std::optional<QUrl> CameraDataProvider::descriptionUrl(const QString& ipAddress)
{
    // Only a plain dotted quad: the text comes from the network and must not shape the URL.
    static const QRegularExpression dotted(QStringLiteral("^\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$"));
    if (!dotted.match(ipAddress).hasMatch())
        return std::nullopt;
    QHostAddress address;
    if (!address.setAddress(ipAddress) || address.protocol() != QAbstractSocket::IPv4Protocol)
        return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(address.toString());
    const int port = InstallSettings::shared().integer(QString(CameraInstallKeys::kDescriptionPort),
                                                       CameraInstallKeys::kDescriptionPortDefault);
    if (port != CameraInstallKeys::kDescriptionPortDefault)
        url.setPort(port);
    url.setPath(QStringLiteral("/Z41K-INFO.xml"));
    return url;
}

QString CameraDataProvider::checkedSsdpLocation(const QString& ssdpMessage, const QString& ipAddress)
{
    if (!ssdpMessage.contains(CamConstants::ssdpSearchTarget()))
        return {};
    const QStringList lines = ssdpMessage.split(QStringLiteral("\r\n"));
    if (lines.first() != QLatin1String("NOTIFY * HTTP/1.1") && lines.first() != QLatin1String("HTTP/1.1 200 OK"))
        return {};
    const auto url = descriptionUrl(ipAddress);
    if (!url)
        return {};
    const QString expected = QStringLiteral("LOCATION: ") + url->toString();
    for (const QString& line : lines) {
        if (line == expected)
            return line.mid(QStringLiteral("LOCATION: ").size());
    }
    return {};
}

bool CameraDataProvider::heldByUsOrFree(const QString& holder, const QStringList& ownAddresses)
{
    return holder.isEmpty() || ownAddresses.contains(holder);
}

DeviceInfoResult CameraDataProvider::readDeviceInfo(const DeviceDescription& description, QVariantMap start,
                                                    Reading reading, const QStringList& ownAddresses)
{
    using Kind = DeviceRequestError::Kind;
    DeviceInfoResult result;
    if (!description.isDescription) {
        result.error = failure(Kind::NotADescription, QStringLiteral("The reply is not a device description"));
        return result;
    }
    if (reading == Reading::Chained
        && (!description.manufacturer || !description.udn || !description.fwversion
            || !description.modelDescription)) {
        result.error = failure(Kind::MissingElements, QStringLiteral("The description lacks a required element"));
        return result;
    }

    QVariantMap& info = start;
    if (description.manufacturer)
        info.insert(QStringLiteral("deviceManufacturer"), *description.manufacturer);
    if (description.modelName)
        info.insert(QStringLiteral("deviceModelName"), *description.modelName);
    if (description.udn)
        info.insert(QStringLiteral("deviceUDID"), QString(*description.udn).remove(QStringLiteral("uuid:")));
    if (description.fwversion)
        info.insert(QStringLiteral("deviceFirmwareVersion"), *description.fwversion);

    if (description.modelDescription) {
        const QStringList fields = description.modelDescription->split(QLatin1Char(':'));
        if (fields.size() < kModelDescriptionFields) {
            result.error = failure(Kind::TooFewFields, QStringLiteral("modelDescription has fewer than 8 fields"));
            return result;
        }
        info.insert(QStringLiteral("deviceName"), UUEncodeLogic().decodeString(fields.at(0)));
        info.insert(QStringLiteral("deviceMacAddress"), fields.at(2));
        info.insert(QStringLiteral("deviceBSSID"), fields.at(7));
        if (reading != Reading::Full) {
            info.insert(QStringLiteral("deviceIsOccupied"),
                        heldByUsOrFree(fields.at(5), ownAddresses) ? QStringLiteral("0") : QStringLiteral("1"));
        }
    }
    result.success = true;
    result.deviceInfo = info;
    return result;
}

void CameraDataProvider::fetchAndRead(const QString& label, const QUrl& url,
                                      std::function<void(const DeviceInfoResult&)> onMainDone,
                                      std::function<DeviceInfoResult(const DeviceDescription&)> reading)
{
    HTTPNetworkManager::request(url, QStringLiteral("Get"), maxBodyBytes(),
                                [label, onMainDone = std::move(onMainDone),
                                 reading = std::move(reading)](const HTTPResponse& response) {
        if (auto error = responseError(response)) {
            DeviceInfoResult result;
            result.error = *error;
            onMainDone(result);
            return;
        }
        const QByteArray body = response.data;
        runOn(requestPool(), [label, body, onMainDone, reading] {
            QThread::currentThread()->setObjectName(label);
            const DeviceInfoResult result = reading(DeviceDescription::read(body));
            onMain([onMainDone, result] { onMainDone(result); });
        });
    });
}

void CameraDataProvider::requestDeviceInfo(const QString& ssdpMessage, const QString& ipAddress,
                                           DeviceInfoCompletion completion)
{
    const QString location = checkedSsdpLocation(ssdpMessage, ipAddress);
    if (location.isEmpty()) {
        onMain([completion] {
            completion(false, {},
                       failure(DeviceRequestError::Kind::NotCameraAnswer, QStringLiteral("Not a camera's SSDP answer")));
        });
        return;
    }
    const QVariantMap start{{QStringLiteral("deviceLocation"), location},
                            {QStringLiteral("deviceIPAddress"), ipAddress},
                            {QStringLiteral("deviceIsConnected"), QStringLiteral("0")}};
    const QStringList own = m_localAddresses();
    fetchAndRead(
        QStringLiteral("RequestDeviceInfo"), *descriptionUrl(ipAddress),
        [completion](const DeviceInfoResult& r) { completion(r.success, r.deviceInfo, r.error); },
        [start, own](const DeviceDescription& d) { return readDeviceInfo(d, start, Reading::FullWithOccupancy, own); });
}

void CameraDataProvider::requestDeviceIPSearch(const QString& ipAddress, DeviceInfoCompletion completion)
{
    const auto url = descriptionUrl(ipAddress);
    if (!url) {
        onMain([completion] {
            completion(false, {}, failure(DeviceRequestError::Kind::InvalidAddress, QStringLiteral("Not an IPv4 address")));
        });
        return;
    }
    const QVariantMap start{{QStringLiteral("deviceIPAddress"), ipAddress},
                            {QStringLiteral("deviceIsConnected"), QStringLiteral("0")}};
    const QStringList own = m_localAddresses();
    fetchAndRead(
        QStringLiteral("RequestDeviceIPSearch"), *url,
        [completion](const DeviceInfoResult& r) { completion(r.success, r.deviceInfo, r.error); },
        [start, own](const DeviceDescription& d) { return readDeviceInfo(d, start, Reading::Chained, own); });
}

void CameraDataProvider::requestCameraInfo(const QString& ipAddress, DeviceInfoCompletion completion)
{
    const auto url = descriptionUrl(ipAddress);
    if (!url) {
        onMain([completion] {
            completion(false, {}, failure(DeviceRequestError::Kind::InvalidAddress, QStringLiteral("Not an IPv4 address")));
        });
        return;
    }
    const QVariantMap start{{QStringLiteral("deviceIPAddress"), ipAddress}};
    fetchAndRead(
        QStringLiteral("RequestCameraInfo"), *url,
        [completion](const DeviceInfoResult& r) { completion(r.success, r.deviceInfo, r.error); },
        [start](const DeviceDescription& d) { return readDeviceInfo(d, start, Reading::Full, {}); });
}

void CameraDataProvider::requestDevicePasscode(const QString& ipAddress, PasscodeCompletion completion)
{
    const auto url = descriptionUrl(ipAddress);
    if (!url) {
        onMain([completion] {
            completion(false, {}, failure(DeviceRequestError::Kind::InvalidAddress, QStringLiteral("Not an IPv4 address")));
        });
        return;
    }
    fetchAndRead(
        QStringLiteral("RequestDevicePasscode"), *url,
        [completion](const DeviceInfoResult& r) {
            completion(r.success, r.deviceInfo.value(QStringLiteral("usePasscode")).toString(), r.error);
        },
        [](const DeviceDescription& d) {
            DeviceInfoResult r;
            if (!d.isDescription) {
                r.error = failure(DeviceRequestError::Kind::NotADescription,
                                  QStringLiteral("The reply is not a device description"));
                return r;
            }
            r.success = true;
            r.deviceInfo.insert(QStringLiteral("usePasscode"), d.usePasscode.value_or(QString()));
            return r;
        });
}

void CameraDataProvider::requestReconnect(const QString& ipAddress, ReconnectCompletion completion)
{
    const auto url = descriptionUrl(ipAddress);
    if (!url) {
        onMain([completion] {
            completion(false, false,
                       failure(DeviceRequestError::Kind::InvalidAddress, QStringLiteral("Not an IPv4 address")));
        });
        return;
    }
    const QStringList own = m_localAddresses();
    fetchAndRead(
        QStringLiteral("RequestReconnect"), *url,
        [completion](const DeviceInfoResult& r) {
            completion(r.success, r.deviceInfo.value(QStringLiteral("allowed")).toBool(), r.error);
        },
        [own](const DeviceDescription& d) {
            using Kind = DeviceRequestError::Kind;
            DeviceInfoResult r;
            if (!d.isDescription) {
                r.error = failure(Kind::NotADescription, QStringLiteral("The reply is not a device description"));
            } else if (!d.modelDescription) {
                r.error = failure(Kind::MissingElements, QStringLiteral("The description has no modelDescription"));
            } else if (const QStringList fields = d.modelDescription->split(QLatin1Char(':'));
                       fields.size() < kModelDescriptionFields) {
                r.error = failure(Kind::TooFewFields, QStringLiteral("modelDescription has fewer than 8 fields"));
            } else {
                r.success = true;
                r.deviceInfo.insert(QStringLiteral("allowed"), heldByUsOrFree(fields.at(5), own));
            }
            return r;
        });
}

void CameraDataProvider::fetchDeviceInfoXML(const QString& ipAddress, AddressCompletion completion)
{
    const auto url = descriptionUrl(ipAddress);
    if (!url) {
        onMain([completion] { completion(false); });
        return;
    }
    HTTPNetworkManager::request(*url, QStringLiteral("Get"), maxBodyBytes(), [completion](const HTTPResponse& r) {
        completion(!responseError(r).has_value());
    });
}
