/*
 * Finds a Wi-Fi device of NetworkManager and drives it with blocking D-Bus calls.
 * defaultInterface() picks the device, and the other operations then address it by its stored
 * path. Scans and the current network both turn access point paths into values through
 * accessPoint(), while joins look for a saved profile with profileFor() before they activate
 * anything. No network state is kept between calls, so each answer is read from the service again.
 * A call the service refuses shows up as an absent value or false, with the D-Bus error text where
 * the caller passed a place for it.
 */
#include "NetworkManagerWifi.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QThread>

#include "core/Timing.h"

namespace {
const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kDeviceInterface = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString kWirelessInterface = QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");
const QString kAccessPointInterface = QStringLiteral("org.freedesktop.NetworkManager.AccessPoint");
const QString kActiveInterface = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
const QString kSettingsPath = QStringLiteral("/org/freedesktop/NetworkManager/Settings");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.NetworkManager.Settings");
const QString kConnectionInterface = QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection");
const QString kWirelessSetting = QStringLiteral("802-11-wireless");
const QString kSecuritySetting = QStringLiteral("802-11-wireless-security");
constexpr uint kDeviceTypeWifi = 2;

QString pathOf(const QVariant& value)
{
    // A missing or differently typed value gives an empty path, which isObject() rejects, so
    // callers need no separate test for a failed read.
    return value.value<QDBusObjectPath>().path();
}

// An error reply gives the same empty list as a reply without objects. A caller that must tell the
// two apart checks the reply type first, as scanForNetworks() does.
QList<QDBusObjectPath> pathsOf(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    QList<QDBusObjectPath> paths;
    reply.arguments().constFirst().value<QDBusArgument>() >> paths;
    return paths;
}

bool isObject(const QString& path)
{
    // D-Bus has no null object path; NetworkManager sends "/" where there is no object.
    return !path.isEmpty() && path != QLatin1String("/");
}
}

NetworkManagerWifi::NetworkManagerWifi(const QDBusConnection& bus, QString devicePath, QString interfaceName)
    : m_bus(bus)
    , m_devicePath(std::move(devicePath))
    , m_interfaceName(std::move(interfaceName))
{
}

std::unique_ptr<NetworkManagerWifi> NetworkManagerWifi::defaultInterface(const QDBusConnection& bus)
{
    if (!bus.isConnected())
        return nullptr;
    // Qt must know this nested map type before it can be put into a message. Update and
    // AddAndActivateConnection in associateToNetwork() depend on it, and the private constructor
    // makes this function the way to an instance.
    qDBusRegisterMetaType<QMap<QString, QVariantMap>>();
    QDBusInterface manager(kService, kManagerPath, kService, bus);
    const QList<QDBusObjectPath> devices = pathsOf(manager.call(QStringLiteral("GetDevices")));
    // The probe exists only to call property(), which uses the bus and the path it is given; its
    // own empty device path is never read.
    NetworkManagerWifi probe(bus, {}, {});
    for (const QDBusObjectPath& device : devices) {
        // A failed read converts to 0, which is not the Wi-Fi type, so a device that disappears
        // during the loop is passed over.
        if (probe.property(device.path(), kDeviceInterface, QStringLiteral("DeviceType")).toUInt() != kDeviceTypeWifi)
            continue;
        const QString name = probe.property(device.path(), kDeviceInterface, QStringLiteral("Interface")).toString();
        if (name.isEmpty())
            continue;
        return std::unique_ptr<NetworkManagerWifi>(new NetworkManagerWifi(bus, device.path(), name));
    }
    return nullptr;
}

// Reads one property through the standard D-Bus Properties interface. On failure the result is an
// invalid QVariant, which converts to 0, an empty string or an empty path; pass error when a
// failure must be told from such a value.
QVariant NetworkManagerWifi::property(const QString& path, const QString& interface, const QString& name,
                                      QString* error) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << interface << name;
    const QDBusMessage reply = m_bus.call(call);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        if (error)
            *error = reply.errorMessage();
        return {};
    }
    // Get wraps its answer in a D-Bus variant, so the value has to be unwrapped once before
    // callers can convert it.
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

