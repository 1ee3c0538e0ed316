/*
 * Drives the live camera window from construction to close by turning Qt's show, hide, close,
 * state-change and gesture events into a few lifecycle steps. Construction builds the views and
 * tools, creates the split screen and registers the observers. Showing resets panels and
 * selections at once and loads the camera one event-loop turn later; hiding tells the delegate,
 * stops the tiles' cameras and drops most observers. Minimising must not count as disappearing, so
 * m_minimizedState and m_flags.isWindowMiniaturized gate these steps. The camera directory,
 * library and flags come from the caller, so their leftover state is reset explicitly.
 */
#include "CameraFullScreenVC.h"

#include "WindowCameraRelay.h"

#include "recording/RecordingFinisher.h"

#include "CaptureDeviceWatch.h"
#include "FilesSelectionPanel.h"
#include "WindowTool.h"
#include "annotation/AnnotationPanel.h"
#include "cameracontrol/CameraStatusReader.h"
#include "cameracontrol/FocusControl.h"
#include "cameracontrol/PanZoomPads.h"
#include "visioncontrol/VisionPanel.h"

#include "camera/live/LiveCamera.h"
#include "camera/usb/USBDeviceControl.h"
#include "camera/usb/USBDevicePlayer.h"
#include "camera/wifi/CamSocketConnection.h"
#include "camera/wifi/CamUtils.h"
#include "camera/wifi/WiFiCamera.h"
#include "core/GlobalVariables.h"
#include "core/NotificationCenter.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Singleton.h"
#include "core/Timing.h"
#include "display/SplitScreenState.h"
#include "display/SplitView.h"
#include "recording/RecordingControl.h"
#include "store/GlobalObjects.h"
#include "store/Utilize.h"
#include "widgets/CircularProgressController.h"
#include "widgets/DisableScrollView.h"
#include "widgets/DisableSlider.h"
#include "widgets/IconTable.h"
#include "widgets/LoaderView.h"
#include "widgets/Toast/ToastView.h"
#include "widgets/ViewFadeExtensions.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QNativeGestureEvent>
#include <QPinchGesture>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

namespace {
// Returns a reference to one function-local static, so the setter and unavailable() work on the
// same reporter for all windows. It stays empty until someone sets it.
std::function<void(const QString&)>& unavailableReporter()
{
    static std::function<void(const QString&)> reporter;
    return reporter;
}

const QString kTCPConnectionDone = QStringLiteral("tCPConnectionDone");
}

// Without a finisher from the caller, the window makes its own and parents it to itself, so Qt
// deletes it with the window. viewDidLoad must come last: it dereferences m_visionPanel, videoView
// and m_focus, which have to exist by then.
CameraFullScreenVC::CameraFullScreenVC(CameraDirectory& cameras, LiveSession& live, InterfaceFlags& flags,
                                       GlobalObjects& library, CaptureUploader& uploads,
                                       RecordingFinisher* recordings, QWidget* parent,
                                       std::function<void()> loadSplitScreenFavourites)
    : QWidget(parent)
    , m_uploads(uploads)
    , m_recordings(recordings ? recordings : new RecordingFinisher(uploads, this))
    , m_cameras(cameras)
    , m_live(live)
    , m_flags(flags)
    , m_library(library)
    , m_loadSplitScreenFavourites(std::move(loadSplitScreenFavourites))
{
    m_cameraRelay = std::make_unique<WindowCameraRelay>(*this);
    buildViews();
    makeTools();
    grabGesture(Qt::PinchGesture);
    viewDidLoad();
}

