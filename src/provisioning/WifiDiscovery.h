#pragma once

#include "WifiDiscoveryDelegate.h"

#include "camera/protocol/CamPacketStream.h"
#include "camera/wifi/RegisteredSecret.h"
#include "camera/wifi/WeakDelegate.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

#include <QTcpSocket>

class InterfaceFlags;

// The command session to a new camera over the camera's own access point. It finds the camera by trying the
// candidate gateway addresses on the command port, keeps the connection alive, negotiates and passes the
// access-point credential check, then writes the home network's settings into the camera's wpa_supplicant file,
// writes the camera's new name and passcode into its network access file and switches the camera to station
// mode. The provisioning wizard fills in the inputs, starts each sequence and follows it through
// WifiDiscoveryDelegate. The application makes one for the wizard's whole run and hands it to the wizard's steps.
// Main thread only; nothing here waits: the socket reports on the event loop.
class WifiDiscovery : public QObject {
    Q_OBJECT
public:
    // flags: whether the home network is open (isOpenNetwork); cameraGateway: the gateway address at which a camera
    // last answered discovery, asked each time the candidates are made (a camera's own access point when empty).
    explicit WifiDiscovery(InterfaceFlags& flags, std::function<QString()> cameraGateway = {},
                           QObject* parent = nullptr);
    ~WifiDiscovery() override;

    // The connection. The joining step gives the session a new socket each time it starts; the previous one is
    // closed. Every operation needs one and does nothing without it.
    QTcpSocket* createSocket();
    QTcpSocket* gcdSocket() const { return m_socket; }
    bool isSocketConnected() const;
    QString connectedHost() const;
    void disconnectSocket();

    // Tries each candidate address once, one every 2.0 s, while the socket is not connected or connecting; the
    // handler runs once, after the tick at the last address, whatever came of the attempts.
    void makeTCPconnectionToAPCamera(std::function<void()> completionHandler);
    // The candidate addresses: the installation's list ("provisioning/candidateAddresses", comma-separated) when
    // set, otherwise the camera gateway address, the fixed access-point addresses and the routing table's gateways.
    QStringList candidateAddresses() const;

    // Runs from each connection until a wizard step invalidates it or the next connection replaces it; the steps
    // read it to learn whether a connection was made.
    bool isAliveTimerValid() const { return m_aliveTimer.isActive(); }
    void invalidateAliveTimer() { m_aliveTimer.stop(); }

    // Sends the fixed packet of a command the camera protocol's table holds.
    void commandCallFor(const QString& commandType);
    // Opens the camera's wpa_supplicant file for writing.
    void fOpenWpaSupplicantCommand();
    // The access-point credential packet; the argument does not change it.
    void commandCallForPassword(const QString& commandType);
    void adminPasswordCheck();
    void changeUserMode();
    // Opens the network access file, read-only or for writing.
    void fOpenCommand(bool isReadOnly);
    void fReadCommandWith(const QString& fPath);
    // Writes the wpa_supplicant text for ssidUsername / ssidPassword; nothing is sent when they cannot be written.
    void fWriteCommandWith(const QString& fPath);
    // Writes the name-and-passcode record; nothing is sent when the name or passcode cannot go into it.
    void fWriteCommandForNameWith(const QString& fPath);
    void fCloseCommand();
    void fCloseCommandWith(const QString& fPath);
    void setAdminPassCode();
    void updateUPnPDiscovery();
    // Tells the main delegate as soon as the packet is handed to the socket.
    void fSwitchModeCommand();
    void handlefOpenCommand(const QString& responseString);

    // Bytes as they arrive; every whole answer in them goes to the reply state machine.
    void socketDidRead(const QByteArray& data);
    // One answer, as lower-case hex text.
    void handleResponse(const QString& responseString);

    // Phase of the reply state machine: 0 idle or disconnected, 1 negotiation sent, 2 credential sent, 3 commands.
    int step = 0;
    // The home network the camera is to join, and its passphrase (held registered with the logger, never logged).
    QString ssidUsername;
    QString ssidPassword() const { return m_ssidPassword.value(); }
    void setSsidPassword(const QString& password) { m_ssidPassword.set(password); }
    // The handle of the camera file opened last, as 8 hex digits.
    QString filePath;
    WeakDelegate<WifiDiscoveryDelegate> wifiDiscoveryDelegate;
    // Hears only the answer to the discovery update that ends the name-and-passcode sequence.
    WeakDelegate<WifiDiscoveryDelegate> wifiDiscoveryDelegateForAPWifiConnectVC;
    // The name-and-passcode sequence is wanted.
    bool isNameChange = false;
    // The camera's new name in 6-bit text, and its new passcode (registered with the logger, never logged).
    QString updatedCameraName;
    QString updatedCameraPasscode() const { return m_passcode.value(); }
    void setUpdatedCameraPasscode(const QString& passcode) { m_passcode.set(passcode); }
    // Which leg of the read-then-write pass over the network access file runs: false reading, true writing.
    bool isReadPermission = false;
    // Index of the next connect attempt in the candidate list.
    int wayAddressListCout = 0;

signals:
    // Every packet as it is handed to the socket.
    void packetWritten(const QByteArray& packet);

private:
    void setSocket(QTcpSocket* socket);
    void socketDidConnectToHost();
    void socketDidDisconnect(const QString& error);
    void connectTick();
    void aliveTick();
    // Hands one packet to the connected socket; a positive time-out drops the connection when the write stalls.
    bool write(const QByteArray& packet, double timeoutSeconds);
    bool checkHandle(const QString& fPath, const char* operation) const;
    void provisioningReply(quint32 code, const QString& text);
    void nameAndPasscodeReply(quint32 code, const QString& text);
    void notify(void (WifiDiscoveryDelegate::*method)());

    InterfaceFlags& m_flags;
    std::function<QString()> m_cameraGateway;
    QPointer<QTcpSocket> m_socket;
    CamPacketStream m_stream;
    QString m_socketError;
    int m_lastSocketState = 0;
    QTimer m_aliveTimer;
    QTimer m_connectTimer;
    QTimer m_writeGuard;
    QStringList m_addressList;
    std::function<void()> m_connectHandler;
    RegisteredSecret m_ssidPassword;
    RegisteredSecret m_passcode;
};
