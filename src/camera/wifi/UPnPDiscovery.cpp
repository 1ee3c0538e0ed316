/*
 * Searches for cameras over SSDP and by asking gateway addresses, and brings both kinds of answer
 * together in reportDevice, which updates the device list and then tells the delegate. A station
 * cycle rotates the global live-camera lists, probes the gateways and sends a search from a new
 * socket. Access-point mode sends only the search, from its own socket and timer. Requests go
 * through one data provider, and their callbacks check that the discovery object still exists. A
 * gateway that answers is stored globally and leads the default candidates of the next probe.
 */
#include "UPnPDiscovery.h"

#include "core/NetworkGuard.h"

#include "CamConstants.h"
#include "CameraConnectionKeys.h"
#include "CameraDataProvider.h"
#include "CameraGatewayIP.h"
#include "SharedFunction.h"

#include "core/GlobalVariables.h"
#include "core/InstallSettings.h"
#include "core/Singleton.h"
#include "core/Timing.h"

#include <QDebug>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QStringDecoder>
#include <QUdpSocket>

namespace {
constexpr double kStationCycleSeconds = 15.0;
constexpr double kAccessPointCycleSeconds = 10.0;
// Larger than any SSDP answer; a datagram beyond it is cut, and then fails the answer check.
constexpr qint64 kMaxDatagramBytes = 8192;
// Names of the cameras' own access points: joined to one, this computer has the camera as its gateway.
const char* const kCameraNetworkMarks[] = {"QorxCam-", "QorxTk5W", "QorxTk4W"};

// Holds the one shared object where both shared() and resetShared() can reach it; it stays empty
// until shared() is first called.
std::unique_ptr<UPnPDiscovery>& instance()
{
    static std::unique_ptr<UPnPDiscovery> discovery;
    return discovery;
}

QString printed(const QStringList& list)
{
    QString text;
    QDebug(&text).nospace() << list;
    return text;
}

QString senderHost(const QHostAddress& sender)
{
    if (sender.isNull())
        return {};
    bool isV4 = false;
    const quint32 v4 = sender.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : sender.toString();
}

// One record per camera: its unique device name, else its MAC address, else its address.
QString deviceKey(const CamModel& device)
{
    // The prefixes keep the three kinds of identifier apart, so a device name can never match
    // another camera's MAC or IP address.
    if (!device.cameraUdn.isEmpty())
        return QStringLiteral("udn:") + device.cameraUdn;
    if (!device.cameraMacAddress.isEmpty())
        return QStringLiteral("mac:") + device.cameraMacAddress;
    return QStringLiteral("ip:") + device.cameraIPAddress;
}
}

UPnPDiscovery::UPnPDiscovery(QObject* parent)
    : QObject(parent)
    , address(InstallSettings::shared().string(QString(CameraConnectionKeys::kSsdpAddress),
                                               QString(CameraConnectionKeys::kSsdpAddressDefault)))
    , port(quint16(InstallSettings::shared().integer(QString(CameraConnectionKeys::kSsdpPort),
                                                     CameraConnectionKeys::kSsdpPortDefault)))
{
    discoverTimer.setSingleShot(false);
    connect(&discoverTimer, &QTimer::timeout, this, &UPnPDiscovery::cycleStep);
    // Single-shot, because discoverDevicesForAPMode starts this timer again itself at the end of
    // each search.
    apDiscoverTimer.setSingleShot(true);
    connect(&apDiscoverTimer, &QTimer::timeout, this, &UPnPDiscovery::discoverDevicesForAPMode);
}

UPnPDiscovery::~UPnPDiscovery() = default;

UPnPDiscovery& UPnPDiscovery::shared()
{
    auto& d = instance();
    if (!d)
        d = std::make_unique<UPnPDiscovery>();
    return *d;
}

// Destroys the shared object, so references obtained from shared() become invalid. The next
// shared() call builds a new one, which reads the destination settings again.
void UPnPDiscovery::resetShared()
{
    instance().reset();
}

// An empty function brings back the default list from SharedFunction.
void UPnPDiscovery::setGatewayAddressSource(GatewayAddressSource source)
{
    m_gatewaySource = std::move(source);
}

CameraDataProvider& UPnPDiscovery::dataProvider()
{
    if (!m_dataProvider)
        m_dataProvider = std::make_unique<CameraDataProvider>();
    return *m_dataProvider;
}

