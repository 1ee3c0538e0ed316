#pragma once

#include "APWizardServices.h"
#include "WifiDiscoveryDelegate.h"

#include "camera/wifi/RegisteredSecret.h"
#include "camera/wifi/WifiListDiscovery.h"

#include <QTimer>
#include <QWidget>

#include <functional>

class NLSpinner;
class QFrame;
class QLabel;
class QPushButton;

// The wizard's first step: joins the camera's own access point with the access-point passphrase, opens the
// access-point session over it and waits for the camera to pair. Retries a lost or missing link three times; the
// fourth failure offers to relaunch the application.
class APConnCameraVC : public QWidget,
                       public WifiDiscoveryDelegate,
                       public WifiListDiscoveryDelegate {
    Q_OBJECT
public:
    // The tags of the panel buttons.
    enum ButtonTag { cancelTag = 1, cancelInFailTag = 2 };

    APConnCameraVC(const APWizardServices& services, QWidget* parent = nullptr);
    ~APConnCameraVC() override;

    // Where the step goes: on to the home-network step once paired, or back to the home window.
    void setWifiConnectSegue(std::function<void()> segue) { m_wifiConnectSegue = std::move(segue); }
    void setHomeSegue(std::function<void()> segue) { m_homeSegue = std::move(segue); }

    void joinCameraAccessPoint();
    void connectTimerTick();
    void startTCPConnection();
    void needToReconnectSSIDFromWifiListDiscovery() override;
    void updateGetDocPathStatus() override;
    void showConnetingStatus() override;
    void openWifiConnectView();
    void buttonAction(int tag);
    void goToHomeScreen();
    void invalidateTimers();

    int retryCount() const { return m_retryCount; }
    int checkTimeCount() const { return m_checkTimeCount; }

    QFrame* connectingView = nullptr;
    QLabel* connectLbl = nullptr;
    QPushButton* cancelBtn = nullptr;
    NLSpinner* progressIndicator = nullptr;
    QFrame* pairSuccessView = nullptr;
    QLabel* pairSuccessLbl = nullptr;
    QLabel* pairSuccessImage = nullptr;
    // Shown instead of the join when there is no Wi-Fi device (or no NetworkManager) to join the camera with.
    QFrame* noWifiView = nullptr;
    QPushButton* noWifiCloseBtn = nullptr;

private:
    // Whether the computer is on the camera's access point; two absent names count as equal.
    bool isOnCameraAccessPoint(const std::optional<QString>& current) const;
    void joinAccessPoint(std::function<void()> completion);
    void showNoWifi();
    void relaunchApplication();
    void setUpTexts();

    APWizardServices m_services;
    QString m_accessPointName;
    RegisteredSecret m_passphrase;
    int m_checkTimeCount = 20;
    int m_retryCount = 0;
    bool m_checking = false;
    bool m_paired = false;
    QTimer m_checkTimer;
    std::function<void()> m_wifiConnectSegue;
    std::function<void()> m_homeSegue;
};
