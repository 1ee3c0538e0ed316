/*
 * Runs the camera grid: it finds cameras while on screen, supplies the cards and acts on their
 * buttons. Appearance drives the work: viewWillAppear() takes the discovery and connection
 * delegates and starts the search, and viewWillDisappear() gives them back and empties the device
 * lists. Cards report an index, which is checked against the camera lists before a camera is
 * opened, described or made a favourite. Opening goes through the connect flow, whose success
 * arrives in updateCameraStatus() and leads to the live view or the information dialog. Minimising
 * the window does not count as leaving.
 */
#include "CamerasVC.h"
#include "CameraInfoVC.h"

#include "CameraConnectFlow.h"
#include "CameraPasscodePanel.h"
#include "CamerasConnectHost.h"

#include "ui_CamerasVC.h"

#include "CameraItem.h"
#include "CameraOptionController.h"
#include "CardFaceView.h"
#include "GridEntry.h"
#include "GridIcons.h"
#include "PermissionTexts.h"
#include "ViewAlpha.h"
#include "camera/usb/USBWatcher.h"
#include "camera/wifi/CamSocketConnection.h"
#include "camera/wifi/CameraDataProvider.h"
#include "camera/wifi/UPnPDiscovery.h"
#include "camera/wifi/WifiListDiscovery.h"
#include "core/CameraDirectory.h"
#include "core/InterfaceFlags.h"
#include "core/LiveSession.h"
#include "core/MainThread.h"
#include "core/NotificationCenter.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Singleton.h"
#include "core/StylePresets.h"
#include "core/Timing.h"
#include "platform/LocationPermission.h"
#include "platform/MediaCaptureAuthorization.h"
#include "store/CameraManagedObject.h"
#include "widgets/Alert.h"
#include "widgets/Coordinator.h"
#include "widgets/LoaderView.h"
#include "widgets/ProgressHUD.h"
#include "widgets/ViewStyleExtensions.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QScreen>
#include <QShowEvent>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

namespace {
QString loc(const char* text)
{
    return QCoreApplication::translate("Localizable", text);
}

// Replaceable connections to the rest of the program. There is one set for the whole process, so a
// change applies to each grid at once.
struct Hooks {
    CamerasVC::ParentSegue segue;
    CamerasVC::CameraOpener opener;
    std::function<QString()> ssid;
    std::function<QString()> bssid;
    CamerasVC::WatcherFactory watcherFactory;
    // Tells "no factory was set" from "an empty factory was set": the first gives the normal USB
    // watcher, the second gives none.
    bool watcherFactorySet = false;
};

Hooks& hooks()
{
    // Built on first use, so the hooks can be set before a grid exists.
    static Hooks h;
    return h;
}

// A camera's own network is never taken for the computer's: the home network the set-up wizard offers and rejoins
// stays the one the computer was on before it joined a camera.
void recordWifiSSID(QString& network, const QString& ssid)
{
    if (WifiListDiscovery::isCameraAccessPoint(ssid))
        return;
    network = ssid;
    VLOG_INFO(QStringLiteral("GlobalVariables.wifiSSID~~~~~~~ ") + network);
}

// Records the network the computer is on for the cameras found from now on. NetworkManager is asked off the main
// thread; the answer lands a moment later, long before a camera's discovery answer does.
void refreshWifiSSID(QString& network)
{
    // A hook answers on the spot and takes the place of the NetworkManager query.
    if (hooks().ssid) {
        recordWifiSSID(network, hooks().ssid());
        return;
    }
    // network is the application's, which outlives every answer.
    WifiListDiscovery::shared()->refreshCurrentSSID(
        [&network](std::optional<QString> ssid) { recordWifiSSID(network, ssid.value_or(QString())); });
}

QString appName()
{
    return QCoreApplication::applicationName();
}
}

// --- Hooks -----------------------------------------------------------------------------------------------------

void CamerasVC::setParentSegue(ParentSegue segue)
{
    hooks().segue = std::move(segue);
}

void CamerasVC::setCameraOpener(CameraOpener opener)
{
    hooks().opener = std::move(opener);
}

// An empty function for either value brings back the normal query for that value.
void CamerasVC::setNetworkSource(std::function<QString()> ssid, std::function<QString()> bssid)
{
    hooks().ssid = std::move(ssid);
    hooks().bssid = std::move(bssid);
}

void CamerasVC::setWatcherFactory(WatcherFactory factory)
{
    hooks().watcherFactory = std::move(factory);
    hooks().watcherFactorySet = true;
}

void CamerasVC::resetHooks()
{
    hooks() = Hooks();
}

// Delivers the access point's address with dashes for colons: 00:11:22:33:44:55 arrives as
// 00-11-22-33-44-55. An unknown address arrives as an empty string, and nothing is delivered once
// the grid is gone.
void CamerasVC::classroomBSSID(std::function<void(const QString&)> done)
{
    QPointer<CamerasVC> self(this);
    auto deliver = [self, done = std::move(done)](std::optional<QString> bssid) {
        if (self && done)
            done(bssid.value_or(QString()).replace(QLatin1Char(':'), QLatin1Char('-')));
    };
    if (hooks().bssid) {
        onMain(this, [deliver, bssid = hooks().bssid()] { deliver(bssid); });
    } else {
        WifiListDiscovery::shared()->fetchCurrentBSSID(deliver);
    }
}

// --- Construction ----------------------------------------------------------------------------------------------

CamerasVC::CamerasVC(CameraDirectory& cameras, LiveSession& live, InterfaceFlags& flags, QWidget* parent,
                     WifiListDiscovery* wifi)
    : QWidget(parent)
    , uPnPDiscovery(UPnPDiscovery::shared())
    , camSocketConnection(CamSocketConnection::shared())
    , m_cameras(cameras)
    , m_live(live)
    , m_flags(flags)
    , m_ui(std::make_unique<Ui::CamerasVC>())
    , m_wifi(wifi)
{
    // viewDidLoad() works on the form's widgets throughout, so they have to exist first.
    m_ui->setupUi(this);
    viewDidLoad();
}

