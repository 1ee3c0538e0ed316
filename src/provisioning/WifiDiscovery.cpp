/*
 * Talks to the camera as a chain of packets over one TCP socket, where an answer usually decides
 * the next request. A connection sets step to 1 and sends the negotiation; arriving bytes are
 * gathered into whole packets, turned to hex text and handed to handleResponse, which picks the
 * next move from step, isNameChange and the answer's command code. The Wi-Fi settings path pauses
 * twice for the wizard, after the document path and after the file close, while the name path runs
 * through by itself. The send methods share filePath, step and isReadPermission with the reply
 * handlers, so these must be set before the answer arrives.
 */
#include "WifiDiscovery.h"

#include "APCommandPackets.h"
#include "WpaSupplicantConfig.h"

#include "camera/protocol/CamCommandCode.h"
#include "camera/protocol/CamConfigFilePackets.h"
#include "camera/protocol/CamPacket.h"
#include "camera/wifi/AdminCredential.h"
#include "camera/wifi/CamConstants.h"
#include "camera/wifi/CamUtils.h"
#include "camera/wifi/CameraConnectionKeys.h"
#include "camera/protocol/HexString.h"
#include "camera/wifi/SharedFunction.h"
#include "core/DebugLog.h"
#include "core/InterfaceFlags.h"
#include "core/InstallSettings.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Singleton.h"
#include "core/Timing.h"

#include <QTcpSocket>
#include <QTextStream>

namespace {
// The first attempt also waits one tick: three different candidates are tried at 2, 4 and 6 s, and
// the completion handler runs at 6 s.
constexpr double kConnectTickSeconds = 2.0;
constexpr double kAliveSeconds = 4.0;
constexpr double kWriteTimeoutSeconds = 10.0;
constexpr double kReopenDelaySeconds = 4.0;

using namespace CamCommandCode;

// Magic, checksum, command, flag and size: what a line may show of a reply carrying the data a file read returned.
// Packets this side sends with a secret are logged by command and length only.
constexpr int kHeaderHexChars = CamConfigFilePackets::kLoggableHexChars;
// Counted in hex digits, two to a byte, so 40 means byte 20. The handle fills digits 40 to 47, and
// an answer carrying one has at least 40 + 8 + 8 = 56 digits.
constexpr int kHandleOffset = 40;
// A whole file-open answer that carries a handle: header, the handle word, trailer.
constexpr int kOpenAnswerHexChars = kHandleOffset + 8 + 8;

// The troubleshooting trace of the provisioning wizard, written only while the user has it switched on.
void apLog(const QString& text)
{
    // Read for each line, so switching the trace on or off takes effect with the next line.
    if (Preferences::shared().boolForKey(QString::fromLatin1(PreferenceKeys::kIsAPLoggingEnabled)))
        printLog({text}, LogLevel::Qorx);
}

// A file-read answer holds the camera's stored name and passcode: lines show only its header.
QString shownAnswer(quint32 code, const QString& text)
{
    return code == kFileRead ? text.left(kHeaderHexChars) : text;
}
}

// The timers are only wired here. makeTCPconnectionToAPCamera starts the connect timer, a made
// connection starts the alive timer, and a write with a time-out starts the guard.
WifiDiscovery::WifiDiscovery(InterfaceFlags& flags, std::function<QString()> cameraGateway, QObject* parent)
    : QObject(parent)
    , m_flags(flags)
    , m_cameraGateway(std::move(cameraGateway))
{
    m_connectTimer.setSingleShot(false);
    connect(&m_connectTimer, &QTimer::timeout, this, &WifiDiscovery::connectTick);
    m_aliveTimer.setSingleShot(false);
    connect(&m_aliveTimer, &QTimer::timeout, this, &WifiDiscovery::aliveTick);
    m_writeGuard.setSingleShot(true);
    connect(&m_writeGuard, &QTimer::timeout, this, [this] {
        VLOG_ERROR(QStringLiteral("Write timed out; closing the access-point connection"));
        // abort() drops unsent data and closes at once; the state change it causes then leads to
        // socketDidDisconnect, which resets step.
        if (m_socket)
            m_socket->abort();
    });
}

