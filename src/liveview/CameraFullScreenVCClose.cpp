// The close sequence every way out of the window ends in, the notification handlers and the panel folding.
#include "CameraFullScreenVC.h"

#include "visioncontrol/VisionPanel.h"

#include "FilesSelectionPanel.h"
#include "annotation/AnnotationPanel.h"

#include "camerasettings/CameraSettingsTool.h"
#include "livehost/LiveTool.h"
#include "recording/RecordingControl.h"

#include "display/CaptureDeviceEntry.h"


#include "camera/usb/USBDeviceControl.h"
#include "camera/usb/USBDevicePlayer.h"
#include "camera/usb/VideoCaptureSource.h"
#include "camera/wifi/WiFiCamera.h"
#include "cameras/GridEntry.h"
#include "core/GlobalVariables.h"
#include "core/Singleton.h"
#include "display/SplitScreenState.h"
#include "display/SplitView.h"
#include "store/GlobalObjects.h"
#include "store/Utilize.h"
#include "widgets/CircularProgressController.h"

#include <QLabel>
#include <QTimer>

namespace {

// The identity a camera is matched by: a Wi-Fi camera's MAC address ("" when absent, so two absent addresses
// match), a USB camera's unique id.
QString identityOf(const std::shared_ptr<QObject>& camera)
{
    if (auto* wifi = dynamic_cast<WiFiCamera*>(camera.get()))
        return QStringLiteral("wifi:") + wifi->macAddress.value_or(QString());
    if (auto* usb = dynamic_cast<USBDeviceControl*>(camera.get()))
        return QStringLiteral("usb:") + usb->deviceInfo.uniqueID;
    if (auto* webcam = dynamic_cast<CaptureDeviceEntry*>(camera.get()))
        return QStringLiteral("usb:") + webcam->device.uniqueID;
    return QString();
}

// Builds the same prefixed keys as the overload for cameras, so a tile can be looked up among the
// list entries. A tile without a camera, or no tile, gives an empty string, which cameraListIndex
// answers with -1.
QString identityOf(const SplitView* tile)
{
    if (!tile)
        return QString();
    if (WiFiCamera* wifi = tile->wifiCamera())
        return QStringLiteral("wifi:") + wifi->macAddress.value_or(QString());
    // The control's id is preferred; the capture device supplies it when the player has no
    // control. Both carry the "usb:" prefix, so the tile matches its list entry either way.
    if (USBDevicePlayer* player = tile->usbCameraPlayer()) {
        if (USBDeviceControl* usb = player->uvcCamera())
            return QStringLiteral("usb:") + usb->deviceInfo.uniqueID;
        if (VideoCaptureSource* device = player->captureDevice())
            return QStringLiteral("usb:") + device->uniqueID();
    }
    return QString();
}

} // namespace

// The name is recorded before the work runs, so a step noted from inside the work comes after it:
// "dismiss" is followed by "delegateDismissed".
void CameraFullScreenVC::runClose(const char* step, const std::function<void()>& work)
{
    m_closeSteps << QLatin1String(step);
    work();
}

// Can be entered more than once: the plain resets simply repeat, while telling the tools and
// dismissing the window each have a flag that lets them through once. The camera tiles go while
// the count and the selected camera still stand; the next step clears both.
void CameraFullScreenVC::closeVideo()
{
    runClose("uploadCancelFlag", [this] {
        if (!m_library.isUploadOperationInProgress)
            m_library.isCancelUploadOperation = false;
    });
    runClose("actionGuard", [this] { m_live.isActionGuardSet = false; });
    runClose("clearWebPreviews", [this] { clearWebPreviews(); });
    runClose("removeCameraTiles", [this] {
        // The loop walks its own copy of the list, so removing a tile cannot upset the iteration.
        // Tiles that show no camera are left alone, as is a USB tile whose player has no capture
        // device.
        const auto tiles = m_tiles.selectedFilesFromCameraSplitViewList();
        for (const auto& tile : tiles)
            if (tile && (tile->wifiCamera() || (tile->usbCameraPlayer() && tile->usbCameraPlayer()->captureDevice())))
                removeSplitCamera(tile);
        noteSelectedCamera();
    });
    runClose("moduleValues", [this] {
        isCameraFullScreenOpen() = false;
        m_live.isLiveViewOpen = false;
        m_live.isAutoSwitchOn = false;
        SplitScreenState::countOfSelectedFiles() = 0;
        m_cameras.selectedCamera.reset();
        m_cameras.secondSelectedDevice.reset();
    });
    runClose("stopRecording", [this] {
        // The tools stop their work here (the recorder among them), once per window.
        if (!m_closingAnnounced) {
            // Set before the tools are told, so a tool that leads back into closeVideo while
            // stopping does not start a second round.
            m_closingAnnounced = true;
            emit m_toolEvents.closing();
            for (LiveTool* tool : std::as_const(m_tools))
                tool->windowClosing();
        }
    });
    runClose("dismiss", [this] {
        // This flag belongs to the shared session, not to the window. It is set before the
        // delegate is called, so a delegate that calls closeVideo again ends here instead of being
        // told twice.
        if (m_live.isLiveWindowDismissed)
            return;
        m_live.isLiveWindowDismissed = true;
        m_closeSteps << QStringLiteral("delegateDismissed");
        tellDelegateDismissed();
        m_closing = true;
        // Inside the window manager's close the event itself closes the window.
        if (!m_inCloseEvent)
            close();
    });
    VLOG_DEBUG(QStringLiteral("closeVideo"));
    m_closeSteps << QStringLiteral("logged");
}