CamerasVC::~CamerasVC()
{
    // The flow leans on its host; it goes first.
    delete m_connectFlow.data();
    removeObservers();
    NotificationCenter::shared().removeObserver(this);
    // Another object may have become the delegate meanwhile; it is cleared only when it is still
    // this grid, so the newer receiver keeps its reports.
    if (uPnPDiscovery.uPnPDiscoveryDelegate.get() == this)
        uPnPDiscovery.uPnPDiscoveryDelegate = nullptr;
    camSocketConnection.releaseCamSocketConnectionDelegate(this);
    // The observer set in viewDidLoad() captures this grid, and the permission object is shared,
    // so it must not keep the observer past this point.
    LocationPermission::shared().setStatusObserver({});
    if (m_filterPopover)
        delete m_filterPopover;
    // Camera objects unregister from the notification hub when they go; they must go while it still exists, not
    // at the end of the process.
    m_cameras.arrDevices.clear();
    m_cameras.favouriteCameras.clear();
    m_cameras.filteredFavouriteCameras.clear();
    m_cameras.classroomCameras.clear();
}

CameraDataProvider& CamerasVC::dataProvider()
{
    // Created on the first request; later calls return the same provider, and it goes with the
    // grid.
    if (!m_dataProvider)
        m_dataProvider = std::make_unique<CameraDataProvider>();
    return *m_dataProvider;
}

CameraCollectionView* CamerasVC::cameraCV() const { return m_ui->cameraCV; }
QScrollArea* CamerasVC::cameraCVScrollView() const { return m_ui->cameraCVScrollView; }
QLabel* CamerasVC::cameraCountLabel() const { return m_ui->cameraCountLabel; }
QWidget* CamerasVC::zeroCamerasView() const { return m_ui->zeroCamerasView; }
QPushButton* CamerasVC::filterBtn() const { return m_ui->filterBtn; }
QPushButton* CamerasVC::addCameraBtn() const { return m_ui->addCameraBtn; }
QPushButton* CamerasVC::favouriteBtn() const { return m_ui->favouriteBtn; }
QPushButton* CamerasVC::syncBtn() const { return m_ui->syncBtn; }
QLabel* CamerasVC::classRoomTextField() const { return m_ui->classRoomTextField; }
QLabel* CamerasVC::wifiNoticeLabel() const { return m_ui->wifiNoticeLabel; }

// Appends to the button's style sheet, since replacing it would drop the frame that
// applyWhiteFramedStyle() gave it. Where rules collide the later one wins, so a second call with
// the other onBrand value changes the text colour.
void CamerasVC::styleHeaderButtonText(QPushButton* button, bool onBrand)
{
    button->setStyleSheet(button->styleSheet()
                          + (onBrand ? QStringLiteral(" QPushButton { padding: 0 16px; font-weight: 600; color: white; }")
                                     : QStringLiteral(" QPushButton { padding: 0 16px; font-weight: 600;"
                                                      " color: rgb(60,38,140); }"
                                                      " QPushButton:hover { background: rgb(244,241,252); }")));
}

void CamerasVC::setWifiNoticeShown(bool shown)
{
    m_ui->wifiNoticeLabel->setVisible(shown);
}

// Does the one-time set-up from the constructor. Discovery and the USB scan are not started here;
// they wait for viewWillAppear().
void CamerasVC::viewDidLoad()
{
    VLOG_DEBUG(QStringLiteral("CamerasVC view Did Load"));
    setObjectName(QStringLiteral("CamerasVC"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral(
        "CamerasVC { background: white; }"
        "QLabel#classRoomTextField { font-size: 22px; font-weight: 700; color: rgb(30,24,56); }"
        "QLabel#cameraCountLabel { font-size: 13px; color: rgb(107,104,128); }"
        "QLabel#zeroCamerasTitle { font-size: 18px; font-weight: 600; color: rgb(30,24,56); }"
        "QLabel#zeroCamerasHint { font-size: 13px; color: rgb(107,104,128); }"
        "QLabel#wifiNoticeLabel { font-size: 13px; color: rgb(30,24,56); background: rgb(255,244,222);"
        " border: 1px solid rgb(253,198,94); border-radius: 8px; padding: 8px 12px; }"
        "QScrollArea#cameraCVScrollView, CameraCollectionView { background: white; }"));
    for (QWidget* view : {static_cast<QWidget*>(m_ui->filterBtn), static_cast<QWidget*>(m_ui->addCameraBtn),
                          static_cast<QWidget*>(m_ui->favouriteBtn), m_ui->syncView})
        applyWhiteFramedStyle(view);
    for (QPushButton* button : {m_ui->filterBtn, m_ui->addCameraBtn, m_ui->favouriteBtn, m_ui->syncBtn}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setIconSize(QSize(18, 18));
        styleHeaderButtonText(button, false);
    }
    // Replaces what the loop above appended. The frame of this button belongs to syncView around
    // it, so the button itself stays bare.
    m_ui->syncBtn->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0; }"));
    m_ui->filterBtn->setIcon(GridIcons::icon(QStringLiteral("filter")));
    m_ui->addCameraBtn->setIcon(GridIcons::icon(QStringLiteral("add")));
    m_ui->syncBtn->setIcon(GridIcons::icon(QStringLiteral("sync")));
    // The name is kept as a property beside the icon, because an icon cannot be asked for its
    // name.
    m_ui->favouriteBtn->setProperty("velmoImageName", QStringLiteral("fave icon"));
    m_ui->favouriteBtn->setIcon(GridIcons::icon(QStringLiteral("fave icon")));
    m_ui->zeroCamerasIcon->setPixmap(GridIcons::icon(QStringLiteral("no_camera")).pixmap(72, 72));
    m_ui->zeroCamerasTitle->setText(tr("Looking for cameras"));
    m_ui->zeroCamerasHint->setText(
        tr("Cameras on this network and cameras plugged in over USB appear here."));
    m_ui->cameraCVScrollView->viewport()->setAutoFillBackground(false);
    m_ui->cameraCVScrollView->hide();
    m_ui->wifiNoticeLabel->setText(
        tr("No Wi-Fi: this computer has no Wi-Fi device Velmo can use, or NetworkManager is not running, so new "
           "cameras waiting on their own network cannot be found or set up. Cameras already on the network and "
           "USB cameras are still listed."));

    // From here on the collection view asks this grid for the number of cards and for each card.
    m_ui->cameraCV->setDataSource(this);
    m_ui->cameraCountLabel->setText(QString::number(cameraCount) + QLatin1Char(' ') + loc("Camera detected"));
    fitWindowToScreen();
    // Forgets the filter of an earlier grid, so the title set below and the radios of the filter
    // popover both start at all cameras.
    Preferences::shared().removeObjectForKey(QString::fromLatin1(PreferenceKeys::kCameraFilter));
    // A flag left raised would make viewWillAppear() return at once, and discovery would not
    // start.
    m_flags.isWindowMiniaturized = false;
    m_ui->classRoomTextField->setText(loc("All Cameras"));

    auto& location = LocationPermission::shared();
    location.setStatusObserver([this](LocationPermission::Status) { startUpdatingLocation(); });
    // Put off to the event loop, so a permission alert does not open in the middle of
    // construction.
    QTimer::singleShot(0, this, [this] { startUpdatingLocation(); });

    removeBorder(m_ui->cameraCV);

    connect(m_ui->filterBtn, &QPushButton::clicked, this, &CamerasVC::filterBtnAction);
    connect(m_ui->addCameraBtn, &QPushButton::clicked, this, &CamerasVC::addBtnAction);
    connect(m_ui->favouriteBtn, &QPushButton::clicked, this, &CamerasVC::favouriteBtnAction);
    connect(m_ui->syncBtn, &QPushButton::clicked, this, &CamerasVC::syncBtnAction);

    auto& coordinator = Coordinator::shared();
    // The registry is shared by the program; a second grid finds the screen there and leaves the
    // entry as it is.
    if (!coordinator.hasScreen(QStringLiteral("CameraOption"), QStringLiteral("CameraOptionController")))
        coordinator.registerScreen(QStringLiteral("CameraOption"), QStringLiteral("CameraOptionController"),
                                   [] { return new CameraOptionController; });
}

