/*
 * Runs the command connection to one camera at a time over TCP. An attempt reads the stored
 * passcode, opens the socket, negotiates the protocol and checks the passcode; m_step records the
 * stage and decides how the next packet is read. Outgoing packets pass through one queue that
 * spaces them out, and after acceptance the alive and battery timers keep polling. One guard timer
 * limits the attempt, and a counter, m_attempt, makes late keychain answers void. Lost connections
 * are reported to the delegates and may lead to a reconnect within the running guard.
 */
#include "CamSocketConnection.h"

#include "core/NetworkGuard.h"

#include "camera/protocol/CamCommandCode.h"
#include "camera/protocol/CamConfigFilePackets.h"
#include "CamUtils.h"
#include "CameraAlertPresenter.h"
#include "CameraConnectionKeys.h"
#include "CameraDataProvider.h"
#include "camera/protocol/HexString.h"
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

#include <utility>

namespace {
constexpr double kAliveSeconds = 2.0;
constexpr double kBatterySeconds = 60.0;
constexpr double kConnectGuardSeconds = 10.0;
constexpr double kPasscodeGuardSeconds = 5.0;
constexpr double kReconnectSeconds = 1.0;
constexpr double kConnectionDoneSeconds = 2.0;
constexpr double kWriteTimeoutSeconds = 10.0;
// Header to data size in hex text: what a line may show of a packet whose data is not for the log.
constexpr int kHeaderHexChars = 40;
// Text form of the command word, to compare with the parsed "Command" field of a reply.
const QString kPasscodeCommand = CamCommandCode::replyText(CamCommandCode::kPasscodeCheck);
const char* const kOtherDeviceMessage = "This camera has been connected by another device.";

// Held by pointer so that resetShared can destroy the connection and the next shared() call builds
// a new one.
std::unique_ptr<CamSocketConnection>& instance()
{
    static std::unique_ptr<CamSocketConnection> connection;
    return connection;
}

// A single arg() call with all the texts substitutes in one pass, so a camera name that contains
// "%2" is printed as it is.
QString describe(const CamModel& m)
{
    return QStringLiteral("CamModel(name: %1, ip: %2, connected: %3, mac: %4, udn: %5, model: %6)")
        .arg(m.cameraName, m.cameraIPAddress, m.cameraIsConnected, m.cameraMacAddress, m.cameraUdn, m.cameraModelName);
}

void debugLine(const QString& text)
{
    printLog({text}, LogLevel::Qorx);
}

// Belongs to the process, not to the connection object, so destroying the object leaves it set;
// resetShared clears it separately.
bool& otherDeviceAlertFlag()
{
    static bool shown = false;
    return shown;
}

// The MAC address is the key of the entry, so nothing is written without one. The write is
// asynchronous, and a failure is only logged: the session goes on with the passcode in memory.
void keepInKeychain(const QString& macAddress, const QString& passcode)
{
    if (macAddress.isEmpty() || passcode.isEmpty())
        return;
    PasscodeStore::writeAsync(macAddress, passcode, [](bool ok) {
        if (!ok)
            VLOG_ERROR(QStringLiteral("The camera's passcode could not be kept in the keychain"));
    });
}
}

CamSocketConnection::CamSocketConnection(QObject* parent)
    : QObject(parent)
{
    aliveTimer.setSingleShot(false);
    connect(&aliveTimer, &QTimer::timeout, this, &CamSocketConnection::timerSelectorWithTimer);
    batteryTimer.setSingleShot(false);
    connect(&batteryTimer, &QTimer::timeout, this, &CamSocketConnection::batteryTimerSelectorWithTimer);
    connectionTimer.setSingleShot(true);
    connect(&connectionTimer, &QTimer::timeout, this, &CamSocketConnection::connectionTimerSelector);
    reconnectTimer.setSingleShot(true);
    // Reconnects only while the attempt's guard is running. Once the guard has ended the attempt,
    // a retry that is still due does nothing.
    connect(&reconnectTimer, &QTimer::timeout, this, [this] {
        if (connectionTimer.isActive())
            makeTCPconnectionToDeviceWithIPAddress(m_recentConnectedIPAddress);
    });
    m_queueTimer.setSingleShot(true);
    // Qt's default coarse timers may be off by about 5 percent, which would blur the spacing
    // between packets.
    m_queueTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_queueTimer, &QTimer::timeout, this, &CamSocketConnection::writeNextPacket);
    m_changeGuard.setSingleShot(true);
    // The time-out counts only while a change is waiting or running; if it has finished meanwhile,
    // the late tick is ignored.
    connect(&m_changeGuard, &QTimer::timeout, this, [this] {
        if (m_changeRunning || m_isNameChange || m_isPasscodeChange)
            failChange(QStringLiteral("the camera did not answer"));
    });
    m_writeGuard.setSingleShot(true);
    connect(&m_writeGuard, &QTimer::timeout, this, [this] {
        // A write the camera has not taken within its time-out ends the connection with an error.
        if (gcdSocket && gcdSocket->bytesToWrite() > 0) {
            // Set before abort(), because the disconnect handling passes this text on as the
            // reason, and errorOccurred fills it only when it is empty.
            m_socketError = QStringLiteral("Write operation timed out");
            gcdSocket->abort();
        }
    });
}