// Has three outcomes: during a mode change the tile and its list entry stay, the loss of the only
// item closes the window, and otherwise the camera is dropped from the list and the tiles follow.
// The tools hear of the disconnection in every case.
void CameraFullScreenVC::deviceWasDisconnected(const QString& uniqueID)
{
    emit m_toolEvents.captureDeviceDisconnected(uniqueID);
    const int count = SplitScreenState::countOfSelectedFiles();
    SplitView* first = mainTile();
    const bool isOnlyItem = count == 1 && first && identityOf(first) == QStringLiteral("usb:") + uniqueID;
    if (m_live.isCameraModeChanging) {
        // The camera re-enumerates after a mode change and is expected back.
        if (isOnlyItem && first->usbCameraPlayer())
            first->usbCameraPlayer()->invalidateInfoUpdates();
        return;
    }
    m_live.isUSBDeviceAdded = false;
    if (isOnlyItem) {
        resetVisionState();
        closeVideo();
        return;
    }
    // A device that is not among the selected ones changes nothing further.
    const int index = cameraListIndex(QStringLiteral("usb:") + uniqueID);
    if (index < 0)
        return;
    // The entry has to go first: refreshCameraList recognises a stale tile by its camera missing
    // from this list.
    m_cameras.selectedDevicesList.removeAt(index);
    refreshCameraList(false);
}

// Drops the selected Wi-Fi cameras that the directory no longer knows; all other entries stay
// unchecked. With "wifi:A", "wifi:B" and "usb:1" selected and only "wifi:A" known, the list
// becomes "wifi:A", "usb:1", and the refresh then deals with B's tile.
void CameraFullScreenVC::updateCameraListTableview()
{
    QStringList known;
    for (const QVariant& entry : std::as_const(m_cameras.arrDevices))
        if (auto camera = GridEntry::object(entry); dynamic_cast<WiFiCamera*>(camera.get()))
            known << identityOf(camera);
    QVariantList kept;
    for (const QVariant& entry : std::as_const(m_cameras.selectedDevicesList)) {
        const auto camera = GridEntry::object(entry);
        if (!dynamic_cast<WiFiCamera*>(camera.get()) || known.contains(identityOf(camera)))
            kept << entry;
    }
    m_cameras.selectedDevicesList = kept;
    refreshCameraList(false);
}

// Brings the tiles into line with selectedDevicesList, so callers change that list first. A tile
// whose camera is missing from it is replaced when a replacement is given, otherwise removed.
// isFromCameraList marks a change made through the camera list, which never closes the window
// here.
void CameraFullScreenVC::refreshCameraList(bool isFromCameraList, const QVariant& deviceToReplace)
{
    bool changed = false;
    const auto tiles = m_tiles.selectedFilesFromCameraSplitViewList();
    for (const auto& tile : tiles) {
        if (!tile)
            continue;
        const QString identity = identityOf(tile);
        if (cameraListIndex(identity) >= 0)
            continue;
        if (deviceToReplace.isValid())
            replaceSplitCamera(tile, deviceToReplace);
        else
            removeSplitCamera(tile);
        if (SplitScreenState::countOfSelectedFiles() == 1 && !isFromCameraList) {
            // The window showed this one camera, and the camera left on its own.
            closeVideo();
            // closeVideo has already dealt with the camera tiles, so the remaining stale tiles and
            // the panel updates below are skipped.
            return;
        }
        changed = true;
    }
    if (changed)
        doneBtnAction();
    if (isFromCameraList)
        Utilize::shared().enableControls(this);
    refreshBadge();
    // The call toggles, so the hidden check keeps it from closing a panel that is already open.
    if (m_cameras.selectedDevicesList.isEmpty() && filesSelectionView->isHidden())
        toggleFilesSelectionView();
}

