#include "CameraConnectFlow.h"

#include "CameraInfoVC.h"
#include "CameraPasscodePanel.h"
#include "GridEntry.h"
#include "TypedPasscode.h"

#include "camera/usb/UVCUtils.h"
#include "camera/wifi/CamSocketConnection.h"
#include "camera/wifi/CamUtils.h"
#include "camera/wifi/RTSPPlayer.h"
#include "camera/wifi/WiFiCamera.h"
#include "core/DebugLog.h"
#include "core/GlobalVariables.h"
#include "core/MainThread.h"
#include "core/Notification.h"
#include "core/NotificationCenter.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Singleton.h"
#include "core/UVCCameraName.h"
#include "store/Utilize.h"
#include "widgets/Alert.h"
#include "widgets/Coordinator.h"
#include "widgets/LoaderView.h"
#include "widgets/ProgressHUD.h"

#include <QLabel>
#include <QTcpSocket>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int kMaximumTries = 4;
const QString kBatteryCommand = QStringLiteral("8000040e");

bool isHex(const QString& text)
{
    bool ok = false;
    text.toULongLong(&ok, 16);
    return ok;
}
}

CameraConnectFlow::CameraConnectFlow(CameraConnectHost& host, QObject* parent)
    : QObject(parent)
    , m_host(host)
    , m_connection(CamSocketConnection::shared())
{
    m_panel = new CameraPasscodePanel(host.gridView());
    connect(m_panel->passcodeConnectBtn, &QPushButton::clicked, this, &CameraConnectFlow::passcodeConnectAction);
    connect(m_panel->passwordTextField, &QLineEdit::returnPressed, this, &CameraConnectFlow::passcodeConnectAction);
    connect(m_panel->passcodeCancelBtn, &QPushButton::clicked, this, &CameraConnectFlow::passcodeCancelAction);
}

CameraConnectFlow::~CameraConnectFlow()
{
    detach();
}

void CameraConnectFlow::attach()
{
    m_connection.camSocketConnectionDelegate = this;
    if (m_attached)
        return;
    m_attached = true;
    NotificationCenter::shared().addObserver(QStringLiteral("ConnectionTimeOut"), this,
                                             [this](const Notification&) { hideLoader(); });
}

void CameraConnectFlow::detach()
{
    if (m_connection.camSocketConnectionDelegate.get() == this)
        m_connection.camSocketConnectionDelegate = nullptr;
    if (m_attached)
        NotificationCenter::shared().removeObserver(this);
    m_attached = false;
}

void CameraConnectFlow::chooseItem(int index)
{
    int& field = m_host.shownIndex();
    previousSelected = field;
    field = index;
    cameraBtnClicked = true;
}

void CameraConnectFlow::loadList(int index)
{
    VLOG_DEBUG(QStringLiteral("~~~~~~~~CamerasVC loadList"));
    m_host.connectionBtnClicked() = 1;
    m_connection.isNameChange = false;
    m_connection.isPasscodeChange = false;
    m_connection.cameraPassCodeFailCount = 0;
    chooseItem(index);
    const QVariantList& list = m_host.shownList();
    if (index < 0 || index >= list.size())
        return;
    const QVariant& entry = list.at(index);
    const bool fullList = m_host.shownListFlag().isEmpty();
    if (GridEntry::isPlaceholder(entry)) {
        if (fullList)
            openAccessPointSetup();
    } else if (GridEntry::usbCamera(entry)) {
        if (fullList)
            openCameraFullSCreen();
    } else if (const auto camera = GridEntry::wifiCamera(entry); camera && camera->udn) {
        startWiFiRoad();
    }
}

void CameraConnectFlow::openCameraInfo(int index)
{
    m_host.connectionBtnClicked() = 2;
    m_connection.isNameChange = false;
    m_connection.isPasscodeChange = false;
    m_connection.cameraPassCodeFailCount = 0;
    m_host.shownIndex() = index;
    GlobalVariables::openedItemIndex() = index;
    const QVariantList& list = m_host.shownList();
    if (index < 0 || index >= list.size())
        return;
    const QVariant& entry = list.at(index);
    if (GridEntry::usbCamera(entry)) {
        GlobalVariables::selectedCamera() = GridEntry::object(entry);
        presentCameraInfo();
    } else if (const auto camera = GridEntry::wifiCamera(entry); camera && camera->udn) {
        startWiFiRoad();
    }
}