// A socket made by createSocket is a child and is deleted by the QObject base, after this class's
// members are gone. Its signals are cut first so that closing it cannot call into them.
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
    clearOtherDeviceAlertShown();
}

bool CamSocketConnection::otherDeviceAlertShown()
{
    return otherDeviceAlertFlag();
}

void CamSocketConnection::clearOtherDeviceAlertShown()
{
    otherDeviceAlertFlag() = false;
}

// Clears the delegate only if it is still the one given, so a screen that goes away late does not
// unhook its successor.
void CamSocketConnection::releaseCamSocketConnectionDelegate(const CamSocketConnectionDelegate* delegate)
{
    if (m_delegate.get() == delegate)
        m_delegate = nullptr;
}

// Any profile number other than 1 or 2 counts as 3. The modes replace the previous list, so the
// last profile reply decides what is kept.
void CamSocketConnection::keepProfileModes(int profile, const QStringList& modes)
{
    (profile == 1 ? m_cache.isProfile1 : profile == 2 ? m_cache.isProfile2 : m_cache.isProfile3) = true;
    m_cache.connectedCamModes = modes;
}

QTcpSocket* CamSocketConnection::socket() const
{
    return gcdSocket;
}

QTcpSocket* CamSocketConnection::createSocket()
{
    auto* socket = new QTcpSocket(this);
    setSocket(socket);
    return socket;
}

// Makes a socket the current one and drops everything that belonged to its predecessor: unread
// bytes, error text and queued packets. Null detaches without a replacement. The old socket is
// neither closed nor deleted here; that is left to the caller.
void CamSocketConnection::setSocket(QTcpSocket* socket)
{
    if (gcdSocket && gcdSocket != socket)
        gcdSocket->disconnect(this);
    gcdSocket = socket;
    m_stream.clear();
    m_socketError.clear();
    clearQueue();
    if (!socket)
        return;
    // Each packet leaves in its own segment.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Taken from the socket itself, since one handed in may already be connected; its later close
    // then counts as a real change to unconnected.
    m_lastSocketState = int(socket->state());
    connect(socket, &QTcpSocket::connected, this, &CamSocketConnection::socketDidConnectToHost);
    // The handlers compare the socket with gcdSocket, so a signal from a replaced one is ignored.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        if (socket == gcdSocket)
            socketDidRead(socket->readAll());
    });
    // The write guard stops only when the whole buffer has gone out, not after a partial write.
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
        if (socket == gcdSocket && socket->bytesToWrite() == 0)
            m_writeGuard.stop();
    });
    // The first error wins; a reason already set, such as the write time-out, is not overwritten
    // by what follows from it.
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] {
        if (socket == gcdSocket && m_socketError.isEmpty())
            m_socketError = socket->errorString();
    });
    connect(socket, &QTcpSocket::stateChanged, this, [this, socket] {
        if (socket == gcdSocket)
            onSocketStateChanged();
    });
}

