#include "CamSocketConnection.h"

#include "core/NetworkGuard.h"

#include "CamUtils.h"
#include "CameraAlertPresenter.h"
#include "CameraConnectionKeys.h"
#include "CameraDataProvider.h"
#include "HexString.h"
#include "PasscodeStore.h"
#include "UPnPDiscovery.h"

#include "core/DebugLog.h"
#include "core/InstallSettings.h"
#include "core/NotificationCenter.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Singleton.h"
#include "core/Timing.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>

namespace {
constexpr double kAliveSeconds = 2.0;
constexpr double kBatterySeconds = 60.0;
constexpr double kConnectGuardSeconds = 10.0;
constexpr double kPasscodeGuardSeconds = 5.0;
constexpr double kReconnectSeconds = 1.0;
constexpr double kConnectionDoneSeconds = 2.0;
constexpr double kWriteTimeoutSeconds = 10.0;
// The cameras drop queries that follow each other too closely.
constexpr unsigned long kQueryPauseMicroseconds = 200;
// Header to data size in hex text: what a line may show of a packet whose data is not for the log.
constexpr int kHeaderHexChars = 40;
const QString kPasscodeCommand = QStringLiteral("8000000c");
const char* const kOtherDeviceMessage = "This camera has been connected by another device.";

std::unique_ptr<CamSocketConnection>& instance()
{
    static std::unique_ptr<CamSocketConnection> connection;
    return connection;
}

QString describe(const CamModel& m)
{
    return QStringLiteral("CamModel(name: %1, ip: %2, connected: %3, mac: %4, udn: %5, model: %6)")
        .arg(m.cameraName, m.cameraIPAddress, m.cameraIsConnected, m.cameraMacAddress, m.cameraUdn, m.cameraModelName);
}

void debugLine(const QString& text)
{
    printLog({text}, LogLevel::Qorx);
}
}

CamSocketConnection::CamSocketConnection(QObject* parent)
    : QObject(parent)
    , isLoggingEnabled(Preferences::shared().boolForKey(QString::fromLatin1(PreferenceKeys::kIsLoggingEnabled)))
{
    aliveTimer.setSingleShot(false);
    connect(&aliveTimer, &QTimer::timeout, this, &CamSocketConnection::timerSelectorWithTimer);
    batteryTimer.setSingleShot(false);
    connect(&batteryTimer, &QTimer::timeout, this, &CamSocketConnection::batteryTimerSelectorWithTimer);
    connectionTimer.setSingleShot(true);
    connect(&connectionTimer, &QTimer::timeout, this, &CamSocketConnection::connectionTimerSelector);
    reconnectTimer.setSingleShot(true);
    connect(&reconnectTimer, &QTimer::timeout, this, [this] {
        if (connectionTimer.isActive())
            makeTCPconnectionToDeviceWithIPAddress(recentConnectedIPAddress);
    });
    m_writeGuard.setSingleShot(true);
    connect(&m_writeGuard, &QTimer::timeout, this, [this] {
        // A write the camera has not taken within its time-out ends the connection with an error.
        if (gcdSocket && gcdSocket->bytesToWrite() > 0) {
            m_socketError = QStringLiteral("Write operation timed out");
            gcdSocket->abort();
        }
    });
}

CamSocketConnection::~CamSocketConnection()
{
    if (gcdSocket)
        gcdSocket->disconnect(this);
}

CamSocketConnection& CamSocketConnection::shared()
{
    auto& c = instance();
    if (!c)
        c = std::make_unique<CamSocketConnection>();
    return *c;
}

void CamSocketConnection::resetShared()
{
    instance().reset();
    otherDeviceAlertShown = false;
}

QTcpSocket* CamSocketConnection::createSocket()
{
    auto* socket = new QTcpSocket(this);
    setSocket(socket);
    return socket;
}

