// Following the main camera's link: the command connection's replies (battery, focus, keep-alive status block),
// the reconnect after the settings closed and the USB reload.
#include "CameraFullScreenVC.h"

#include "WindowCameraRelay.h"

#include "FilesSelectionPanel.h"
#include "TileReplyRelay.h"
#include "cameracontrol/FocusControl.h"

#include "camera/live/LiveCamera.h"
#include "camera/usb/USBDevicePlayer.h"
#include "camera/wifi/CamSocketConnection.h"
#include "camera/wifi/CamUtils.h"
#include "camera/wifi/WiFiCamera.h"
#include "core/GlobalVariables.h"
#include "core/Notification.h"
#include "core/Singleton.h"
#include "core/Timing.h"
#include "display/SplitView.h"
#include "widgets/Alert.h"
#include "widgets/LoaderView.h"

#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace {

// The battery indicator drawn in its own colour: the theme's battery icons are grey symbols that vanish on the
// window's dark top bar.
QIcon batteryIcon(const QColor& fill, double charge)
{
    QPixmap pixmap(48, 24);
    // A new pixmap's contents are undefined, so it is cleared before anything is drawn on it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(1, 2, 40, 20), 4, 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(42, 8, 5, 8), 1.5, 1.5);
    painter.setBrush(fill);
    // charge runs from 0 to 1 and scales a bar of at most 34 pixels, which keeps a gap to the
    // outline: 0.5 draws 17 pixels and 0.2 draws 6.8.
    painter.drawRoundedRect(QRectF(4, 5, 34 * charge, 14), 2, 2);
    painter.end();
    return QIcon(pixmap);
}

} // namespace

void CameraFullScreenVC::doneTCPConnectionToCam(const Notification& notification)
{
    // Only the type of the object is checked, to ignore notifications that carry something else;
    // the string itself is not used.
    if (notification.object.typeId() != QMetaType::QString)
        return;
    // Every Wi-Fi tile's connection is taken over, so a camera whose connection was just re-established reports
    // again.
    adoptTileConnections();
}

void CameraFullScreenVC::adoptTileConnections()
{
    // The main tile's connection reports to the window's relay, the other tiles' connections to a
    // relay of their own. Running this again is harmless to the toolbar, because a main connection
    // that already has the window's relay is skipped after the assignment.
    SplitView* main = mainTile();
    for (const auto& tile : std::as_const(m_tiles.selectedFilesFromCameraSplitViewList())) {
        WiFiCamera* camera = tile ? tile->wifiCamera() : nullptr;
        auto* connection = camera ? dynamic_cast<CamSocketConnection*>(camera->socketConnection()) : nullptr;
        if (!connection)
            continue;
        if (tile != main) {
            // Each camera keeps its own freeze; only the main camera's status reaches the toolbar and panels.
            connection->setCamSocketConnectionDelegate(TileReplyRelay::of(tile));
            continue;
        }
        // Read before the delegate is overwritten, since afterwards a tile that has just become
        // the main one could not be told from one that already was.
        const bool newlyMain = connection->camSocketConnectionDelegate() != m_cameraRelay.get();
        connection->setCamSocketConnectionDelegate(m_cameraRelay.get());
        if (!newlyMain)
            continue;
        // While a tile was behind the main one, its relay kept the last reported freeze. If that
        // was true, the toolbar turns to frozen now instead of waiting for the next report; a
        // relay without a report changes nothing.
        if (auto* relay = tile->findChild<TileReplyRelay*>(QString(), Qt::FindDirectChildrenOnly))
            if (const std::optional<bool> frozen = relay->frozen())
                updateFreezeState(*frozen);
    }
}

void CameraFullScreenVC::updateCameraStatusWithStatus(bool, const QString&)
{
    VLOG_DEBUG(QStringLiteral("~~~~~~~~Camerasfullscreen updateCameraStatus"));
}

void CameraFullScreenVC::updateCameraSettingsWithCommandInfo(const QVariantMap& commandInfo)
{
    // The status reader and the hosted tools read the reply.
    emit m_toolEvents.cameraReply(commandInfo);
}

