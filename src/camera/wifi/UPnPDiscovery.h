#pragma once

#include "CamModel.h"
#include "UPnPDiscoveryDelegate.h"
#include "WeakDelegate.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class CameraDataProvider;
class QUdpSocket;

// Finds the Wi-Fi document cameras reachable from this computer by two roads at once: an SSDP search whose
// unicast answers name each camera's description, and a probe of the candidate gateway addresses for a camera
// description. Station mode repeats every 15 s for the camera grid and the troubleshooting page; access-point
// mode repeats every 10 s while the provisioning wizard waits for a camera, on a socket of its own. Everything
// runs on the main thread.
class UPnPDiscovery : public QObject {
    Q_OBJECT
public:
    using GatewayAddressSource = std::function<QStringList()>;

    explicit UPnPDiscovery(QObject* parent = nullptr);
    ~UPnPDiscovery() override;

    static UPnPDiscovery& shared();
    static void resetShared();

    // Destination of the search (installation settings, read at creation).
    QString address;
    quint16 port = 0;
    // The sockets of the latest station and access-point searches; each search replaces its own.
    QPointer<QUdpSocket> udpSocket;
    QPointer<QUdpSocket> apUdpSocket;
    // Every camera reported since the list was last emptied, one record per camera (the latest report wins).
    QList<CamModel> arrDevices;
    WeakDelegate<UPnPDiscoveryDelegate> uPnPDiscoveryDelegate;
    // The 15 s station cycle; the camera grid stops it when it leaves the screen.
    QTimer discoverTimer;
    // The 10 s access-point cycle; stopped when the wizard ends.
    QTimer apDiscoverTimer;

    // One station-mode search: the gateway probe, then the SSDP search; starts the 15 s cycle if it is not running.
    void discoverDevices();
    // One access-point-mode search (SSDP only); repeats every 10 s until stopAPModeDiscovery().
    void discoverDevicesForAPMode();
    void stopDiscovery();
    void stopAPModeDiscovery();

    // The M-SEARCH datagram for the current destination and search target.
    QByteArray searchMessage() const;

    // The addresses the gateway probe asks (default: the camera gateway, the fixed access-point addresses and
    // the routing table's default gateways).
    void setGatewayAddressSource(GatewayAddressSource source);
    CameraDataProvider& dataProvider();

    // Adds a reported camera, replacing the record of the same camera.
    void addDevice(const CamModel& device);

private:
    QUdpSocket* setUpSocket(QPointer<QUdpSocket>& slot, bool stationMode);
    void sendSearch(QUdpSocket* socket);
    void readDatagrams(QUdpSocket* socket);
    void handleDatagram(const QByteArray& datagram, const QString& sender);
    void reportDevice(const QVariantMap& deviceInfo);
    void probeGateways();
    void cycleStep();

    GatewayAddressSource m_gatewaySource;
    std::unique_ptr<CameraDataProvider> m_dataProvider;
};
