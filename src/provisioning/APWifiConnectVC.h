#pragma once

#include "APSaveCameraVC.h"
#include "APWifiConnectDelegate.h"
#include "APWizardServices.h"
#include "WifiDiscoveryDelegate.h"

#include "camera/wifi/RegisteredSecret.h"
#include "camera/wifi/WeakDelegate.h"
#include "camera/wifi/WifiListDiscovery.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>


class APSecretRow;
class ComboBoxDataSource;
class NLSpinner;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

// The wizard's second step: the user picks the home network and types its password, and the camera gets the
// network's settings file. Stays loaded under the camera name and passcode step, watching the link to the camera
// every 4 s for it (rejoining and reconnecting at most three times) and passing the session's events on.
class APWifiConnectVC : public QWidget, public WifiDiscoveryDelegate, public WifiListDiscoveryDelegate {
    Q_OBJECT
public:
    APWifiConnectVC(const APWizardServices& services, QWidget* parent = nullptr);
    ~APWifiConnectVC() override;

    void setHomeSegue(std::function<void()> segue) { m_homeSegue = std::move(segue); }
    // The step in front that hears the link's state and the session's events (the first step, then the third).
    void setDelegate(APWifiConnectDelegate* delegate) { m_delegate = delegate; }

    void connectBtnAction();
    void cancelBtnAction();
    void wifiConnCancelBtnIBAction();
    void gotItBtnAction();
    void wifiComboBoxAction();
    void setPasswordStatus(bool isWifiSupportsSecurityNone);
    void wifiConnectionFailed();
    void startcheckSocketStatusTimer();
    void checkSocketStatusTick();
    void startTCPConnection();
    void stopSessionWatch();

    // WifiDiscoveryDelegate.
    void showConnetingStatus() override;
    void showCameraInfoPage() override;
    void didconnectToHostSuccess() override;
    void updateSwitchModeStatus(const QString& wifiSSID) override;
    void updateCameraNameMessage() override;
    // WifiListDiscoveryDelegate.
    void needToReconnectSSIDFromWifiListDiscovery() override;

    int retryCount() const { return m_retryCount; }
    QTimer* checkSocketStatusTimer() { return &m_checkSocketStatusTimer; }
    APSaveCameraVC* saveCameraVC() const { return m_saveCamera; }

    QFrame* connectWifiView = nullptr;
    QComboBox* wifiComboBox = nullptr;
    APSecretRow* passwordView = nullptr;
    QPushButton* cancelBtn = nullptr;
    QPushButton* connectBtn = nullptr;
    QFrame* wifiConnectingView = nullptr;
    QLabel* wifiConnectingLbl = nullptr;
    NLSpinner* progressIndicator = nullptr;
    QPushButton* wifiConnCancel = nullptr;
    QFrame* wifiConnectionFailView = nullptr;
    QPushButton* wifiConnectionFailViewBtn = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool isOnCameraAccessPoint(const std::optional<QString>& current) const;
    // The camera's own network (or another camera's): never offered or taken as the home network.
    bool isCameraNetwork(const QString& ssid) const;
    void showPanel(QFrame* panel);
    void fillNetworkList(const QList<WifiAccessPoint>& networks);
    void presentSaveCamera();
    void networkProblem();
    void leave(bool disconnect);

    APWizardServices m_services;
    QString m_accessPointName;
    RegisteredSecret m_passphrase;
    QTimer m_connectionTimer;
    QTimer m_checkSocketStatusTimer;
    int m_retryCount = 0;
    bool m_checking = false;
    WeakDelegate<APWifiConnectDelegate> m_delegate;
    QPointer<APSaveCameraVC> m_saveCamera;
    ComboBoxDataSource* m_networkSource = nullptr;
    std::function<void()> m_homeSegue;
};
