/*
 * Answers questions about the joined Wi-Fi network and runs scans and joins on worker threads. The
 * constructor starts a device lookup whose result is a shared future; worker jobs copy that future
 * and wait on it, then post their answer with onMain(). Status reads and the lookup share one
 * single-thread queue, scans and joins another. Jobs may outlive the client, so they capture
 * shared pointers, and whatever touches the client itself first checks the shared alive flag on
 * the main thread. Scan results pass through networksOf(), which filters, sorts and removes
 * repeated names.
 */
#include "WifiListDiscovery.h"

#include "core/GlobalVariables.h"

#include "core/MainThread.h"
#include "core/Singleton.h"
#include "core/WorkerQueue.h"

#include <QThreadPool>

#include <algorithm>

namespace {
// created, not the pointer, tells shared() whether to build. bus stays set through resetShared(),
// so a bus chosen once also serves the instances built after later resets.
struct SharedState {
    std::unique_ptr<WifiListDiscovery> instance;
    bool created = false;
    std::optional<QDBusConnection> bus;
};

SharedState& sharedState()
{
    static SharedState state;
    return state;
}

// One thread for NetworkManager's slow calls (scans, joins), in the order they were asked for.
void onWifiQueue(std::function<void()> work)
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setObjectName(QStringLiteral("WifiQueue"));
        // A single thread makes jobs run one after another, which m_selectedOnQueue needs since it
        // has no lock. The expiry of -1 keeps that thread alive while idle.
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        return p;
    }();
    runOn(*pool, std::move(work));
}

// Reads of the joined network, apart from the Wi-Fi queue so a slow scan or join does not hold them up.
void onWifiStatusQueue(std::function<void()> work)
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setObjectName(QStringLiteral("WifiStatusQueue"));
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        return p;
    }();
    runOn(*pool, std::move(work));
}

QList<WifiAccessPoint> networksOf(const NetworkManagerWifi* wifi);
QList<WifiAccessPoint> withoutCameraAccessPoints(QList<WifiAccessPoint> networks);

QString describe(const QList<WifiAccessPoint>& networks)
{
    QStringList parts;
    for (const WifiAccessPoint& network : networks)
        parts.append(network.description());
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}
}

bool& isOpenNetwork()
{
    // The same flag the network picker and the provisioning screens read.
    return GlobalVariables::isOpenNetwork();
}

bool& previousIsOpenNetwork()
{
    static bool value = false;
    return value;
}

WifiListDiscovery* WifiListDiscovery::shared()
{
    SharedState& state = sharedState();
    if (!state.created) {
        state.created = true;
        // Even connecting to the system bus happens on the status queue.
        std::function<QDBusConnection()> bus = [] { return QDBusConnection::systemBus(); };
        if (state.bus)
            bus = [fixed = *state.bus] { return fixed; };
        state.instance.reset(new WifiListDiscovery(std::move(bus)));
    }
    return state.instance.get();
}

void WifiListDiscovery::setSharedBus(const QDBusConnection& bus)
{
    resetShared();
    sharedState().bus = bus;
}

void WifiListDiscovery::resetShared()
{
    SharedState& state = sharedState();
    state.instance.reset();
    state.created = false;
}

std::unique_ptr<WifiListDiscovery> WifiListDiscovery::create(const QDBusConnection& bus)
{
    return std::unique_ptr<WifiListDiscovery>(new WifiListDiscovery([bus] { return bus; }));
}

