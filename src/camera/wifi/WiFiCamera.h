#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

#include "RTSPPlayer.h"
#include "WiFiCameraConnection.h"

class LiveCamera;
struct Camera;
struct Notification;

// Installation settings of the camera's live stream (InstallSettings keys, listed in the README).
namespace WiFiCameraKeys {
inline constexpr const char* kRtspPort = "camera/rtspPort";
inline constexpr int kRtspPortDefault = 8557;
inline constexpr const char* kRtspPath = "camera/rtspPath";
inline constexpr const char* kRtspPathDefault = "/PSIA/Streaming/channels/2?videoCodecType=H.264";
}

// True while the live view window is open; camera management and the live view set it (main thread only).
bool& isCameraFullScreenOpen();
// The gateway address at which a camera's own access point last answered; discovery updates it.
QString& cameraGatewayIP();
// Whole seconds since 1 January 2001 00:00 UTC, halves away from zero: the provisioning wizard stores it under a
// new camera's MAC address, and the reconnect cycle reads it to tell a camera that is still starting up.
qint64 secondsSinceReferenceDate();

// One Wi-Fi document camera in memory: its identity, and for a live camera the command connection, the stream
// player and the view, tied together. It starts the stream when its command connection is ready, watches it every
// 3 s and runs a bounded reconnect cycle when it stalls or cannot be opened. Main thread only.
class WiFiCamera : public QObject {
    Q_OBJECT
public:
    WiFiCamera() = default;
    // A live camera copied from a listed one; observes "tCPConnectionDone".
    WiFiCamera(const WiFiCamera& other, WiFiCameraConnection* socketConnection, RTSPPlayer* videoRTSPPlayer,
               QObject* imageView);
    // A list entry from a stored record; deviceIsOccupied is the description's "deviceIsOccupied" ("0" if none).
    WiFiCamera(const Camera& managedObject, const QString& deviceIsOccupied);
    ~WiFiCamera() override;

    std::optional<QString> udn;
    std::optional<QString> name;
    std::optional<QString> model;
    std::optional<QString> ipAddress;
    std::optional<QString> ssid;
    std::optional<QString> location;
    std::optional<QString> serialNo;
    std::optional<QString> macAddress;
    std::optional<QString> version;
    std::optional<bool> isFavourite;
    std::optional<QString> bssid;
    std::optional<QString> bitRate;
    std::optional<bool> isOccupied;
    bool isReconnectStart = false;
    int reconnectCount = 0;
    bool isWiFiCameraSendOnce = false;
    bool isOnline = true;
    bool isCameraMirror = false;

    // The camera's session: its steering, settings and identity, made once and shared by whoever drives it.
    std::shared_ptr<LiveCamera> session();

    WiFiCameraConnection* socketConnection() const { return m_socketConnection; }
    RTSPPlayer* videoRTSPPlayer() const { return m_videoRTSPPlayer; }
    QObject* imageView() const { return m_imageView; }
    bool isReconnectTimerValid() const { return m_reconnectTimer.isActive(); }
    bool isWatchdogValid() const { return m_socketDisconnectTimeoutTimer.isActive(); }
    // Stops the stall watchdog alone (the window showing the camera went away); the connection stays.
    void invalidateWatchdog() { m_socketDisconnectTimeoutTimer.stop(); }

    void doneTCPConnectionToCam(const Notification& notification);
    void forcedStartCamsocketDiconnectTimeout();
    void makeTCPConnectionToCam();
    void reConnectCameraInFullscreenVC(const QString& ipAddress);
    // The command connection of the camera on screen was lost while its picture plays: only the connection comes
    // back, on the reconnect cycle's schedule (a picture that stalls too takes the whole cycle), and the tile says
    // meanwhile that the camera's controls are unavailable.
    void commandLinkLost();
    // Tells the tile that the camera's controls cannot be used now (a control was used while the link is down).
    void reportControlsUnavailable();
    bool controlsUnavailable() const { return m_controlsLost; }

    // The loading overlay's delayed hide; the application installs LoaderView's.
    static void setHideLoaderAfterDelay(std::function<void()> hide);
    // Where the two one-time diagnostic lines go; standard output unless replaced (tests).
    static void setDiagnosticWriter(std::function<void(const QString&)> write);

private:
    void copyIdentity(const WiFiCamera& other);
    void hideLoaderAfterDelay();
    void writeDiagnosticsOnce();
    void streamOpened(const QString& address, bool opened);
    QString streamAddress() const;

    WiFiCameraConnection* m_socketConnection = nullptr;
    std::shared_ptr<LiveCamera> m_session;
    QPointer<RTSPPlayer> m_videoRTSPPlayer;
    QPointer<QObject> m_imageView;
    QTimer m_reconnectTimer;
    QTimer m_socketDisconnectTimeoutTimer;
    // The running reconnect cycle brings back the command connection alone: the picture plays on.
    bool m_keepsPicture = false;
    // The tile was told that the controls are unavailable; the next ready connection takes it back.
    bool m_controlsLost = false;
};
