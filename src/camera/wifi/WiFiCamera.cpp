/*
 * Keeps one camera's picture and command connection alive while it is shown full screen. A
 * connection-done notification opens the stream; a watchdog timer then looks for a stalled
 * picture, and a reconnect timer makes a limited number of connection attempts. Recovery takes two
 * forms: a full cycle that also tears down the player, and one that keeps a playing picture and
 * restores only the controls. Both use the same timer and attempt counter, and m_keepsPicture
 * tells them apart. Objects built from a stored record carry identity data and take no part in
 * this.
 */
#include "WiFiCamera.h"

#include "CameraGatewayIP.h"
#include "CameraSetUpTimes.h"

#include "SharedFunction.h"
#include "WiFiLiveCamera.h"
#include "core/InstallSettings.h"
#include "core/NotificationCenter.h"
#include "core/Preferences.h"
#include "core/Singleton.h"
#include "core/Timing.h"
#include "store/Camera.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <cstdio>

namespace {
const QString kTcpConnectionDone = QStringLiteral("tCPConnectionDone");
// A camera saved by the provisioning wizard this recently is still starting up.
constexpr qint64 kStartingCameraSeconds = 119;
const char* const kDiagnosticTag = "[VelmoWiFi] ";

// One callback shared by all cameras; it stays empty until setHideLoaderAfterDelay() is called.
std::function<void()>& hideLoader()
{
    static std::function<void()> hide;
    return hide;
}

// Writes to standard output by default and flushes after each line, so a line is visible at once.
std::function<void(const QString&)>& diagnosticWriter()
{
    static std::function<void(const QString&)> write = [](const QString& line) {
        std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
        std::fflush(stdout);
    };
    return write;
}

// Wraps empty text too, so fields of a stored camera have a value even when they are blank; checks
// such as !bssid see only a field that was never set.
std::optional<QString> optionalText(const QString& text)
{
    return text;
}
}

// Whole seconds since the start of 2001 in UTC, rounded to the nearest: 1499 ms gives 1 and 1500
// ms gives 2. The saved set-up times are compared with this clock.
qint64 secondsSinceReferenceDate()
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    const qint64 ms = reference.msecsTo(QDateTime::currentDateTimeUtc());
    return std::llround(static_cast<double>(ms) / 1000.0);
}

// One flag for the whole application. While it is false, connection-done and link-lost events are
// ignored by the cameras.
bool& isCameraFullScreenOpen()
{
    static bool value = false;
    return value;
}

QString& cameraGatewayIP()
{
    // One address for the whole application: the one discovery's gateway probe keeps.
    return GlobalVariables::cameraGatewayIP();
}

void WiFiCamera::setHideLoaderAfterDelay(std::function<void()> hide)
{
    hideLoader() = std::move(hide);
}

// The writer is called without a check for an empty function, so a callable one must be passed.
void WiFiCamera::setDiagnosticWriter(std::function<void(const QString&)> write)
{
    diagnosticWriter() = std::move(write);
}

// Builds the working camera for a view: identity from the other object, connection, player and
// image view from the caller. Both timers repeat, but neither runs until a stream has opened or a
// recovery begins.
WiFiCamera::WiFiCamera(const WiFiCamera& other, WiFiCameraConnection* socketConnection,
                       RTSPPlayer* videoRTSPPlayer, QObject* imageView)
    : m_socketConnection(socketConnection)
    , m_videoRTSPPlayer(videoRTSPPlayer)
    , m_imageView(imageView)
{
    copyIdentity(other);
    m_reconnectTimer.setInterval(Timing::ms(10.0));
    connect(&m_reconnectTimer, &QTimer::timeout, this, &WiFiCamera::makeTCPConnectionToCam);
    m_socketDisconnectTimeoutTimer.setInterval(Timing::ms(3.0));
    connect(&m_socketDisconnectTimeoutTimer, &QTimer::timeout, this,
            &WiFiCamera::forcedStartCamsocketDiconnectTimeout);
    NotificationCenter::shared().addObserver(kTcpConnectionDone, this,
                                             [this](const Notification& n) { doneTCPConnectionToCam(n); });
    if (m_socketConnection)
        m_socketConnection->onLinkLost(this, [this] { commandLinkLost(); });
}

