/*
 * Takes a chosen camera card to its live view, its information screen or the access-point set-up.
 * A click records its purpose in the host's connectionBtnClicked() (1 for live view, 2 for
 * information) and the card's identity. USB cameras go straight on, while Wi-Fi cameras first
 * connect over the shared connection, whose delegate calls report success or a refused passcode.
 * The purpose is read back on success to pick the screen. attach() must have run for those calls
 * to arrive, and a timeout, a cancel or too many refusals puts the flags and controls back.
 */
#include "CameraConnectFlow.h"

#include "CameraInfoVC.h"
#include "CameraPasscodePanel.h"
#include "GridEntry.h"

#include "camera/usb/UVCUtils.h"
#include "camera/wifi/CamSocketConnection.h"
#include "camera/wifi/CamUtils.h"
#include "camera/wifi/RTSPPlayer.h"
#include "camera/wifi/WiFiCamera.h"
#include "core/DebugLog.h"
#include "core/CameraDirectory.h"
#include "core/InterfaceFlags.h"
#include "core/LiveSession.h"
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

// Empty text, a character that is not a hexadecimal digit, or a value beyond 64 bits gives false,
// which lets the caller drop a malformed reply before converting it.
bool isHex(const QString& text)
{
    bool ok = false;
    text.toULongLong(&ok, 16);
    return ok;
}
}

CameraConnectFlow::CameraConnectFlow(CameraConnectHost& host, CameraDirectory& cameras, LiveSession& live,
                                     InterfaceFlags& flags, QObject* parent)
    : QObject(parent)
    , m_host(host)
    , m_cameras(cameras)
    , m_live(live)
    , m_flags(flags)
    , m_connection(CamSocketConnection::shared())
{
    m_panel = new CameraPasscodePanel(host.gridView());
    connect(m_panel->passcodeConnectBtn, &QPushButton::clicked, this, &CameraConnectFlow::passcodeConnectAction);
    connect(m_panel->passwordTextField, &QLineEdit::returnPressed, this, &CameraConnectFlow::passcodeConnectAction);
    connect(m_panel->passcodeCancelBtn, &QPushButton::clicked, this, &CameraConnectFlow::passcodeCancelAction);
}

CameraConnectFlow::~CameraConnectFlow()
{
    // The shared connection and the notification center both hold on to this object as a receiver,
    // so it has to be withdrawn from them before it goes.
    detach();
}

void CameraConnectFlow::attach()
{
    // Set on every call, even when already attached: openCameraFullSCreen() gives the delegate
    // role away without clearing m_attached, and resumeAfterLiveView() relies on this line to get
    // it back. The observer below is added once, so a timeout does not run hideLoader() twice.
    m_connection.setCamSocketConnectionDelegate(this);
    if (m_attached)
        return;
    m_attached = true;
    NotificationCenter::shared().addObserver(QStringLiteral("ConnectionTimeOut"), this,
                                             [this](const Notification&) { hideLoader(); });
}

void CameraConnectFlow::detach()
{
    m_connection.releaseCamSocketConnectionDelegate(this);
    if (m_attached)
        NotificationCenter::shared().removeObserver(this);
    m_attached = false;
}

// Records the choice for the rest of the flow. An index outside the shown list leaves an empty
// identity.
void CameraConnectFlow::chooseItem(int index)
{
    int& field = m_host.shownIndex();
    previousSelected = field;
    field = index;
    cameraBtnClicked = true;
    // The card names its camera now; the lists may be refreshed and reordered before it opens.
    const QVariantList& list = m_host.shownList();
    m_chosen = index >= 0 && index < list.size() ? GridEntry::identity(list.at(index)) : QString();
    m_cameras.openedCameraIdentity = m_chosen;
}

// Finds the chosen card again by identity each time it is called, in the full device list first
// and then in the list on screen. The result is an invalid QVariant when the camera has left both,
// so callers must test it before use.
QVariant CameraConnectFlow::chosenEntry() const
{
    for (const QVariantList* list : {static_cast<const QVariantList*>(&m_cameras.arrDevices), &m_host.shownList()})
        if (const qsizetype at = GridEntry::indexOf(*list, m_chosen); at >= 0)
            return list->at(at);
    return {};
}