void CameraFullScreenVC::refreshBadge()
{
    QStringList cameras;
    for (const QVariant& entry : std::as_const(m_cameras.selectedDevicesList))
        cameras << GridEntry::describe(entry);
    filesSelectionView->showCameras(cameras);
}

// Expects the prefixed key that identityOf builds, such as "usb:" plus the unique id; a bare id
// matches nothing. The first match wins, and an empty key is refused because entries that are not
// cameras also yield one.
int CameraFullScreenVC::cameraListIndex(const QString& identity) const
{
    if (identity.isEmpty())
        return -1;
    const QVariantList& list = m_cameras.selectedDevicesList;
    for (int i = 0; i < list.size(); ++i)
        if (identityOf(GridEntry::object(list.at(i))) == identity)
            return i;
    return -1;
}

// Carries the mirror setting from the selected camera to the camera object of the main tile, then
// redraws. The drawing is cleared first, even when nothing is mirrored afterwards. If the two are
// of different kinds, say a Wi-Fi selection over a USB tile, the picture stays as it is.
void CameraFullScreenVC::isCameraMirror()
{
    m_annotation->clearDrawing(false);
    SplitView* tile = mainTile();
    if (!tile)
        return;
    const std::shared_ptr<QObject> device = m_cameras.selectedCamera;
    bool mirrored = false;
    if (auto* selected = dynamic_cast<WiFiCamera*>(device.get())) {
        WiFiCamera* camera = tile->wifiCamera();
        if (!camera)
            return;
        camera->isCameraMirror = selected->isCameraMirror;
        mirrored = camera->isCameraMirror;
    } else if (auto* selected = dynamic_cast<USBDeviceControl*>(device.get())) {
        USBDeviceControl* control = mainUSBControl();
        if (!control)
            return;
        control->isCameraMirror = selected->isCameraMirror;
        mirrored = control->isCameraMirror;
    } else {
        return;
    }
    // The tile takes a sign rather than a flag: -1 for mirrored, 1 for normal.
    tile->mirror = mirrored ? -1 : 1;
    tile->refreshImage();
}

void CameraFullScreenVC::displayProgress()
{
    if (visionProgress)
        return;
    QPointer<CameraFullScreenVC> self(this);
    QTimer::singleShot(0, this, [self] {
        // Checked again because several calls may queue up before the event loop runs; once one of
        // them has put up the progress view, the others stop here.
        if (!self || self->visionProgress)
            return;
        Utilize::shared().disableControls(self);
        self->performSegue(QStringLiteral("CircularProgress"));
    });
}

void CameraFullScreenVC::dismissProgress()
{
    VLOG_DEBUG(QStringLiteral("~~~~~~~~~~~~!!!!!!~~~~dismissProgress"));
    QPointer<CameraFullScreenVC> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        if (self->visionProgress) {
            self->visionProgress->dismiss();
            // Cleared at once, since displayProgress does nothing while this pointer is set, even
            // if the dismissed view still exists.
            self->visionProgress = nullptr;
        }
        // Runs even when no progress view was up, so the controls are enabled again in either
        // case.
        Utilize::shared().enableControls(self);
    });
}

void CameraFullScreenVC::dismissPopover()
{
    QPointer<CameraFullScreenVC> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        // Looks for an existing settings tool among the direct children and never creates one, so
        // without it nothing happens.
        if (auto* settings = self->findChild<CameraSettingsTool*>(QString(), Qt::FindDirectChildrenOnly))
            settings->close();
    });
}

// The scope is always put away, but the sheet only while the pan button is on show. That branch
// also sets isResetSnipping, which lets a later hideSnippingTools do its work.
void CameraFullScreenVC::hideVisionTools()
{
    showVisionScope(false);
    if (!panBtnView->isHidden()) {
        setVisionSheetHidden(true);
        m_visionPanel->state().isResetSnipping = true;
    }
}

void CameraFullScreenVC::hideAnnotationTools()
{
    m_annotation->hidePanel();
}

void CameraFullScreenVC::hideRecordTools()
{
    m_recording->putAway();
}

void CameraFullScreenVC::hideSnippingTools()
{
    // Without this flag the selection views stay up, so a caller that wants them gone needs it set
    // beforehand, as hideVisionTools does.
    if (!m_visionPanel->state().isResetSnipping)
        return;
    screenshotImgView->setEnabled(false);
    screenshotImgView->hide();
    snippingClickView->hide();
}

void CameraFullScreenVC::refreshZoomPad()
{
    togglePanZoomImage(zoomView());
}

void CameraFullScreenVC::refreshPanPad()
{
    togglePanZoomImage(panView());
}
