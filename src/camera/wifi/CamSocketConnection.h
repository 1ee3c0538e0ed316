#pragma once

#include "CamConstants.h"
#include "CamModel.h"
#include "camera/protocol/CamPacketStream.h"
#include "CamResModel.h"
#include "CamSettingsCache.h"
#include "CamSocketConnectionDelegate.h"
#include "RC4Logic.h"
#include "RegisteredSecret.h"
#include "WeakDelegate.h"
#include "WiFiCameraConnection.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <deque>
#include <memory>

class CameraDataProvider;
class QTcpSocket;
class UPnPDiscovery;

// The command connection to one Wi-Fi document camera: a TCP connection to the camera's command port carrying
// the framed packets. It negotiates, checks the passcode, keeps the connection alive, polls the battery, guards
// each connection attempt, keeps the camera's settings current from its replies and runs the name and passcode
// change through the camera's configuration file. One shared connection serves the camera grid, the live view,
// the settings and the troubleshooting page; each display tile makes one of its own. Main thread only; nothing
// here waits: the stored passcode is fetched from the keychain before the socket connects, and commands leave
// through a paced queue, one packet per write.
class CamSocketConnection : public QObject, public WiFiCameraConnection {
    Q_OBJECT
public:
    // The phase of the connection. Refused: the camera turned the passcode down; until a check passes only the
    // negotiation and the passcode check go to it.
    enum class HandshakeStep { Idle, Negotiating, PasscodeCheck, Ready, Refused };
    // Whether connectTo keeps the connection's socket or gives the camera a new one (the old one is closed).
    enum class SocketChoice { Reuse, Fresh };

    explicit CamSocketConnection(QObject* parent = nullptr);
    ~CamSocketConnection() override;

    static CamSocketConnection& shared();
    static void resetShared();

    // Opens a camera: makes the socket when there is none (or a new one), closes whatever the socket had open,
    // takes the camera's address and MAC address and starts a connection attempt.
    // udn names the camera whose accepted passcode this run remembers; the remembered one is checked first.
    void connectTo(const QString& ipAddress, const QString& macAddress, const QString& udn = {},
                   SocketChoice socket = SocketChoice::Reuse);
    // Sends the passcode the user typed in a new check on the open connection. Once the camera accepts it, the
    // connection keeps it in the keychain under the camera's MAC address; a refused one is never kept.
    void retryPasscode(const QString& passcode);
    // Ends a name or passcode change that has not started on the camera yet, and forgets its values.
    void cancelCameraChange();
    void stopAliveTimer() { aliveTimer.stop(); }

    QTcpSocket* socket() const;
    QTcpSocket* createSocket();
    void setSocket(QTcpSocket* socket);

    HandshakeStep handshakeStep() const { return m_step; }
    // The passcode was accepted and the connection has not dropped since.
    bool isCameraConnected() const { return cameraConnected; }
    // The passcode reply of the current attempt arrived (either result).
    bool passcodeReplyArrived() const { return protocolCommandSuccess; }
    bool isAliveTimerActive() const { return aliveTimer.isActive(); }
    bool isBatteryTimerActive() const { return batteryTimer.isActive(); }
    bool isAttemptGuardActive() const { return connectionTimer.isActive(); }
    bool isNameChange() const { return m_isNameChange; }
    bool isPasscodeChange() const { return m_isPasscodeChange; }
    // A typed passcode is waiting for the camera's answer.
    bool userEntertedPasscode() const { return m_userEntertedPasscode; }
    // The typed passcode is given up (cancelled or refused): later connections check the stored one again.
    void clearUserEntertedPasscode() { m_userEntertedPasscode = false; }
    // The camera's address as the screens know it; replaced when the passcode is accepted.
    QString connectedIPAddress() const { return m_connectedIPAddress; }
    // Names the stored passcode; replaced when the passcode is accepted.
    QString macAddress() const { return m_macAddress; }
    // Address of the latest attempt: reconnects go to it, "tCPConnectionDone" carries it.
    QString recentConnectedIPAddress() const { return m_recentConnectedIPAddress; }