// Acts once for each drop to unconnected, whether an open connection closed or a connect failed.
// Other state changes are only remembered.
void CamSocketConnection::onSocketStateChanged()
{
    const int previous = m_lastSocketState;
    m_lastSocketState = int(gcdSocket->state());
    if (m_lastSocketState != QAbstractSocket::UnconnectedState || previous == QAbstractSocket::UnconnectedState)
        return;
    // The error of a failed connect or a peer's close may be reported after the state change; let it land.
    QPointer<QTcpSocket> socket = gcdSocket;
    // Read and cleared at once, so the mark covers this close alone and the next unexpected one
    // still counts as a lost link.
    const bool onPurpose = std::exchange(m_closingOnPurpose, false);
    QTimer::singleShot(0, this, [this, socket, onPurpose] {
        if (socket != gcdSocket)
            return;
        const QString error = m_socketError;
        m_socketError.clear();
        // Must be read before socketDidDisconnect, which sets cameraConnected to false; otherwise
        // linkLost would never be emitted.
        const bool wasAccepted = cameraConnected;
        socketDidDisconnect(error);
        if (wasAccepted && !onPurpose)
            emit linkLost();
    });
}

void CamSocketConnection::setUpdatedCameraPasscode(const QString& passcode)
{
    m_passcode.set(passcode);
}

// Starts an attempt at a camera, on the present socket or on a new one. The order matters: the old
// connection is closed and the step reset before the new addresses are stored and the connect
// begins.
void CamSocketConnection::connectTo(const QString& ipAddress, const QString& macAddress, const QString& udn,
                                   SocketChoice socket)
{
    QPointer<QTcpSocket> previous = gcdSocket;
    if (!previous || socket == SocketChoice::Fresh) {
        // Swapped in before the old socket is aborted, because setSocket cuts the old one's
        // signals and the abort then goes unreported.
        createSocket();
        // The old socket closes on its own: its late disconnect cannot touch this attempt.
        if (previous) {
            previous->abort();
            previous->deleteLater();
        }
    }
    // Raises m_attempt even when the socket is new and idle, so a keychain read from an earlier
    // call can no longer open it.
    disconnectSocket();
    m_step = HandshakeStep::Idle;
    aliveTimer.stop();
    m_connectedIPAddress = ipAddress;
    m_macAddress = macAddress;
    m_udn = udn;
    // Without a udn the present passcode stays. With one, the last passcode that this camera
    // accepted is taken, or an empty one if none is known; a stored passcode may still replace it
    // before the socket opens.
    if (!udn.isEmpty())
        setUpdatedCameraPasscode(m_knownPasscodes.value(udn));
    makeTCPconnectionToDeviceWithIPAddress(ipAddress);
}

// Repeats only the passcode check on the connection that is still open, without a new negotiation.
// The step goes back to PasscodeCheck first, since in Refused the camera's answer would be
// dropped.
void CamSocketConnection::retryPasscode(const QString& passcode)
{
    m_userEntertedPasscode = !passcode.isEmpty();
    m_isPasscodeChange = false;
    setUpdatedCameraPasscode(passcode);
    m_step = HandshakeStep::PasscodeCheck;
    triggerPasswordCheckCommand();
}

// Only a change that still waits for its passcode check can be withdrawn. Once it is running, the
// call does nothing.
void CamSocketConnection::cancelCameraChange()
{
    if (m_changeRunning)
        return;
    m_newPasscode.set(QString());
    clearChangeState();
}

// Uses the discovery object that was set, otherwise the shared one; setting null returns to the
// shared one.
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

// Empty unless the socket is fully connected, which callers use as their connection test. An IPv4
// address wrapped in IPv6 is written in plain IPv4 form, so that acceptPasscode can match it with
// the text in the discovery records.
QString CamSocketConnection::connectedHost() const
{
    if (!gcdSocket || gcdSocket->state() != QAbstractSocket::ConnectedState)
        return {};
    const QHostAddress peer = gcdSocket->peerAddress();
    bool isV4 = false;
    const quint32 v4 = peer.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : peer.toString();
}

// The logging preference changes behaviour as well as output: an accepted connection is closed
// again at once, and the guard's time-out is not reported to the screen.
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
    // An attempt still waiting for the keychain does not open the socket after this.
    ++m_attempt;
    if (!gcdSocket)
        return;
    // Marked only if the abort really closes something. On an idle socket no state change would
    // follow to clear the mark, and the next real loss would be taken for a deliberate one.
    if (gcdSocket->state() != QAbstractSocket::UnconnectedState)
        m_closingOnPurpose = true;
    gcdSocket->abort();
}

// Qt drops the connection when the context object is destroyed, so the handler never outlives it.
void CamSocketConnection::onLinkLost(QObject* context, std::function<void()> handler)
{
    connect(this, &CamSocketConnection::linkLost, context, std::move(handler));
}