void CamSocketConnection::setSocket(QTcpSocket* socket)
{
    if (gcdSocket && gcdSocket != socket)
        gcdSocket->disconnect(this);
    gcdSocket = socket;
    m_stream.clear();
    m_socketError.clear();
    if (!socket)
        return;
    m_lastSocketState = int(socket->state());
    connect(socket, &QTcpSocket::connected, this, &CamSocketConnection::socketDidConnectToHost);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        if (socket == gcdSocket)
            socketDidRead(socket->readAll());
    });
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
        if (socket == gcdSocket && socket->bytesToWrite() == 0)
            m_writeGuard.stop();
    });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] {
        if (socket == gcdSocket && m_socketError.isEmpty())
            m_socketError = socket->errorString();
    });
    connect(socket, &QTcpSocket::stateChanged, this, [this, socket] {
        if (socket == gcdSocket)
            onSocketStateChanged();
    });
}

void CamSocketConnection::onSocketStateChanged()
{
    const int previous = m_lastSocketState;
    m_lastSocketState = int(gcdSocket->state());
    if (m_lastSocketState != QAbstractSocket::UnconnectedState || previous == QAbstractSocket::UnconnectedState)
        return;
    // The error of a failed connect or a peer's close may be reported after the state change; let it land.
    QPointer<QTcpSocket> socket = gcdSocket;
    QTimer::singleShot(0, this, [this, socket] {
        if (socket != gcdSocket)
            return;
        const QString error = m_socketError;
        m_socketError.clear();
        socketDidDisconnect(error);
    });
}

void CamSocketConnection::setUpdatedCameraPasscode(const QString& passcode)
{
    m_passcode.set(passcode);
}

UPnPDiscovery& CamSocketConnection::uPnPDiscovery()
{
    return m_discovery ? *m_discovery : UPnPDiscovery::shared();
}

void CamSocketConnection::setUPnPDiscovery(UPnPDiscovery* discovery)
{
    m_discovery = discovery;
}

CameraDataProvider& CamSocketConnection::dataProvider()
{
    if (!m_dataProvider)
        m_dataProvider = std::make_unique<CameraDataProvider>();
    return *m_dataProvider;
}

QString CamSocketConnection::connectedHost() const
{
    if (!gcdSocket || gcdSocket->state() != QAbstractSocket::ConnectedState)
        return {};
    const QHostAddress peer = gcdSocket->peerAddress();
    bool isV4 = false;
    const quint32 v4 = peer.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : peer.toString();
}

bool CamSocketConnection::probeMode() const
{
    return Preferences::shared().boolForKey(QString::fromLatin1(PreferenceKeys::kIsLoggingEnabled));
}

bool CamSocketConnection::socketIsDisconnected() const
{
    return !gcdSocket || gcdSocket->state() == QAbstractSocket::UnconnectedState;
}

QString CamSocketConnection::socketConnectedHost() const
{
    return connectedHost();
}

void CamSocketConnection::disconnectSocket()
{
    if (gcdSocket)
        gcdSocket->abort();
}

void CamSocketConnection::resetForHandshake(const std::optional<QString>& udn)
{
    step = 0;
    aliveTimer.stop();
    m_newPasscode.set(QString());
    clearChangeState();
    setUpdatedCameraPasscode(udn ? cameraUdnPassCode.value(*udn) : QString());
}

void CamSocketConnection::setConnectedIPAddress(const QString& ipAddress)
{
    connectedIPAddress = ipAddress;
}

void CamSocketConnection::displayCameraStatusWithIpAddress(const QString& ipAddress, const QString& statusString)
{
    if (auto* delegate = splitViewConnectionDelegate.get())
        delegate->displayCameraStatusWithIpAddress(ipAddress, statusString);
}

void CamSocketConnection::resetCameraCache()
{
    connectedCamResolutions.clear();
    connectedCamModes.clear();
    connectedCamBrighness = -1;
    connectedCamContrast = -1;
    connectedCamExposure = -1;
    connectedCamResolution.clear();
    connectedCamPreviewMode.clear();
    connectedCamImageFreq.clear();
}