void CamerasVC::ensureWatcher()
{
    if (m_watcher)
        return;
    // A factory that was set has the last word. If it is empty or returns null, the grid runs
    // without a watcher and the normal one is not created.
    if (hooks().watcherFactorySet) {
        if (hooks().watcherFactory)
            m_watcher = hooks().watcherFactory(this);
        return;
    }
    m_watcher = std::make_unique<USBWatcher>(static_cast<USBWatcherDelegate*>(nullptr));
    // Devices present at creation were reported to nobody; the appearance scan lists them.
    m_watcher->setDelegate(this);
}

// Registered from viewWillAppear() until viewWillDisappear(), so a timeout reported while the grid
// is away does not touch the loader from here.
void CamerasVC::addObservers()
{
    auto& hub = NotificationCenter::shared();
    hub.addObserver(QStringLiteral("ConnectionTimeOut"), this, [this](const Notification&) { hideLoader(); });
}

void CamerasVC::removeObservers()
{
    auto& hub = NotificationCenter::shared();
    hub.removeObserver(this, QStringLiteral("ConnectionTimeOut"));
}

// --- Lifecycle -------------------------------------------------------------------------------------------------

bool CamerasVC::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Paint && !m_paintedOnce) {
        m_paintedOnce = true;
        // After the event that painted the grid, so the frame is out first.
        QTimer::singleShot(0, this, [this] {
            // Taking the flag and clearing it in one step lets the delayed appearance run once.
            // hideEvent() clears it too, so a grid hidden before this timer fires does not start
            // discovery off screen.
            if (std::exchange(m_appearAfterPaint, false) && isVisible()) {
                viewWillAppear();
                viewDidAppear();
            }
        });
    }
    return handled;
}

void CamerasVC::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window
    // returns. The grid did not leave then, so it does not appear anew.
    if (event->spontaneous())
        return;
    // Minimising is seen by the top-level window and not by this child, hence the filter.
    // Installing the same filter again does not make it run twice.
    if (window() != this)
        window()->installEventFilter(this);
    if (!m_paintedOnce) {
        // The window takes its size now; discovery and the device scans start after the grid's first frame.
        fitWindowToScreen();
        m_appearAfterPaint = true;
        return;
    }
    viewWillAppear();
    // Runs after the show event has been dealt with, so a permission alert does not open inside
    // it.
    QTimer::singleShot(0, this, [this] { viewDidAppear(); });
}

void CamerasVC::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Hiding caused by the window system leaves discovery and the lists running.
    if (event->spontaneous())
        return;
    m_appearAfterPaint = false;
    viewWillDisappear();
}

void CamerasVC::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
}

bool CamerasVC::eventFilter(QObject* watched, QEvent* event)
{
    // The event also comes for maximising and full screen. Testing isWindowMiniaturized below
    // makes sure that only a window that was minimised counts as restored.
    if (watched == window() && event->type() == QEvent::WindowStateChange) {
        if (window()->isMinimized())
            windowWillMiniaturize();
        else if (m_flags.isWindowMiniaturized)
            windowDidDeminiaturize();
    }
    return QWidget::eventFilter(watched, event);
}