void CameraConnectFlow::loadList(int index)
{
    VLOG_DEBUG(QStringLiteral("~~~~~~~~CamerasVC loadList"));
    m_host.connectionBtnClicked() = 1;
    // Whatever an earlier camera left behind is dropped first: a pending change is cancelled and
    // the failure count goes back to zero, so the new camera gets its full four tries.
    m_connection.cancelCameraChange();
    m_connection.resetCameraPassCodeFailCount();
    chooseItem(index);
    const QVariant entry = chosenEntry();
    if (!entry.isValid())
        return;
    // An empty flag means the unfiltered list is on screen. Placeholders and USB cameras open from
    // that list alone, while a Wi-Fi camera with a udn opens from a filtered list too.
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
    // Purpose 2 makes updateCameraStatusWithStatus() open the information screen instead of the
    // live view once a Wi-Fi camera has connected.
    m_host.connectionBtnClicked() = 2;
    m_connection.cancelCameraChange();
    m_connection.resetCameraPassCodeFailCount();
    chooseItem(index);
    m_cameras.openedItemIndex = index;
    const QVariant entry = chosenEntry();
    if (!entry.isValid())
        return;
    if (GridEntry::usbCamera(entry)) {
        // A USB camera has no command connection to wait for, so it becomes the selected camera
        // here and its screen opens at once.
        m_cameras.selectedCamera = GridEntry::object(entry);
        presentCameraInfo();
    } else if (const auto camera = GridEntry::wifiCamera(entry); camera && camera->udn) {
        startWiFiRoad();
    }
}

void CameraConnectFlow::startWiFiRoad()
{
    const auto camera = GridEntry::wifiCamera(chosenEntry());
    if (!camera)
        return;
    loadWifiCameraPlayer();
    onMain(this, [this] { showConnectingProgress(); });
}

// Builds the live camera object for the chosen entry, makes it the selected camera and starts the
// connection. Without an IP address it returns early, leaving the previous selection in place. The
// outcome arrives later through the delegate calls.
void CameraConnectFlow::loadWifiCameraPlayer()
{
    VLOG_DEBUG(QStringLiteral("loadWifiCameraPlayer ()"));
    // Sorting may move the entry, which is why the lookup comes after it and goes by identity
    // rather than by index.
    if (m_host.shownListFlag().isEmpty())
        m_host.sortCameraList(m_cameras.arrDevices);
    const auto listed = GridEntry::wifiCamera(chosenEntry());
    if (!listed || !listed->ipAddress || listed->ipAddress->isEmpty())
        return;
    // The camera owns its player and view; it sets the stream address once its command connection is done.
    auto* player = new RTSPPlayer(QString(), true);
    auto* imageView = new QObject;
    auto live = std::make_shared<WiFiCamera>(*listed, &m_connection, player, imageView);
    // Parenting both objects to the camera ties their lifetime to it: when the last shared pointer
    // to the camera is released, the player and view are deleted with it.
    player->setParent(live.get());
    imageView->setParent(live.get());
    m_cameras.selectedCamera = live;
    const QString macAddress = listed->macAddress.value_or(QString());
    const QString ipAddress = *listed->ipAddress;
    const QString udn = listed->udn.value_or(QString());
    // The strings are captured by value, so the call does not depend on the list entry still
    // existing when it runs.
    onMain(this, [this, ipAddress, macAddress, udn] { m_connection.connectTo(ipAddress, macAddress, udn); });
}

void CameraConnectFlow::showConnectingProgress()
{
    // hideLoader() reads this flag to decide whether a timeout deserves a failure alert, so it
    // must be raised for as long as the connection is being tried.
    m_flags.isConnectingProgress = true;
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
    // The search covers direct children of the home view, so a ProgressHUD nested deeper inside
    // another widget is left alone. A null home view is accepted.
    if (QWidget* home = m_host.homeView())
        for (ProgressHUD* hud : home->findChildren<ProgressHUD*>(Qt::FindDirectChildrenOnly))
            hud->hide();
}