WifiListDiscovery::WifiListDiscovery(std::function<QDBusConnection()> bus)
{
    auto found = std::make_shared<std::promise<std::shared_ptr<const NetworkManagerWifi>>>();
    m_currentInterface = found->get_future().share();
    // The lookup is the first job this client puts on the status queue. That order matters: a read
    // placed ahead of it would block the only thread while waiting for a result that same thread
    // has yet to produce.
    onWifiStatusQueue([this, alive = m_alive, found, bus = std::move(bus)] {
        std::shared_ptr<const NetworkManagerWifi> device = NetworkManagerWifi::defaultInterface(bus());
        // Set for a missing device too, with nullptr; a promise dropped without a value would make
        // get() throw in the waiting jobs.
        found->set_value(device);
        if (!device) {
            VLOG_ERROR(QStringLiteral("No Wi-Fi device"));
            return;
        }
        onMain([this, alive, name = device->interfaceName()] {
            if (*alive)
                m_interfacesNames = QStringList{name};
        });
    });
    // The first scan takes up to ten seconds; nothing waits for it.
    onWifiQueue([device = m_currentInterface] {
        if (const auto iface = device.get())
            iface->scanForNetworks(nullptr);
    });
}

// Clearing the flag makes callbacks already on their way skip the client. They test it on the main
// thread, so the client has to be destroyed there too, or a test could pass just before the object
// goes.
WifiListDiscovery::~WifiListDiscovery()
{
    *m_alive = false;
}

const QStringList& WifiListDiscovery::cameraAccessPointMarkers()
{
    static const QStringList markers{QStringLiteral("QorxTk4W"), QStringLiteral("QorxTk5W")};
    return markers;
}

bool WifiListDiscovery::isCameraAccessPoint(const QString& ssid)
{
    const QStringList& markers = cameraAccessPointMarkers();
    return std::any_of(markers.begin(), markers.end(),
                       [&ssid](const QString& marker) { return ssid.contains(marker, Qt::CaseInsensitive); });
}

std::optional<QString> WifiListDiscovery::fetchCurrentSSID()
{
    const auto iface = m_currentInterface.get();
    const std::optional<WifiAccessPoint> current = iface ? iface->currentNetwork() : std::nullopt;
    const std::optional<QString> name = nameOf(current);
    if (name) {
        // The old value has to be saved before the new one is written. Going from an open network
        // to a secured one leaves previous true and current false; a second read on the same
        // network makes both false.
        previousIsOpenNetwork() = isOpenNetwork();
        isOpenNetwork() = current->security() == WifiSecurity::None;
    }
    return name;
}

// done must not be empty, as it is called unchecked; the public reads wrap their own callback and
// test it inside. It also runs after the client has gone, so a caller waiting for an answer still
// gets one.
void WifiListDiscovery::readCurrentNetwork(std::function<void(const std::optional<WifiAccessPoint>&)> done)
{
    auto alive = m_alive;
    onWifiStatusQueue([alive, device = m_currentInterface, done = std::move(done)] {
        const auto iface = device.get();
        std::optional<WifiAccessPoint> current = iface ? iface->currentNetwork() : std::nullopt;
        onMain([alive, current = std::move(current), done] { done(*alive ? current : std::nullopt); });
    });
}

void WifiListDiscovery::fetchCurrentSSID(std::function<void(std::optional<QString>)> done)
{
    readCurrentNetwork([done = std::move(done)](const std::optional<WifiAccessPoint>& current) {
        if (done)
            done(nameOf(current));
    });
}

void WifiListDiscovery::refreshCurrentSSID(std::function<void(std::optional<QString>)> done)
{
    readCurrentNetwork([done = std::move(done)](const std::optional<WifiAccessPoint>& current) {
        const std::optional<QString> ssid = nameOf(current);
        // A client that has gone is handed no network, so the flags keep their values in that
        // case, as they do for a hidden network.
        if (ssid) {
            previousIsOpenNetwork() = isOpenNetwork();
            isOpenNetwork() = current->security() == WifiSecurity::None;
        }
        if (done)
            done(ssid);
    });
}

std::optional<QString> WifiListDiscovery::nameOf(const std::optional<WifiAccessPoint>& current)
{
    if (!current || !current->ssid) {
        VLOG_ERROR(QStringLiteral("currentInterfaceSSID == nil"));
        return std::nullopt;
    }
    VLOG_INFO(QStringLiteral("currentInterfaceSSID :") + *current->ssid);
    return current->ssid;
}

