#pragma once

#include "DeviceDescription.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

// Why a device-description operation failed.
struct DeviceRequestError {
    enum class Kind {
        None,
        InvalidAddress,   // the address text is not an IPv4 address
        NotCameraAnswer,  // an SSDP answer that fails the camera check
        NoResponse,       // no HTTP response (no connection, time-out)
        HttpStatus,       // a status other than 2xx
        BodyTooLarge,     // the body passed the size cap
        NotADescription,  // the body is not a device description document
        MissingElements,  // a gateway's description lacks a required element
        TooFewFields,     // modelDescription has fewer than 8 fields
    };
    Kind kind = Kind::None;
    int httpStatus = 0;
    QString message;

    bool isError() const { return kind != Kind::None; }
};

// The outcome of reading a description into a device-description dictionary.
struct DeviceInfoResult {
    bool success = false;
    QVariantMap deviceInfo;
    DeviceRequestError error;
};

// The camera-side requests: each fetches "/Z41K-INFO.xml" from the camera's web server, reads it on a worker
// thread named after the operation, and hands its result to the main thread. Every operation calls its
// completion exactly once.
class CameraDataProvider : public QObject {
    Q_OBJECT
public:
    using DeviceInfoCompletion = std::function<void(bool success, const QVariantMap& info, const DeviceRequestError&)>;
    using PasscodeCompletion = std::function<void(bool success, const QString& usePasscode, const DeviceRequestError&)>;
    using ReconnectCompletion = std::function<void(bool success, bool allowed, const DeviceRequestError&)>;
    using AddressCompletion = std::function<void(bool answers)>;

    explicit CameraDataProvider(QObject* parent = nullptr);

    void requestDeviceInfo(const QString& ssdpMessage, const QString& ipAddress, DeviceInfoCompletion completion);
    void requestDeviceIPSearch(const QString& ipAddress, DeviceInfoCompletion completion);
    void requestCameraInfo(const QString& ipAddress, DeviceInfoCompletion completion);
    void requestDevicePasscode(const QString& ipAddress, PasscodeCompletion completion);
    void requestReconnect(const QString& ipAddress, ReconnectCompletion completion);
    void fetchDeviceInfoXML(const QString& ipAddress, AddressCompletion completion);

    // Tests: the machine's own addresses as the occupancy rule sees them (default: getIPAddresses()).
    void setLocalAddressesProvider(std::function<QStringList()> provider);

    // "http://<address>[:port]/Z41K-INFO.xml" for a dotted IPv4 address text; none for any other text.
    static std::optional<QUrl> descriptionUrl(const QString& ipAddress);

    // The location an SSDP answer from ipAddress must name; empty when the answer fails the camera check.
    static QString checkedSsdpLocation(const QString& ssdpMessage, const QString& ipAddress);

    enum class Reading { Full, FullWithOccupancy, Chained };
    // Reads a description into the dictionary that starts as start.
    static DeviceInfoResult readDeviceInfo(const DeviceDescription& description, QVariantMap start, Reading reading,
                                           const QStringList& ownAddresses);

    // Field 5 of modelDescription is empty or one of this machine's addresses.
    static bool heldByUsOrFree(const QString& holder, const QStringList& ownAddresses);

private:
    void fetchAndRead(const QString& label, const QUrl& url, std::function<void(const DeviceInfoResult&)> onMainDone,
                      std::function<DeviceInfoResult(const DeviceDescription&)> reading);

    std::function<QStringList()> m_localAddresses;
};
