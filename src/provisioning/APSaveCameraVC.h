#pragma once

#include "APWifiConnectDelegate.h"
#include "APWizardServices.h"

#include "camera/wifi/RegisteredSecret.h"
#include "camera/wifi/UPnPDiscoveryDelegate.h"

#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>

class APSecretRow;
class CameraDataProvider;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The wizard's last step, in front of the home-network step: reads the camera's device information, writes the
// name and passcode the user gives, stores the camera (its passcode in the keychain once the camera confirmed it),
// switches the camera to station mode, brings the computer back onto the home network and looks for the camera
// there by SSDP, with a 40 s countdown.
class APSaveCameraVC : public QWidget, public APWifiConnectDelegate, public UPnPDiscoveryDelegate {
    Q_OBJECT
public:
    APSaveCameraVC(const APWizardServices& services, QWidget* parent = nullptr);
    ~APSaveCameraVC() override;

    void setHomeSegue(std::function<void()> segue) { m_homeSegue = std::move(segue); }
    // The home-network step's link watch, stopped with this step's discovery.
    void setCheckSocketStatusTimer(QTimer* timer) { m_checkSocketStatusTimer = timer; }

    void getCameraInfo(const QString& ipAddress);
    void doneBtnAction();
    void cancelBtnAction();
    void checkUpdateStatusTick();
    void saveCameraDetails();
    void connectionTimerStart();
    void connectionTimerTick();
    void upnpDiscovery();
    void goToHomeScreen();
    void loadHomeScreen();
    void stopDiscovery();

    // APWifiConnectDelegate.
    void updateConnectStatus(bool isDisConnect) override;
    void updateSwitchModeStatus(const QString& wifiSSID) override;
    void updateCameraNameMessage() override;
    // UPnPDiscoveryDelegate.
    void wifiDeviceAddedWithDeviceInfo(const QVariantMap& deviceInfo) override;

    const QVariantMap& deviceInfo() const { return m_dict; }
    int connectionTimerMin() const { return m_connectionTimerMin; }
    bool camNameUpdatedToCam() const { return m_camNameUpdatedToCam; }

    QFrame* camInfoView = nullptr;
    QLineEdit* cameraNameTxtField = nullptr;
    APSecretRow* passcodeView = nullptr;
    QPushButton* doneBtn = nullptr;
    QPushButton* cancelBtn = nullptr;
    QFrame* wifiSuccessView = nullptr;
    QLabel* wifiSuccessMsg = nullptr;
    QLabel* wifiSuccessImage = nullptr;
    QLabel* connectionTimerText = nullptr;

private:
    // How the wizard ends from this step: the camera found on the home network, switched but not heard from
    // within the countdown, the write given up, or with nothing to report (the user closed it).
    enum class Ending { found, notFoundYet, failed, plain };

    void showInvalidPasscode(const QString& message);
    // Sends the name and passcode of the last done to the camera and waits for its confirmation.
    void sendCameraInformation();
    void leaveWizard(Ending ending);
    void setConnectionTimerText();
    void switchToStationMode();

    APWizardServices m_services;
    std::unique_ptr<CameraDataProvider> m_dataProvider;
    bool m_camNameUpdatedToCam = false;
    QString m_decodedCameraName;
    QString m_deviceMacAddress;
    QVariantMap m_dict;
    // The passcode the camera is being given; kept until the camera confirms it, then stored in the keychain.
    RegisteredSecret m_passcode;
    int m_connectionTimerMin = 40;
    int m_checkUpdatestatusTimerCount = 0;
    bool m_switched = false;
    bool m_leaving = false;
    QTimer m_stopTimer;
    QTimer m_connectionTimer;
    QTimer m_checkUpdatestatusTimer;
    QPointer<QTimer> m_checkSocketStatusTimer;
    std::function<void()> m_homeSegue;
};