void CamSocketConnection::armAliveTimer()
{
    if (!aliveTimer.isActive())
        aliveTimer.start(Timing::ms(kAliveSeconds));
}

void CamSocketConnection::armBatteryTimer()
{
    if (!batteryTimer.isActive())
        batteryTimer.start(Timing::ms(kBatterySeconds));
}

void CamSocketConnection::makeTCPconnectionToDeviceWithIPAddress(const QString& ipAddress)
{
    if (!gcdSocket)
        return;
    recentConnectedIPAddress = ipAddress;
    resetCameraCache();
    aliveTimer.stop();
    batteryTimer.stop();
    VLOG_INFO(QStringLiteral("try gcdSocket.connect start ipAddress: ") + ipAddress);

    const QHostAddress address(ipAddress);
    if (gcdSocket->state() != QAbstractSocket::UnconnectedState || address.isNull()) {
        const bool stillConnected = gcdSocket->state() == QAbstractSocket::ConnectedState;
        gcdSocket->abort();
        if (stillConnected) {
            VLOG_EXCEPTION(QStringLiteral("gcd socket already connected."));
            if (probeMode())
                debugLine(QStringLiteral("gcd socket already connected : ") + ipAddress);
        } else {
            VLOG_ERROR(QStringLiteral("error"));
        }
        return;
    }

    m_stream.clear();
    m_socketError.clear();
    const int port = InstallSettings::shared().integer(QString(CameraConnectionKeys::kCommandPort),
                                                       CameraConnectionKeys::kCommandPortDefault);
    if (!NetworkGuard::allows(address)) {
        // Kept on this machine: the attempt's guard reports it as a camera that did not answer.
        VLOG_DEBUG(QStringLiteral("connection kept on this machine: %1").arg(address.toString()));
    } else {
        gcdSocket->connectToHost(address, quint16(port));
    }
    VLOG_DEBUG(QStringLiteral("try gcdSocket.connect finish"));
    protocolCommandSuccess = false;
    // A repeated request does not push the deadline of the attempt under way.
    if (!connectionTimer.isActive())
        connectionTimer.start(Timing::ms(kConnectGuardSeconds));
}

void CamSocketConnection::socketDidConnectToHost()
{
    VLOG_DEBUG(QStringLiteral("CamSocketConnection didConnectToHost!"));
    isSocketConnected = false;
    step = 1;
    if (probeMode())
        debugLine(QStringLiteral("Protocol negotitation sending"));
    commandCallFor(QStringLiteral("ProtocolNegotiationCommand"));
    VLOG_DEBUG(QStringLiteral("ProtocolNegotiationCommand"));
}

void CamSocketConnection::socketDidRead(const QByteArray& data)
{
    m_stream.append(data);
    while (auto packet = m_stream.takePacket())
        handlePacket(*packet);
}

void CamSocketConnection::handlePacket(const QByteArray& packet)
{
    const QString hex = hexString(packet);
    switch (step) {
    case 1:
        // The negotiation reply is not examined: any answer lets the passcode check follow.
        VLOG_INFO(QStringLiteral("response string Protocol Neg == ") + hex);
        step = 2;
        if (probeMode()) {
            debugLine(QStringLiteral("Protocol negotitation successful"));
            debugLine(QStringLiteral("Password check sending"));
        }
        triggerPasswordCheckCommand();
        break;
    case 2:
        handlePasscodeReply(hex, CamUtils::parseResponse(hex));
        break;
    case 3:
        handleReplyChunk(hex);
        break;
    default:
        break;
    }
}

void CamSocketConnection::loadStoredPasscode(bool logFound)
{
    // A passcode the user typed is checked as typed.
    if (userEntertedPasscode)
        return;
    if (const auto stored = PasscodeStore::read(macAddress)) {
        setUpdatedCameraPasscode(*stored);
        if (logFound)
            VLOG_DEBUG(QStringLiteral("Stored passcode found for the camera"));
    }
}