// The socket is a child that QObject deletes after this body has run; cutting its signals first
// keeps its closing from calling into an object being torn down.
WifiDiscovery::~WifiDiscovery()
{
    if (m_socket)
        m_socket->disconnect(this);
}

// The new socket is in place before the old one is closed, so m_socket does not point at a dying
// socket in between. The old one is disconnected before abort(), or its closing would be reported
// as a drop of the new connection. deleteLater() lets a signal handler of the old socket that is
// still running return first.
QTcpSocket* WifiDiscovery::createSocket()
{
    QPointer<QTcpSocket> previous = m_socket;
    auto* socket = new QTcpSocket(this);
    setSocket(socket);
    if (previous) {
        previous->disconnect(this);
        previous->abort();
        previous->deleteLater();
    }
    return socket;
}

// Clears what belonged to the previous connection: half an answer left in the stream would garble
// the first answer of the new one, and a guard still running would abort the new socket.
void WifiDiscovery::setSocket(QTcpSocket* socket)
{
    m_socket = socket;
    m_stream.clear();
    m_socketError.clear();
    m_writeGuard.stop();
    m_lastSocketState = int(socket->state());
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(socket, &QTcpSocket::connected, this, &WifiDiscovery::socketDidConnectToHost);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { socketDidRead(socket->readAll()); });
    // The guard ends once Qt's send buffer is empty, not at the first bytes sent, so a packet that
    // goes out in part stays under the time-out.
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
        if (socket->bytesToWrite() == 0)
            m_writeGuard.stop();
    });
    connect(socket, &QTcpSocket::readChannelFinished, this,
            [] { VLOG_DEBUG(QStringLiteral("Read stream closed.")); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] {
        // The first error since the last reported drop is kept, as later ones tend to be
        // consequences of it.
        if (m_socketError.isEmpty())
            m_socketError = socket->errorString();
    });
    connect(socket, &QTcpSocket::stateChanged, this, [this, socket](QAbstractSocket::SocketState state) {
        // The state before this change is needed to tell a drop from a socket that was idle
        // already. Connecting to unconnected, a failed attempt, counts as a drop too.
        const int previous = m_lastSocketState;
        m_lastSocketState = int(state);
        if (state != QAbstractSocket::UnconnectedState || previous == QAbstractSocket::UnconnectedState)
            return;
        // A failed connect or a peer's close may report its error after the state change; let it land.
        QPointer<QTcpSocket> guard = socket;
        QTimer::singleShot(0, this, [this, guard] {
            // By the time this runs the socket may have been deleted, which empties the guard, or
            // replaced by createSocket; in both cases the drop no longer concerns the session.
            if (!guard || guard != m_socket)
                return;
            // Taken and cleared before the report so that the next drop does not inherit this
            // error.
            const QString error = m_socketError;
            m_socketError.clear();
            socketDidDisconnect(error);
        });
    });
}

bool WifiDiscovery::isSocketConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

QString WifiDiscovery::connectedHost() const
{
    return isSocketConnected() ? m_socket->peerAddress().toString() : QString();
}

void WifiDiscovery::disconnectSocket()
{
    // The drop is reported later from the event loop, so step keeps its value when this returns.
    if (m_socket)
        m_socket->abort();
}

QStringList WifiDiscovery::candidateAddresses() const
{
    const QString configured = InstallSettings::shared().string(QStringLiteral("provisioning/candidateAddresses"));
    QStringList list;
    for (const QString& address : configured.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // An entry made of spaces gets past SkipEmptyParts and is dropped here: "a,, ,b" gives a
        // and b.
        if (!address.trimmed().isEmpty())
            list.append(address.trimmed());
    }
    // A configured list replaces the other sources entirely; nothing is merged. A setting holding
    // just commas and spaces counts as not set.
    if (!list.isEmpty())
        return list;
    return m_cameraGateway ? SharedFunction::getGatewayAddressList(m_cameraGateway())
                           : SharedFunction::getGatewayAddressList();
}