CameraFullScreenVC::~CameraFullScreenVC()
{
    // The split screen works on the window's tile lists and panel through a reference, so it goes
    // first, while all of those are still alive.
    m_splitScreen.reset();
    removeObservers();
    // These tokens survive hiding, and removeObservers leaves them alone, so this is the place
    // where they are given back. Their handlers capture this and must not outlive the window.
    for (int token : std::as_const(m_lastingObserverTokens))
        NotificationCenter::shared().removeObserver(token);
    for (const auto& tile : std::as_const(m_tiles.selectedFilesFromCameraSplitViewList()))
        if (tile && tile->usbCameraPlayer())
            tile->usbCameraPlayer()->setPlayerDelegate(nullptr);
    // The resolver set in viewDidLoad holds a reference to the camera directory. Clearing it here
    // means it is not left behind when the window goes.
    if (SplitScreenState::selectedUSBDevice())
        SplitScreenState::selectedUSBDevice() = nullptr;
}

void CameraFullScreenVC::setDelegate(QObject* delegate)
{
    m_delegate = delegate;
}

void CameraFullScreenVC::tellDelegateDisappeared()
{
    if (!m_delegate)
        return;
    // The delegate is held as a plain QObject, so one that does not implement the interface is
    // passed over silently, just like a missing one.
    if (auto* d = dynamic_cast<CameraFullScreenVCDelegate*>(m_delegate.data()))
        d->buttonClickedFromCameraView();
}

void CameraFullScreenVC::tellDelegateDismissed()
{
    if (!m_delegate)
        return;
    if (auto* d = dynamic_cast<CameraFullScreenVCDelegate*>(m_delegate.data()))
        d->dismissCameraFullScreenViewAndUploadCapturedContents(isScreenCaptured);
}

// The reporter is shared by all windows and replaces the previous one. Passing an empty function
// brings back the built-in toast.
void CameraFullScreenVC::setUnavailableToolReporter(std::function<void(const QString&)> reporter)
{
    unavailableReporter() = std::move(reporter);
}

void CameraFullScreenVC::unavailable(const QString& tool)
{
    VLOG_INFO(tool + QStringLiteral(" is not available yet"));
    // A set reporter takes the message over completely, and no toast appears.
    if (unavailableReporter()) {
        unavailableReporter()(tool);
        return;
    }
    auto* toast = new ToastView(tr("%1 is not available yet").arg(tool), this);
    toast->show();
    QPointer<QWidget> guard(toast);
    // The toast is also the timer's context object, so the fade is cancelled if the toast is
    // destroyed first.
    QTimer::singleShot(Timing::ms(1.5), toast, [guard] {
        if (guard)
            fadeOutToast(guard);
    });
}

// ---- Loading ----

void CameraFullScreenVC::viewDidLoad()
{
    m_flags.isConnectingProgress = false;
    m_flags.isDiscoveringProgress = false;
    m_flags.isVerifyingPasscodeProgress = false;
    // Each opening makes a new window: the close of this opening tells the home window once.
    m_live.isLiveWindowDismissed = false;

    m_visionPanel->setSheetHidden(true);
    videoView->hide();
    // Needs the views already built, because the split screen puts its lists and buttons into the
    // window's file-selection panel.
    m_splitScreen = LiveSplitScreen::make(*this);
    updateClassRoomTimer();
    layoutClassTimerViews();
    m_focus->autoFocusSwitch()->setChecked(true);
    updateToolbar();
    m_flags.isWindowMiniaturized = false;
    addObservers();
    // A null selectedCamera adds no entry. viewWillDisappear empties this list again.
    if (const auto& device = m_cameras.selectedCamera)
        m_cameras.selectedDevicesList.append(QVariant::fromValue(device));
    // The tiles ask for the main camera when it is a maker USB camera.
    // The directory outlives the window.
    SplitScreenState::selectedUSBDevice() = [&cameras = m_cameras] {
        // Evaluated at each call, so it follows later changes of selectedCamera. The cast yields
        // null when the selected camera is of another kind or none is selected.
        return std::dynamic_pointer_cast<USBDeviceControl>(cameras.selectedCamera);
    };
    VLOG_DEBUG(QStringLiteral("FullscreenVC~~~~~~Viewdidload"));
    // Set last, so resizes during construction lay out the floating panels but are not passed on
    // to windowDidResize.
    m_loaded = true;
}

QString CameraFullScreenVC::stringForToolTip(int tag) const
{
    return m_pads->stringForToolTip(tag);
}