// Only the name's read decides whether the access point still exists, since it can vanish between
// being listed and being read. Later reads that fail leave 0 or empty text in their fields.
std::optional<WifiAccessPoint> NetworkManagerWifi::accessPoint(const QString& path) const
{
    QString error;
    const QVariant ssid = property(path, kAccessPointInterface, QStringLiteral("Ssid"), &error);
    if (!error.isEmpty())
        return std::nullopt;
    WifiAccessPoint network;
    network.path = path;
    const QByteArray raw = ssid.toByteArray();
    // A hidden network reports an empty name. Its ssid is then not assigned, which keeps "no name"
    // distinct from a real one.
    if (!raw.isEmpty())
        network.ssid = QString::fromUtf8(raw);
    network.bssid = property(path, kAccessPointInterface, QStringLiteral("HwAddress")).toString();
    // NetworkManager gives the strength as a percentage, so this holds 0 to 100 and a larger
    // number is a stronger signal; it is not in dBm.
    network.rssiValue = static_cast<int>(property(path, kAccessPointInterface, QStringLiteral("Strength")).toUInt());
    network.flags = property(path, kAccessPointInterface, QStringLiteral("Flags")).toUInt();
    network.wpaFlags = property(path, kAccessPointInterface, QStringLiteral("WpaFlags")).toUInt();
    network.rsnFlags = property(path, kAccessPointInterface, QStringLiteral("RsnFlags")).toUInt();
    return network;
}

std::optional<WifiAccessPoint> NetworkManagerWifi::currentNetwork() const
{
    QString path = pathOf(property(m_devicePath, kWirelessInterface, QStringLiteral("ActiveAccessPoint")));
    if (!isObject(path)) {
        // Older or partial NetworkManager services name the access point only on the active connection.
        const QString active = pathOf(property(m_devicePath, kDeviceInterface, QStringLiteral("ActiveConnection")));
        if (!isObject(active))
            return std::nullopt;
        // For a Wi-Fi connection the specific object is the access point it was activated with. It
        // can be "/" as well, hence the second test below.
        path = pathOf(property(active, kActiveInterface, QStringLiteral("SpecificObject")));
    }
    if (!isObject(path))
        return std::nullopt;
    return accessPoint(path);
}

std::optional<QList<WifiAccessPoint>> NetworkManagerWifi::scanForNetworks(QString* error) const
{
    // The old scan time is taken before the request. Read afterwards, it could already belong to
    // the new scan, and the loop below would wait its full limit for another change.
    const qint64 lastScan = property(m_devicePath, kWirelessInterface, QStringLiteral("LastScan")).toLongLong();
    QDBusInterface wireless(kService, m_devicePath, kWirelessInterface, m_bus);
    // A refused request (a scan already running, or one a moment ago) still leaves a current list to read.
    const QDBusMessage requested = wireless.call(QStringLiteral("RequestScan"), QVariantMap());
    // NetworkManager reports -1 when it has never scanned, and a failed read gives 0. Neither is a
    // time to compare with, so the list is then read without waiting.
    if (requested.type() == QDBusMessage::ReplyMessage && lastScan > 0) {
        QElapsedTimer clock;
        clock.start();
        // RequestScan returns before the scan is finished; a changed LastScan marks its end.
        // Reaching the time limit is no error: the list is read as it stands.
        while (clock.elapsed() < Timing::ms(10.0)
               && property(m_devicePath, kWirelessInterface, QStringLiteral("LastScan")).toLongLong() == lastScan)
            QThread::msleep(100);
    }

    const QDBusMessage reply = wireless.call(QStringLiteral("GetAllAccessPoints"));
    // This is the only failure that gives an absent result. A refused scan does not, and an empty
    // list means the call worked but no access point could be read.
    if (reply.type() != QDBusMessage::ReplyMessage) {
        if (error)
            *error = reply.errorMessage();
        return std::nullopt;
    }
    QList<WifiAccessPoint> networks;
    for (const QDBusObjectPath& path : pathsOf(reply)) {
        if (auto network = accessPoint(path.path()))
            networks.append(*network);
    }
    return networks;
}