void WifiDiscovery::makeTCPconnectionToAPCamera(std::function<void()> completionHandler)
{
    // Without a socket the handler is discarded and does not run, so a caller waiting for it must
    // call createSocket first.
    if (!m_socket) {
        VLOG_ERROR(QStringLiteral("makeTCPconnectionToAPCamera: no socket"));
        return;
    }
    // connectTick makes attempts on an unconnected socket only, so an existing connection has to
    // go before the list is tried again.
    if (isSocketConnected())
        m_socket->abort();
    wayAddressListCout = 0;
    m_addressList = candidateAddresses();
    // A tick still running is replaced: only the newest handler runs.
    m_connectHandler = std::move(completionHandler);
    // Starting a running timer restarts its interval, so a second call gets a full 2 s before its
    // first attempt.
    m_connectTimer.start(Timing::ms(kConnectTickSeconds));
}

void WifiDiscovery::connectTick()
{
    // value() gives an empty string for an index outside the list. An empty candidate list
    // therefore compares equal below and ends at the first tick, and the handler still runs.
    const QString address = m_addressList.value(wayAddressListCout);
    // An attempt still under way at the next tick is left to finish; the index moves on all the
    // same, so that tick's address is passed over.
    if (m_socket && m_socket->state() == QAbstractSocket::UnconnectedState) {
        const int port = InstallSettings::shared().integer(QString(CameraConnectionKeys::kCommandPort),
                                                           CameraConnectionKeys::kCommandPortDefault);
        const QString attempt = QStringLiteral("Trying to connect to camera IP:%1 with port:%2").arg(address).arg(port);
        VLOG_QORX(attempt);
        apLog(attempt);
        m_socket->connectToHost(address, quint16(port));
        // connectToHost returns before the outcome is known, so this catches just an attempt that
        // failed on the spot. Later failures arrive through the socket's signals.
        if (m_socket && m_socket->state() == QAbstractSocket::UnconnectedState)
            VLOG_ERROR(QStringLiteral("error:") + m_socket->errorString());
    }
    // The tick goes on through the list after a connection, without new attempts.
    if (m_connectTimer.isActive() && address != m_addressList.value(m_addressList.size() - 1)) {
        ++wayAddressListCout;
        return;
    }
    m_connectTimer.stop();
    wayAddressListCout = 0;
    // The handler is moved out before it is called, so it may start a new round of attempts: the
    // handler stored by that round is not wiped when this one returns.
    if (auto handler = std::exchange(m_connectHandler, nullptr))
        handler();
}

void WifiDiscovery::socketDidConnectToHost()
{
    VLOG_DEBUG(QStringLiteral("didConnectToHost!, host:") + connectedHost());
    m_stream.clear();
    // Started before the delegate is told, so that a delegate asking isAliveTimerValid() gets
    // true, and one that invalidates the timer has the last word.
    m_aliveTimer.start(Timing::ms(kAliveSeconds));
    notify(&WifiDiscoveryDelegate::didconnectToHostSuccess);
    // commandCallFor leaves step alone, so the phase is set here; with step at 0 the negotiation
    // answer would be logged and nothing more.
    step = 1;
    apLog(QStringLiteral("Protocol negotitation sending"));
    commandCallFor(QStringLiteral("ProtocolNegotiationCommand"));
}

void WifiDiscovery::socketDidDisconnect(const QString& error)
{
    // Answers handled after this reach the default case and start nothing. The alive timer is left
    // running on purpose of its contract: write() refuses its packets until a connection is back.
    step = 0;
    m_writeGuard.stop();
    m_stream.clear();
    VLOG_ERROR(QStringLiteral("sockIP:%1 socketDidDisconnect Error:%2")
                   .arg(m_socket ? m_socket->peerAddress().toString() : QString(), error));
    apLog(error.isEmpty() ? QStringLiteral("Camera disconnected.") : error);
}

