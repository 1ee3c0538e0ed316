#pragma once

#include "APConnCameraVC.h"
#include "APWifiConnectVC.h"
#include "APWizardServices.h"

#include <QPointer>
#include <QWidget>

class QStackedLayout;

// The access-point set-up wizard's container, opened from the camera grid for a camera reachable only through
// its own access point: the joining step first, then the home-network step (with the name and passcode step in
// front of it). Every way out of the wizard closes the container; closing it by any route (its buttons, the title
// bar, Escape) ends the session's work with it and, while the computer is still on the camera's network, takes it
// back to the network it was on before.
class APScreenVC : public QWidget {
    Q_OBJECT
public:
    explicit APScreenVC(const APWizardServices& services, QWidget* parent = nullptr);
    ~APScreenVC() override;

    APConnCameraVC* connCameraVC() const { return m_connCamera; }
    APWifiConnectVC* wifiConnectVC() const { return m_wifiConnect; }
    // What the wizard was made with: its command session, the Wi-Fi client, the session objects.
    const APWizardServices& services() const { return m_services; }

    // The segue "WifiConnect": the home-network step takes the joining step's place.
    void showWifiConnect();
    // Back to the home window.
    void goToHomeScreen();

private:
    APWizardServices m_services;
    QStackedLayout* m_stack = nullptr;
    QPointer<APConnCameraVC> m_connCamera;
    QPointer<APWifiConnectVC> m_wifiConnect;
    // The camera's network, and the one the computer was on when the wizard opened.
    QString m_accessPointName;
    QString m_previousNetwork;
    bool m_leaving = false;
};