void CamSocketConnection::triggerPasswordCheckCommand()
{
    loadStoredPasscode(true);
    if (updatedCameraPasscode().isEmpty()) {
        commandCallFor(QStringLiteral("PasswordCommand"));
        return;
    }
    VLOG_DEBUG(QStringLiteral("response string Protocol triggerPasswordCheckCommand =="));
    protocolCommandSuccess = false;
    connectionTimer.stop();
    connectionTimer.start(Timing::ms(kPasscodeGuardSeconds));
    passwordCheckWithPassword();
}

void CamSocketConnection::passwordCheckWithPassword()
{
    loadStoredPasscode(false);
    const QByteArray payload = rc4Logic.doRC4EncodingForString1(updatedCameraPasscode());
    VLOG_INFO(QStringLiteral("passwordCheckWithPassword()~~~~~~"));
    if (payload.size() != RC4Logic::kPayloadSize) {
        // A passcode without a byte form cannot be checked; the guard reports the failed attempt.
        VLOG_ERROR(QStringLiteral("The passcode cannot be encoded for the check"));
        return;
    }
    const QString body = CamUtils::hexWord(0x8000000C) + CamUtils::hexWord(1)
        + CamUtils::hexWord(quint32(payload.size())) + hexString(payload);
    const QByteArray packet = CamUtils::packetFromHexBody(body);
    // The payload derives from the passcode: only header to data size reach the log.
    VLOG_INFO(QStringLiteral("passcode check command~~~~~~~~~~~~~") + hexString(packet.left(20)));
    writeBytes(packet, kWriteTimeoutSeconds);
}

void CamSocketConnection::handlePasscodeReply(const QString& hex, const QVariantMap& reply)
{
    // Only the passcode command with a whole data word answers the check; anything else (an alive reply
    // still under way after a rejection) is not the answer.
    if (reply.value(QStringLiteral("Command")).toString() != kPasscodeCommand
        || CamUtils::converHexToDecFor(reply.value(QStringLiteral("DataSize")).toString()) < 4) {
        VLOG_INFO(QStringLiteral("Not a passcode reply, waiting: ") + hex.left(kHeaderHexChars));
        return;
    }
    VLOG_INFO(QStringLiteral("response string Password checl == ") + hex);
    isSocketConnected = true;
    step = 3;
    protocolCommandSuccess = true;
    connectionTimer.stop();

    const bool accepted = hex.mid(40, 8) != QLatin1String("00000000");
    if (isNameChange || isPasscodeChange) {
        if (accepted) {
            m_changeRunning = true;
            changeUserMode();
            return;
        }
        // The configuration file is rewritten only for a camera that accepted its passcode.
        failChange(QStringLiteral("passcode rejected"));
    }
    if (accepted)
        acceptPasscode();
    else
        rejectPasscode();
}

void CamSocketConnection::rejectPasscode()
{
    if (const QString host = connectedHost(); !host.isEmpty())
        recentConnectedIPAddress = host;
    ++cameraPassCodeFailCount;
    armAliveTimer();
    if (auto* delegate = camSocketConnectionDelegate.get())
        delegate->cameraPasscodeCheckFailWithIpAddress(connectedIPAddress);
    if (auto* delegate = splitViewConnectionDelegate.get())
        delegate->cameraPasscodeCheckFailWithIpAddress(connectedIPAddress);
}