// Starts the grid's work and can be called more than once: m_appeared turns repeated calls into
// no-ops. The calls come from showEvent(), from the first paint and from the return out of access
// point set-up.
void CamerasVC::viewWillAppear()
{
    if (m_flags.isWindowMiniaturized || m_appeared)
        return;
    m_appeared = true;
    addObservers();
    VLOG_DEBUG(QStringLiteral("~~~~~~start"));
    VLOG_DEBUG(QStringLiteral("CamerasVC view WILL APPPEARING"));
    fitWindowToScreen();
    // Created before the USB scan below, so that a camera plugged in between the two steps is not
    // missed by both.
    ensureWatcher();
    usbDeviceAdded();
    VLOG_DEBUG(QStringLiteral("viewWillAppear usbDeviceAdded()"));
    VLOG_INFO(QStringLiteral("~~~~~~~~~~~~~~~~~") + GridEntry::describe(m_cameras.arrDevices));
    countString = QStringLiteral("0 ") + loc("Camera detected");
    m_ui->cameraCountLabel->setText(*countString);
    refreshWifiSSID(m_cameras.wifiSSID);
    scanAccessPoints();

    // The grid receives discovery's reports while it is on screen and starts the search itself.
    VLOG_DEBUG(QStringLiteral("viewWillAppear upnpDiscovery()"));
    // Both delegates are in place before the search starts, so its first answers already have a
    // receiver.
    uPnPDiscovery.uPnPDiscoveryDelegate = this;
    camSocketConnection.setCamSocketConnectionDelegate(this);
    uPnPDiscovery.discoverDevices();
    VLOG_DEBUG(QStringLiteral("~~~~~~finish"));
    QPointer<CamerasVC> self(this);
    QTimer::singleShot(Timing::ms(3.0), this, [self] {
        if (self)
            self->updateCameraView();
    });
}

void CamerasVC::viewDidAppear()
{
    // This call arrives through the event loop, and the grid may have been hidden or its window
    // minimised since it was queued.
    if (m_flags.isWindowMiniaturized || !isVisible())
        return;
    checkMediaPermissions();
}

void CamerasVC::checkMediaPermissions()
{
    // The grid itself only uses cameras: it asks about the camera devices, once a run. Sound and screen capture are
    // asked for by the tools that use them, when they are first used.
    using Media = MediaCaptureAuthorization::Media;
    using Status = MediaCaptureAuthorization::Status;
    // Static, so a second grid, or the same one appearing again, does not repeat the alert.
    static bool cameraAlertShown = false;
    auto& media = MediaCaptureAuthorization::shared();
    switch (media.authorizationStatus(Media::video)) {
    case Status::denied:
        if (!cameraAlertShown) {
            cameraAlertShown = true;
            showPermissionAlert(PermissionTexts::localized(PermissionTexts::kCamera), appName());
        }
        break;
    case Status::notDetermined:
        // The answer is not needed here: the status is read afresh at the next appearance.
        media.requestAccess(Media::video, [](bool) {});
        break;
    default:
        break;
    }
}

void CamerasVC::showPermissionAlert(const QString& message, const QString& title)
{
    Alert::shared().showAlert(AlertPresenter::custom, AlertStyle::warning, title, message);
}

// Undoes viewWillAppear(): delegates and observers are given back, the discovery timer stops and
// the lists of found devices are emptied. The next appearance fills them from the start.
void CamerasVC::viewWillDisappear()
{
    // A minimised window has not left. The m_appeared test keeps a hide that follows
    // leaveForAccessPointSetup() from running the steps a second time.
    if (m_flags.isWindowMiniaturized || !m_appeared)
        return;
    m_appeared = false;
    ++m_usbListGeneration;
    ++m_scanGeneration;
    LocationPermission::shared().setStatusObserver({});
    camSocketConnection.releaseCamSocketConnectionDelegate(this);
    // Cleared only while it is still this grid; a receiver that took over in the meantime stays
    // registered.
    if (uPnPDiscovery.uPnPDiscoveryDelegate.get() == this)
        uPnPDiscovery.uPnPDiscoveryDelegate = nullptr;
    removeObservers();
    Preferences::shared().setValue(QString::fromLatin1(PreferenceKeys::kFreshWifiDiscovery), true);
    Preferences::shared().synchronize();
    uPnPDiscovery.discoverTimer.stop();
    m_cameras.arrDevices.clear();
    m_cameras.liveCameras.clear();
    m_cameras.preLiveCameras.clear();
    // These belong to the devices cleared above. The favourites and classroom lists are not
    // emptied here.
    uSBDideviUniqueIDList.clear();
    m_uniqueIDByNode.clear();
    cameraCount = 0;
    VLOG_DEBUG(QStringLiteral("CamerasVC view Will Disappear"));
}

// Called once after construction and again by the status observer. An undecided status leads to a
// request; when the user's answer changes the status, the observer calls back here and updates
// start.
void CamerasVC::startUpdatingLocation()
{
    auto& location = LocationPermission::shared();
    if (!location.locationServicesEnabled()) {
        showPermissionAlert(PermissionTexts::localized(PermissionTexts::kLocation), QString());
        return;
    }
    switch (location.authorizationStatus()) {
    case LocationPermission::Status::authorizedAlways:
    case LocationPermission::Status::authorizedWhenInUse:
        location.startUpdatingLocation();
        break;
    case LocationPermission::Status::notDetermined:
        location.requestLocation();
        break;
    default:
        VLOG_DEBUG(QStringLiteral("Invalid AuthorizationStatus"));
        break;
    }
}

// Moves a window that does not fit into the usable screen area and makes it smaller if it must. A
// window that fits, is maximised or is full screen is left as it is, and so is a grid that has no
// window around it.
void CamerasVC::fitWindowToScreen()
{
    QWidget* top = window();
    if (top == this || !top->isWindow() || top->isMaximized() || top->isFullScreen())
        return;
    QScreen* screen = top->screen() ? top->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The window controller sizes the window; the grid only brings a window that does not fit back into the
    // usable area, title bar included (the frame is the client area plus the window manager's decoration).
    const QRect available = screen->availableGeometry();
    const QRect frame = top->frameGeometry();
    if (available.contains(frame))
        return;
    // The decoration is the difference between frame and client area on each side. With a title
    // bar of 30 and no borders, the margins are 0, 30, 0, 0, and a usable area of 1366 by 768
    // leaves 1366 by 738 for the client.
    const QMargins decoration(top->geometry().left() - frame.left(), top->geometry().top() - frame.top(),
                              frame.right() - top->geometry().right(), frame.bottom() - top->geometry().bottom());
    const QRect client = available.marginsRemoved(decoration);
    // The size is cut down but never enlarged: 1400 by 900 becomes 1366 by 738 in that area, while
    // 800 by 600 hanging over an edge keeps its size and moves to the top left.
    top->setGeometry(QRect(client.topLeft(), top->size().boundedTo(client.size())));
}