void CameraFullScreenVC::cameraStatusRead(bool frozen, bool captureButton)
{
    if (captureButton && !isScreenshotEnabled) {
        // One still per press: the flag clears once the still has been saved or has failed.
        isScreenshotEnabled = true;
        takeScreenshot();
    }
    // updateFreezeState compares with preFreezeEnabled, so setting freezeEnabled here does not
    // hide a change from it.
    freezeEnabled = frozen;
    updateFreezeState(frozen);
}

void CameraFullScreenVC::updateBatteryImage()
{
    if (!batteryBtn)
        return;
    batteryBtn->setGraphicsEffect(nullptr);
    QString name;
    // Levels 3 and 4 share the red icon and differ only in the blinking; any level outside 1 to 4
    // clears both the name and the icon.
    const int level = batteryLevel();
    switch (level) {
    case 1: name = QStringLiteral("Battery-Green"); break;
    case 2: name = QStringLiteral("Battery-Orange"); break;
    case 3:
    case 4: name = QStringLiteral("Battery-Red"); break;
    default: break;
    }
    batteryBtn->setProperty("imageName", name);
    switch (level) {
    case 1: batteryBtn->setIcon(batteryIcon(QColor(0x2e, 0xcc, 0x71), 1.0)); break;
    case 2: batteryBtn->setIcon(batteryIcon(QColor(0xf3, 0x9c, 0x12), 0.5)); break;
    case 3:
    case 4: batteryBtn->setIcon(batteryIcon(QColor(0xe7, 0x4c, 0x3c), 0.2)); break;
    default: batteryBtn->setIcon(QIcon()); break;
    }
    if (level == 4)
        blink(batteryBtn);
}

void CameraFullScreenVC::dismissFromSettingsView()
{
    if (isUSBPath()) {
        LoaderView::shared().showLoader(this, tr("Connecting"));
        m_usbWaitCounter = 0;
        // The previous timer is deleted and the counter starts at 0 again, so a second dismissal
        // during a wait restarts it rather than adding another poller.
        if (usbDismissFromSettingsViewTime)
            usbDismissFromSettingsViewTime->deleteLater();
        auto* timer = new QTimer(this);
        timer->setInterval(Timing::ms(1.0));
        usbDismissFromSettingsViewTime = timer;
        QPointer<CameraFullScreenVC> self(this);
        // Polls once a second for the USB device. The first call comes directly from below, so a
        // device already present is not kept waiting. Ten checks raise the counter from 0 to 10,
        // and the eleventh, about ten seconds in, finds it above 9 and gives up.
        auto tick = [self, timer] {
            if (!self)
                return;
            if (self->m_live.isUSBDeviceAdded) {
                timer->stop();
                // The reload waits until the tick has returned to the event loop, as it may
                // replace the main tile, and the first tick still runs inside
                // dismissFromSettingsView.
                QTimer::singleShot(0, self, [self] {
                    if (!self)
                        return;
                    LoaderView::shared().hideLoaderAfterDelay();
                    self->reloadUSBPlayer();
                });
            } else if (self->m_usbWaitCounter > 9) {
                VLOG_ERROR(QStringLiteral("~~~~~~~~~~~~~~~reloadUSBPlayer()fail."));
                timer->stop();
                LoaderView::shared().hideLoaderAfterDelay();
            } else {
                ++self->m_usbWaitCounter;
            }
        };
        connect(timer, &QTimer::timeout, this, tick);
        timer->start();
        tick();
        return;
    }
    VLOG_DEBUG(QStringLiteral("~~~~~~~~~~~dismissFromSettingsView"));
    batteryBtn->hide();
    SplitView* tile = mainTile();
    WiFiCamera* camera = tile ? tile->wifiCamera() : nullptr;
    // Without a Wi-Fi camera on the main tile there is nothing to reconnect, and the battery
    // button stays hidden.
    if (!camera)
        return;
    LoaderView::shared().showLoader(this, tr("Connecting"));
    camera->reConnectCameraInFullscreenVC(camera->ipAddress.value_or(QString()));
}