// Puts the handshake state back to its start for the given camera, including any waiting change.
// The socket itself is not touched.
void CamSocketConnection::resetForHandshake(const std::optional<QString>& udn)
{
    m_step = HandshakeStep::Idle;
    aliveTimer.stop();
    m_newPasscode.set(QString());
    clearChangeState();
    m_udn = udn.value_or(QString());
    setUpdatedCameraPasscode(m_knownPasscodes.value(m_udn));
}

void CamSocketConnection::setConnectedIPAddress(const QString& ipAddress)
{
    m_connectedIPAddress = ipAddress;
}

void CamSocketConnection::displayCameraStatusWithIpAddress(const QString& ipAddress, const QString& statusString)
{
    if (auto* delegate = m_tileDelegate.get())
        delegate->displayCameraStatusWithIpAddress(ipAddress, statusString);
}

// The alive tick asks again for the resolution list, the resolution, the brightness and the image
// frequency once they are back at empty or -1.
void CamSocketConnection::resetCameraCache()
{
    m_cache.connectedCamResolutions.clear();
    m_cache.connectedCamModes.clear();
    m_cache.connectedCamBrighness = -1;
    m_cache.connectedCamContrast = -1;
    m_cache.connectedCamExposure = -1;
    m_cache.connectedCamResolution.clear();
    m_cache.connectedCamPreviewMode.clear();
    m_cache.connectedCamImageFreq.clear();
}

// Starting a running QTimer restarts its period. Every command sent calls this, so without the
// test, traffic more frequent than 2 seconds would put off the tick for good.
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
    m_recentConnectedIPAddress = ipAddress;
    resetCameraCache();
    aliveTimer.stop();
    batteryTimer.stop();
    VLOG_INFO(QStringLiteral("try gcdSocket.connect start ipAddress: ") + ipAddress);

    const QHostAddress address(ipAddress);
    // QHostAddress takes only numeric addresses, so a host name ends here as null. A socket that
    // is still busy is closed and the call returns without connecting.
    if (gcdSocket->state() != QAbstractSocket::UnconnectedState || address.isNull()) {
        const bool stillConnected = gcdSocket->state() == QAbstractSocket::ConnectedState;
        disconnectSocket();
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
    clearQueue();
    // Cleared so that the guard can tell an attempt that got its passcode answer from one that did
    // not.
    protocolCommandSuccess = false;
    // A repeated request does not push the deadline of the attempt under way; the keychain's time counts in it.
    if (!connectionTimer.isActive())
        connectionTimer.start(Timing::ms(kConnectGuardSeconds));
    // The stored passcode is known before the camera is reached; a later request supersedes this one.
    const quint64 attempt = ++m_attempt;
    // The keychain may answer after this object has been destroyed; the weak pointer turns that
    // answer into nothing.
    QPointer<CamSocketConnection> self(this);
    PasscodeStore::readAsync(m_macAddress, [self, attempt, ipAddress](const std::optional<QString>& stored) {
        if (!self || attempt != self->m_attempt)
            return;
        // A passcode the user typed is checked as typed.
        if (stored && !self->m_userEntertedPasscode) {
            self->setUpdatedCameraPasscode(*stored);
            VLOG_DEBUG(QStringLiteral("Stored passcode found for the camera"));
        }
        // Runs whether or not a passcode was stored: without one, the camera is checked with the
        // passcode already set.
        self->openSocket(ipAddress);
    });
}

void CamSocketConnection::openSocket(const QString& ipAddress)
{
    // Tested again because time has passed since the keychain read began, and the socket may have
    // changed in between.
    if (!gcdSocket || gcdSocket->state() != QAbstractSocket::UnconnectedState)
        return;
    const QHostAddress address(ipAddress);
    const int port = InstallSettings::shared().integer(QString(CameraConnectionKeys::kCommandPort),
                                                       CameraConnectionKeys::kCommandPortDefault);
    if (!NetworkGuard::allows(address)) {
        // Kept on this machine: the attempt's guard reports it as a camera that did not answer.
        VLOG_DEBUG(QStringLiteral("connection kept on this machine: %1").arg(address.toString()));
    } else {
        gcdSocket->connectToHost(address, quint16(port));
    }
    VLOG_DEBUG(QStringLiteral("try gcdSocket.connect finish"));
}