// Fills identity fields from a stored record and connects no timers or observers. Any occupied
// text other than "0", including empty text, marks the camera as occupied.
WiFiCamera::WiFiCamera(const Camera& managedObject, const QString& deviceIsOccupied)
{
    udn = optionalText(managedObject.udn);
    name = optionalText(managedObject.name);
    model = optionalText(managedObject.model);
    ipAddress = optionalText(managedObject.ipAddress);
    ssid = optionalText(managedObject.ssid);
    location = optionalText(managedObject.location);
    serialNo = optionalText(managedObject.serialNo);
    macAddress = optionalText(managedObject.macAddress);
    version = optionalText(managedObject.version);
    isFavourite = managedObject.isFavourite;
    bssid = optionalText(managedObject.bssid);
    bitRate = optionalText(managedObject.bitRate);
    isOccupied = deviceIsOccupied != QLatin1String("0");
}

WiFiCamera::~WiFiCamera()
{
    // The observer's handler captures this object, so it has to be gone before the object is.
    NotificationCenter::shared().removeObserver(this);
}

// Copies what describes the camera and whether it is occupied. Timers, connection, player and
// recovery state stay with their own object.
void WiFiCamera::copyIdentity(const WiFiCamera& other)
{
    udn = other.udn;
    name = other.name;
    model = other.model;
    ipAddress = other.ipAddress;
    ssid = other.ssid;
    location = other.location;
    serialNo = other.serialNo;
    macAddress = other.macAddress;
    version = other.version;
    isFavourite = other.isFavourite;
    bssid = other.bssid;
    bitRate = other.bitRate;
    isOccupied = other.isOccupied;
}

void WiFiCamera::hideLoaderAfterDelay()
{
    if (hideLoader())
        hideLoader()();
}

// Dereferences ipAddress without a check, so callers must have made sure that it is set;
// doneTCPConnectionToCam does so before it asks for the address.
QString WiFiCamera::streamAddress() const
{
    const InstallSettings& settings = InstallSettings::shared();
    return QStringLiteral("rtsp://%1:%2%3")
        .arg(*ipAddress)
        .arg(settings.integer(QLatin1String(WiFiCameraKeys::kRtspPort), WiFiCameraKeys::kRtspPortDefault))
        .arg(settings.string(QLatin1String(WiFiCameraKeys::kRtspPath),
                             QString::fromLatin1(WiFiCameraKeys::kRtspPathDefault)));
}

// Handles the news that a command connection is ready: ends the running recovery, withdraws the
// message about lost controls, and opens the stream unless one is already playing or opening.
void WiFiCamera::doneTCPConnectionToCam(const Notification& notification)
{
    if (notification.object.typeId() != QMetaType::QString)
        return;
    const QString address = notification.object.toString();
    // The notification reaches each observing camera, so the address decides whether it is meant
    // for this one.
    if (!ipAddress || *ipAddress != address || !isCameraFullScreenOpen())
        return;
    VLOG_DEBUG(QStringLiteral("~~~~~~testing camera connection done tcp"));
    isReconnectStart = false;
    m_reconnectTimer.stop();
    m_keepsPicture = false;
    // The empty status text replaces the message that reportControlsUnavailable() put on screen.
    if (m_controlsLost) {
        m_controlsLost = false;
        if (m_socketConnection)
            m_socketConnection->displayCameraStatusWithIpAddress(address, QString());
    }

    if (m_videoRTSPPlayer && (m_videoRTSPPlayer->isPlaying() || m_videoRTSPPlayer->isOpening())) {
        // The camera said ready again while its stream already runs (or is being opened): that stream stays, and
        // a playing one is watched again.
        VLOG_DEBUG(QStringLiteral("doneTCPConnectionToCam~~~~~~stream already running"));
        // A stream that is still opening gets its watchdog from streamOpened(), so only a playing
        // one is handled here.
        if (m_videoRTSPPlayer->isPlaying() && !m_socketDisconnectTimeoutTimer.isActive())
            m_socketDisconnectTimeoutTimer.start();
        writeDiagnosticsOnce();
        return;
    }
    if (!m_videoRTSPPlayer) {
        // Without a player the result is a failed opening, which disconnects and starts the
        // reconnect cycle.
        streamOpened(address, false);
        writeDiagnosticsOnce();
        return;
    }
    // Opening and probing the stream take a while; the window goes on meanwhile and hears the outcome here.
    m_videoRTSPPlayer->initialCodec(streamAddress(), true, [camera = QPointer<WiFiCamera>(this), address](bool opened) {
        // The camera may have been destroyed while the stream was opening; the guarded pointer
        // then drops the result.
        if (camera)
            camera->streamOpened(address, opened);
    });
    writeDiagnosticsOnce();
}