// Registers two groups. The lasting one keeps working while the window is hidden and ends in the
// destructor; the other ends with each disappearance. Each group is guarded by its own token list,
// so a repeated call does not make a handler run twice per notification.
void CameraFullScreenVC::addObservers()
{
    auto& center = NotificationCenter::shared();
    if (m_lastingObserverTokens.isEmpty()) {
        m_lastingObserverTokens << center.addObserver(kTCPConnectionDone, this,
                                                      [this](const Notification& n) { doneTCPConnectionToCam(n); });
        m_lastingObserverTokens << center.addObserver(QStringLiteral("toolBarUpdate"), this,
                                                      [this](const Notification&) { updateToolbar(); });
        m_lastingObserverTokens << center.addObserver(QStringLiteral("displaySettingsUpdate"), this,
                                                      [this](const Notification&) { updateClassRoomTimer(); });
    }
    // This return also protects m_deviceWatch, which would otherwise be overwritten while the
    // earlier watch kept reporting.
    if (!m_observerTokens.isEmpty())
        return;
    m_observerTokens << center.addObserver(QStringLiteral("displayProgress"), this,
                                           [this](const Notification&) { displayProgress(); });
    m_observerTokens << center.addObserver(QStringLiteral("dismissProgress"), this,
                                           [this](const Notification&) { dismissProgress(); });
    m_observerTokens << center.addObserver(QStringLiteral("updateCameralistVCTableview"), this,
                                           [this](const Notification&) { updateCameraListTableview(); });
    m_observerTokens << center.addObserver(QStringLiteral("isCameraMirror"), this,
                                           [this](const Notification&) { isCameraMirror(); });
    m_observerTokens << center.addObserver(QStringLiteral("NSPopoverWillCloseNotification"), this,
                                           [this](const Notification&) { dismissPopover(); });
    // The system's capture-device disconnection, from the device watcher.
    m_deviceWatch = new CaptureDeviceWatch([this](const QString& id) { deviceWasDisconnected(id); }, this);
}

void CameraFullScreenVC::removeObservers()
{
    for (int token : std::as_const(m_observerTokens))
        NotificationCenter::shared().removeObserver(token);
    // With the list empty and the watch pointer null, a second call does nothing. That matters
    // because a hidden window comes through here again from its destructor.
    m_observerTokens.clear();
    // The watch may be reporting right now (a removal that closes the window): it goes once it has returned.
    if (m_deviceWatch) {
        // Deletion waits for the event loop, so reporting is switched off now to keep a removal in
        // between from reaching the window.
        m_deviceWatch->stopReporting();
        m_deviceWatch->deleteLater();
        m_deviceWatch = nullptr;
    }
}

// ---- Appearing and disappearing ----

void CameraFullScreenVC::viewWillAppear()
{
    // While the miniaturised flag is set, a show must not wipe the current selections and panels.
    if (m_flags.isWindowMiniaturized)
        return;
    VLOG_DEBUG(QStringLiteral("FullscreenVC~~~~~~viewWillAppear"));
    screenshotImgView->setEnabled(false);
    screenshotImgView->hide();
    // Centres a 200 by 200 square: in a 1000 by 600 window it starts at x = 500 - 100 = 400 and y
    // = 300 - 100 = 200.
    screenshotImgView->setGeometry(width() / 2 - 100, height() / 2 - 100, 200, 200);
    showVisionScope(false);
    setVisionSheetHidden(true);
    for (QWidget* v : {m_annotation->panel(), m_recording->recordClickView(), snippingClickView, autoFocusClickView(),
                       zoomView(), panView(), m_recording->recordTimerView()})
        v->hide();
    filesSelectionView->doneButton()->setIcon(QIcon(ToolBarImageView::tinted(QStringLiteral("SplitDone"), Qt::white, 24)));
    m_tiles.selectedFilesFromCollectionViewList().clear();
    m_library.splitScreenDataSource.clear();
    {
        // The lock covers only the clear. Its scope ends before the favourites loader runs, so
        // that callback is not called with the mutex held.
        QMutexLocker lock(&m_library.splitScreenFilesLock);
        m_library.splitScreenFilesDataSource.clear();
    }
    // Runs after the lists are cleared, so entries it adds to them are not wiped straight away.
    if (m_loadSplitScreenFavourites)
        m_loadSplitScreenFavourites();
    m_library.defaultViewSize = QSizeF(size());
    m_library.uploadDriveDataSource.clear();
    cameraZoomScrollView->setIsEnabled(false);
    m_tiles.setSplitscreenNotEnabled(true);
    m_library.isAnnotationToolBarActive = false;
    m_library.cameraViewLevelZoomInProgress = false;
    refreshBadge();
}

