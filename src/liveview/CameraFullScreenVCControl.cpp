// Steering the main camera: the pads are the pan and zoom tool's; freeze and rotation ask the camera who carries
// them out.
#include "CameraFullScreenVC.h"

#include "WindowCameraRelay.h"

#include "visioncontrol/VisionPanel.h"

#include "cameracontrol/FocusControl.h"
#include "cameracontrol/PanZoomPads.h"

#include "camera/live/LiveCamera.h"
#include "camera/usb/USBDeviceControl.h"
#include "camera/usb/USBDevicePlayer.h"
#include "camera/usb/UVCUtils.h"
#include "camera/wifi/CamSocketConnection.h"
#include "camera/wifi/CamUtils.h"
#include "camera/wifi/WiFiCamera.h"
#include "core/GlobalVariables.h"
#include "core/Singleton.h"
#include "display/SplitView.h"
#include "widgets/Alert.h"

#include <QLabel>
#include <QPushButton>
#include <QTcpSocket>

SplitView* CameraFullScreenVC::mainTile() const
{
    return m_tiles.selectedFilesFromCameraSplitViewList().isEmpty() ? nullptr : m_tiles.selectedFilesFromCameraSplitViewList().first().data();
}

bool CameraFullScreenVC::isUSBPath() const
{
    return dynamic_cast<USBDeviceControl*>(m_cameras.selectedCamera.get()) != nullptr;
}

USBDeviceControl* CameraFullScreenVC::mainUSBControl() const
{
    SplitView* tile = mainTile();
    return tile && tile->usbCameraPlayer() ? tile->usbCameraPlayer()->uvcCamera() : nullptr;
}

CamSocketConnection* CameraFullScreenVC::mainConnection() const
{
    SplitView* tile = mainTile();
    WiFiCamera* camera = tile ? tile->wifiCamera() : nullptr;
    return camera ? dynamic_cast<CamSocketConnection*>(camera->socketConnection()) : nullptr;
}

void CameraFullScreenVC::sendWordsOneByOne(const QString& commandType)
{
    const CommandWords words = CamUtils::shared().commandWords(commandType, 0);
    CamSocketConnection* connection = mainConnection();
    if (!connection)
        return;
    for (quint32 word : words) {
        connection->stopAliveTimer();
        connection->sendCommandWords(CommandWords{word});
    }
}

void CameraFullScreenVC::loadCameraView()
{
    shadedView->hide();
    videoView->show();
    cameraView->hide();
    const std::shared_ptr<QObject> device = m_cameras.selectedCamera;
    if (auto control = std::dynamic_pointer_cast<USBDeviceControl>(device)) {
        auto* tile = new SplitView(videoView);
        tile->setUpCamera(control);
        if (tile->usbCameraPlayer())
            tile->usbCameraPlayer()->setPlayerDelegate(m_cameraRelay.get());
        tile->setDelegate(m_cameraRelay.get());
        // The main tile leads; after a USB reload the other camera tiles keep their places behind it.
        m_tiles.selectedFilesFromCameraSplitViewList().prepend(tile);
        // Camera access on Linux is the device node's permission; the player reports a refusal itself.
        if (const std::shared_ptr<LiveCamera> steered = selectedCamera()) {
            UVCUtils::shared().uvcOutput = tile->usbCameraPlayer();
            VLOG_DEBUG(QString());
            panBtnView->setHidden(steered->zoomSteering() == LiveCamera::Steering::none);
            videoView->update();
        } else {
            return;
        }
    } else if (auto* camera = dynamic_cast<WiFiCamera*>(device.get())) {
        auto* tile = new SplitView(videoView);
        tile->attachCamera(camera);
        tile->setDelegate(m_cameraRelay.get());
        // A press of a second on the picture asks the camera to focus.
        m_focus->watchPress(tile);
        m_tiles.selectedFilesFromCameraSplitViewList().append(tile);
        // The camera grid finished the handshake before the window existed: follow the connection from now on,
        // as after every later handshake.
        if (auto* connection = dynamic_cast<CamSocketConnection*>(camera->socketConnection()))
            connection->setCamSocketConnectionDelegate(m_cameraRelay.get());
        VLOG_DEBUG(QString());
    }
    doneBtnAction();
}

void CameraFullScreenVC::zoomBtnAction(const QString& identifier)
{
    m_pads->zoomBtnAction(identifier);
}

void CameraFullScreenVC::panBtnAction(const QString& identifier)
{
    m_pads->panBtnAction(identifier);
}

void CameraFullScreenVC::digitalZoomIn()
{
    m_pads->digitalZoomIn();
}

void CameraFullScreenVC::digitalZoomOut()
{
    m_pads->digitalZoomOut();
}

void CameraFullScreenVC::digitalPanX(bool left)
{
    m_pads->digitalPanX(left);
}

void CameraFullScreenVC::digitalPanY(bool up)
{
    m_pads->digitalPanY(up);
}

void CameraFullScreenVC::rotateMainTile()
{
    // Quarter turns are the tile's for every camera kind; a camera that turns itself would be asked here.
    if (SplitView* tile = mainTile()) {
        tile->rotate += 1;
        tile->refreshImage();
    }
}

bool CameraFullScreenVC::refusesFreezeWithoutControls()
{
    const std::shared_ptr<LiveCamera> camera = selectedCamera();
    if (!camera || camera->freezeSteering() != LiveCamera::Steering::camera || camera->status().connected)
        return false;
    Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, tr("Camera controls unavailable"),
                              tr("The connection to the camera's controls was lost, so it cannot freeze its picture "
                                 "now. Velmo is reconnecting; the picture keeps playing."));
    return true;
}

void CameraFullScreenVC::setFreeze(bool frozen)
{
    // The toolbar keeps showing what the camera does.
    if (refusesFreezeWithoutControls())
        return;
    // frozen is the state before the press: the press turns it over.
    profileBtn->setEnabled(frozen);
    freezeEnabled = !frozen;
    if (frozen)
        resetToolbarSelection();
    if (const std::shared_ptr<LiveCamera> camera = selectedCamera()) {
        switch (camera->freezeSteering()) {
        case LiveCamera::Steering::camera:
            camera->setFrozen(!frozen);
            break;
        case LiveCamera::Steering::picture:
            if (SplitView* tile = mainTile())
                tile->setFreeze(!frozen);
            break;
        case LiveCamera::Steering::none:
            break;
        }
    }
    noteFreeze(freezeEnabled);
}

void CameraFullScreenVC::togglePanZoomImage(QWidget* pad)
{
    if (!pad)
        return;
    if (panBtnView->isHidden()) {
        if (panImgView->imageName() == QLatin1String("QxZoomSelected"))
            pad->show();
        return;
    }
    pad->hide();
    panImgView->setImageName(QStringLiteral("QxZoom"));
    m_pads->setPanZoomSelected(false);
}

void CameraFullScreenVC::profileBtnAction()
{
    if (!m_visionPanel->visionSheetView()->isHidden()) {
        m_visionPanel->state().settingsSegue = true;
        confirmLeavingVisionMode();
        return;
    }
    // A USB camera takes commands through its control; a Wi-Fi camera only while its command socket has a host.
    const std::shared_ptr<LiveCamera> camera = selectedCamera();
    if (!camera || !camera->status().connected) {
        Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, tr("Camera not connected"),
                                  tr("No camera connected. Please check!!!"));
        return;
    }
    openSettingPopover(profileBtn);
}