// Opens the handshake. isSocketConnected stays false until a passcode reply arrives, which keeps
// sendCommandWords from starting the alive timer during the negotiation.
void CamSocketConnection::socketDidConnectToHost()
{
    VLOG_DEBUG(QStringLiteral("CamSocketConnection didConnectToHost!"));
    isSocketConnected = false;
    m_step = HandshakeStep::Negotiating;
    if (probeMode())
        debugLine(QStringLiteral("Protocol negotitation sending"));
    commandCallFor(QStringLiteral("ProtocolNegotiationCommand"));
    VLOG_DEBUG(QStringLiteral("ProtocolNegotiationCommand"));
}

// TCP keeps no packet borders: one read may hold half a packet or several. Each whole packet is
// handled in turn and may move m_step, so the next one in the same read is already judged by the
// new step.
void CamSocketConnection::socketDidRead(const QByteArray& data)
{
    m_stream.append(data);
    while (auto packet = m_stream.takePacket())
        handlePacket(*packet);
}

void CamSocketConnection::handlePacket(const QByteArray& packet)
{
    const QString hex = hexString(packet);
    switch (m_step) {
    case HandshakeStep::Negotiating:
        // The negotiation reply is not examined: any answer lets the passcode check follow.
        VLOG_INFO(QStringLiteral("response string Protocol Neg == ") + hex);
        // Advanced before the check is sent, so that the next packet goes to handlePasscodeReply.
        m_step = HandshakeStep::PasscodeCheck;
        if (probeMode()) {
            debugLine(QStringLiteral("Protocol negotitation successful"));
            debugLine(QStringLiteral("Password check sending"));
        }
        triggerPasswordCheckCommand();
        break;
    case HandshakeStep::PasscodeCheck:
        handlePasscodeReply(hex, CamUtils::parseResponse(hex));
        break;
    case HandshakeStep::Ready:
        handleReplyChunk(hex);
        break;
    case HandshakeStep::Idle:
    case HandshakeStep::Refused:
        // Nothing is expected: a late or unasked packet changes nothing.
        break;
    }
}