void WifiDiscovery::aliveTick()
{
    VLOG_DEBUG(QStringLiteral("NSLogAlive~~~~"));
    // Sent whatever step is, also between the requests of a running sequence; the answer matches
    // none of the sequence's codes and does not disturb it.
    commandCallFor(QStringLiteral("AliveCommand"));
}

void WifiDiscovery::notify(void (WifiDiscoveryDelegate::*method)())
{
    if (WifiDiscoveryDelegate* delegate = wifiDiscoveryDelegate.get())
        (delegate->*method)();
}

bool WifiDiscovery::write(const QByteArray& packet, double timeoutSeconds)
{
    // False means nothing was queued. True means the packet is in Qt's buffer, not that the camera
    // has received it.
    if (!m_socket || packet.isEmpty())
        return false;
    // Writes on a closed connection are dropped, as the alive timer's are after a drop.
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        return false;
    m_socket->write(packet);
    // A running guard is not restarted. With a 10 s time-out, a packet queued at 0 s and another
    // at 6 s must both have left by 10 s, so steady new writes cannot postpone the detection of a
    // stalled link.
    if (timeoutSeconds > 0 && !m_writeGuard.isActive())
        m_writeGuard.start(Timing::ms(timeoutSeconds));
    emit packetWritten(packet);
    return true;
}

void WifiDiscovery::commandCallFor(const QString& commandType)
{
    if (!m_socket)
        return;
    // The table is searched by name, and an unknown name gives no words; then nothing is sent and
    // no answer will come to move step on.
    const CommandWords words = CamConstants::shared().fixedCommandWords(commandType);
    if (words.isEmpty()) {
        VLOG_ERROR(QStringLiteral("No fixed packet for command: ") + commandType);
        return;
    }
    const QByteArray packet = CamPacket::bytesFromWords(words);
    VLOG_INFO(QStringLiteral("~~~~~~~~~~~~~commandCallFor(commandType:String)") + commandType
              + QStringLiteral("~~~~~~~~total: ") + hexString(packet));
    write(packet, 0);
}

void WifiDiscovery::fOpenWpaSupplicantCommand()
{
    if (!m_socket)
        return;
    // step is not set here: the answer is acted on when negotiation and credential check have
    // brought it to 3, and it reaches handlefOpenCommand only while isNameChange is false.
    const QByteArray packet =
        CamConfigFilePackets::fOpen(QString::fromLatin1(APCommandPackets::kWpaSupplicantPath), false);
    VLOG_INFO(QStringLiteral("~~~~~~~~~~~~~fOpenWpaSupplicantCommand") + hexString(packet));
    write(packet, 0);
}

void WifiDiscovery::commandCallForPassword(const QString& commandType)
{
    Q_UNUSED(commandType);
    if (!m_socket)
        return;
    // Same packet as adminPasswordCheck, but step stays at 2, so the answer leads to the document
    // path request.
    const QByteArray packet = CamConfigFilePackets::adminPasswordCheck(AdminCredential::value());
    VLOG_INFO(QStringLiteral("~~~~~~~~~~~~~CMD_PASSWORD_CHECK_COMMAND~~~~~~~~total: ")
              + CamConfigFilePackets::loggable(packet));
    write(packet, 0);
}

void WifiDiscovery::adminPasswordCheck()
{
    if (!m_socket)
        return;
    // In step 3 the answer goes to nameAndPasscodeReply, which opens the network access file next.
    // Left in step 2 it would request the document path instead.
    step = 3;
    const QByteArray packet = CamConfigFilePackets::adminPasswordCheck(AdminCredential::value());
    VLOG_INFO(QStringLiteral("Admin password~~~~~~~~~~~~~") + CamConfigFilePackets::loggable(packet));
    write(packet, kWriteTimeoutSeconds);
}

void WifiDiscovery::changeUserMode()
{
    if (!m_socket)
        return;
    // Called while the negotiation answer is handled, this takes step from 2 straight to 3; the
    // name path does not use step 2, because its credential check comes after the user change.
    step = 3;
    const QByteArray packet = CamConfigFilePackets::changeUserMode();
    VLOG_INFO(QStringLiteral("User change~~~~~~~~~~~~~") + hexString(packet));
    write(packet, kWriteTimeoutSeconds);
}