void CameraConnectFlow::startWiFiRoad()
{
    const QVariantList& list = m_host.shownList();
    const int index = m_host.shownIndex();
    const auto camera = index >= 0 && index < list.size() ? GridEntry::wifiCamera(list.at(index)) : nullptr;
    if (!camera)
        return;
    m_connection.setUpdatedCameraPasscode(m_connection.cameraUdnPassCode.value(camera->udn.value_or(QString())));
    loadWifiCameraPlayer();
    m_connection.cameraPressed = true;
    onMain(this, [this] { showConnectingProgress(); });
}

void CameraConnectFlow::loadWifiCameraPlayer()
{
    VLOG_DEBUG(QStringLiteral("loadWifiCameraPlayer ()"));
    const int index = m_host.shownIndex();
    if (m_host.shownListFlag().isEmpty())
        m_host.sortCameraList(GlobalVariables::arrDevices());
    const QVariantList& list = m_host.shownList();
    if (index < 0 || index >= list.size())
        return;
    const auto listed = GridEntry::wifiCamera(list.at(index));
    if (!listed || !listed->ipAddress || listed->ipAddress->isEmpty())
        return;
    // The camera owns its player and view; it sets the stream address once its command connection is done.
    auto* player = new RTSPPlayer(QString(), true);
    auto* imageView = new QObject;
    auto live = std::make_shared<WiFiCamera>(*listed, &m_connection, player, imageView);
    player->setParent(live.get());
    imageView->setParent(live.get());
    GlobalVariables::selectedCamera() = live;
    m_connection.macAddress = listed->macAddress.value_or(QString());
    const QString ipAddress = *listed->ipAddress;
    onMain(this, [this, ipAddress] {
        if (!m_connection.gcdSocket)
            m_connection.createSocket();
        m_connection.disconnectSocket();
        m_connection.step = 0;
        m_connection.aliveTimer.stop();
        m_connection.connectedIPAddress = ipAddress;
        m_connection.makeTCPconnectionToDeviceWithIPAddress(ipAddress);
    });
}

void CameraConnectFlow::showConnectingProgress()
{
    GlobalVariables::isConnectingProgress() = true;
    NotificationCenter::shared().post(QStringLiteral("displayProgress"));
}

void CameraConnectFlow::disableScreens()
{
    Utilize::shared().disableControls(m_host.gridView());
    Utilize::shared().disableControls(m_host.homeView());
}

void CameraConnectFlow::enableScreens()
{
    Utilize::shared().enableControls(m_host.gridView());
    Utilize::shared().enableControls(m_host.homeView());
}

void CameraConnectFlow::hideProgressOverlays()
{
    if (QWidget* home = m_host.homeView())
        for (ProgressHUD* hud : home->findChildren<ProgressHUD*>(Qt::FindDirectChildrenOnly))
            hud->hide();
}

void CameraConnectFlow::openCameraFullSCreen()
{
    m_host.setCameraControlsHidden(true);
    GlobalVariables::isLiveViewOpen() = true;
    // The Wi-Fi camera starts its stream on the connection's ready notice only while this is set.
    isCameraFullScreenOpen() = true;
    if (m_connection.camSocketConnectionDelegate.get() == this)
        m_connection.camSocketConnectionDelegate = nullptr;
    GlobalVariables::isOpenedFromFavourites() = m_host.favouriteOpened();
    const QString flag = m_host.shownListFlag();
    if (!flag.isEmpty()) {
        VLOG_DEBUG(flag);
        disableScreens();
        onMain(this, [this] { m_host.performSegue(QStringLiteral("CameraFullScreen")); });
        return;
    }
    const QVariantList& list = GlobalVariables::arrDevices();
    const int index = m_host.shownIndex();
    if (index < 0 || index >= list.size())
        return;
    const QVariant entry = list.at(index);
    if (const auto usb = GridEntry::usbCamera(entry)) {
        VLOG_DEBUG(QStringLiteral("USBDeviceControl"));
        if (UVCUtils::shared().collectArrayOfVIDPID().contains(qint64(usb->deviceInfo.productId))) {
            disableScreens();
            GlobalVariables::batteryLevel().reset();
            loadUSBPlayer(index);
            onMain(this, [this] { m_host.performSegue(QStringLiteral("CameraFullScreen")); });
        } else {
            onMain(this, [this] { m_host.performSegue(QStringLiteral("ErrorPopup")); });
        }
    } else if (GridEntry::wifiCamera(entry)) {
        VLOG_DEBUG(QStringLiteral("wifi"));
        disableScreens();
        onMain(this, [this] { presentLiveView(); });
    }
}

void CameraConnectFlow::presentLiveView()
{
    LoaderView::shared().hideLoader();
    hideProgressOverlays();
    m_host.performSegue(QStringLiteral("CameraFullScreen"));
}