// With no passcode the fixed PasswordCommand packet is sent and the guard already running keeps
// its deadline. With one, the guard starts afresh at 5 seconds, so a slow connect does not eat
// into the time for the answer.
void CamSocketConnection::triggerPasswordCheckCommand()
{
    if (updatedCameraPasscode().isEmpty()) {
        const CommandWords words = CamConstants::shared().fixedCommandWords(QStringLiteral("PasswordCommand"));
        if (!connectedHost().isEmpty())
            writeBytes(CamUtils::bytesFromWords(words), 0, true);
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
    const QByteArray payload = rc4Logic.doRC4EncodingForString1(updatedCameraPasscode());
    VLOG_INFO(QStringLiteral("passwordCheckWithPassword()~~~~~~"));
    if (payload.size() != RC4Logic::kPayloadSize) {
        // A passcode without a byte form cannot be checked; the guard reports the failed attempt.
        VLOG_ERROR(QStringLiteral("The passcode cannot be encoded for the check"));
        return;
    }
    // The same word order as the fixed packets from the command on: command, 1, data size, then
    // the encoded passcode.
    const QString body = CamUtils::hexWord(CamCommandCode::kPasscodeCheck) + CamUtils::hexWord(1)
        + CamUtils::hexWord(quint32(payload.size())) + hexString(payload);
    const QByteArray packet = CamUtils::packetFromHexBody(body);
    // The payload and the checksum derive from the passcode: only the command and length reach the log.
    VLOG_INFO(QStringLiteral("passcode check command~~~~~~~~~~~~~") + CamConfigFilePackets::loggable(packet));
    writeBytes(packet, kWriteTimeoutSeconds, true);
}

// Settles the handshake. A reply that is not the answer returns early and leaves the guard
// running, so a camera that sends only other packets still times out.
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
    // Set for a refusal too: the camera has answered, and that is what these two flags and the
    // stopped guard stand for.
    isSocketConnected = true;
    protocolCommandSuccess = true;
    connectionTimer.stop();

    // Five words of eight hex digits come before the data, so it starts at character 40. A data
    // word of 00000001 accepts the passcode and 00000000 refuses it.
    const bool accepted = hex.mid(40, 8) != QLatin1String("00000000");
    // Set before anything more is sent, because writeBytes holds back ordinary commands while the
    // step is Refused.
    m_step = accepted ? HandshakeStep::Ready : HandshakeStep::Refused;
    // A waiting change takes over an accepted check: changeUserMode runs in place of
    // acceptPasscode, so no polling starts from here. After a refusal the change fails first, then
    // the refusal is reported as usual.
    if (m_isNameChange || m_isPasscodeChange) {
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
        m_recentConnectedIPAddress = host;
    ++m_passcodeFailCount;
    // The connection stays open for a retry, but a camera that refused the passcode is not polled: nothing
    // but the negotiation and the passcode check goes to it until it accepts one.
    aliveTimer.stop();
    batteryTimer.stop();
    // Packets queued before the refusal are dropped as well, not just new ones.
    clearQueue();
    if (auto* delegate = m_delegate.get())
        delegate->cameraPasscodeCheckFailWithIpAddress(m_connectedIPAddress);
    if (auto* delegate = m_tileDelegate.get())
        delegate->cameraPasscodeCheckFailWithIpAddress(m_connectedIPAddress);
}

void CamSocketConnection::keepAcceptedPasscode()
{
    // A typed passcode reaches the keychain only once the camera has taken it, so a mistyped one never replaces
    // a stored one; the camera object's reconnects check with whatever passcode was accepted last.
    if (m_userEntertedPasscode)
        keepInKeychain(m_macAddress, updatedCameraPasscode());
    // Cleared so that a later attempt may use the stored passcode again.
    m_userEntertedPasscode = false;
    if (!m_udn.isEmpty())
        m_knownPasscodes.insert(m_udn, updatedCameraPasscode());
}

void CamSocketConnection::acceptPasscode()
{
    // Comes first because the loop below may replace m_macAddress with the record's; the typed
    // passcode is kept under the address the attempt began with.
    keepAcceptedPasscode();
    const QString host = connectedHost();
    // Works on a copy and writes the whole list back afterwards. Records at the connected address
    // become "1" and the others "0", so a camera connected earlier loses its mark.
    QList<CamModel> arrDevices = uPnPDiscovery().arrDevices;
    for (CamModel& record : arrDevices) {
        VLOG_INFO(QStringLiteral("Before:") + describe(record));
        if (!host.isEmpty() && record.cameraIPAddress == host) {
            record.cameraIsConnected = QStringLiteral("1");
            m_connectedIPAddress = record.cameraIPAddress;
            m_macAddress = record.cameraMacAddress;
        } else {
            record.cameraIsConnected = QStringLiteral("0");
        }
        VLOG_INFO(QStringLiteral("After:") + describe(record));
    }
    if (probeMode()) {
        debugLine(QStringLiteral("Password check successful"));
        debugLine(QStringLiteral("Camera state changed : CONNECTED"));
        if (gcdSocket) {
            // Marked as deliberate, so the close does not emit linkLost. The code after it still
            // runs, but writeBytes refuses its queries because the socket is no longer connected.
            m_closingOnPurpose = true;
            gcdSocket->disconnectFromHost();
        }
    }
    uPnPDiscovery().arrDevices = arrDevices;
    cameraConnected = true;

    sendQuery(QStringLiteral("GetResolutionList"));
    // Until connectionDone clears this flag, sendStatusQuery sends AliveCommand whatever it was
    // asked for, so no battery query goes out in these first two seconds.
    CamConstants::isBatteryQuerySent = true;
    armAliveTimer();
    armBatteryTimer();
    if (auto* delegate = m_delegate.get())
        delegate->updateCameraStatusWithStatus(true, m_recentConnectedIPAddress);
    QTimer::singleShot(Timing::ms(kConnectionDoneSeconds), this, &CamSocketConnection::connectionDone);

    // The queue spaces the queries out.
    for (const char* query : {"GetResolutionList", "GetBrightnessRange", "GetBrightness", "GetResolution", "GetCamFreq",
                              "GetBitRate"})
        sendQuery(QString::fromLatin1(query));
}

void CamSocketConnection::connectionDone()
{
    // A connection that went in the two seconds since the camera accepted it is not announced as ready: the camera
    // object would start a stream on it (possibly while it tears its player down). The troubleshooting probe closes
    // its connections on purpose and is still told.
    if (!probeMode() && (!cameraConnected || !gcdSocket || gcdSocket->state() != QAbstractSocket::ConnectedState)) {
        VLOG_DEBUG(QStringLiteral("tCPConnectionDone dropped: the connection went meanwhile"));
        return;
    }
    // Cleared just before the call so that the battery query really goes out; sendStatusQuery sets
    // the flag again.
    CamConstants::isBatteryQuerySent = false;
    sendStatusQuery(QStringLiteral("GetBatteryStatus"));
    VLOG_DEBUG(QStringLiteral("tCPConnectionDone"));
    // An empty status text replaces whatever message the tile was showing.
    if (auto* delegate = m_tileDelegate.get())
        delegate->displayCameraStatusWithIpAddress(m_connectedIPAddress, QString());
    NotificationCenter::shared().post(CamConstants::tCPConnectionDone, m_recentConnectedIPAddress);
}

// Queues a packet; true means accepted for sending, not sent. A time-out of 0 starts no write
// guard. The handshake mark lets a passcode check through after a refusal, when everything else is
// turned away.
bool CamSocketConnection::writeBytes(const QByteArray& bytes, double timeoutSeconds, bool handshake)
{
    if (!gcdSocket || gcdSocket->state() != QAbstractSocket::ConnectedState) {
        // No connection is left to keep alive, so polling stops at the first failed write.
        aliveTimer.stop();
        return false;
    }
    if (m_step == HandshakeStep::Refused && !handshake) {
        VLOG_DEBUG(QStringLiteral("Command held back: the camera refused the passcode"));
        return false;
    }
    m_queue.push_back({bytes, timeoutSeconds, handshake});
    if (!m_queueTimer.isActive()) {
        // The first packet, or one after a long enough pause, leaves on the next pass of the event
        // loop. One queued just too early waits a full spacing, not only the remainder.
        const bool spaced = !m_sinceLastWrite.isValid() || m_sinceLastWrite.elapsed() >= kPacketSpacingMs;
        m_queueTimer.start(spaced ? 0 : kPacketSpacingMs);
    }
    return true;
}

// Takes one packet for each timer tick and starts the timer again while more are waiting.
void CamSocketConnection::writeNextPacket()
{
    if (m_queue.empty())
        return;
    const QueuedPacket packet = std::move(m_queue.front());
    m_queue.pop_front();
    // Tested again here because the camera may have refused the passcode after the packet was
    // queued. A packet that cannot go now is dropped, not put back.
    const bool held = m_step == HandshakeStep::Refused && !packet.handshake;
    if (gcdSocket && gcdSocket->state() == QAbstractSocket::ConnectedState && !held) {
        gcdSocket->write(packet.bytes);
        // Hands the bytes to the system now, so that the next packet is not joined to them in Qt's
        // write buffer.
        gcdSocket->flush();
        m_sinceLastWrite.start();
        // A running guard is not restarted, so later packets do not extend the deadline of one
        // that is stuck.
        if (packet.writeTimeoutSeconds > 0 && !m_writeGuard.isActive())
            m_writeGuard.start(Timing::ms(packet.writeTimeoutSeconds));
    }
    if (!m_queue.empty())
        m_queueTimer.start(kPacketSpacingMs);
}

// Stops the timer too, so the next writeBytes works out its delay afresh. The time of the last
// write is kept, so the spacing holds across a cleared queue.
void CamSocketConnection::clearQueue()
{
    m_queue.clear();
    m_queueTimer.stop();
}

// Sends a command from the fixed table by name. An unknown name is logged and nothing is sent.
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
    // Before the first passcode reply the flag is false, so negotiating does not start the
    // polling.
    if (isSocketConnected)
        armAliveTimer();
}