// Receives the outcome of opening. Success attaches the view before playback starts and then sets
// the watchdog going; failure drops the command connection, so that the reconnect cycle begins
// from a closed one.
void WiFiCamera::streamOpened(const QString& address, bool opened)
{
    if (opened && m_videoRTSPPlayer) {
        m_videoRTSPPlayer->setImageView(m_imageView);
        m_videoRTSPPlayer->playVideo();
        hideLoaderAfterDelay();
        m_socketDisconnectTimeoutTimer.start();
    } else {
        if (m_socketConnection)
            m_socketConnection->disconnectSocket();
        VLOG_DEBUG(QStringLiteral("doneTCPConnectionToCam~~~~~~videoViewRTSPPlayer.initialCodec false"));
        reConnectCameraInFullscreenVC(address);
    }
}

void WiFiCamera::writeDiagnosticsOnce()
{
    // Missing identity data ends the call without setting the flag, so a later connection can
    // still write the lines.
    if (isWiFiCameraSendOnce || !bssid || !macAddress || !version || !model)
        return;
    // The first three entries are the camera gateway and the two fixed access-point addresses.
    // Routing-table gateways after them are cut off, since an ordinary router there would say
    // nothing about a direct connection.
    const QStringList accessPoints = SharedFunction::getGatewayAddressList(cameraGatewayIP()).mid(0, 3);
    // The link counts as direct when the camera is itself the access point, with its MAC address
    // equal to the BSSID in any letter case, or when its address is one of the three.
    const bool directToCamera = macAddress->compare(*bssid, Qt::CaseInsensitive) == 0
        || (ipAddress && accessPoints.contains(*ipAddress));
    const QString tag = QString::fromLatin1(kDiagnosticTag);
    diagnosticWriter()(tag + QStringLiteral("(WiFi)fwVersion = ") + *version);
    diagnosticWriter()(tag + (directToCamera ? QStringLiteral("(WiFi)Type = ConnectType_WiFiP2P")
                                             : QStringLiteral("(WiFi)Type = ConnectType_WiFi")));
    isWiFiCameraSendOnce = true;
}