    // What the connection knows of its camera's settings.
    const CamSettingsCache& settingsCache() const { return m_cache; }
    // The camera took a setting a screen sent: the cache says so until a reply tells otherwise.
    void keepBrightness(int value) { m_cache.connectedCamBrighness = value; }
    void keepContrast(int value) { m_cache.connectedCamContrast = value; }
    void keepExposure(int value) { m_cache.connectedCamExposure = value; }
    void keepResolution(const QString& resolution) { m_cache.connectedCamResolution = resolution; }
    void keepPreviewMode(const QString& mode) { m_cache.connectedCamPreviewMode = mode; }
    void keepImageFreq(const QString& frequency) { m_cache.connectedCamImageFreq = frequency; }
    // A profile reply a screen read: the modes the camera offers so far, all profiles' together.
    void keepProfileModes(int profile, const QStringList& modes);

    // The screen that drives the connection (the camera grid, a wizard page or the live window) and the display
    // tile showing the camera; either may be none. A delegate that is a QObject is dropped when it is destroyed.
    CamSocketConnectionDelegate* camSocketConnectionDelegate() const { return m_delegate.get(); }
    void setCamSocketConnectionDelegate(CamSocketConnectionDelegate* delegate) { m_delegate = delegate; }
    // Clears the delegate only while it is still delegate: a screen leaving does not unhook its successor.
    void releaseCamSocketConnectionDelegate(const CamSocketConnectionDelegate* delegate);
    CamSocketConnectionDelegate* splitViewConnectionDelegate() const { return m_tileDelegate.get(); }
    void setSplitViewConnectionDelegate(CamSocketConnectionDelegate* delegate) { m_tileDelegate = delegate; }

    // Passcodes refused since the count was last reset; screens give up after a few.
    int cameraPassCodeFailCount() const { return m_passcodeFailCount; }
    void resetCameraPassCodeFailCount() { m_passcodeFailCount = 0; }
    // The passcode last accepted by the camera with that unique device name in this run; empty when none.
    QString knownPasscode(const QString& udn) const { return m_knownPasscodes.value(udn); }
    // Whether this process told the user that another device holds the camera; a screen clears it once it has
    // said so itself.
    static bool otherDeviceAlertShown();
    static void clearOtherDeviceAlertShown();

    // The passcode this connection checks with. It stays registered with the logger while held.
    QString updatedCameraPasscode() const { return m_passcode.value(); }
    void setUpdatedCameraPasscode(const QString& passcode);

    UPnPDiscovery& uPnPDiscovery();
    void setUPnPDiscovery(UPnPDiscovery* discovery);
    CameraDataProvider& dataProvider();

    // What a Wi-Fi camera object drives.
    bool socketIsDisconnected() const override;
    QString socketConnectedHost() const override;
    void disconnectSocket() override;
    void resetForHandshake(const std::optional<QString>& udn) override;
    void setConnectedIPAddress(const QString& ipAddress) override;
    void displayCameraStatusWithIpAddress(const QString& ipAddress, const QString& statusString) override;
    void onLinkLost(QObject* context, std::function<void()> handler) override;

    // A connection attempt: the stored passcode of macAddress is fetched first, then the socket connects.
    void makeTCPconnectionToDeviceWithIPAddress(const QString& ipAddress) override;

    // Writing commands. Every packet goes through the paced queue.
    void commandCallFor(const QString& commandType);
    void sendCommandWords(const CommandWords& words);
    void sendStatusQuery(const QString& commandType);
    static QStringList hexByteStrings(const QByteArray& bytes);

    // Timer actions.
    void timerSelectorWithTimer();
    void batteryTimerSelectorWithTimer();
    void connectionTimerSelector();

    // Bytes as they arrive; whole packets are taken from them as they complete.
    void socketDidRead(const QByteArray& data);

    // Replies once the passcode check is over.
    void splitReplyPackets(const QString& hexText);
    void handleSettingReply(const QString& packetHex);
    void updateCameraSettings(const QVariantMap& commandInfo);
    void updateCamResolutionsList(const QVariantMap& commandInfo);
    void doFilterResolutionList(const QStringList& resolutionList);
    static QString getCamCurrentResolution(const QVariantMap& commandInfo);
    static QVariantMap getMinMaxRanges(const QString& commandValue);

    // The name and passcode change. Starts the sequence on the open connection: negotiation, the passcode
    // check with the passcode the camera has now, and, once that is accepted, the configuration-file commands.
    // Refused (false, nothing sent) when neither is changed, a text does not fit the configuration record, or
    // the connection has no camera. The end is told through updateCameraNameMessage or
    // cameraChangeFailedWithReason.
    bool startCameraChange(bool changeName, const QString& encodedName, bool changePasscode,
                           const QString& newPasscode);
    bool isChangeRunning() const { return m_changeRunning; }

