#pragma once

#include "CamConstants.h"
#include "CamModel.h"
#include "CamPacketStream.h"
#include "CamResModel.h"
#include "CamSocketConnectionDelegate.h"
#include "RC4Logic.h"
#include "RegisteredSecret.h"
#include "WeakDelegate.h"
#include "WiFiCameraConnection.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <memory>

class CameraDataProvider;
class QTcpSocket;
class UPnPDiscovery;

// The command connection to one Wi-Fi document camera: a TCP connection to the camera's command port carrying
// the framed packets. It negotiates, checks the passcode, keeps the connection alive, polls the battery, guards
// each connection attempt, keeps the camera's settings current from its replies and runs the name and passcode
// change through the camera's configuration file. One shared connection serves the camera grid, the live view,
// the settings and the troubleshooting page; each display tile makes one of its own. Main thread only.
class CamSocketConnection : public QObject, public WiFiCameraConnection {
    Q_OBJECT
public:
    explicit CamSocketConnection(QObject* parent = nullptr);
    ~CamSocketConnection() override;

    static CamSocketConnection& shared();
    static void resetShared();

    // The socket. Whoever first opens a camera on this connection makes it with createSocket() (or hands in one
    // of its own with setSocket()), then sets connectedIPAddress and macAddress and calls
    // makeTCPconnectionToDeviceWithIPAddress().
    QPointer<QTcpSocket> gcdSocket;
    QTcpSocket* createSocket();
    void setSocket(QTcpSocket* socket);

    QList<CamModel> arrDevices;
    // 0 idle, 1 negotiating, 2 passcode check, 3 ready.
    int step = 0;
    QTimer aliveTimer;      // 2 s, repeating
    QTimer batteryTimer;    // 60 s, repeating
    QTimer connectionTimer; // one-shot guard of an attempt: 10 s, then 5 s from the passcode check
    QTimer reconnectTimer;  // one-shot 1 s
    QString connectedIPAddress;
    QString macAddress;

    // Cached camera state, filled from the replies.
    int connectedCamBrighness = -1;
    int connectedCamContrast = -1;
    int connectedCamExposure = -1;
    QStringList connectedCamModes;
    QList<CamResModel> connectedCamResolutions;
    QString connectedCamResolution;
    QString connectedCamPreviewMode;
    QString connectedCamImageFreq;
    bool connectedCamImageFreqSupport = false;
    QString connectedCamBitRate;
    bool isProfile1 = false;
    bool isProfile2 = false;
    bool isProfile3 = false;

    bool cameraConnected = false;
    // Kept for camera management.
    bool cameraPressed = false;
    bool protocolCommandSuccess = false;
    WeakDelegate<CamSocketConnectionDelegate> camSocketConnectionDelegate;
    WeakDelegate<CamSocketConnectionDelegate> splitViewConnectionDelegate;
    // "isLoggingEnabled" at creation; the operations read the preference itself each time.
    bool isLoggingEnabled = false;
    RC4Logic rc4Logic;
    // Address of the latest attempt: reconnects go to it, "tCPConnectionDone" carries it.
    QString recentConnectedIPAddress;

    bool isNameChange = false;
    // The new name, already in the camera's text form.
    QString updatedCameraName;
    bool isPasscodeChange = false;
    // Set by the passcode screens: the user typed a non-empty passcode.
    bool userEntertedPasscode = false;
    // Handle of the configuration file as the camera sent it; empty when none is open.
    QString filePath;
    bool isReadPermission = false;
    // Passcodes entered per camera unique device name, for the reconnect cycle of the camera object.
    QHash<QString, QString> cameraUdnPassCode;
    int cameraPassCodeFailCount = 0;
    // The passcode reply has arrived on the current connection.
    bool isSocketConnected = false;

    // Set when this process told the user that another device holds the camera; camera management clears it.
    static inline bool otherDeviceAlertShown = false;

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

    // Connecting and the passcode check.
    void makeTCPconnectionToDeviceWithIPAddress(const QString& ipAddress) override;
    void triggerPasswordCheckCommand();
    void passwordCheckWithPassword();

    // Writing commands.
    void commandCallFor(const QString& commandType);
    void sendCommandWords(const CommandWords& words);
    void sendStatusQuery(const QString& commandType);
    static QStringList hexByteStrings(const QByteArray& bytes);

    // Timer actions.
    void timerSelectorWithTimer();
    void batteryTimerSelectorWithTimer();
    void connectionTimerSelector();

    // Socket callbacks.
    void socketDidConnectToHost();
    // Bytes as they arrive; whole packets are taken from them as they complete.
    void socketDidRead(const QByteArray& data);
    // error: empty for a disconnect without an error.
    void socketDidDisconnect(const QString& error);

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
    // the connection has no camera.
    bool startCameraChange(bool changeName, const QString& encodedName, bool changePasscode,
                           const QString& newPasscode);
    bool isChangeRunning() const { return m_changeRunning; }
    void changeUserMode();
    void adminPasswordCheck();
    void fOpenCommand(bool isReadOnly);
    void fReadCommandWith(const QString& fPath);
    void fWriteCommandWith(const QString& fPath);
    void fCloseCommandWith(const QString& fPath);
    void setAdminPassCode();
    void updateUPnPDiscovery();

private:
    QString connectedHost() const;
    bool probeMode() const;
    void resetCameraCache();
    void armAliveTimer();
    void armBatteryTimer();
    bool writeBytes(const QByteArray& bytes, double timeoutSeconds);
    void sendQuery(const QString& commandType, quint32 value = 0);
    void loadStoredPasscode(bool logFound);
    void handlePacket(const QByteArray& packet);
    void handlePasscodeReply(const QString& hex, const QVariantMap& reply);
    void acceptPasscode();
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

    RegisteredSecret m_passcode;
    RegisteredSecret m_newPasscode;
    bool m_changeRunning = false;
    CamPacketStream m_stream;
    QString m_socketError;
    int m_lastSocketState = 0;
    QTimer m_writeGuard;
    QPointer<UPnPDiscovery> m_discovery;
    std::unique_ptr<CameraDataProvider> m_dataProvider;
};