std::optional<QString> WifiListDiscovery::fetchCurrentBSSID()
{
    const auto iface = m_currentInterface.get();
    return bssidOf(iface ? iface->currentNetwork() : std::nullopt);
}

void WifiListDiscovery::fetchCurrentBSSID(std::function<void(std::optional<QString>)> done)
{
    readCurrentNetwork([done = std::move(done)](const std::optional<WifiAccessPoint>& current) {
        if (done)
            done(bssidOf(current));
    });
}

std::optional<QString> WifiListDiscovery::bssidOf(const std::optional<WifiAccessPoint>& current)
{
    if (!current || current->bssid.isEmpty()) {
        VLOG_ERROR(QStringLiteral("currentInterfaceBSSID == nil"));
        return std::nullopt;
    }
    return current->bssid;
}

QList<WifiAccessPoint> WifiListDiscovery::findNetworks()
{
    // Camera access points are still in this list; scannedNetworkNames() is the one that removes
    // them.
    return networksOf(m_currentInterface.get().get());
}

namespace {
QList<WifiAccessPoint> networksOf(const NetworkManagerWifi* wifi)
{
    QString error = QStringLiteral("no Wi-Fi device");
    const std::optional<QList<WifiAccessPoint>> scanned = wifi ? wifi->scanForNetworks(&error) : std::nullopt;
    if (!scanned) {
        VLOG_ERROR(QStringLiteral("Error: ") + error);
        return {};
    }
    QList<WifiAccessPoint> sorted;
    // A mixed network goes out too: with bits 0x100 and 0x200 it supports Personal, but also
    // Enterprise.
    std::copy_if(scanned->begin(), scanned->end(), std::back_inserter(sorted), [](const WifiAccessPoint& network) {
        return !network.supportsSecurity(WifiSecurity::Enterprise) && !network.supportsSecurity(WifiSecurity::Unknown);
    });
    // Strongest first, so the loop below can keep the first entry of each name. Home at -70,
    // Office at -55 and Home at -40 sort to Home -40, Office -55, Home -70, and the last one is
    // dropped. Equal strengths stay in scan order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const WifiAccessPoint& a, const WifiAccessPoint& b) { return a.rssiValue > b.rssiValue; });
    VLOG_INFO(QStringLiteral("sortNetworks: ") + describe(sorted));

    QList<WifiAccessPoint> unique;
    QStringList taken;
    for (const WifiAccessPoint& network : sorted) {
        // Hidden networks are dropped here, and callers rely on it: they dereference ssid without
        // testing it.
        if (!network.ssid || taken.contains(*network.ssid))
            continue;
        taken.append(*network.ssid);
        unique.append(network);
    }
    VLOG_INFO(QStringLiteral("networkArrayRemoveDuplicates: ") + describe(unique));
    return unique;
}
}

namespace {
QList<WifiAccessPoint> withoutCameraAccessPoints(QList<WifiAccessPoint> networks)
{
    networks.removeIf(
        [](const WifiAccessPoint& network) { return WifiListDiscovery::isCameraAccessPoint(*network.ssid); });
    return networks;
}
}

QList<WifiAccessPoint> WifiListDiscovery::scannedNetworkNames()
{
    return withoutCameraAccessPoints(findNetworks());
}

void WifiListDiscovery::scannedNetworkNames(std::function<void(QList<WifiAccessPoint>)> done)
{
    // Only the shared future is captured, not the client, so done runs even when the client has
    // gone in the meantime.
    onWifiQueue([device = m_currentInterface, done = std::move(done)] {
        QList<WifiAccessPoint> networks = withoutCameraAccessPoints(networksOf(device.get().get()));
        onMain([networks = std::move(networks), done] {
            if (done)
                done(networks);
        });
    });
}