void CameraConnectFlow::presentCameraInfo()
{
    onMain(this, [this] { m_host.performSegue(QStringLiteral("CameraInfo")); });
}

void CameraConnectFlow::loadUSBPlayer(int tag)
{
    const QVariantList& list = GlobalVariables::arrDevices();
    if (tag < 0 || tag >= list.size())
        return;
    const auto usb = GridEntry::usbCamera(list.at(tag));
    if (!usb)
        return;
    for (const CaptureDevice& device : UVCUtils::shared().collectVideoDevices()) {
        CameraNameError error;
        const auto ids = parseUVCCameraName(device.modelID, &error);
        if (!ids) {
            VLOG_DEBUG(QStringLiteral("Skipped a capture device whose model cannot be read: ") + device.modelID);
            continue;
        }
        if (ids->productID == usb->deviceInfo.productId && device.uniqueID == usb->deviceInfo.uniqueID)
            GlobalVariables::selectedCamera() = GridEntry::object(list.at(tag));
    }
}

void CameraConnectFlow::openAccessPointSetup()
{
    const QVariantList& list = GlobalVariables::arrDevices();
    const int index = m_host.shownIndex();
    if (index >= 0 && index < list.size())
        GlobalVariables::provisionedAPCamera() = GridEntry::placeholderText(list.at(index));
    GlobalVariables::arrDevices().clear();
    if (Preferences::shared().boolForKey(QString::fromLatin1(PreferenceKeys::kIsLoggingEnabled))) {
        printLog({QStringLiteral("=*=*=*=*=*=*=*=*=*=*=*=*=*=*=*=*=*=")}, LogLevel::Qorx);
        printLog({QStringLiteral("-:AP Mode Camera:-")}, LogLevel::Qorx);
        printLog({QStringLiteral("Protocol negotitation sending")}, LogLevel::Qorx);
    }
    VLOG_INFO(QStringLiteral("Opening the access-point set-up"));
    QPointer<QWidget> grid(m_host.gridView());
    Coordinator::shared().instantiate<QWidget>(QStringLiteral("APCameraSetup"), QStringLiteral("APScreenVC"), {},
                                               [grid](QWidget* screen) {
        if (grid)
            Coordinator::presentAsSheet(grid, screen);
        else
            screen->deleteLater();
    });
}

void CameraConnectFlow::resumeAfterLiveView()
{
    cameBack = true;
    cameraBtnClicked = false;
    attach();
    enableScreens();
    if (GlobalVariables::isCameraDeleted()) {
        GlobalVariables::isCameraDeleted() = false;
        // By identity: the index on screen may belong to a filtered list.
        const QString udn = CameraInfoVC::deletedCameraUdn();
        for (QVariantList* list : {&GlobalVariables::arrDevices(), &GlobalVariables::favouriteCameras(),
                                   &GlobalVariables::filteredFavouriteCameras(), &GlobalVariables::classroomCameras()})
            list->removeIf([&udn](const QVariant& entry) {
                const auto camera = GridEntry::wifiCamera(entry);
                return camera && camera->udn && *camera->udn == udn;
            });
        m_host.shownIndex() = -1;
        return;
    }
    if (GlobalVariables::isLiveViewClosing())
        GlobalVariables::isLiveViewClosing() = false;
    else
        GlobalVariables::isErrorPopupDismissed() = false;
}

void CameraConnectFlow::updateCameraStatusWithStatus(bool status, const QString& ipAddress)
{
    Q_UNUSED(ipAddress);
    if (!status)
        return;
    hideProgressOverlays();
    NotificationCenter::shared().post(QStringLiteral("dismissProgress"));
    LoaderView::shared().hideLoaderAfterDelay();
    // The camera took the passcode: a typed one is kept now, and remembered for the camera's reconnects.
    TypedPasscode::accepted(m_connection);
    if (auto* camera = qobject_cast<WiFiCamera*>(GlobalVariables::selectedCamera().get()); camera && camera->udn)
        m_connection.cameraUdnPassCode.insert(*camera->udn, m_connection.updatedCameraPasscode());
    m_connection.setUpdatedCameraPasscode(QString());
    GlobalVariables::isConnectingProgress() = false;
    GlobalVariables::isVerifyingPasscodeProgress() = false;
    const int purpose = m_host.connectionBtnClicked();
    m_host.connectionBtnClicked() = 0;
    if (purpose == 1)
        openCameraFullSCreen();
    else if (purpose == 2)
        presentCameraInfo();
}

