#pragma once

#include "WifiAccessPoint.h"

#include <QDBusConnection>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

// One Wi-Fi device of NetworkManager, reached over D-Bus: the joined network, scans and joins. Calls are
// synchronous, the device lookup included; the Wi-Fi client makes every one on its worker threads.
class NetworkManagerWifi {
public:
    // The first Wi-Fi device NetworkManager manages on bus, or none.
    static std::unique_ptr<NetworkManagerWifi> defaultInterface(const QDBusConnection& bus);

    QString interfaceName() const { return m_interfaceName; }
    // The access point of the joined network; none when not joined.
    std::optional<WifiAccessPoint> currentNetwork() const;
    // Asks for a fresh scan and reads every access point seen; none on failure, with error set.
    std::optional<QList<WifiAccessPoint>> scanForNetworks(QString* error) const;
    // Joins network with password (empty for an open network); false with error set when refused.
    bool associateToNetwork(const WifiAccessPoint& network, const QString& password, QString* error) const;
    // Joins the network named ssid again with its saved profile as it stands (the stored password untouched);
    // false with error set when there is no such profile or NetworkManager refuses.
    bool activateSavedNetwork(const QString& ssid, QString* error) const;

private:
    NetworkManagerWifi(const QDBusConnection& bus, QString devicePath, QString interfaceName);

    struct Profile {
        QString path;
        QMap<QString, QVariantMap> settings;
    };
    // The saved connection profile of the network named ssid, or none.
    std::optional<Profile> profileFor(const QByteArray& ssid) const;

    QVariant property(const QString& path, const QString& interface, const QString& name, QString* error = nullptr) const;
    std::optional<WifiAccessPoint> accessPoint(const QString& path) const;

    QDBusConnection m_bus;
    QString m_devicePath;
    QString m_interfaceName;
};
