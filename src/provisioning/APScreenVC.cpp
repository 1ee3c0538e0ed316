#include "APScreenVC.h"

#include "APConnCameraVC.h"
#include "APWifiConnectVC.h"
#include "WifiDiscovery.h"

#include "camera/wifi/UPnPDiscovery.h"
#include "camera/wifi/WifiListDiscovery.h"
#include "core/CameraDirectory.h"
#include "core/InterfaceFlags.h"
#include "core/Singleton.h"
#include "core/StylePresets.h"

#include <QStackedLayout>

APScreenVC::APScreenVC(const APWizardServices& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_accessPointName(m_services.cameras->provisionedAPCamera)
    , m_previousNetwork(m_services.cameras->wifiSSID)
{
    setObjectName(QStringLiteral("APScreenVC"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("APScreenVC { background: %1; }")
                      .arg(StylePresets::cardFillColour().name(QColor::HexRgb)));
    setWindowTitle(tr("Set up a camera"));
    setMinimumSize(640, 480);
    m_stack = new QStackedLayout(this);
    m_connCamera = new APConnCameraVC(m_services, this);
    m_connCamera->setWifiConnectSegue([this] { showWifiConnect(); });
    m_connCamera->setHomeSegue([this] { goToHomeScreen(); });
    m_stack->addWidget(m_connCamera);
}

APScreenVC::~APScreenVC()
{
    // However the wizard closed, nothing of it keeps talking to the camera.
    delete m_wifiConnect;
    delete m_connCamera;
    if (m_services.session) {
        m_services.session->invalidateAliveTimer();
        m_services.session->isNameChange = false;
        m_services.session->disconnectSocket();
    }
    if (m_services.discovery)
        m_services.discovery->stopAPModeDiscovery();
    // A camera's network has no way out to the internet: unless the wizard already took the computer elsewhere
    // (home, with the camera), it goes back to where it was, after any join still on its way.
    if (m_services.wifi && !m_accessPointName.isEmpty() && !m_previousNetwork.isEmpty()
        && m_previousNetwork != m_accessPointName) {
        VLOG_INFO(QStringLiteral("Back to the network the computer was on"));
        m_services.wifi->rejoinSavedNetwork(m_previousNetwork, m_accessPointName);
    }
}

void APScreenVC::showWifiConnect()
{
    if (m_wifiConnect || m_leaving)
        return;
    m_wifiConnect = new APWifiConnectVC(m_services, this);
    m_wifiConnect->setHomeSegue([this] { goToHomeScreen(); });
    m_stack->addWidget(m_wifiConnect);
    m_stack->setCurrentWidget(m_wifiConnect);
    if (m_connCamera)
        m_connCamera->deleteLater();
}

void APScreenVC::goToHomeScreen()
{
    if (m_leaving)
        return;
    m_leaving = true;
    VLOG_INFO(QStringLiteral("Leaving the access-point set-up"));
    close();
}