    // The least time between two packets: a camera may read one packet per segment.
    static constexpr int kPacketSpacingMs = 1;

signals:
    // A connection the camera had accepted was lost without this side closing it.
    void linkLost();

private:
    // Tests reach the private state through it.
    friend struct CamSocketConnectionTestAccess;

    struct QueuedPacket {
        QByteArray bytes;
        double writeTimeoutSeconds = 0;
        bool handshake = false;
    };

    // Connecting and the passcode check.
    void openSocket(const QString& ipAddress);
    void triggerPasswordCheckCommand();
    void passwordCheckWithPassword();

    // Socket callbacks.
    void socketDidConnectToHost();
    // error: empty for a disconnect without an error.
    void socketDidDisconnect(const QString& error);

    void changeUserMode();
    void adminPasswordCheck();
    void fOpenCommand(bool isReadOnly);
    void fReadCommandWith(const QString& fPath);
    void fWriteCommandWith(const QString& fPath);
    void fCloseCommandWith(const QString& fPath);
    void setAdminPassCode();
    void updateUPnPDiscovery();

    QString connectedHost() const;
    bool probeMode() const;
    void resetCameraCache();
    void armAliveTimer();
    void armBatteryTimer();
    // Queues a packet; false when there is no connected camera to take it.
    bool writeBytes(const QByteArray& bytes, double timeoutSeconds, bool handshake = false);
    void writeNextPacket();
    void clearQueue();
    void sendQuery(const QString& commandType, quint32 value = 0);
    void handlePacket(const QByteArray& packet);
    void handlePasscodeReply(const QString& hex, const QVariantMap& reply);
    void acceptPasscode();
    void keepAcceptedPasscode();
    void rejectPasscode();
    void connectionDone();
    void handleReconnectCheck(bool success, bool allowed, const QString& error);
    void handleReplyChunk(const QString& hex);
    bool handleChangeReply(const QString& hex, const QVariantMap& reply);
    void writeChangePacket(const QByteArray& packet, const QString& label, bool carriesSecret);
    void failChange(const QString& reason);
    void finishChange();
    void clearChangeState();
    void onSocketStateChanged();

    QPointer<QTcpSocket> gcdSocket;
    CamSettingsCache m_cache;
    WeakDelegate<CamSocketConnectionDelegate> m_delegate;
    WeakDelegate<CamSocketConnectionDelegate> m_tileDelegate;
    RC4Logic rc4Logic;
    // Passcodes the cameras accepted, per unique device name, for the reconnect cycle of a camera object.
    QHash<QString, QString> m_knownPasscodes;
    // The unique device name of the camera of the current attempt; empty when not known.
    QString m_udn;
    int m_passcodeFailCount = 0;
    HandshakeStep m_step = HandshakeStep::Idle;
    QTimer aliveTimer;      // 2 s, repeating
    QTimer batteryTimer;    // 60 s, repeating
    QTimer connectionTimer; // one-shot guard of an attempt: 10 s, then 5 s from the passcode check
    QTimer reconnectTimer;  // one-shot 1 s
    QTimer m_changeGuard;   // one-shot: a change step the camera does not answer ends the change
    QString m_connectedIPAddress;
    QString m_macAddress;
    QString m_recentConnectedIPAddress;
    bool protocolCommandSuccess = false;
    bool cameraConnected = false;
    bool isSocketConnected = false;
    bool m_isNameChange = false;
    bool m_isPasscodeChange = false;
    bool m_userEntertedPasscode = false;
    // The new name, already in the camera's text form.
    QString updatedCameraName;
    // Handle of the configuration file as the camera sent it; empty when none is open.
    QString filePath;
    bool isReadPermission = false;
    // Counts connection attempts; a keychain answer for an earlier one is dropped.
    quint64 m_attempt = 0;

    RegisteredSecret m_passcode;
    RegisteredSecret m_newPasscode;
    bool m_changeRunning = false;
    CamPacketStream m_stream;
    QString m_socketError;
    int m_lastSocketState = 0;
    // This side is closing the socket (a new attempt, a screen letting the camera go): the drop is not a loss.
    bool m_closingOnPurpose = false;
    QTimer m_writeGuard;
    std::deque<QueuedPacket> m_queue;
    QTimer m_queueTimer;
    QElapsedTimer m_sinceLastWrite;
    QPointer<UPnPDiscovery> m_discovery;
    std::unique_ptr<CameraDataProvider> m_dataProvider;
};
