// Following the main camera's link: the command connection's replies (battery, focus, keep-alive status block),
// the reconnect after the settings closed and the USB reload.
#include "CameraFullScreenVC.h"

#include "tools/FocusControl.h"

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
#include "widgets/IconTable.h"
#include "widgets/LoaderView.h"

#include <QPushButton>
#include <QTimer>

void CameraFullScreenVC::doneTCPConnectionToCam(const Notification& notification)
{
    if (notification.object.typeId() != QMetaType::QString)
        return;
    // Every Wi-Fi tile's connection is taken over, so a camera whose connection was just re-established reports
    // to the window again.
    for (const auto& tile : std::as_const(selectedFilesFromCameraSplitViewList)) {
        WiFiCamera* camera = tile ? tile->wifiCamera() : nullptr;
        if (auto* connection = camera ? dynamic_cast<CamSocketConnection*>(camera->socketConnection()) : nullptr)
            connection->camSocketConnectionDelegate = this;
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
    freezeEnabled = frozen;
    updateFreezeState(frozen);
}

void CameraFullScreenVC::updateBatteryImage()
{
    if (!batteryBtn)
        return;
    batteryBtn->setGraphicsEffect(nullptr);
    QString name;
    const int level = batteryLevel();
    switch (level) {
    case 1: name = QStringLiteral("Battery-Green"); break;
    case 2: name = QStringLiteral("Battery-Orange"); break;
    case 3:
    case 4: name = QStringLiteral("Battery-Red"); break;
    default: break;
    }
    batteryBtn->setProperty("imageName", name);
    batteryBtn->setIcon(name.isEmpty() ? QIcon() : IconTable::icon(name));
    if (level == 4)
        blink(batteryBtn);
}

void CameraFullScreenVC::dismissFromSettingsView()
{
    if (isUSBPath()) {
        loaderView.showLoader(this, tr("Connecting"));
        m_usbWaitCounter = 0;
        if (usbDismissFromSettingsViewTime)
            usbDismissFromSettingsViewTime->deleteLater();
        auto* timer = new QTimer(this);
        timer->setInterval(Timing::ms(1.0));
        usbDismissFromSettingsViewTime = timer;
        QPointer<CameraFullScreenVC> self(this);
        auto tick = [self, timer] {
            if (!self)
                return;
            if (GlobalVariables::isUSBDeviceAdded()) {
                timer->stop();
                QTimer::singleShot(0, self, [self] {
                    if (!self)
                        return;
                    self->loaderView.hideLoaderAfterDelay();
                    self->reloadUSBPlayer();
                });
            } else if (self->m_usbWaitCounter > 9) {
                VLOG_ERROR(QStringLiteral("~~~~~~~~~~~~~~~reloadUSBPlayer()fail."));
                timer->stop();
                self->loaderView.hideLoaderAfterDelay();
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
    if (!camera)
        return;
    loaderView.showLoader(this, tr("Connecting"));
    camera->reConnectCameraInFullscreenVC(camera->ipAddress.value_or(QString()));
}

void CameraFullScreenVC::reloadUSBPlayer()
{
    SplitView* tile = mainTile();
    if (GlobalVariables::isResolutionChanged()) {
        if (tile && tile->usbCameraPlayer() && tile->usbCameraPlayer()->captureDevice()) {
            // The camera opens again at the size the settings stored for its model.
            tile->usbCameraPlayer()->stop();
            tile->usbCameraPlayer()->setCaptureSession();
            tile->restart();
            tile->videoImageView->setPreferredFramesPerSecond(tile->theFPS());
        }
        GlobalVariables::isResolutionChanged() = false;
    } else {
        if (tile && tile->usbCameraPlayer()) {
            // The old player must no longer feed the tile or the window.
            tile->usbCameraPlayer()->setBufferDelegate(nullptr);
            tile->usbCameraPlayer()->setPlayerDelegate(nullptr);
        }
        if (tile) {
            selectedFilesFromCameraSplitViewList.removeAll(tile);
            tile->removeFromSuperview();
            tile->deleteLater();
        }
        loadCameraView();
    }
    loaderView.hideLoaderAfterDelay();
}

void CameraFullScreenVC::usbFocus()
{
    m_focus->focusWithRange();
}

void CameraFullScreenVC::updateFreezeState(bool freeze)
{
    freezeEnabled = freeze;
    auto swapImages = [this](const QString& from, const QString& alsoFrom, const QString& to) {
        for (const auto& cell : std::as_const(toolbarArray)) {
            if (!cell || !cell->itemImage)
                continue;
            const QString current = cell->itemImage->imageName();
            if (current == from || (!alsoFrom.isNull() && current == alsoFrom))
                cell->itemImage->setImageName(to);
        }
    };
    if (freeze != preFreezeEnabled) {
        const std::unique_ptr<LiveCamera> camera = selectedCamera();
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
    QPointer<CameraFullScreenVC> self(this);
    Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, tr("Oops! Camera is not connecting"),
                              tr("Camera seems to be not reachable"), [self](bool pressed) {
                                  if (!self || !pressed)
                                      return;
                                  self->closeBtnAction();
                              });
}