void WifiDiscovery::fOpenCommand(bool isReadOnly)
{
    if (!m_socket)
        return;
    // isReadOnly affects the packet alone. What follows the answer is decided by isReadPermission,
    // so the two must agree: true here goes with a flag of false, and the reverse.
    step = 3;
    const QByteArray packet = CamConfigFilePackets::fOpen(QString::fromLatin1(CamConfigFilePackets::kNetAccessConfigPath),
                                                          isReadOnly);
    VLOG_INFO(QStringLiteral("fOpen command~~~~~~~~~~~~~isReadOnly%1~~~~~%2")
                  .arg(isReadOnly ? QStringLiteral("true") : QStringLiteral("false"), hexString(packet)));
    write(packet, kWriteTimeoutSeconds);
}

bool WifiDiscovery::checkHandle(const QString& fPath, const char* operation) const
{
    if (!m_socket)
        return false;
    if (CamConfigFilePackets::isValidHandle(fPath))
        return true;
    // A rejected handle may be text of any length, so the line shows at most 16 characters of it.
    VLOG_ERROR(QStringLiteral("%1: not a file handle: %2").arg(QLatin1String(operation), fPath.left(16)));
    return false;
}

void WifiDiscovery::fReadCommandWith(const QString& fPath)
{
    if (!checkHandle(fPath, "fReadCommandWith"))
        return;
    step = 3;
    // Set as the read goes out, so that the coming close answer is taken as the end of the reading
    // leg and the file is reopened for writing.
    isReadPermission = true;
    const QByteArray packet = CamConfigFilePackets::fRead(fPath);
    VLOG_INFO(QStringLiteral("fRead command~~~~~~~~~~~~~") + hexString(packet));
    write(packet, kWriteTimeoutSeconds);
}

void WifiDiscovery::fWriteCommandWith(const QString& fPath)
{
    if (!checkHandle(fPath, "fWriteCommandWith"))
        return;
    const WpaSupplicantConfig::Result config =
        WpaSupplicantConfig::text(ssidUsername, ssidPassword(), m_flags.isOpenNetwork);
    // On an error nothing is sent, so the sequence rests here with the file open. Its handle stays
    // in filePath, where fCloseCommand can still use it.
    if (!config.ok()) {
        VLOG_ERROR(QStringLiteral("The home network settings cannot be written: ") + config.error);
        return;
    }
    const QByteArray packet = APCommandPackets::fWriteWpaSupplicant(fPath, config.text);
    VLOG_INFO(QStringLiteral("Hex fPath") + fPath);
    VLOG_INFO(QStringLiteral("~~~~~~~~~~~~~fWriteCommandWith(fPath:String)") + CamConfigFilePackets::loggable(packet));
    write(packet, kWriteTimeoutSeconds);
}

void WifiDiscovery::fWriteCommandForNameWith(const QString& fPath)
{
    if (!checkHandle(fPath, "fWriteCommandForNameWith"))
        return;
    step = 3;
    // Ends the writing leg in advance: the next close answer finds false and goes on to the
    // passcode. This happens before the check below, so it holds even when nothing is sent.
    isReadPermission = false;
    const QString passcode = updatedCameraPasscode();
    // This check has to come first, as the record built from the same name and passcode is
    // dereferenced without a test.
    if (const QString error = APCommandPackets::nameAndPasscodeError(updatedCameraName, passcode); !error.isEmpty()) {
        VLOG_ERROR(QStringLiteral("The camera name and passcode cannot be written: ") + error);
        return;
    }
    const auto record = CamConfigFilePackets::nameAndPasscodeRecord(updatedCameraName, passcode);
    const QByteArray packet = CamConfigFilePackets::fWrite(fPath, *record);
    // Logs a length in base 16 in place of the passcode: 8 characters show as 9, and 15 characters
    // as 10.
    VLOG_INFO(QStringLiteral("~~~~~~~~defaualtPasswordSize: ") + QString::number(passcode.size() + 1, 16));
    VLOG_INFO(QStringLiteral("~~~~~~~~updatedCameraName: ") + updatedCameraName);
    VLOG_INFO(QStringLiteral("fWrite command~~~~~~~~~~~~~") + CamConfigFilePackets::loggable(packet));
    write(packet, kWriteTimeoutSeconds);
}