bool CameraFullScreenVC::centresToasts() const
{
    return m_live.isLiveViewOpen;
}

void CameraFullScreenVC::viewDidAppear()
{
    if (m_flags.isWindowMiniaturized)
        return;
    loadCameraView();
    // The focus range arrives later as reply "8000041a".
    sendWordsOneByOne(QStringLiteral("GetFocusRange"));
    VLOG_DEBUG(QStringLiteral("FullscreenVC~~~~~~viewDidAppear"));
}

void CameraFullScreenVC::viewWillDisappear()
{
    if (m_flags.isWindowMiniaturized)
        return;
    VLOG_DEBUG(QStringLiteral("FullscreenVC~~~~~~viewWillDisappear"));
    // The delegate hears of the disappearance before the tile cameras are stopped and the
    // observers removed.
    tellDelegateDisappeared();
    for (const auto& tile : std::as_const(m_tiles.selectedFilesFromCameraSplitViewList()))
        tileCameraStopped(tile);
    removeObservers();
    if (usbDismissFromSettingsViewTime)
        usbDismissFromSettingsViewTime->stop();
    m_cameras.selectedDevicesList.clear();
}

// A live camera takes precedence, and the USB player is stopped only when the tile has none. Null
// tiles and tiles with neither are accepted and left alone.
void CameraFullScreenVC::tileCameraStopped(SplitView* tile)
{
    if (!tile)
        return;
    if (const std::shared_ptr<LiveCamera> camera = tile->liveCamera())
        camera->stop();
    else if (USBDevicePlayer* player = tile->usbCameraPlayer())
        player->stop(); // a plain capture device
}

void CameraFullScreenVC::windowWillMiniaturize()
{
    VLOG_DEBUG(QStringLiteral("CameraFullScreenwindowWillMiniaturize"));
    m_flags.isWindowMiniaturized = true;
}

void CameraFullScreenVC::windowDidDeminiaturize()
{
    VLOG_DEBUG(QStringLiteral("CameraFullScreenwindowDidDeminiaturize"));
    m_flags.isWindowMiniaturized = false;
}

void CameraFullScreenVC::windowDidResize()
{
    VLOG_DEBUG(QStringLiteral("CameraFullScreenwindowDidResize"));
}

// Allows every identifier; its real work is the side effect of dismissing a progress dialog still
// on show before performSegue makes the next one.
bool CameraFullScreenVC::shouldPerformSegue(const QString& identifier)
{
    if (identifier == QLatin1String("CircularProgress") && visionProgress) {
        // A new progress dialog never stacks on an old one.
        visionProgress->dismiss();
        visionProgress = nullptr;
    }
    return true;
}

// Returns true when the identifier was handled, including the case where the camera list could
// only be reported as unavailable, and false for an unknown identifier.
bool CameraFullScreenVC::performSegue(const QString& identifier)
{
    if (!shouldPerformSegue(identifier))
        return false;
    if (identifier == QLatin1String("CircularProgress")) {
        auto* progress = new CircularProgressController(m_flags, this);
        // Remembered so that the next "CircularProgress" request can dismiss this dialog.
        visionProgress = progress;
        progress->presentOver(this);
        progress->show();
        return true;
    }
    if (identifier == QLatin1String("CameraList")) {
        if (m_splitScreen) {
            m_splitScreen->showCameraList();
        } else {
            Utilize::shared().disableControls(this);
            unavailable(tr("The camera list"));
            Utilize::shared().enableControls(this);
        }
        return true;
    }
    return false;
}

