/*
 * Answers whether the computer has a connection by translating Qt's process-wide network
 * information into three states. The first call to shared() builds the instance and tries to load
 * a reachability backend; later questions read that backend's present state, so no connection
 * state is cached here. Without a backend the answer is absent rather than unavailable.
 */
#include "NetworkConnectivity.h"

#include "core/Singleton.h"

#include <QNetworkInformation>

#include <memory>

namespace {
std::unique_ptr<NetworkConnectivity>& instance()
{
    static std::unique_ptr<NetworkConnectivity> value;
    return value;
}
}

NetworkConnectivity& NetworkConnectivity::shared()
{
    if (!instance())
        instance().reset(new NetworkConnectivity);
    return *instance();
}

void NetworkConnectivity::resetShared()
{
    instance().reset();
}

NetworkConnectivity::NetworkConnectivity()
{
    if (QNetworkInformation::availableBackends().isEmpty())
        return;
    // A backend that is already loaded is reused. That is the case after resetShared(), because
    // Qt's own instance outlives this object.
    if (!QNetworkInformation::instance()
        && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        VLOG_ERROR(QStringLiteral("Unable to start notifier"));
        return;
    }
    // Both early returns leave this false, and reachability() then answers nullopt for as long as
    // the instance lives.
    m_hasNotifier = true;
    connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
            &NetworkConnectivity::networkStatusChanged);
}

std::optional<NetworkConnectivity::Connection> NetworkConnectivity::reachability() const
{
    const QNetworkInformation* notifier = QNetworkInformation::instance();
    if (!m_hasNotifier || !notifier)
        return std::nullopt;
    switch (notifier->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
        return Connection::unavailable;
    case QNetworkInformation::Reachability::Unknown:
        // The watcher cannot tell; a sign-in that then fails says so itself, so never block it here.
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online:
        break;
    }
    // Any medium other than cellular counts as wifi, so a wired or unknown one does too.
    return notifier->transportMedium() == QNetworkInformation::TransportMedium::Cellular ? Connection::cellular
                                                                                         : Connection::wifi;
}