void WifiDiscovery::fCloseCommand()
{
    // Relies on the handle the last open answer left in filePath; a write answer does not supply
    // one here.
    fCloseCommandWith(filePath);
}

void WifiDiscovery::fCloseCommandWith(const QString& fPath)
{
    if (!checkHandle(fPath, "fCloseCommandWith"))
        return;
    step = 3;
    const QByteArray packet = CamConfigFilePackets::fClose(fPath);
    VLOG_INFO(QStringLiteral("Hex fPath") + fPath);
    VLOG_INFO(QStringLiteral("fClose command~~~~~~~~~~~~~") + hexString(packet));
    write(packet, kWriteTimeoutSeconds);
}

void WifiDiscovery::setAdminPassCode()
{
    if (!m_socket)
        return;
    step = 3;
    const QString passcode = updatedCameraPasscode();
    // This packet carries no name, so an empty one is passed to the check. As with the record, the
    // check must precede the dereference of the packet.
    if (const QString error = APCommandPackets::nameAndPasscodeError(QString(), passcode); !error.isEmpty()) {
        VLOG_ERROR(QStringLiteral("The passcode cannot be set: ") + error);
        return;
    }
    const auto packet = CamConfigFilePackets::setAdminPassCode(passcode);
    VLOG_INFO(QStringLiteral("Set Password command~~~~~~~~~~~~~") + CamConfigFilePackets::loggable(*packet));
    write(*packet, kWriteTimeoutSeconds);
}

void WifiDiscovery::updateUPnPDiscovery()
{
    if (!m_socket)
        return;
    // Last request of the name path; its answer makes the second delegate show the result and
    // sends nothing further.
    step = 3;
    const QByteArray packet = CamConfigFilePackets::updateUPnPDiscovery();
    VLOG_INFO(QStringLiteral("UPnP update command~~~~~~~~~~~~~") + hexString(packet));
    write(packet, kWriteTimeoutSeconds);
}

void WifiDiscovery::fSwitchModeCommand()
{
    if (!m_socket)
        return;
    step = 3;
    const QByteArray packet = APCommandPackets::fSwitchMode();
    VLOG_INFO(QStringLiteral("~~~~~~~~~~~~~fSwitchModeCommand") + hexString(packet));
    write(packet, kWriteTimeoutSeconds);
    // The delegate is told now and not from the answer, which handleResponse merely logs. notify()
    // cannot serve here, since it calls methods without arguments.
    if (WifiDiscoveryDelegate* delegate = wifiDiscoveryDelegate.get())
        delegate->updateSwitchModeStatus(ssidUsername);
}

void WifiDiscovery::handlefOpenCommand(const QString& responseString)
{
    // Expects an answer of at least 56 digits, which provisioningReply has checked; from a shorter
    // text mid() would return a cut or empty handle.
    const QString handle = responseString.mid(kHandleOffset, 8);
    notify(&WifiDiscoveryDelegate::showConnetingStatus);
    VLOG_INFO(QStringLiteral("!!!!!!!!!!!!!! File path receviced from fOpen ") + handle);
    VLOG_DEBUG(QStringLiteral("Fwrite command start now"));
    filePath = handle;
    // fWriteCommandWith does not set step, unlike most senders of this phase, so it is done here
    // for the write answer.
    step = 3;
    apLog(QStringLiteral("fOpen command successfull with path:") + handle);
    apLog(QStringLiteral("fWrite command Sending"));
    fWriteCommandWith(handle);
}