// SSDP requires CRLF line ends and an empty line after the headers. MX asks devices to spread
// their answers over at most five seconds, which is shorter than both search cycles, so answers
// normally arrive before the socket is replaced.
QByteArray UPnPDiscovery::searchMessage() const
{
    return (QStringLiteral("M-SEARCH * HTTP/1.1\r\nHOST: ") + address + QLatin1Char(':') + QString::number(port)
            + QStringLiteral("\r\nMAN: \"ssdp:discover\"\r\nMX: 5\r\nST: ") + CamConstants::ssdpSearchTarget()
            + QStringLiteral("\r\n\r\n"))
        .toUtf8();
}

// Replaces the socket in the given slot and binds the new one to a port chosen by the system.
// Returns null when binding fails, with the slot cleared too. Deletion is deferred to the event
// loop, since the old socket may still be delivering a signal.
QUdpSocket* UPnPDiscovery::setUpSocket(QPointer<QUdpSocket>& slot, bool stationMode)
{
    if (slot)
        slot->deleteLater();
    auto* socket = new QUdpSocket(this);
    slot = socket;
    // Answers come back as unicast datagrams to the bound port; the socket never joins the group. Qt enables
    // broadcast on every UDP socket it opens.
    if (!socket->bind(QHostAddress::AnyIPv4, 0)) {
        // Taken before close(), which clears the socket's error text.
        const QString error = socket->errorString();
        socket->close();
        socket->deleteLater();
        slot = nullptr;
        if (stationMode)
            VLOG_ERROR(QStringLiteral("discoverDevices() udpSocket.close()~~~~~~%1").arg(error));
        else
            VLOG_DEBUG(error);
        return nullptr;
    }
    // The lambda keeps its own socket, so the station and access-point sockets share one reader
    // without consulting the slots.
    connect(socket, &QUdpSocket::readyRead, this, [this, socket] { readDatagrams(socket); });
    return socket;
}

void UPnPDiscovery::sendSearch(QUdpSocket* socket)
{
    // QHostAddress accepts numeric addresses only; a host name in the setting yields a null
    // address and no search is sent.
    const QHostAddress destination(address);
    if (destination.isNull()) {
        VLOG_ERROR(QStringLiteral("SSDP destination is not an address: %1").arg(address));
        return;
    }
    if (!NetworkGuard::allows(destination)) {
        VLOG_DEBUG(QStringLiteral("M-SEARCH kept on this machine: %1").arg(address));
        return;
    }
    // A failed send is only logged; the running cycle timer brings the next attempt.
    if (socket->writeDatagram(searchMessage(), destination, port) < 0)
        VLOG_ERROR(QStringLiteral("M-SEARCH not sent: %1").arg(socket->errorString()));
}

void UPnPDiscovery::discoverDevices()
{
    VLOG_DEBUG(QStringLiteral("~~~~~start"));
    probeGateways();

    if (QUdpSocket* socket = setUpSocket(udpSocket, true)) {
        VLOG_DEBUG(QStringLiteral("udpSocket created, delegate UPnPDiscovery, main queue"));
        sendSearch(socket);
        VLOG_DEBUG(QStringLiteral("Send M-SEARCH"));
    }

    // A running timer is left alone, so an extra call between two ticks does not shift the cycle.
    // It is started even when the socket could not be bound, which lets the next tick try again.
    if (!discoverTimer.isActive())
        discoverTimer.start(Timing::ms(kStationCycleSeconds));
    VLOG_DEBUG(QStringLiteral("~~~~~finish ") + printed(GlobalVariables::preLiveCameras()));
}

void UPnPDiscovery::discoverDevicesForAPMode()
{
    // The wizard's search runs on its own socket, so a station cycle never replaces it.
    if (QUdpSocket* socket = setUpSocket(apUdpSocket, false))
        sendSearch(socket);
    apDiscoverTimer.start(Timing::ms(kAccessPointCycleSeconds));
}

// Ends the repetition only. The socket stays open, so answers to the last search are still read
// and reported.
void UPnPDiscovery::stopDiscovery()
{
    discoverTimer.stop();
}

// Closes the socket as well as stopping the timer, so late answers to the last access-point search
// are no longer read.
void UPnPDiscovery::stopAPModeDiscovery()
{
    apDiscoverTimer.stop();
    if (apUdpSocket) {
        apUdpSocket->close();
        apUdpSocket->deleteLater();
    }
}