void CameraConnectFlow::openCameraFullSCreen()
{
    const QVariant entry = chosenEntry();
    const auto usb = GridEntry::usbCamera(entry);
    // A camera that went (unplugged, or gone from the lists) opens nothing and leaves the grid as it was.
    if ((!usb && !GridEntry::wifiCamera(entry)) || (usb && !loadUSBPlayer())) {
        VLOG_INFO(QStringLiteral("The chosen camera is no longer connected"));
        endAttempt();
        Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, tr("Camera not available"),
                                  tr("The camera is no longer connected."));
        return;
    }
    // Checked before any live-view flag is raised or control disabled, so a product ID that is not
    // in the collected list leads to the error popup with the screens still usable.
    if (usb && !UVCUtils::shared().collectArrayOfVIDPID().contains(qint64(usb->deviceInfo.productId))) {
        onMain(this, [this] { m_host.performSegue(QStringLiteral("ErrorPopup")); });
        return;
    }
    m_host.setCameraControlsHidden(true);
    m_live.isLiveViewOpen = true;
    // The Wi-Fi camera starts its stream on the connection's ready notice only while this is set.
    isCameraFullScreenOpen() = true;
    // The delegate role is given up while the live view is open. resumeAfterLiveView() takes it
    // back through attach().
    m_connection.releaseCamSocketConnectionDelegate(this);
    m_flags.isOpenedFromFavourites = m_host.favouriteOpened();
    disableScreens();
    if (usb) {
        VLOG_DEBUG(QStringLiteral("USBDeviceControl"));
        // A level read from a Wi-Fi camera opened earlier would otherwise still be stored while
        // the USB camera is shown.
        m_cameras.batteryLevel.reset();
        onMain(this, [this] { m_host.performSegue(QStringLiteral("CameraFullScreen")); });
    } else {
        VLOG_DEBUG(QStringLiteral("wifi"));
        onMain(this, [this] { presentLiveView(); });
    }
}

