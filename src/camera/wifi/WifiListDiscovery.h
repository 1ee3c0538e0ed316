#pragma once

#include "NetworkManagerWifi.h"
#include "WifiAccessPoint.h"

#include <QDBusConnection>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <future>
#include <memory>
#include <optional>

// The provisioning screens that join networks; they call the reconnect themselves when they retry a join.
class WifiListDiscoveryDelegate {
public:
    virtual ~WifiListDiscoveryDelegate() = default;
    virtual void needToReconnectSSIDFromWifiListDiscovery() {}
};

// The computer's Wi-Fi client: the joined network, scans reduced to one entry per network name without the
// cameras' own access points, and joining a network by name and password. The first scan and every join run on
// the "WifiQueue" thread; a join's completion handler runs on the main thread. The synchronous reads
// (fetchCurrentSSID(), fetchCurrentBSSID(), findNetworks(), scannedNetworkNames()) block their caller and belong on
// a worker.
//
// Creating the client asks nothing: NetworkManager's Wi-Fi device is looked up on the "WifiStatusQueue" thread, and
// every request made meanwhile waits for it there, not on the caller's thread. Without a Wi-Fi device every read
// answers nothing and a join fails but still completes.
class WifiListDiscovery {
public:
    // The instance on the system's NetworkManager; never nullptr.
    static WifiListDiscovery* shared();
    // Tests: the next shared() is made on bus instead of the system bus.
    static void setSharedBus(const QDBusConnection& bus);
    static void resetShared();

    static std::unique_ptr<WifiListDiscovery> create(const QDBusConnection& bus);
    ~WifiListDiscovery();

    std::optional<QString> fetchCurrentSSID();
    // The same read on the "WifiStatusQueue" thread (not behind scans and joins); done runs on the main thread.
    // It leaves the open-network flags alone: a screen that watches the link must not overwrite the flag of the
    // network the user picked with that of the network the computer is on.
    void fetchCurrentSSID(std::function<void(std::optional<QString>)> done);
    // The read of fetchCurrentSSID() off the main thread with its effect on the open-network flags, applied on the
    // main thread before done runs: for the camera grid, which records the network the computer is on.
    void refreshCurrentSSID(std::function<void(std::optional<QString>)> done);
    std::optional<QString> fetchCurrentBSSID();
    // The same read on the "WifiStatusQueue" thread; done runs on the main thread.
    void fetchCurrentBSSID(std::function<void(std::optional<QString>)> done);
    QList<WifiAccessPoint> findNetworks();
    QList<WifiAccessPoint> scannedNetworkNames();
    // scannedNetworkNames() on the Wi-Fi queue; done runs on the main thread.
    void scannedNetworkNames(std::function<void(QList<WifiAccessPoint>)> done);
    void connnectToSelectedNetwork(const QString& selectedNetworkName, const QString& password,
                                   const std::function<void()>& completionHandler);

    // A scan for the cameras' own access points: the names of the networks that carry a camera's mark, one per
    // name, strongest first. deviceFound is false when there is no Wi-Fi device (or no NetworkManager) to scan with.
    struct CameraAccessPoints {
        bool deviceFound = false;
        QStringList names;
    };
    // The scan on the Wi-Fi queue; done runs on the main thread, unless this client has gone.
    void cameraAccessPoints(std::function<void(const CameraAccessPoints&)> done);
    // Whether NetworkManager has a Wi-Fi device for this client, once the lookup has answered; done runs on the main
    // thread, unless this client has gone.
    void findWifiDevice(std::function<void(bool found)> done);
    // Back onto a network joined before, with its saved settings as they stand (its stored password is never
    // replaced), but only while the computer is still on leaving (on any network, or none, when leaving is empty).
    // Runs on the Wi-Fi queue after the joins asked before it; done runs on the main thread with whether the join
    // was asked for and accepted.
    void rejoinSavedNetwork(const QString& name, const QString& leaving, std::function<void(bool)> done = {});

    WifiListDiscoveryDelegate* wifiListDiscoveryDelegate = nullptr;

    // The Wi-Fi device's name once the lookup has answered on the main thread; empty before and without a device.
    const QStringList& interfacesNames() const { return m_interfacesNames; }
    const WifiAccessPoint& selectedNetwork() const { return m_selectedNetwork; }

    // Substrings of a network name, compared without case, that mark a camera's own access point.
    static const QStringList& cameraAccessPointMarkers();
    // The name carries one of those marks.
    static bool isCameraAccessPoint(const QString& ssid);

private:
    static std::optional<QString> nameOf(const std::optional<WifiAccessPoint>& current);
    static std::optional<QString> bssidOf(const std::optional<WifiAccessPoint>& current);
    // The joined network read on the "WifiStatusQueue" thread; done runs on the main thread, with nothing once this
    // client has gone.
    void readCurrentNetwork(std::function<void(const std::optional<WifiAccessPoint>&)> done);

    // The Wi-Fi device as the lookup finds it (nullptr for none); only worker threads wait for it.
    using Interface = std::shared_future<std::shared_ptr<const NetworkManagerWifi>>;

    explicit WifiListDiscovery(std::function<QDBusConnection()> bus);

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // The network of the latest join, as the Wi-Fi queue knows it (touched only there, joins run in order).
    std::shared_ptr<WifiAccessPoint> m_selectedOnQueue = std::make_shared<WifiAccessPoint>();
    Interface m_currentInterface;
    QStringList m_interfacesNames;
    WifiAccessPoint m_selectedNetwork;
};

// The joined or picked network needs no password (shared with the network picker and the provisioning screens;
// main thread only).
bool& isOpenNetwork();
// isOpenNetwork's value before the last fetchCurrentSSID() that found a network.
bool& previousIsOpenNetwork();