void UPnPDiscovery::cycleStep()
{
    // The order matters: the finished cycle's cameras are saved as the previous list, the delegate
    // compares or redraws while both lists are filled, and only then is the live list emptied for
    // the new search.
    GlobalVariables::preLiveCameras() = GlobalVariables::liveCameras();
    VLOG_DEBUG(QStringLiteral("GlobalVariables.preLiveCameras: ") + printed(GlobalVariables::preLiveCameras()));
    if (auto* delegate = uPnPDiscoveryDelegate.get())
        delegate->cameraStatusChange();
    GlobalVariables::liveCameras().clear();
    discoverDevices();
}

void UPnPDiscovery::probeGateways()
{
    const QString& ssid = GlobalVariables::wifiSSID();
    // The mark may stand anywhere in the network name: "QorxCam-12" matches the first one. On such
    // a network the whole gateway probe is skipped and the SSDP search does the work alone.
    for (const char* mark : kCameraNetworkMarks) {
        if (ssid.contains(QLatin1String(mark)))
            return;
    }
    const QStringList gateways = m_gatewaySource
        ? m_gatewaySource()
        : SharedFunction::getGatewayAddressList(GlobalVariables::cameraGatewayIP());
    // An answer can come after resetShared() has destroyed this object; the guarded pointer turns
    // null and the callback stops.
    QPointer<UPnPDiscovery> self(this);
    for (const QString& gateway : gateways) {
        dataProvider().requestDeviceIPSearch(
            gateway, [self, gateway](bool success, const QVariantMap& info, const DeviceRequestError& error) {
                if (!self)
                    return;
                // A successful request with an empty description counts as a failure, because
                // there is no camera to report.
                if (!success || info.isEmpty()) {
                    VLOG_ERROR(QStringLiteral("error = ") + (error.isError() ? error.message : QStringLiteral("nil")));
                    return;
                }
                self->reportDevice(info);
                // When several gateways answer, the last answer handled stays. WiFiCamera reads
                // the same value through its cameraGatewayIP().
                GlobalVariables::cameraGatewayIP() = gateway;
            });
    }
}

void UPnPDiscovery::readDatagrams(QUdpSocket* socket)
{
    // Drains the socket, since Qt does not signal readyRead again while earlier datagrams are left
    // unread. An invalid datagram ends the loop, so a read error cannot keep it spinning.
    while (socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket->receiveDatagram(kMaxDatagramBytes);
        if (!datagram.isValid())
            break;
        handleDatagram(datagram.data(), senderHost(datagram.senderAddress()));
    }
}

void UPnPDiscovery::handleDatagram(const QByteArray& datagram, const QString& sender)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Assigning to QString is what runs the decoding, so hasError() has a meaning only after this
    // line. Stateless decoding also counts a character cut off at the end as an error.
    const QString text = decoder.decode(datagram);
    if (decoder.hasError())
        return;
    VLOG_INFO(QStringLiteral("String Response:") + text);
    if (sender.isEmpty())
        return;
    QPointer<UPnPDiscovery> self(this);
    // Any SSDP device may have sent this text; the provider's check decides whether it is a
    // camera, and other devices come back as NotCameraAnswer.
    dataProvider().requestDeviceInfo(text, sender,
                                     [self](bool success, const QVariantMap& info, const DeviceRequestError& error) {
        if (!self)
            return;
        if (!success || info.isEmpty()) {
            // Answers of other SSDP devices fail the camera check and are not worth a line.
            if (error.kind != DeviceRequestError::Kind::NotCameraAnswer)
                VLOG_ERROR(QStringLiteral("error = ") + (error.isError() ? error.message : QStringLiteral("nil")));
            return;
        }
        self->reportDevice(info);
    });
}

void UPnPDiscovery::reportDevice(const QVariantMap& deviceInfo)
{
    // The list is updated first, so the delegate already finds the camera in arrDevices.
    addDevice(CamModel(deviceInfo));
    if (auto* delegate = uPnPDiscoveryDelegate.get())
        delegate->wifiDeviceAddedWithDeviceInfo(deviceInfo);
}

void UPnPDiscovery::addDevice(const CamModel& device)
{
    const QString key = deviceKey(device);
    // A known camera is overwritten in place and keeps its position; a new one goes to the end.
    for (CamModel& existing : arrDevices) {
        if (deviceKey(existing) == key) {
            existing = device;
            return;
        }
    }
    arrDevices.append(device);
}
