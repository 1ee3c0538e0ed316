#pragma once

#include "camera/wifi/CamSocketConnectionDelegate.h"
#include "camera/wifi/RegisteredSecret.h"
#include "CameraPasscodePanel.h"

#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>
#include "core/DelegateReceiver.h"

class CamSocketConnection;

class QFrame;
class QLabel;
class QTcpSocket;
class QLineEdit;
class QPushButton;

// The sheet that adds a Wi-Fi camera discovery did not find: the address step checks that a camera answers at
// the typed IPv4 address and reads its device information; the name step writes the name (and a passcode) to
// the camera over the command connection and records the camera.
class AddCameraVC : public QWidget, public CamSocketConnectionDelegate, public DelegateReceiver {
    Q_OBJECT
public:
    explicit AddCameraVC(QWidget* parent = nullptr);
    ~AddCameraVC() override;

    // The home window: dismissViewFromAddCamera(QVariantMap) when a camera was stored, closeViewFromAddCamera()
    // when the sheet closes without one.
    void setDelegate(QObject* delegate) override;

    void nextBtnAction();
    void connectBtnAction();
    void clearBtnAction();
    void closeBtnAction();
    void cancelBtnAction();

    // CamSocketConnectionDelegate.
    void updateCameraStatusWithStatus(bool status, const QString& ipAddress) override;
    void updateCameraNameMessage() override;
    void cameraPasscodeCheckFailWithIpAddress(const QString& ipAddress) override;
    void cameraChangeFailedWithReason(const QString& reason) override;

    // Asks for the camera's current passcode when it refuses the connection (at most four tries).
    CameraPasscodePanel* passcodePanel() const { return m_panel; }
    void passcodeConnectAction();
    void passcodeCancelAction();
    // "Looking for the camera" while the address step waits.
    QLabel* progressText = nullptr;

    QFrame* addCameraView = nullptr;
    QFrame* ipAddressView = nullptr;
    QLineEdit* ipAddressTextField = nullptr;
    QPushButton* nextBtn = nullptr;
    QFrame* saveCameraView = nullptr;
    QFrame* cameraNameView = nullptr;
    QLineEdit* cameraNameText = nullptr;
    QFrame* passwordView = nullptr;
    QLineEdit* secureText = nullptr;
    QPushButton* connectBtn = nullptr;
    QPushButton* cancelBtn = nullptr;

    bool nextBtnclicked = false;
    bool connectBtnClicked = false;
    bool exsitingStatus = false;
    bool camNameUpdatedToCam = false;
    QVariantMap dict;
    CamSocketConnection& camSocketConnection;

private:
    void getCameraInfo(const QString& ipAddress);
    void warn(const QString& title, const QString& message);
    void reconnectCommandConnection();
    void sendCameraName();
    void sendCameraPasscode();
    void startRenameTimeout();
    void renameTimedOut();
    void saveCamera();
    void finishAddCamera();
    void closeSheet();
    void probeAnswered(const QString& ipAddress);
    void probeFailed(const QString& ipAddress, const QString& reason);
    void showWaiting(bool waiting);

    QPointer<QObject> m_delegate;
    QTimer m_renameTimeout;
    // The write waits for the reconnected camera's passcode check.
    bool m_nameWaiting = false;
    bool m_passcodeWaiting = false;
    RegisteredSecret m_passcode;
    QPointer<QTcpSocket> m_probe;
    QTimer m_probeTimeout;
    QPointer<CameraPasscodePanel> m_panel;
};