// Undoes what an attempt may have raised: live-view and progress flags, hidden controls and
// disabled screens. With the purpose back at 0, a status report that comes in late matches neither
// 1 nor 2 and opens nothing.
void CameraConnectFlow::endAttempt()
{
    m_live.isLiveViewOpen = false;
    isCameraFullScreenOpen() = false;
    m_flags.isConnectingProgress = false;
    m_flags.isVerifyingPasscodeProgress = false;
    m_host.connectionBtnClicked() = 0;
    m_host.setCameraControlsHidden(false);
    enableScreens();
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

// Looks for the chosen USB camera among the capture devices present now and selects it when found.
// On false the selected camera is unchanged, and openCameraFullSCreen() treats the camera as gone.
bool CameraConnectFlow::loadUSBPlayer()
{
    const QVariant entry = chosenEntry();
    const auto usb = GridEntry::usbCamera(entry);
    if (!usb)
        return false;
    for (const CaptureDevice& device : UVCUtils::shared().collectVideoDevices()) {
        CameraNameError error;
        const auto ids = parseUVCCameraName(device.modelID, &error);
        if (!ids) {
            VLOG_DEBUG(QStringLiteral("Skipped a capture device whose model cannot be read: ") + device.modelID);
            // One unreadable model must not end the search, since the wanted camera may come later
            // in the list.
            continue;
        }
        // Both values must match: two cameras of the same model share a product ID and differ in
        // uniqueID.
        if (ids->productID == usb->deviceInfo.productId && device.uniqueID == usb->deviceInfo.uniqueID) {
            m_cameras.selectedCamera = GridEntry::object(entry);
            return true;
        }
    }
    return false;
}

void CameraConnectFlow::openAccessPointSetup()
{
    // The placeholder's text has to be read before arrDevices is cleared below, because
    // chosenEntry() searches that list.
    if (const QVariant entry = chosenEntry(); GridEntry::isPlaceholder(entry))
        m_cameras.provisionedAPCamera = GridEntry::placeholderText(entry);
    m_host.leaveForAccessPointSetup();
    m_cameras.arrDevices.clear();
    if (Preferences::shared().boolForKey(QString::fromLatin1(PreferenceKeys::kIsLoggingEnabled))) {
        printLog({QStringLiteral("=*=*=*=*=*=*=*=*=*=*=*=*=*=*=*=*=*=")}, LogLevel::Qorx);
        printLog({QStringLiteral("-:AP Mode Camera:-")}, LogLevel::Qorx);
        printLog({QStringLiteral("Protocol negotitation sending")}, LogLevel::Qorx);
    }
    VLOG_INFO(QStringLiteral("Opening the access-point set-up"));
    // The set-up can outlast the grid, so the callbacks hold a guarded pointer. The host is a
    // plain pointer, and comeBack touches it only while the grid still exists.
    QPointer<QWidget> grid(m_host.gridView());
    CameraConnectHost* host = &m_host;
    // The grid comes back however the set-up ends: its own way out, the title bar or Escape; and at once when no
    // set-up screen could be made.
    const auto comeBack = [grid, host] {
        if (grid)
            host->returnFromAccessPointSetup();
    };
    Coordinator::shared().instantiate<QWidget>(QStringLiteral("APCameraSetup"), QStringLiteral("APScreenVC"), {},
                                               [grid, comeBack](QWidget* screen) {
        if (grid)
            Coordinator::presentAsSheet(grid, screen, comeBack);
        else
            screen->deleteLater();
    });
    if (!Coordinator::shared().hasScreen(QStringLiteral("APCameraSetup"), QStringLiteral("APScreenVC"))) {
        VLOG_ERROR(QStringLiteral("No access-point set-up screen is registered"));
        if (grid)
            QMetaObject::invokeMethod(grid, comeBack, Qt::QueuedConnection);
    }
}

// Brings the grid back to a usable state after the live view: it takes the connection's delegate
// role again, enables the screens, and drops a camera that was deleted in the meantime.
void CameraConnectFlow::resumeAfterLiveView()
{
    cameBack = true;
    cameraBtnClicked = false;
    attach();
    enableScreens();
    if (m_flags.isCameraDeleted) {
        m_flags.isCameraDeleted = false;
        // By identity: the index on screen may belong to a filtered list.
        const QString udn = CameraInfoVC::deletedCameraUdn();
        // The same camera can sit in several lists, so all four are cleaned. USB cameras,
        // placeholders and Wi-Fi cameras without a udn never match and stay.
        for (QVariantList* list : {&m_cameras.arrDevices, &m_cameras.favouriteCameras,
                                   &m_cameras.filteredFavouriteCameras, &m_cameras.classroomCameras})
            list->removeIf([&udn](const QVariant& entry) {
                const auto camera = GridEntry::wifiCamera(entry);
                return camera && camera->udn && *camera->udn == udn;
            });
        // The old index may now point at a different card or past the end; -1 stands for no
        // choice, and chooseItem() turns a negative index into an empty identity.
        m_host.shownIndex() = -1;
        return;
    }
    if (m_live.isLiveViewClosing)
        m_live.isLiveViewClosing = false;
    else
        m_flags.isErrorPopupDismissed = false;
}

void CameraConnectFlow::updateCameraStatusWithStatus(bool status, const QString& ipAddress)
{
    Q_UNUSED(ipAddress);
    VLOG_DEBUG(QStringLiteral("~~~~~~~~CamerasVC updateCameraStatus"));
    const std::shared_ptr<QObject>& selected = m_cameras.selectedCamera;
    // Reports are ignored while the selected camera is something other than a Wi-Fi camera, and so
    // is a false status.
    if ((selected && !qobject_cast<WiFiCamera*>(selected.get())) || !status)
        return;
    hideProgressOverlays();
    // A connection made while the troubleshooting log is on opens nothing.
    if (Preferences::shared().boolForKey(QString::fromLatin1(PreferenceKeys::kIsLoggingEnabled)))
        return;
    NotificationCenter::shared().post(QStringLiteral("dismissProgress"));
    LoaderView::shared().hideLoaderAfterDelay();
    m_connection.setUpdatedCameraPasscode(QString());
    m_flags.isConnectingProgress = false;
    m_flags.isVerifyingPasscodeProgress = false;
    // The purpose is copied and cleared before the screen opens, so a repeated report for the same
    // connection finds 0 and does not open the screen a second time.
    const int purpose = m_host.connectionBtnClicked();
    m_host.connectionBtnClicked() = 0;
    if (purpose == 1)
        openCameraFullSCreen();
    else if (purpose == 2)
        presentCameraInfo();
}

void CameraConnectFlow::passcodeConnectAction()
{
    const std::optional<QString> passcode = m_panel->takeEntry();
    // Without an entry to send, no progress is shown and the connection is not asked to retry.
    if (!passcode)
        return;
    m_flags.isVerifyingPasscodeProgress = true;
    NotificationCenter::shared().post(QStringLiteral("displayProgress"));
    m_connection.retryPasscode(*passcode);
}

void CameraConnectFlow::passcodeCancelAction()
{
    m_panel->hidePanel();
    m_connection.clearUserEntertedPasscode();
    // The attempt is closed before the socket is dropped, so the purpose is already 0 if the
    // disconnection causes further reports.
    endAttempt();
    m_connection.disconnectSocket();
}

// Shows the passcode panel after a refusal, or gives up at the fourth counted failure. A refusal
// from an address other than the connected one belongs to another camera and is ignored.
void CameraConnectFlow::cameraPasscodeCheckFailWithIpAddress(const QString& ipAddress)
{
    if (ipAddress != m_connection.connectedIPAddress())
        return;
    // The automatic attempt (stored or no passcode) only asks for one; a refusal of what the user typed says so.
    const bool typedRefused = m_connection.userEntertedPasscode();
    m_connection.clearUserEntertedPasscode();
    m_flags.isVerifyingPasscodeProgress = false;
    m_flags.isConnectingProgress = false;
    m_panel->passwordTextField->show();
    if (typedRefused)
        m_panel->showRefused(std::max(0, kMaximumTries - m_connection.cameraPassCodeFailCount()));
    else
        m_panel->showAsking();
    NotificationCenter::shared().post(QStringLiteral("dismissProgress"));
    LoaderView::shared().hideLoaderAfterDelay();
    disableScreens();
    // disableScreens() works on the grid that the panel is shown over, so the panel's own controls
    // are enabled after it. In the opposite order the user could be left unable to type or cancel.
    for (QWidget* control : {static_cast<QWidget*>(m_panel->passcodeCancelBtn),
                             static_cast<QWidget*>(m_panel->passcodeConnectBtn),
                             static_cast<QWidget*>(m_panel->passwordTextField)})
        control->setEnabled(true);
    m_panel->passwordTextField->clear();
    m_panel->showOver(m_host.gridView());
    m_panel->passwordTextField->setFocus();
    if (m_connection.cameraPassCodeFailCount() >= kMaximumTries) {
        VLOG_DEBUG(QStringLiteral("camSocketConnection.cameraPassCodeFailCount == 4"));
        m_panel->hidePanel();
        m_panel->wrongPasscodeText->hide();
        // Resetting the count lets the next attempt start with four tries again instead of giving
        // up at its first refusal.
        m_connection.resetCameraPassCodeFailCount();
        m_connection.disconnectSocket();
        Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, QString(),
                                  tr("Reached maximum tries. Please try again."));
        endAttempt();
    }
}