void WifiDiscovery::socketDidRead(const QByteArray& data)
{
    // TCP may split an answer or join several; each whole answer is handled, in order.
    m_stream.append(data);
    // One read can hold an answer and a half: the first is handled now, and the half waits in the
    // stream for the next read.
    while (const auto packet = m_stream.takePacket())
        handleResponse(hexString(*packet));
}

void WifiDiscovery::handleResponse(const QString& responseString)
{
    const std::optional<quint32> answered = CamCommandCode::ofPacketHex(responseString);
    if (!answered)
        return;
    const quint32 code = *answered;
    const QString shown = shownAnswer(code, responseString);
    VLOG_INFO(QStringLiteral("response string == %1 Step:%2").arg(shown).arg(step));
    VLOG_INFO(QStringLiteral("~~~~~~~~~~~~~~~~~~~~response command == ") + CamCommandCode::replyText(code)
              + QStringLiteral("~~~~~"));
    // There is no return here, so an alive answer also passes through the switch, where it changes
    // neither step nor the sequence.
    if (code == kAlive) {
        VLOG_INFO(QStringLiteral("response CMD_ALIVE_COMMAND == ") + shown);
        notify(&WifiDiscoveryDelegate::updateSocketAlive);
    }
    switch (step) {
    case 1:
        VLOG_INFO(QStringLiteral("response string Protocol Neg == ") + shown);
        if (code != kProtocolNegotiation)
            return;
        // Must precede the calls below: changeUserMode raises step to 3, and setting 2 after it
        // would send the user change answer to the wrong case.
        step = 2;
        apLog(QStringLiteral("Protocol negotitation successful"));
        apLog(QStringLiteral("Password check sending"));
        if (isNameChange)
            changeUserMode();
        else
            commandCallForPassword(QStringLiteral("PasswordCommand"));
        return;
    case 2:
        VLOG_INFO(QStringLiteral("response string Password checl == ") + shown);
        if (code != kPasscodeCheck)
            return;
        step = 3;
        apLog(QStringLiteral("Password checl successful"));
        apLog(QStringLiteral("Get Doc path sending"));
        commandCallFor(QStringLiteral("GetDocPath"));
        return;
    case 3:
        VLOG_INFO(QStringLiteral("~~~~~ step 3 response string == ") + shown);
        // Both paths receive the same open, write and close codes, so isNameChange must not change
        // while a sequence is running.
        if (isNameChange)
            nameAndPasscodeReply(code, responseString);
        else
            provisioningReply(code, responseString);
        if (code == kSwitchMode) {
            VLOG_INFO(QStringLiteral("fSwitch response string == ") + shown);
            VLOG_DEBUG(QStringLiteral("Close Screen and go Home page with Alert."));
        }
        return;
    default:
        VLOG_INFO(QStringLiteral("Alive response string == ") + shown);
        return;
    }
}

void WifiDiscovery::provisioningReply(quint32 code, const QString& text)
{
    if (code == kGetDocPath) {
        apLog(QStringLiteral("Showing pop-up to select SSID and password"));
        apLog(QStringLiteral("Get Doc path successful"));
        // Nothing is sent from here; the sequence waits until the wizard has the network's name
        // and passphrase and opens the file itself.
        notify(&WifiDiscoveryDelegate::updateGetDocPathStatus);
    } else if (code == kFileOpen) {
        // An answer too short to hold a handle is ignored, and the write that would need the
        // handle is not started.
        if (text.size() < kOpenAnswerHexChars)
            return;
        VLOG_INFO(QStringLiteral("fOpen response string == ") + text);
        VLOG_INFO(QStringLiteral("!!!!!!!!!!!!!! ") + text.mid(kHandleOffset, 8));
        VLOG_DEBUG(QStringLiteral("Handle fOpen response and Fwrite command start now"));
        handlefOpenCommand(text);
    } else if (code == kFileWrite) {
        VLOG_INFO(QStringLiteral("fWrite response string == ") + text);
        VLOG_DEBUG(QStringLiteral("fClose command start now"));
        apLog(QStringLiteral("fClose command start now"));
        apLog(QStringLiteral("fWrite command successfull"));
        fCloseCommand();
    } else if (code == kFileClose) {
        VLOG_INFO(QStringLiteral("fClose response string == ") + text);
        VLOG_DEBUG(QStringLiteral("SwitchMode command start now"));
        apLog(QStringLiteral("SwitchMode command start now"));
        apLog(QStringLiteral("fClose command successfull"));
        // The second pause: the settings are closed in the camera's file, and the mode switch goes
        // out when fSwitchModeCommand is called.
        notify(&WifiDiscoveryDelegate::showCameraInfoPage);
    }
}