void CamSocketConnection::acceptPasscode()
{
    const QString host = connectedHost();
    arrDevices = uPnPDiscovery().arrDevices;
    for (CamModel& record : arrDevices) {
        VLOG_INFO(QStringLiteral("Before:") + describe(record));
        if (!host.isEmpty() && record.cameraIPAddress == host) {
            record.cameraIsConnected = QStringLiteral("1");
            connectedIPAddress = record.cameraIPAddress;
            macAddress = record.cameraMacAddress;
        } else {
            record.cameraIsConnected = QStringLiteral("0");
        }
        VLOG_INFO(QStringLiteral("After:") + describe(record));
    }
    if (probeMode()) {
        debugLine(QStringLiteral("Password check successful"));
        debugLine(QStringLiteral("Camera state changed : CONNECTED"));
        if (gcdSocket)
            gcdSocket->disconnectFromHost();
    }
    uPnPDiscovery().arrDevices = arrDevices;
    cameraConnected = true;

    sendQuery(QStringLiteral("GetResolutionList"));
    CamConstants::isBatteryQuerySent = true;
    armAliveTimer();
    armBatteryTimer();
    if (auto* delegate = camSocketConnectionDelegate.get())
        delegate->updateCameraStatusWithStatus(true, recentConnectedIPAddress);
    QTimer::singleShot(Timing::ms(kConnectionDoneSeconds), this, &CamSocketConnection::connectionDone);

    for (const char* query : {"GetResolutionList", "GetBrightnessRange", "GetBrightness", "GetResolution", "GetCamFreq",
                              "GetBitRate"}) {
        QThread::usleep(kQueryPauseMicroseconds);
        sendQuery(QString::fromLatin1(query));
    }
}

void CamSocketConnection::connectionDone()
{
    CamConstants::isBatteryQuerySent = false;
    sendStatusQuery(QStringLiteral("GetBatteryStatus"));
    VLOG_DEBUG(QStringLiteral("tCPConnectionDone"));
    if (auto* delegate = splitViewConnectionDelegate.get())
        delegate->displayCameraStatusWithIpAddress(connectedIPAddress, QString());
    NotificationCenter::shared().post(CamConstants::tCPConnectionDone, recentConnectedIPAddress);
}

bool CamSocketConnection::writeBytes(const QByteArray& bytes, double timeoutSeconds)
{
    if (!gcdSocket || gcdSocket->state() != QAbstractSocket::ConnectedState) {
        aliveTimer.stop();
        return false;
    }
    gcdSocket->write(bytes);
    if (timeoutSeconds > 0 && !m_writeGuard.isActive())
        m_writeGuard.start(Timing::ms(timeoutSeconds));
    return true;
}

void CamSocketConnection::commandCallFor(const QString& commandType)
{
    const CommandWords words = CamConstants::shared().fixedCommandWords(commandType);
    if (words.isEmpty()) {
        VLOG_ERROR(QStringLiteral("No fixed packet for command: ") + commandType);
        return;
    }
    if (connectedHost().isEmpty()) {
        aliveTimer.stop();
        return;
    }
    VLOG_INFO(QStringLiteral("~~~~~Current Connected IP:") + connectedHost() + QStringLiteral(" for Command:")
              + commandType);
    sendCommandWords(words);
}

void CamSocketConnection::sendCommandWords(const CommandWords& words)
{
    if (words.isEmpty())
        return;
    if (!writeBytes(CamUtils::bytesFromWords(words), 0))
        return;
    if (isSocketConnected)
        armAliveTimer();
}

void CamSocketConnection::sendQuery(const QString& commandType, quint32 value)
{
    sendCommandWords(CamUtils::shared().commandWords(commandType, value));
}

void CamSocketConnection::sendStatusQuery(const QString& commandType)
{
    if (CamConstants::isBatteryQuerySent) {
        commandCallFor(QStringLiteral("AliveCommand"));
    } else {
        commandCallFor(commandType);
        CamConstants::isBatteryQuerySent = true;
    }
    armAliveTimer();
}

QStringList CamSocketConnection::hexByteStrings(const QByteArray& bytes)
{
    QStringList list;
    list.reserve(bytes.size());
    for (char byte : bytes)
        list.append(QStringLiteral("%1").arg(quint8(byte), 2, 16, QLatin1Char('0')));
    return list;
}