void WifiListDiscovery::cameraAccessPoints(std::function<void(const CameraAccessPoints&)> done)
{
    auto alive = m_alive;
    onWifiQueue([alive, device = m_currentInterface, done = std::move(done)] {
        const auto iface = device.get();
        CameraAccessPoints found;
        // Tells a missing device from a scan that failed or found no camera; names is empty in all
        // three cases.
        found.deviceFound = iface != nullptr;
        // networksOf keeps the strongest of each name, strongest first.
        const QList<WifiAccessPoint> networks = iface ? networksOf(iface.get()) : QList<WifiAccessPoint>();
        for (const WifiAccessPoint& network : networks) {
            if (isCameraAccessPoint(*network.ssid))
                found.names.append(*network.ssid);
        }
        onMain([alive, found = std::move(found), done] {
            if (*alive && done)
                done(found);
        });
    });
}

void WifiListDiscovery::findWifiDevice(std::function<void(bool)> done)
{
    auto alive = m_alive;
    onWifiStatusQueue([alive, device = m_currentInterface, done = std::move(done)] {
        const bool found = device.get() != nullptr;
        onMain([alive, found, done] {
            if (*alive && done)
                done(found);
        });
    });
}

void WifiListDiscovery::rejoinSavedNetwork(const QString& name, const QString& leaving,
                                           std::function<void(bool)> done)
{
    auto alive = m_alive;
    onWifiQueue([alive, device = m_currentInterface, name, leaving, done = std::move(done)] {
        const auto iface = device.get();
        bool joined = false;
        QString error = QStringLiteral("no Wi-Fi device");
        if (iface && !name.isEmpty()) {
            // Read when the job runs, not when it was asked for, because a join queued earlier may
            // have changed the network.
            const std::optional<WifiAccessPoint> current = iface->currentNetwork();
            const QString currentName = current && current->ssid ? *current->ssid : QString();
            // This test comes before the one for name: with leaving set to Cam and the computer
            // already on Home, a request for Home reports false. With leaving empty the same
            // request reports true and activates nothing.
            if (!leaving.isEmpty() && currentName != leaving) {
                VLOG_INFO(QStringLiteral("rejoinSavedNetwork: no longer on the network to leave"));
            } else if (currentName == name) {
                joined = true;
            } else {
                joined = iface->activateSavedNetwork(name, &error);
                if (!joined)
                    VLOG_ERROR(QStringLiteral("rejoinSavedNetwork Error") + error);
            }
        }
        onMain([alive, joined, done] {
            if (*alive && done)
                done(joined);
        });
    });
}

void WifiListDiscovery::connnectToSelectedNetwork(const QString& selectedNetworkName, const QString& password,
                                                  const std::function<void()>& completionHandler)
{
    // Scan and join on the Wi-Fi queue; the chosen network and the completion come back to the main thread.
    auto alive = m_alive;
    // previous is shared with later joins and belongs to this queue; the main thread gets its own
    // copy in m_selectedNetwork.
    onWifiQueue([this, alive, device = m_currentInterface, previous = m_selectedOnQueue, selectedNetworkName, password,
                 completionHandler] {
        const auto iface = device.get();
        const QList<WifiAccessPoint> networks = networksOf(iface.get());
        const auto match = std::find_if(networks.begin(), networks.end(), [&](const WifiAccessPoint& network) {
            return network.ssid == selectedNetworkName;
        });
        const WifiAccessPoint selected = match != networks.end() ? *match : *previous;
        *previous = selected;
        QString error = QStringLiteral("no Wi-Fi device");
        if (!iface || !iface->associateToNetwork(selected, password, &error)) {
            // The error text comes from NetworkManager and never carries the password.
            VLOG_ERROR(QStringLiteral("try associate Error") + error);
        }
        onMain([this, alive, selected, completionHandler] {
            if (*alive)
                m_selectedNetwork = selected;
            // Runs after a failed join and after the client has gone as well. It carries no
            // result, so a caller that needs one has to read the joined network afterwards.
            if (completionHandler)
                completionHandler();
        });
    });
}