// Runs on the ConnectionTimeOut notice and abandons the attempt: progress, flags, purpose and
// typed passcode are cleared and the screens enabled.
void CameraConnectFlow::hideLoader()
{
    // While the panel is open the wait is for the user's typing, so the timeout must not close it.
    if (m_panel->isVisible())
        return;
    m_connection.resetCameraPassCodeFailCount();
    hideProgressOverlays();
    NotificationCenter::shared().post(QStringLiteral("dismissProgress"));
    if (m_flags.isConnectingProgress) {
        // If another alert has already explained the failure, its mark is used up here instead of
        // showing a second alert. The next timeout is then judged afresh.
        if (m_flags.isConnectionAlertShown || CamSocketConnection::otherDeviceAlertShown()) {
            m_flags.isConnectionAlertShown = false;
            CamSocketConnection::clearOtherDeviceAlertShown();
        } else {
            Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, tr("Connection Failed"),
                                      tr("Camera failed to connect"));
        }
        VLOG_DEBUG(QStringLiteral("hideLoader() alertItems.connectionFailed.rawValue"));
        m_flags.isConnectingProgress = false;
    }
    m_flags.isVerifyingPasscodeProgress = false;
    m_connection.stopAliveTimer();
    m_live.isLiveViewOpen = false;
    isCameraFullScreenOpen() = false;
    m_panel->hidePanel();
    enableScreens();
    m_host.connectionBtnClicked() = 0;
    m_connection.clearUserEntertedPasscode();
    // An empty host means no socket is connected, so there is nothing to disconnect.
    if (!m_connection.socketConnectedHost().isEmpty())
        m_connection.disconnectSocket();
}

// Logs each reply, then keeps just the battery level. Replies with a DataSize of "0", other
// commands and values that are not hexadecimal leave the stored level untouched.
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
    // Value0 is hexadecimal text, so "64" means a level of 100.
    const qint64 level = CamUtils::converHexToDecFor(value);
    VLOG_INFO(QStringLiteral("Battery Level: %1").arg(level));
    batteryLevelUpdated = true;
    m_cameras.batteryLevel = int(level);
}