// Saves the settings first, then asks for activation on this device and access point. True means
// NetworkManager accepted the request; the connection is still being made at that point, so a
// wrong password can show up later.
bool NetworkManagerWifi::associateToNetwork(const WifiAccessPoint& network, const QString& password,
                                            QString* error) const
{
    if (!isObject(network.path) || !network.ssid) {
        if (error)
            *error = QStringLiteral("no network selected");
        return false;
    }
    const QByteArray ssid = network.ssid->toUtf8();
    // A network joined before keeps its one profile: it is updated with the password typed now and activated,
    // rather than another profile holding the password being added each time.
    const std::optional<Profile> existing = profileFor(ssid);
    QMap<QString, QVariantMap> settings = existing ? existing->settings : QMap<QString, QVariantMap>();
    // The name is stored as bytes because NetworkManager's ssid setting is a byte array; a QString
    // would be sent as a D-Bus string instead.
    settings[kWirelessSetting][QStringLiteral("ssid")] = ssid;
    // The old security section goes as a whole, so a network that changed its kind keeps no stale
    // keys. One that is now open ends up without the section.
    settings.remove(kSecuritySetting);
    switch (network.security()) {
    case WifiSecurity::Personal:
        // The bit counts when either flag word has it: wpaFlags 0 with rsnFlags 0x100 gives
        // wpa-psk, while 0 in both gives sae.
        settings[QStringLiteral("802-11-wireless-security")] = {
            {QStringLiteral("key-mgmt"), (network.wpaFlags | network.rsnFlags) & 0x100 ? QStringLiteral("wpa-psk")
                                                                                       : QStringLiteral("sae")},
            {QStringLiteral("psk"), password}};
        break;
    case WifiSecurity::WEP:
        // In NetworkManager "none" is the key management of static WEP; an open network has no
        // security section at all.
        settings[QStringLiteral("802-11-wireless-security")] = {{QStringLiteral("key-mgmt"), QStringLiteral("none")},
                                                                {QStringLiteral("wep-key0"), password}};
        break;
    default:
        break;
    }
    // The update has to come before the activation, which names the profile only by its path and
    // so uses whatever is stored. If it fails, no join is attempted.
    if (existing) {
        QDBusMessage update =
            QDBusMessage::createMethodCall(kService, existing->path, kConnectionInterface, QStringLiteral("Update"));
        // Update replaces the whole profile. That is why settings started as a copy of the
        // existing one: its other sections, such as the IP settings, are sent back unchanged.
        update << QVariant::fromValue(settings);
        const QDBusMessage updated = m_bus.call(update);
        if (updated.type() != QDBusMessage::ReplyMessage) {
            if (error)
                *error = updated.errorMessage();
            return false;
        }
    }
    // The two methods differ in their first argument, a profile path or a full settings map. The
    // device and access point paths that follow are the same for both, in this order.
    QDBusMessage call = existing
        ? QDBusMessage::createMethodCall(kService, kManagerPath, kService, QStringLiteral("ActivateConnection"))
        : QDBusMessage::createMethodCall(kService, kManagerPath, kService, QStringLiteral("AddAndActivateConnection"));
    if (existing)
        call << QVariant::fromValue(QDBusObjectPath(existing->path));
    else
        call << QVariant::fromValue(settings);
    call << QVariant::fromValue(QDBusObjectPath(m_devicePath)) << QVariant::fromValue(QDBusObjectPath(network.path));
    const QDBusMessage reply = m_bus.call(call);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        if (error)
            *error = reply.errorMessage();
        return false;
    }
    return true;
}

bool NetworkManagerWifi::activateSavedNetwork(const QString& ssid, QString* error) const
{
    const std::optional<Profile> profile = profileFor(ssid.toUtf8());
    if (!profile) {
        if (error)
            *error = QStringLiteral("no saved settings for the network");
        return false;
    }
    // The access point of that name in the current list, when there is one; otherwise NetworkManager picks.
    QString accessPointPath = QStringLiteral("/");
    QDBusInterface wireless(kService, m_devicePath, kWirelessInterface, m_bus);
    // Starting below 0 lets an access point of strength 0 still be chosen. With strengths 40, 72
    // and 72 the first 72 wins, because a later one must be strictly stronger.
    int strongest = -1;
    for (const QDBusObjectPath& path : pathsOf(wireless.call(QStringLiteral("GetAllAccessPoints")))) {
        const std::optional<WifiAccessPoint> network = accessPoint(path.path());
        // Several access points can share one name; an absent ssid never equals the wanted one, so
        // hidden ones are passed over.
        if (network && network->ssid == ssid && network->rssiValue > strongest) {
            strongest = network->rssiValue;
            accessPointPath = path.path();
        }
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kManagerPath, kService, QStringLiteral("ActivateConnection"));
    call << QVariant::fromValue(QDBusObjectPath(profile->path)) << QVariant::fromValue(QDBusObjectPath(m_devicePath))
         << QVariant::fromValue(QDBusObjectPath(accessPointPath));
    const QDBusMessage reply = m_bus.call(call);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        if (error)
            *error = reply.errorMessage();
        return false;
    }
    return true;
}

// Asks for the settings of one saved connection after another and returns the first whose name has
// the same bytes, so the cost grows with the number of profiles. A profile that cannot be read is
// skipped.
std::optional<NetworkManagerWifi::Profile> NetworkManagerWifi::profileFor(const QByteArray& ssid) const
{
    const QDBusMessage list = m_bus.call(
        QDBusMessage::createMethodCall(kService, kSettingsPath, kSettingsInterface, QStringLiteral("ListConnections")));
    for (const QDBusObjectPath& path : pathsOf(list)) {
        const QDBusMessage reply = m_bus.call(
            QDBusMessage::createMethodCall(kService, path.path(), kConnectionInterface, QStringLiteral("GetSettings")));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            continue;
        // The nested map arrives still in its D-Bus form and needs this cast. A wired or VPN
        // profile has no wireless section and yields an empty name here.
        const auto settings = qdbus_cast<QMap<QString, QVariantMap>>(reply.arguments().constFirst());
        if (settings.value(kWirelessSetting).value(QStringLiteral("ssid")).toByteArray() == ssid)
            return Profile{path.path(), settings};
    }
    return std::nullopt;
}