// Decides whether a listed window shows that other programs' windows can be read. It needs a
// usable process id other than our own, a known executable that is not "Dock", and a title that
// really is a string.
bool CamerasVC::windowBelongsToOtherApp(const ScreenCapturePermission::OnScreenWindow& window, qint64 ownPID)
{
    bool ok = false;
    const qint64 pid = window.ownerPID.toLongLong(&ok);
    // The id must be a number that fits 32 bits: 5000000000 converts to qint64 but is above
    // 2147483647 and is refused.
    if (!window.ownerPID.isValid() || !ok || pid < std::numeric_limits<qint32>::min()
        || pid > std::numeric_limits<qint32>::max() || pid == ownPID)
        return false;
    const std::optional<QString> executable = ScreenCapturePermission::shared().executableNameOfProcess(pid);
    if (!executable || *executable == QLatin1String("Dock"))
        return false;
    return window.name.metaType() == QMetaType::fromType<QString>();
}

// Uses the session's own answer when there is one. With perWindow access it looks for one window
// of another program that passes windowBelongsToOtherApp(); an unavailable or empty window list
// counts as no access.
bool CamerasVC::canRecordScreen()
{
    auto& capture = ScreenCapturePermission::shared();
    switch (capture.sessionAccess()) {
    case ScreenCapturePermission::SessionAccess::granted:
        return true;
    case ScreenCapturePermission::SessionAccess::denied:
        return false;
    case ScreenCapturePermission::SessionAccess::perWindow:
        break;
    }
    const auto windows = capture.onScreenWindows();
    if (!windows)
        return false;
    const qint64 ownPID = QCoreApplication::applicationPid();
    for (const auto& window : *windows) {
        if (windowBelongsToOtherApp(window, ownPID))
            return true;
    }
    return false;
}

// While the flag is up, viewWillAppear(), viewDidAppear() and viewWillDisappear() return early, so
// minimising neither stops discovery nor empties the lists.
void CamerasVC::windowWillMiniaturize()
{
    VLOG_DEBUG(QStringLiteral("windowWillMiniaturize"));
    m_flags.isWindowMiniaturized = true;
}

void CamerasVC::windowDidDeminiaturize()
{
    VLOG_DEBUG(QStringLiteral("windowDidDeminiaturize"));
    m_flags.isWindowMiniaturized = false;
}

// --- Buttons ---------------------------------------------------------------------------------------------------

void CamerasVC::filterBtnAction()
{
    QPointer<CamerasVC> self(this);
    Coordinator::shared().instantiateCameraOptionController(this, [self](CameraOptionController* controller) {
        // The controller handed over has to be taken by someone: the popover adopts it, or it is
        // deleted here when the grid has gone in the meantime.
        if (self)
            self->showFilterPopover(controller, self->m_ui->filterBtn);
        else
            delete controller;
    });
}