// For commands that are not limited to the fixed table: CamUtils builds the words with the value,
// and an empty result sends nothing.
void CamSocketConnection::sendQuery(const QString& commandType, quint32 value)
{
    sendCommandWords(CamUtils::shared().commandWords(commandType, value));
}

// Sends the requested command once and AliveCommand from then on, until someone clears the flag.
// The battery timer clears it every 60 seconds, so one GetBatteryStatus goes out and the 2-second
// ticks in between stay plain alive packets.
void CamSocketConnection::sendStatusQuery(const QString& commandType)
{
    if (m_step == HandshakeStep::Refused)
        return;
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
    // The cast to quint8 keeps bytes from 0x80 up from turning negative; 0x0A and 0xFF give "0a"
    // and "ff".
    for (char byte : bytes)
        list.append(QStringLiteral("%1").arg(quint8(byte), 2, 16, QLatin1Char('0')));
    return list;
}

// Asks again on each tick for whatever is still unknown, so a lost reply is made good 2 seconds
// later. If everything is missing, that is 11 queries and the alive packet, which the queue spaces
// out.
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
        {m_cache.connectedCamResolutions.isEmpty(), "GetResolutionList"},
        {m_cache.connectedCamResolution.isEmpty(), "GetResolution"},
        {m_cache.connectedCamBrighness == -1, "GetBrightness"},
        {m_cache.connectedCamImageFreq.isEmpty(), "GetCamFreq"},
        {m_cache.connectedCamBitRate.isEmpty(), "GetBitRate"},
        {!m_cache.isProfile1, "GetProfile1"},
        {!m_cache.isProfile2, "GetProfile2"},
        {!m_cache.isProfile3, "GetProfile3"},
    };
    for (const Missing& q : queries) {
        if (q.missing)
            sendQuery(QString::fromLatin1(q.query));
    }
    // Both branches of sendStatusQuery send AliveCommand here, so the tick never starts a battery
    // query itself.
    sendStatusQuery(QStringLiteral("AliveCommand"));
}