void CameraFullScreenVC::reloadUSBPlayer()
{
    SplitView* tile = mainTile();
    // A changed resolution keeps the tile and reopens its player; otherwise the tile is thrown
    // away and loadCameraView builds a new one.
    if (m_live.isResolutionChanged) {
        if (tile && tile->usbCameraPlayer() && tile->usbCameraPlayer()->captureDevice()) {
            // The camera opens again at the size the settings stored for its model.
            tile->usbCameraPlayer()->stop();
            tile->usbCameraPlayer()->setCaptureSession();
            tile->restart();
            tile->videoImageView->setPreferredFramesPerSecond(tile->theFPS());
        }
        // Cleared even if there was no player to reopen, so the next reload rebuilds the tile
        // unless the resolution changes again.
        m_live.isResolutionChanged = false;
    } else {
        if (tile && tile->usbCameraPlayer()) {
            // The old player must no longer feed the tile or the window.
            tile->usbCameraPlayer()->setBufferDelegate(nullptr);
            tile->usbCameraPlayer()->setPlayerDelegate(nullptr);
        }
        if (tile) {
            // Taken out of the list before loadCameraView runs, so mainTile() cannot return the
            // tile that is about to be deleted.
            m_tiles.selectedFilesFromCameraSplitViewList().removeAll(tile);
            tile->removeFromSuperview();
            tile->deleteLater();
        }
        loadCameraView();
    }
    LoaderView::shared().hideLoaderAfterDelay();
}

void CameraFullScreenVC::usbFocus()
{
    m_focus->focusWithRange();
}

void CameraFullScreenVC::updateFreezeState(bool freeze)
{
    freezeEnabled = freeze;
    // Changes only the cells whose current icon matches, so the other toolbar items keep theirs; a
    // null alsoFrom means there is no second icon to match.
    auto swapImages = [this](const QString& from, const QString& alsoFrom, const QString& to) {
        for (const auto& cell : std::as_const(toolbarArray)) {
            if (!cell || !cell->itemImage)
                continue;
            const QString current = cell->itemImage->imageName();
            if (current == from || (!alsoFrom.isNull() && current == alsoFrom))
                cell->itemImage->setImageName(to);
        }
    };
    // Panels close only on a real change. Reports of true, true, false from an unfrozen start
    // close them on the first and third; the second only makes sure the selected icon is showing.
    // setFreeze does not set preFreezeEnabled itself, so the camera's report after a press still
    // counts as a change.
    if (freeze != preFreezeEnabled) {
        const std::shared_ptr<LiveCamera> camera = selectedCamera();
        // Some cameras need the tile to hold the picture when they report a freeze; for the others
        // only the controls follow.
        if (camera && camera->holdsPictureOnReportedFreeze())
            if (SplitView* tile = mainTile())
                tile->setFreeze(freeze);
        profileBtn->setEnabled(!freeze);
        if (freeze)
            swapImages(QStringLiteral("Freeze"), QString(), QStringLiteral("FreezeSelected"));
        else
            swapImages(QStringLiteral("FreezeSelected"), QString(), QStringLiteral("Freeze"));
        hideRecordTools();
        hideSnippingTools();
        refreshZoomPad();
        refreshPanPad();
        autoFocusClickView()->hide();
        hideViewAnimated(filesSelectionView);
    } else if (freeze) {
        swapImages(QStringLiteral("Freeze"), QStringLiteral("FreezeSelected"), QStringLiteral("FreezeSelected"));
    }
    preFreezeEnabled = freezeEnabled;
    noteFreeze(freeze);
}

void CameraFullScreenVC::closeCameraConnection()
{
    // The alert may be answered after the window has gone, so the callback checks the guarded
    // pointer first. The window closes only if the callback gets true.
    QPointer<CameraFullScreenVC> self(this);
    Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, tr("Oops! Camera is not connecting"),
                              tr("Camera seems to be not reachable"), [self](bool pressed) {
                                  if (!self || !pressed)
                                      return;
                                  self->closeBtnAction();
                              });
}