void CameraConnectFlow::passcodeConnectAction()
{
    const QString passcode = m_panel->passwordTextField->text();
    if (passcode.isEmpty()) {
        Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, tr("Invalid password"),
                                  tr("Invalid password"));
        return;
    }
    const auto* camera = qobject_cast<WiFiCamera*>(GlobalVariables::selectedCamera().get());
    m_panel->hidePanel();
    m_panel->passwordTextField->clear();
    GlobalVariables::isVerifyingPasscodeProgress() = true;
    NotificationCenter::shared().post(QStringLiteral("displayProgress"));
    TypedPasscode::send(m_connection, camera ? camera->macAddress.value_or(QString()) : QString(), passcode, false);
}

void CameraConnectFlow::passcodeCancelAction()
{
    m_panel->hidePanel();
    TypedPasscode::drop(m_connection);
    enableScreens();
    m_connection.disconnectSocket();
}

void CameraConnectFlow::cameraPasscodeCheckFailWithIpAddress(const QString& ipAddress)
{
    if (ipAddress != m_connection.connectedIPAddress)
        return;
    TypedPasscode::drop(m_connection);
    m_panel->passwordTextField->show();
    m_panel->wrongPasscodeText->show();
    NotificationCenter::shared().post(QStringLiteral("dismissProgress"));
    LoaderView::shared().hideLoaderAfterDelay();
    disableScreens();
    for (QWidget* control : {static_cast<QWidget*>(m_panel->passcodeCancelBtn),
                             static_cast<QWidget*>(m_panel->passcodeConnectBtn),
                             static_cast<QWidget*>(m_panel->passwordTextField)})
        control->setEnabled(true);
    m_panel->passwordTextField->clear();
    m_panel->showOver(m_host.gridView());
    m_panel->passwordTextField->setFocus();
    if (m_connection.cameraPassCodeFailCount >= kMaximumTries) {
        VLOG_DEBUG(QStringLiteral("camSocketConnection.cameraPassCodeFailCount == 4"));
        m_panel->hidePanel();
        m_panel->wrongPasscodeText->hide();
        m_connection.cameraPassCodeFailCount = 0;
        m_connection.disconnectSocket();
        Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, QString(),
                                  tr("Reached maximum tries. Please try again."));
        enableScreens();
    }
}

void CameraConnectFlow::hideLoader()
{
    if (m_panel->isVisible())
        return;
    m_connection.cameraPassCodeFailCount = 0;
    hideProgressOverlays();
    NotificationCenter::shared().post(QStringLiteral("dismissProgress"));
    if (GlobalVariables::isConnectingProgress()) {
        if (GlobalVariables::isConnectionAlertShown() || CamSocketConnection::otherDeviceAlertShown) {
            GlobalVariables::isConnectionAlertShown() = false;
            CamSocketConnection::otherDeviceAlertShown = false;
        } else {
            Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, tr("Connection Failed"),
                                      tr("Camera failed to connect"));
        }
        VLOG_DEBUG(QStringLiteral("hideLoader() alertItems.connectionFailed.rawValue"));
        GlobalVariables::isConnectingProgress() = false;
    }
    GlobalVariables::isVerifyingPasscodeProgress() = false;
    m_connection.aliveTimer.stop();
    GlobalVariables::isLiveViewOpen() = false;
    isCameraFullScreenOpen() = false;
    m_panel->hidePanel();
    enableScreens();
    m_host.connectionBtnClicked() = 0;
    TypedPasscode::drop(m_connection);
    if (!m_connection.socketConnectedHost().isEmpty())
        m_connection.disconnectSocket();
}

void CameraConnectFlow::updateCameraSettingsWithCommandInfo(const QVariantMap& commandInfo)
{
    QStringList pairs;
    for (auto it = commandInfo.cbegin(); it != commandInfo.cend(); ++it)
        pairs << it.key() + QStringLiteral(": ") + it.value().toString();
    VLOG_INFO(QStringLiteral("[") + pairs.join(QStringLiteral(", ")) + QStringLiteral("]"));
    if (commandInfo.value(QStringLiteral("DataSize")).toString() == QLatin1String("0"))
        return;
    if (commandInfo.value(QStringLiteral("Command")).toString() != kBatteryCommand)
        return;
    const QString value = commandInfo.value(QStringLiteral("Value0")).toString();
    if (!isHex(value))
        return;
    const qint64 level = CamUtils::converHexToDecFor(value);
    VLOG_INFO(QStringLiteral("Battery Level: %1").arg(level));
    batteryLevelUpdated = true;
    GlobalVariables::batteryLevel() = int(level);
}