// Takes over the controller in each case: it ends up as a child of the popover or is deleted.
void CamerasVC::showFilterPopover(CameraOptionController* controller, QWidget* sender)
{
    if (m_filterPopover && m_filterPopover->isVisible()) {
        delete controller;
        return;
    }
    // The frame is made once and then reused; closing merely hides it.
    if (!m_filterPopover) {
        m_filterPopover = new QFrame(this, Qt::Popup | Qt::FramelessWindowHint);
        m_filterPopover->setObjectName(QStringLiteral("filterPopover"));
        m_filterPopover->setAttribute(Qt::WA_StyledBackground, true);
        m_filterPopover->setStyleSheet(QStringLiteral(
            "QFrame#filterPopover { background: white; border: 1px solid rgb(173,189,204); border-radius: 8px; }"
            "QPushButton { text-align: left; padding: 0 10px; font-size: 14px; color: rgb(30,24,56); border: none; }"
            "QPushButton:hover { background: rgb(244,241,252); border-radius: 6px; }"));
        new QVBoxLayout(m_filterPopover);
        m_filterPopover->layout()->setContentsMargins(1, 1, 1, 1);
        m_filterPopover->installEventFilter(this);
    }
    // One controller at a time: the previous content goes with the new one.
    while (QLayoutItem* item = m_filterPopover->layout()->takeAt(0)) {
        // deleteLater() lets the old controller finish an event it may still be handling. The
        // layout item is a separate object that takeAt() hands to the caller, so it is deleted on
        // its own.
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    controller->setParent(m_filterPopover);
    m_filterPopover->layout()->addWidget(controller);
    // The extra two pixels make room for the margin of one pixel on each side, where the border is
    // drawn.
    m_filterPopover->resize(controller->size() + QSize(2, 2));
    // Lines up the right edges and leaves 6 pixels below the button. With a button 120 wide and a
    // popover 222 wide, the popover starts 102 pixels left of the button.
    m_filterPopover->move(sender->mapToGlobal(QPoint(sender->width() - m_filterPopover->width(), sender->height() + 6)));
    m_filterPopover->show();
}

void CamerasVC::closeFilterPopover()
{
    // The lambda holds a guarded pointer of its own, so it does nothing if the popover is
    // destroyed before it runs.
    QPointer<QFrame> popover = m_filterPopover;
    onMain(this, [popover] {
        if (popover)
            popover->hide();
    });
}

void CamerasVC::dismissPopover()
{
    closeFilterPopover();
}

void CamerasVC::addBtnAction()
{
    // Keeps a second press from opening the wizard twice. The flag must be lowered when the popup
    // goes, or the button stays without effect.
    if (m_flags.isPopupShown)
        return;
    m_flags.isPopupShown = true;
    QPointer<CamerasVC> self(this);
    onMain(this, [self] {
        if (self && hooks().segue)
            hooks().segue(self, QStringLiteral("AddCamera"));
    });
}

// Starts a manual refresh. The button stays disabled and the progress display stays up until
// hideLoaderSync() ends the sync.
void CamerasVC::syncBtnAction()
{
    syncButtonEnabled = true;
    m_ui->syncBtn->setEnabled(false);
    m_flags.isDiscoveringProgress = true;
    NotificationCenter::shared().post(QStringLiteral("displayProgress"));
    onMain(this, [this] { syncFinished(); });
    refreshWifiSSID(m_cameras.wifiSSID);
    scanAccessPoints();
    // A sync that sees no complete discovery cycle still ends.
    const int generation = ++m_syncGeneration;
    QPointer<CamerasVC> self(this);
    // The generation ties the timer to its own sync. If sync 1 has ended and sync 2 is running
    // when the first timer fires, 1 no longer equals 2 and the newer sync is left alone.
    QTimer::singleShot(Timing::ms(20.0), this, [self, generation] {
        if (self && self->syncButtonEnabled && self->m_syncGeneration == generation)
            self->hideLoaderSync();
    });
}

void CamerasVC::syncFinished()
{
    m_cameras.provisionedAPCamera.clear();
    if (favouriteOpened) {
        // The flag is lowered before the call, so toggleFavourites() runs as it would with the
        // favourites list closed.
        favouriteOpened = false;
        toggleFavourites();
    } else {
        VLOG_DEBUG(QStringLiteral("syncBtnAction~~~~~fetchAPCameras()"));
    }
}

// Ends a sync. With syncButtonEnabled lowered, a timer still pending from syncBtnAction() finds
// nothing to do.
void CamerasVC::hideLoaderSync()
{
    NotificationCenter::shared().post(QStringLiteral("dismissProgress"));
    LoaderView::shared().hideLoaderAfterDelay();
    syncButtonEnabled = false;
    m_ui->syncBtn->setEnabled(true);
}

// --- Connection result -----------------------------------------------------------------------------------------

void CamerasVC::updateCameraStatus(bool status, const QString& ipAddress)
{
    Q_UNUSED(ipAddress);
    VLOG_DEBUG(QStringLiteral("~~~~~~~~CamerasVC updateCameraStatus"));
    const std::shared_ptr<QObject>& selected = m_cameras.selectedCamera;
    // Goes on for a Wi-Fi camera or for no selection at all; a selected camera of another kind, or
    // a failed status, stops here.
    if ((selected && !qobject_cast<WiFiCamera*>(selected.get())) || !status)
        return;
    if (QWidget* parent = parentWidget()) {
        // Looks at direct children only, so progress displays deeper inside other views are not
        // hidden.
        for (ProgressHUD* hud : parent->findChildren<ProgressHUD*>(Qt::FindDirectChildrenOnly))
            hud->hide();
    }
    if (Preferences::shared().boolForKey(QString::fromLatin1(PreferenceKeys::kIsLoggingEnabled)))
        return;
    NotificationCenter::shared().post(QStringLiteral("dismissProgress"));
    LoaderView::shared().hideLoaderAfterDelay();
    camSocketConnection.setUpdatedCameraPasscode(QString());
    // The number remembers what the user asked for before the connection was made: 1 opens the
    // live view, 2 the information dialog. It goes back to 0, so a later reconnection does not
    // open a window by itself.
    if (connectionBtnClicked == 1) {
        openCameraFullSCreen();
        connectionBtnClicked = 0;
    } else if (connectionBtnClicked == 2) {
        showCameraInfo();
        connectionBtnClicked = 0;
    }
}

void CamerasVC::performParentSegue(const QString& identifier)
{
    if (hooks().segue)
        hooks().segue(this, identifier);
}

CameraConnectFlow& CamerasVC::connectFlow()
{
    // Host and flow are made on first use. The host comes first because the flow is constructed
    // with a reference to it.
    if (!m_connectFlow) {
        m_connectHost = std::make_unique<CamerasConnectHost>(*this);
        m_connectFlow = new CameraConnectFlow(*m_connectHost, m_cameras, m_live, m_flags, this);
    }
    return *m_connectFlow;
}

void CamerasVC::openCameraFullSCreen()
{
    // Raised at once and not inside the queued call, so code that runs before the window opens
    // already sees a live view on its way.
    m_live.isLiveViewOpen = true;
    QPointer<CamerasVC> self(this);
    onMain(this, [self] {
        if (self && hooks().segue)
            hooks().segue(self, QStringLiteral("CameraFullScreen"));
    });
}

void CamerasVC::showCameraInfo()
{
    QPointer<CamerasVC> self(this);
    onMain(this, [self] {
        if (self && hooks().segue)
            hooks().segue(self, QStringLiteral("CameraInfo"));
    });
}

// Opens the camera at this index of the list shown. An opener set through setCameraOpener()
// replaces the connect flow completely and is told what was asked for by the string.
void CamerasVC::loadList(int index)
{
    if (hooks().opener) {
        hooks().opener(this, index, QStringLiteral("updateCameraView"));
        return;
    }
    // Comes before each request to the flow, here and in openCameraInfo().
    connectFlow().attach();
    connectFlow().loadList(index);
}

void CamerasVC::openCameraInfo(int index)
{
    if (hooks().opener) {
        hooks().opener(this, index, QStringLiteral("openCameraInfo"));
        return;
    }
    connectFlow().attach();
    connectFlow().openCameraInfo(index);
}

void CamerasVC::cardConnectPressed(int index)
{
    // A card opens its camera while the grid is on screen.
    if (m_appeared)
        loadList(index);
}

bool CamerasVC::mergedListHasCameraAt(int index) const
{
    // Play and information always look at the merged list, whichever list the grid shows.
    const QVariantList& devices = m_cameras.arrDevices;
    // Also refuses a placeholder entry, which is text without a camera behind it. In a list of
    // three entries the indexes 0 to 2 can pass; -1 and 3 cannot.
    return index >= 0 && index < devices.size() && !GridEntry::isPlaceholder(devices[index]);
}

void CamerasVC::cardPlayPressed(int index)
{
    if (!mergedListHasCameraAt(index))
        return;
    m_cameras.openedItemIndex = index;
    if (m_appeared)
        loadList(index);
}

void CamerasVC::cardInfoPressed(int index)
{
    if (!mergedListHasCameraAt(index))
        return;
    // Lists the merged entries on standard output. An entry that is not a Wi-Fi camera, or has no
    // name, prints as nil.
    QTextStream trace(stdout);
    for (const QVariant& entry : std::as_const(m_cameras.arrDevices)) {
        const auto camera = GridEntry::wifiCamera(entry);
        trace << "[DEVS] ----- CAMERA: "
              << (camera && camera->name ? QStringLiteral("Optional(\"%1\")").arg(*camera->name) : QStringLiteral("nil"))
              << Qt::endl;
    }
    m_cameras.openedItemIndex = index;
    openCameraInfo(index);
}

// Picks the list by the shared flags, with the two combined filters tested before the single ones.
// It returns a reference to the directory's own list, and cardFavouritePressed() relies on that
// when it compares addresses.
const QVariantList& CamerasVC::mirroredList() const
{
    if (m_flags.isFavouritesThenClassroom || m_flags.isClassroomThenFavourites)
        return m_cameras.filteredFavouriteCameras;
    if (m_flags.isFavouriteListShown)
        return m_cameras.favouriteCameras;
    if (m_flags.isClassroomFilterOn)
        return m_cameras.classroomCameras;
    return m_cameras.arrDevices;
}

void CamerasVC::cardFavouritePressed(int index)
{
    const QVariantList& list = mirroredList();
    // The list may have become shorter since the card was drawn, so the card's index is checked
    // again.
    if (list.isEmpty() || index < 0 || index >= list.size())
        return;
    const QVariant& entry = list[index];
    // Comparing addresses tells whether this is the merged list. A USB camera found there gets an
    // explanation in place of a change.
    if (&list == &m_cameras.arrDevices && GridEntry::usbCamera(entry)) {
        Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, loc("Not Supported"),
                                  loc("This feature is not supported in UVC camera"));
        return;
    }
    const auto camera = GridEntry::wifiCamera(entry);
    // Both the camera and its card must exist. The store and the star change here; the entry stays
    // in its list until the list is built again.
    if (CameraItem* card = cameraCV()->item(index); camera && card)
        card->toggleFavourite(*camera);
}