// The file is opened twice, and isReadPermission tells the passes apart. It must be false at the
// start: open, read (flag turns true), close, a 4 s wait, open, write (flag turns false), close.
// The passcode and the discovery update follow. Each request is sent from the answer to the one
// before, so a missing answer halts the sequence.
void WifiDiscovery::nameAndPasscodeReply(quint32 code, const QString& text)
{
    // The parsed map supplies just the command name printed below; the branches go by the code.
    const QVariantMap info = CamUtils::parseResponse(text);
    VLOG_DEBUG(QStringLiteral("My Command Info:"));
    QTextStream(stdout) << info.value(QStringLiteral("Command")).toString().toUpper() << Qt::endl;
    if (code == kUserChange) {
        VLOG_INFO(QStringLiteral("User change response: ") + text);
        adminPasswordCheck();
    } else if (code == kPasscodeCheck) {
        VLOG_INFO(QStringLiteral("Password response: ") + text);
        fOpenCommand(true);
    } else if (code == kSetPasscode) {
        VLOG_INFO(QStringLiteral("Set Passcode response: ") + text);
        updateUPnPDiscovery();
    } else if (code == kFileOpen) {
        if (text.size() < kOpenAnswerHexChars)
            return;
        // Kept because the read, write and close requests all name the file by this handle, and
        // the second open may bring a different one.
        filePath = text.mid(kHandleOffset, 8);
        VLOG_INFO(QStringLiteral("fOpen response: ") + text);
        VLOG_INFO(QStringLiteral("Updated file path: ") + filePath);
        if (isReadPermission)
            fWriteCommandForNameWith(filePath);
        else
            fReadCommandWith(filePath);
    } else if (code == kFileRead) {
        // The data read hold the camera's stored name and passcode; they are neither used nor shown.
        VLOG_INFO(QStringLiteral("fRead response: ") + text.left(kHeaderHexChars));
        // Closed at once although the file is to be written next: the handle was opened read-only,
        // so writing needs an open of its own.
        fCloseCommandWith(filePath);
    } else if (code == kFileWrite) {
        VLOG_INFO(QStringLiteral("fWrite response: ") + text);
        fCloseCommandWith(filePath);
    } else if (code == kFileClose) {
        VLOG_INFO(QStringLiteral("fClose response: ") + text);
        // The handle ends with the close; clearing it keeps a later request from using it before
        // the next open answer.
        filePath.clear();
        if (isReadPermission) {
            // The camera needs a moment between closing the file and opening it again for writing.
            QTimer::singleShot(Timing::ms(kReopenDelaySeconds), this, [this] {
                // The timer is bound to this object, so destroying the session cancels the call.
                // If the connection drops during the wait, write() refuses the packet.
                VLOG_INFO(QStringLiteral("~~~~~~~~~~~~~~CMD_FCLOSE_COMMANDisReadPermissiontrue"));
                fOpenCommand(false);
            });
        } else {
            VLOG_INFO(QStringLiteral("~~~~~~~~~~~~~~CMD_FCLOSE_COMMANDisReadPermissionfalse"));
            setAdminPassCode();
        }
    } else if (code == kUpnpUpdate) {
        VLOG_INFO(QStringLiteral("UPnP update response: ") + text);
        // The end of the sequence goes to the second delegate alone; the main one is not told.
        if (WifiDiscoveryDelegate* delegate = wifiDiscoveryDelegateForAPWifiConnectVC.get())
            delegate->updateCameraNameMessage();
    }
}