void CamSocketConnection::timerSelectorWithTimer()
{
    struct Missing {
        bool missing;
        const char* query;
    };
    const Missing queries[] = {
        {CamConstants::brightnessMaxValue <= 0, "GetBrightnessRange"},
        {CamConstants::contrastMaxValue <= 0, "GetContrastRange"},
        {CamConstants::exposureMaxValue <= 0, "GetExposure"},
        {connectedCamResolutions.isEmpty(), "GetResolutionList"},
        {connectedCamResolution.isEmpty(), "GetResolution"},
        {connectedCamBrighness == -1, "GetBrightness"},
        {connectedCamImageFreq.isEmpty(), "GetCamFreq"},
        {connectedCamBitRate.isEmpty(), "GetBitRate"},
        {!isProfile1, "GetProfile1"},
        {!isProfile2, "GetProfile2"},
        {!isProfile3, "GetProfile3"},
    };
    for (const Missing& q : queries) {
        if (!q.missing)
            continue;
        QThread::usleep(kQueryPauseMicroseconds);
        sendQuery(QString::fromLatin1(q.query));
    }
    sendStatusQuery(QStringLiteral("AliveCommand"));
}

void CamSocketConnection::batteryTimerSelectorWithTimer()
{
    CamConstants::isBatteryQuerySent = false;
    sendStatusQuery(QStringLiteral("GetBatteryStatus"));
}

void CamSocketConnection::connectionTimerSelector()
{
    connectionTimer.stop();
    if (probeMode())
        return;
    VLOG_DEBUG(QStringLiteral("testng protocolCommandSuccess before"));
    if (protocolCommandSuccess)
        return;
    VLOG_DEBUG(QStringLiteral("testng protocolCommandSuccess after"));
    VLOG_DEBUG(QStringLiteral("entering to camera socket connection"));
    if (auto* delegate = camSocketConnectionDelegate.get())
        delegate->hideLoader();
}

void CamSocketConnection::socketDidDisconnect(const QString& error)
{
    VLOG_DEBUG(QStringLiteral("~~~~~~~~~~socketDidDisconnect"));
    cameraConnected = false;
    connectedCamResolutions.clear();
    m_stream.clear();
    m_writeGuard.stop();
    // A change waiting for its passcode check must not start on the next connection's check.
    if (m_changeRunning || isNameChange || isPasscodeChange)
        failChange(QStringLiteral("the connection dropped"));
    if (!error.isEmpty()) {
        QPointer<CamSocketConnection> self(this);
        dataProvider().requestReconnect(recentConnectedIPAddress,
                                        [self](bool success, bool allowed, const DeviceRequestError& e) {
            if (self)
                self->handleReconnectCheck(success, allowed, e.isError() ? e.message : QStringLiteral("nil"));
        });
    }
    VLOG_ERROR(QStringLiteral("socketDidDisconnect ErrorReason: ") + (error.isEmpty() ? QStringLiteral("nil") : error));
    aliveTimer.stop();
    batteryTimer.stop();
}

void CamSocketConnection::handleReconnectCheck(bool success, bool allowed, const QString& error)
{
    if (!success) {
        VLOG_ERROR(QStringLiteral("error = ") + error);
        return;
    }
    if (!allowed) {
        const QString message = CamUtils::localizedString(kOtherDeviceMessage);
        if (auto* delegate = splitViewConnectionDelegate.get())
            delegate->displayCameraStatusWithIpAddress(connectedIPAddress, message);
        const bool attemptRunning = connectionTimer.isActive();
        if (attemptRunning)
            otherDeviceAlertShown = true;
        CameraAlertPresenter::shared().showWarningAlert(CamUtils::localizedString("Connection Failed"), message);
        if (attemptRunning)
            connectionTimerSelector();
        return;
    }
    if (reconnectTimer.isActive() || !connectionTimer.isActive())
        return;
    reconnectTimer.start(Timing::ms(kReconnectSeconds));
}