void CamerasVC::resumeAfterLiveView()
{
    m_live.isLiveWindowDismissed = false;
    // A camera deleted from its information dialog leaves whichever list is on screen.
    if (m_flags.isCameraDeleted) {
        // Copied, because the name lives in a static string that a later deletion can overwrite.
        const QString udn = CameraInfoVC::deletedCameraUdn();
        for (QVariantList* list : {&favouriteCameraArray, &favouriteCameraTempArray, &arrClassroomDevices})
            list->removeIf([&udn](const QVariant& entry) {
                // Entries without a Wi-Fi camera or without a udn never match and are kept.
                const auto camera = GridEntry::wifiCamera(entry);
                return camera && camera->udn && *camera->udn == udn;
            });
        // The directory holds copies of the grid's lists, so they are written again after the
        // removal; mirroredList() would otherwise still offer the deleted camera.
        m_cameras.favouriteCameras = favouriteCameraArray;
        m_cameras.filteredFavouriteCameras = favouriteCameraTempArray;
        m_cameras.classroomCameras = arrClassroomDevices;
    }
    // The flow drops a camera deleted meanwhile and takes the connection's callbacks back.
    if (m_connectFlow)
        m_connectFlow->resumeAfterLiveView();
    else
        camSocketConnection.setCamSocketConnectionDelegate(this);
    updateCameraView();
}

void CamerasVC::listAttachedCameras()
{
    usbDeviceAdded();
}

void CamerasVC::setCameraControlsHidden(bool hidden)
{
    for (QWidget* control : {static_cast<QWidget*>(m_ui->filterView), static_cast<QWidget*>(m_ui->favouriteBtn),
                             static_cast<QWidget*>(m_ui->addCameraBtn), m_ui->syncView})
        control->setHidden(hidden);
}

// --- Data source -----------------------------------------------------------------------------------------------

int CamerasVC::numberOfItemsInSection(int)
{
    // The count must come from the same list that itemForRepresentedObjectAt() reads, or cards
    // would be made for entries that do not exist.
    const QVariantList& list = shownList();
    if (&list == &m_cameras.arrDevices)
        VLOG_INFO(QStringLiteral("GlobalVariables.arrDevices.count = %1").arg(list.size()));
    return int(list.size());
}