// Runs on each watchdog tick. A true getReconncetStatus() is taken as a stalled picture: the
// status is shown, the command connection closed and the full reconnect cycle started. With a
// healthy picture the tick changes nothing beyond the attempt counter.
void WiFiCamera::forcedStartCamsocketDiconnectTimeout()
{
    // While only the command connection comes back the picture is still watched, and its attempts still count.
    if (m_keepsPicture && m_reconnectTimer.isActive()) {
        // Returns before the counter is reset below; otherwise the three-second watchdog would
        // clear the count between ten-second attempts and the cycle would never reach its limit.
        if (!m_videoRTSPPlayer || !m_videoRTSPPlayer->getReconncetStatus())
            return;
        // The picture stalled too: the whole cycle takes over.
        m_keepsPicture = false;
        // Stopped so that the check below does not mistake the controls-only cycle for a full one,
        // which would leave the player as it is.
        m_reconnectTimer.stop();
    }
    reconnectCount = 0;
    // A full cycle is already at work and has the player torn down, so there is no picture to
    // watch.
    if (m_reconnectTimer.isActive()) {
        m_socketDisconnectTimeoutTimer.stop();
        return;
    }
    if (!m_socketDisconnectTimeoutTimer.isActive())
        return;
    if (!m_videoRTSPPlayer || !m_videoRTSPPlayer->getReconncetStatus()) {
        VLOG_DEBUG(QStringLiteral("getReconncetStatus false"));
        return;
    }
    VLOG_DEBUG(QStringLiteral("getReconncetStatus true"));
    if (!ipAddress)
        return;
    if (macAddress) {
        const qint64 savedAt = CameraSetUpTimes(Preferences::shared()).secondsFor(*macAddress);
        // With a camera saved at second 1000, second 1119 still shows the initializing text and
        // second 1120 the connecting text.
        const bool starting = secondsSinceReferenceDate() - savedAt <= kStartingCameraSeconds;
        if (m_socketConnection)
            m_socketConnection->displayCameraStatusWithIpAddress(
                *ipAddress, starting ? tr("Camera Initializing") : tr("Connecting to Camera"));
    }
    // Stopped before the cycle starts, so the same stall is not handled twice; streamOpened()
    // starts the watchdog again after a successful opening.
    m_socketDisconnectTimeoutTimer.stop();
    if (m_socketConnection && !m_socketConnection->socketIsDisconnected())
        m_socketConnection->disconnectSocket();
    reConnectCameraInFullscreenVC(*ipAddress);
}

// Starts the full cycle: stops playback, schedules the release of the stream and starts the
// reconnect timer. A call for another address is ignored, and a call during a running cycle does
// not restart its timer or stop the player again.
void WiFiCamera::reConnectCameraInFullscreenVC(const QString& address)
{
    if (!ipAddress || *ipAddress != address)
        return;
    VLOG_DEBUG(QStringLiteral("~~~~~~~~~~~dismissFromSettingsView"));
    isReconnectStart = true;
    m_socketDisconnectTimeoutTimer.stop();
    if (m_reconnectTimer.isActive()) {
        VLOG_DEBUG(QStringLiteral("reConnectTimer.isValid"));
        return;
    }
    if (m_videoRTSPPlayer) {
        m_videoRTSPPlayer->stopVideo();
        // The decode thread needs a moment to leave a pending read before the stream is released.
        QTimer::singleShot(Timing::ms(4.0), m_videoRTSPPlayer, [player = m_videoRTSPPlayer] {
            // The release comes after four seconds and the first connection attempt after ten, so
            // makeTCPConnectionToCam() normally finds the player already released. If the player
            // is destroyed earlier, Qt drops this call.
            player->uninitialWithVideo();
            VLOG_DEBUG(QStringLiteral("self.videoViewRTSPPlayer?.uninitialWithVideo()"));
        });
    }
    if (!m_reconnectTimer.isActive())
        m_reconnectTimer.start();
}

// Starts the controls-only cycle when the command connection breaks under a playing picture. A
// cycle that is already running keeps its mode and its count.
void WiFiCamera::commandLinkLost()
{
    // Only a camera whose picture plays on screen keeps its link this way; without a picture the stream watchdog
    // and the settings' reconnect look after it.
    if (!ipAddress || !isCameraFullScreenOpen() || !m_videoRTSPPlayer || !m_videoRTSPPlayer->isPlaying())
        return;
    VLOG_DEBUG(QStringLiteral("The camera's command connection was lost"));
    if (!m_reconnectTimer.isActive()) {
        m_keepsPicture = true;
        isReconnectStart = true;
        reconnectCount = 0;
        m_reconnectTimer.start();
    }
    // Reported after the timer has started, because the message is chosen by whether a reconnect
    // is in progress.
    reportControlsUnavailable();
}