void CamSocketConnection::batteryTimerSelectorWithTimer()
{
    CamConstants::isBatteryQuerySent = false;
    sendStatusQuery(QStringLiteral("GetBatteryStatus"));
}

// Ends an attempt that got no passcode answer. It runs from the guard timer and also directly from
// handleReconnectCheck, which is why it stops the timer itself.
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
    // The attempt has ended and the screen hears so: a reply that comes later must not revive it.
    ++m_attempt;
    m_step = HandshakeStep::Idle;
    reconnectTimer.stop();
    clearQueue();
    if (gcdSocket)
        gcdSocket->abort();
    if (auto* delegate = m_delegate.get())
        delegate->hideLoader();
}

// Clears what belonged to the connection after any close. Only a close with an error text asks
// whether a reconnect is allowed; a deliberate abort normally leaves none and ends here.
void CamSocketConnection::socketDidDisconnect(const QString& error)
{
    VLOG_DEBUG(QStringLiteral("~~~~~~~~~~socketDidDisconnect"));
    cameraConnected = false;
    m_cache.connectedCamResolutions.clear();
    m_stream.clear();
    m_writeGuard.stop();
    clearQueue();
    // A change waiting for its passcode check must not start on the next connection's check.
    if (m_changeRunning || m_isNameChange || m_isPasscodeChange)
        failChange(QStringLiteral("the connection dropped"));
    if (!error.isEmpty()) {
        // The check answers later, possibly after this object has gone, so the callback holds it
        // weakly.
        QPointer<CamSocketConnection> self(this);
        dataProvider().requestReconnect(m_recentConnectedIPAddress,
                                        [self](bool success, bool allowed, const DeviceRequestError& e) {
            if (self)
                self->handleReconnectCheck(success, allowed, e.isError() ? e.message : QStringLiteral("nil"));
        });
    }
    VLOG_ERROR(QStringLiteral("socketDidDisconnect ErrorReason: ") + (error.isEmpty() ? QStringLiteral("nil") : error));
    aliveTimer.stop();
    batteryTimer.stop();
}

// Takes the result of the reconnect check. A failed check is only logged, a denied one warns the
// user and ends the attempt, and an allowed one plans a retry.
void CamSocketConnection::handleReconnectCheck(bool success, bool allowed, const QString& error)
{
    if (!success) {
        VLOG_ERROR(QStringLiteral("error = ") + error);
        return;
    }
    if (!allowed) {
        const QString message = CamUtils::localizedString(kOtherDeviceMessage);
        if (auto* delegate = m_tileDelegate.get())
            delegate->displayCameraStatusWithIpAddress(m_connectedIPAddress, message);
        // Read once before the alert, so the flag and the early end below rest on the same answer.
        const bool attemptRunning = connectionTimer.isActive();
        if (attemptRunning)
            otherDeviceAlertFlag() = true;
        CameraAlertPresenter::shared().showWarningAlert(CamUtils::localizedString("Connection Failed"), message);
        // Ends the attempt now and hides the loader, without waiting for the rest of the guard's
        // time.
        if (attemptRunning)
            connectionTimerSelector();
        return;
    }
    // Retries happen only inside a running attempt, one at a time. As
    // makeTCPconnectionToDeviceWithIPAddress does not restart an active guard, the 1-second
    // retries together stay within its original deadline.
    if (reconnectTimer.isActive() || !connectionTimer.isActive())
        return;
    reconnectTimer.start(Timing::ms(kReconnectSeconds));
}