// Makes the card for one index and fills it from the list on screen. Null is returned only when no
// card could be made; an index without an entry gives a card that is not filled in.
CameraItem* CamerasVC::itemForRepresentedObjectAt(int index)
{
    CameraItem* item = m_ui->cameraCV->makeItem(QStringLiteral("CameraItem"), index);
    if (!item)
        return nullptr;
    item->setTag(index);
    // Qt::UniqueConnection keeps one connection per signal even if the same card passes here
    // again. Without it, one press would be handled several times.
    connect(item, &CameraItem::connectPressed, this, &CamerasVC::cardConnectPressed, Qt::UniqueConnection);
    connect(item, &CameraItem::playPressed, this, &CamerasVC::cardPlayPressed, Qt::UniqueConnection);
    connect(item, &CameraItem::infoPressed, this, &CamerasVC::cardInfoPressed, Qt::UniqueConnection);
    connect(item, &CameraItem::favouritePressed, this, &CamerasVC::cardFavouritePressed, Qt::UniqueConnection);
    auto entryAt = [index](const QVariantList& list) -> std::optional<QVariant> {
        // An index beyond the list gives no entry instead of a read outside it, in case the list
        // shrank after it was counted.
        if (index < 0 || index >= list.size())
            return std::nullopt;
        return list[index];
    };
    auto fillWiFi = [&](const std::optional<QVariant>& entry) {
        if (!entry)
            return;
        if (const auto camera = GridEntry::wifiCamera(*entry))
            configureWiFiCameraItem(*camera, item);
    };

    // The flags are tested in the order CamerasConnectHost uses for its index, combined filters
    // first, so the card drawn and the index kept belong to the same list.
    if (favFilterOpened) {
        if (favouriteCameraArray.isEmpty())
            return item;
        CameraItem::setImage(item->typeBtn(), QStringLiteral("Wifi-black"));
        item->typeBtn()->show();
        fillWiFi(entryAt(favouriteCameraTempArray));
    } else if (filterFavOpened) {
        if (!favouriteCameraTempArray.isEmpty())
            fillWiFi(entryAt(favouriteCameraTempArray));
    } else if (filterClassroomEnabled) {
        if (!arrClassroomDevices.isEmpty())
            fillWiFi(entryAt(arrClassroomDevices));
    } else if (favouriteOpened) {
        if (favouriteCameraArray.isEmpty())
            return item;
        CameraItem::setImage(item->typeBtn(), QStringLiteral("Wifi-black"));
        item->typeBtn()->show();
        fillWiFi(entryAt(favouriteCameraArray));
    } else {
        const std::optional<QVariant> entry = entryAt(m_cameras.arrDevices);
        if (!entry)
            return item;
        // A placeholder is plain text. Its card offers nothing but Connect, with a black label
        // because the face has no picture.
        if (GridEntry::isPlaceholder(*entry)) {
            item->typeBtn()->hide();
            item->labelItem()->setText(entry->toString());
            item->setLabelColour(false);
            item->plainView()->setLayerContents(QString());
            item->plainView()->show();
            // Full opacity is set again here and below, because configureWiFiCameraItem() dims
            // these same views for a camera that is offline.
            ViewAlpha::setAlphaValue(item->plainView(), 1.0);
            item->connectBtn()->show();
            item->connectText()->show();
            item->playBtn()->hide();
            ViewAlpha::setAlphaValue(item->playBtn(), 1.0);
            item->infoBtn()->hide();
            ViewAlpha::setAlphaValue(item->infoBtn(), 1.0);
            item->favBtn()->hide();
            item->detectedView()->hide();
            ViewAlpha::setAlphaValue(item->detectedView(), 1.0);
            item->liveView()->hide();
            // Puts back the text that an offline camera changes to "Offline".
            item->detectedText()->setText(loc("Detected"));
        } else if (const auto usb = GridEntry::usbCamera(*entry)) {
            item->typeBtn()->show();
            CameraItem::setImage(item->typeBtn(), QStringLiteral("usb"));
            item->labelItem()->setText(usb->deviceInfo.name);
            item->setLabelColour(true);
            item->plainView()->setLayerContents(QStringLiteral("camera_card"));
            ViewAlpha::setAlphaValue(item->plainView(), 1.0);
            item->connectBtn()->hide();
            item->connectText()->hide();
            for (QPushButton* button : {item->playBtn(), item->infoBtn()}) {
                // A USB camera needs no connecting, so play and info are available at once;
                // enabling them also undoes the state an offline Wi-Fi camera leaves on a card.
                button->show();
                ViewAlpha::setAlphaValue(button, 1.0);
                button->setEnabled(true);
            }
            item->favBtn()->hide();
            CameraItem::setImage(item->favBtn(), QStringLiteral("Camera_Star"));
            item->detectedView()->hide();
            ViewAlpha::setAlphaValue(item->detectedView(), 1.0);
            item->liveView()->hide();
        } else if (const auto camera = GridEntry::wifiCamera(*entry)) {
            configureWiFiCameraItem(*camera, item);
        }
    }
    return item;
}

// Fills a card for a Wi-Fi camera: first the parts each such camera has, then, for one with a udn,
// whether it can be used now and whether it is a favourite.
void CamerasVC::configureWiFiCameraItem(const WiFiCamera& camera, CameraItem* item)
{
    if (camera.name)
        item->labelItem()->setText(*camera.name);
    item->plainView()->setLayerContents(QStringLiteral("camera_card"));
    item->typeBtn()->show();
    CameraItem::setImage(item->typeBtn(), QStringLiteral("wifi"));
    item->connectBtn()->hide();
    item->connectText()->hide();
    item->playBtn()->show();
    item->setLabelColour(true);
    item->infoBtn()->show();
    // The star is the one way to make a Wi-Fi camera a favourite; a camera without a stored identity has none.
    item->favBtn()->setVisible(camera.udn.has_value());
    // Both lookups below go by udn, so they are skipped for a camera that has none.
    if (!camera.udn)
        return;
    // A camera marked as a favourite counts as live once its udn is in preLiveCameras. One whose
    // isFavourite is false counts as live without that.
    const bool live = m_cameras.preLiveCameras.contains(*camera.udn) || camera.isFavourite == false;
    item->detectedView()->hide();
    item->liveView()->hide();
    // A favourite not yet found gets 0.5 and looks faded; a live camera gets 1.0, which also
    // restores a card that was faded before.
    const double alpha = live ? 1.0 : 0.5;
    for (QWidget* view : {static_cast<QWidget*>(item->plainView()), item->detectedView(),
                          static_cast<QWidget*>(item->infoBtn()), static_cast<QWidget*>(item->playBtn())})
        ViewAlpha::setAlphaValue(view, alpha);
    // Fading alone would not stop clicks, so both buttons are disabled along with it.
    item->infoBtn()->setEnabled(live);
    item->playBtn()->setEnabled(live);
    if (!live)
        item->detectedText()->setText(loc("Offline"));
    // The star follows the store and not the camera object's isFavourite.
    // CameraItem::toggleFavourite() writes to the same store, so a redraw shows what the user last
    // chose.
    CameraItem::setImage(item->favBtn(), CameraManagedObject::shared().isFavouriteCamera(*camera.udn)
                                             ? QStringLiteral("CameraFavstar")
                                             : QStringLiteral("Camera_Star"));
}