void CameraFullScreenVC::closeBtnAction()
{
    VLOG_DEBUG(QStringLiteral("closeBtnAction"));
    closeVideo();
    resetVisionState();
}

// ---- Qt events ----

void CameraFullScreenVC::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_minimizedState)
        return;
    // Embedded in another top-level window, this widget watches that window for state changes.
    // Repeated shows are harmless, since Qt does not install the same filter twice.
    if (QWidget* w = window(); w && w != this)
        w->installEventFilter(this);
    viewWillAppear();
    QPointer<CameraFullScreenVC> self(this);
    // The zero timer lets the show event finish before the camera is loaded. The visibility check
    // drops the step if the window was hidden again in the meantime.
    QTimer::singleShot(0, this, [self] {
        if (self && self->isVisible())
            self->viewDidAppear();
    });
}

void CameraFullScreenVC::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hide that comes with minimising keeps the cameras running.
    if (m_minimizedState || (window() && window()->isMinimized()))
        return;
    viewWillDisappear();
}

void CameraFullScreenVC::closeEvent(QCloseEvent* event)
{
    // The window manager's close takes the close button's road, so the sequence and the delegate stay in step.
    if (!m_closing) {
        m_inCloseEvent = true;
        closeBtnAction();
        m_inCloseEvent = false;
        if (!m_closing) {
            event->ignore();
            return;
        }
    }
    QWidget::closeEvent(event);
}

// Acts only when the minimised state flips. A second notice of the same minimise finds
// m_minimizedState already true and does nothing, so the two handlers run in alternation.
void CameraFullScreenVC::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const bool minimized = window() && window()->isMinimized();
    if (minimized && !m_minimizedState) {
        m_minimizedState = true;
        windowWillMiniaturize();
    } else if (!minimized && m_minimizedState) {
        m_minimizedState = false;
        windowDidDeminiaturize();
    }
}

bool CameraFullScreenVC::eventFilter(QObject* watched, QEvent* event)
{
    // A state change is delivered to the top-level window, not to widgets inside it, so it is
    // replayed here as a local event. The original is not consumed and still reaches its window.
    if (watched == window() && event->type() == QEvent::WindowStateChange) {
        QEvent change(QEvent::WindowStateChange);
        changeEvent(&change);
    }
    return QWidget::eventFilter(watched, event);
}

void CameraFullScreenVC::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutFloatingPanels();
    if (m_loaded)
        windowDidResize();
}

bool CameraFullScreenVC::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Gesture: {
        auto* gesture = static_cast<QGestureEvent*>(event);
        if (auto* pinch = static_cast<QPinchGesture*>(gesture->gesture(Qt::PinchGesture))) {
            // A pinch update may carry only rotation or movement; it is accepted without zooming.
            // The scale factor is centred on 1, so subtracting 1 gives a signed step: 1.2 becomes
            // 0.2 (in) and 0.9 becomes -0.1 (out).
            if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged)
                magnifyWithEvent(pinch->scaleFactor() - 1.0);
            gesture->accept(pinch);
            return true;
        }
        break;
    }
    case QEvent::NativeGesture: {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The native zoom value is already a signed change, so nothing is subtracted.
            magnifyWithEvent(gesture->value());
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

void CameraFullScreenVC::wheelEvent(QWheelEvent* event)
{
    // Ctrl with the wheel is the pinch of a mouse.
    if (event->modifiers() & Qt::ControlModifier) {
        const int delta = event->angleDelta().y();
        // Only the direction counts: a delta of 15 and one of 120 both give 1.0. A purely
        // horizontal turn has delta 0 and does not zoom, yet is still accepted, so it does not
        // travel on to the parent.
        if (delta != 0)
            magnifyWithEvent(delta > 0 ? 1.0 : -1.0);
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}