void WiFiCamera::reportControlsUnavailable()
{
    // Remembered even when no message can be shown; the next successful connection uses it to
    // clear the status.
    m_controlsLost = true;
    if (m_socketConnection && ipAddress)
        m_socketConnection->displayCameraStatusWithIpAddress(
            *ipAddress, m_reconnectTimer.isActive() || isReconnectStart
                            ? tr("Camera controls unavailable: reconnecting to the camera...")
                            : tr("Camera controls unavailable: close the camera and open it again."));
}

// One tick of the reconnect timer: give up, stop because a host is already connected, or make the
// next attempt. From a count of zero, the ticks at 10, 20 and 30 seconds try to connect and the
// one at 40 seconds gives up. A successful attempt is handled in doneTCPConnectionToCam(), which
// stops the timer.
void WiFiCamera::makeTCPConnectionToCam()
{
    // A cycle that keeps the picture has no torn-down player to wait for.
    const bool giveUp = !m_keepsPicture && (!m_videoRTSPPlayer || !m_videoRTSPPlayer->getUninitialStatusIsNormal());
    VLOG_DEBUG(QStringLiteral("if !videoViewRTSPPlayer.getUninitialStatusIsNormal()")
               + (giveUp ? QStringLiteral("true") : QStringLiteral("false")));
    // Raising the count to the limit sends this tick straight into the give-up branch below.
    if (giveUp)
        reconnectCount = 3;
    VLOG_DEBUG(QStringLiteral("~~~~~~~makeTCPConnectionToCam"));
    // The previous attempt's connection is closed first, so each new one starts without a leftover
    // link.
    if (m_socketConnection && !m_socketConnection->socketIsDisconnected())
        m_socketConnection->disconnectSocket();
    if (reconnectCount >= 3) {
        VLOG_DEBUG(QStringLiteral("reConnectTimerCount >= 3"));
        reconnectCount = 0;
        m_reconnectTimer.stop();
        hideLoaderAfterDelay();
        // Cleared, like the timer above, before the report below; the message then tells the user
        // to reopen the camera instead of promising a reconnect.
        isReconnectStart = false;
        if (m_keepsPicture) {
            // The picture plays on without its controls; the teacher is told how to get them back.
            m_keepsPicture = false;
            reportControlsUnavailable();
            // The picture is still playing, so a later stall must still be noticed and lead to a
            // full cycle.
            m_socketDisconnectTimeoutTimer.start();
        }
        return;
    }
    if (m_socketConnection && !m_socketConnection->socketConnectedHost().isEmpty()) {
        VLOG_DEBUG(QStringLiteral("camSocketConnection.gcdSocket.connectedHost != nil"));
        reconnectCount = 0;
        m_reconnectTimer.stop();
        hideLoaderAfterDelay();
        return;
    }
    // Counted before the connection is made, so an attempt that never gets an answer uses up one
    // of the three.
    ++reconnectCount;
    // The handshake state is reset before connecting, so the new connection does not continue from
    // the previous one's.
    if (m_socketConnection)
        m_socketConnection->resetForHandshake(udn);
    VLOG_DEBUG(QStringLiteral("testing camera connection make tcp"));
    if (ipAddress && m_socketConnection) {
        // The connection is told its target address before it is asked to connect there.
        m_socketConnection->setConnectedIPAddress(*ipAddress);
        m_socketConnection->makeTCPconnectionToDeviceWithIPAddress(*ipAddress);
    }
}

// Creates the live session on first use and returns the same one afterwards. The camera keeps a
// share in it, so the session outlasts callers that let go of theirs.
std::shared_ptr<LiveCamera> WiFiCamera::session()
{
    if (!m_session)
        m_session = std::make_shared<WiFiLiveCamera>(*this);
    return m_session;
}
