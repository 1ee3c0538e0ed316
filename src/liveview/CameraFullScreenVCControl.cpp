// Steering the main camera: Wi-Fi commands, USB vendor requests or the tile's digital transform by family.
#include "CameraFullScreenVC.h"

#include "camera/usb/LiveCameraFamily.h"
#include "PanMapping.h"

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

namespace {
constexpr qint64 kMaxZoomStep = 15;
}

SplitView* CameraFullScreenVC::mainTile() const
{
    return selectedFilesFromCameraSplitViewList.isEmpty() ? nullptr : selectedFilesFromCameraSplitViewList.first().data();
}

bool CameraFullScreenVC::isUSBPath() const
{
    return dynamic_cast<USBDeviceControl*>(GlobalVariables::selectedCamera().get()) != nullptr;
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

void CameraFullScreenVC::sendToMainConnection(const QString& commandType)
{
    CamSocketConnection* connection = mainConnection();
    if (!connection)
        return;
    // The send arms the keep-alive timer again.
    connection->stopAliveTimer();
    connection->commandCallFor(commandType);
}

void CameraFullScreenVC::sendWordsOneByOne(const QString& commandType)
{
    const CommandWords words = camUtils.commandWords(commandType, 0);
    CamSocketConnection* connection = mainConnection();
    if (!connection)
        return;
    for (quint32 word : words) {
        connection->stopAliveTimer();
        connection->sendCommandWords(CommandWords{word});
    }
}

void CameraFullScreenVC::steerUSB(const std::function<void(USBDeviceControl*)>& optical,
                                  const std::function<void()>& digital)
{
    USBDeviceControl* control = mainUSBControl();
    if (!control)
        return;
    switch (LiveCameraFamilies::of(control->deviceInfo.productId)) {
    case LiveCameraFamily::optical:
        mainTile()->usbCameraPlayer()->sendToCamera([optical](USBDeviceControl& camera) { optical(&camera); });
        break;
    case LiveCameraFamily::digital:
        digital();
        break;
    case LiveCameraFamily::other:
        break;
    }
}

void CameraFullScreenVC::loadCameraView()
{
    shadedView->hide();
    videoView->show();
    cameraView->hide();
    const std::shared_ptr<QObject> device = GlobalVariables::selectedCamera();
    if (auto control = std::dynamic_pointer_cast<USBDeviceControl>(device)) {
        auto* tile = new SplitView(videoView);
        tile->setUpCamera(control);
        if (tile->usbCameraPlayer())
            tile->usbCameraPlayer()->setPlayerDelegate(this);
        tile->setDelegate(this);
        selectedFilesFromCameraSplitViewList = {tile};
        // Camera access on Linux is the device node's permission; the player reports a refusal itself.
        if (USBDeviceControl* uvc = mainUSBControl()) {
            UVCUtils::shared().uvcOutput = tile->usbCameraPlayer();
            VLOG_DEBUG(QString());
            panBtnView->setHidden(LiveCameraFamilies::of(uvc->deviceInfo.productId) == LiveCameraFamily::other);
            videoView->update();
        } else {
            return;
        }
    } else if (auto* camera = dynamic_cast<WiFiCamera*>(device.get())) {
        auto* tile = new SplitView(videoView);
        tile->attachCamera(camera);
        tile->setDelegate(this);
        // A press of a second on the picture asks the camera to focus.
        tile->installEventFilter(this);
        tile->setProperty("liveFocusPress", true);
        selectedFilesFromCameraSplitViewList.append(tile);
        // The camera grid finished the handshake before the window existed: follow the connection from now on,
        // as after every later handshake.
        if (auto* connection = dynamic_cast<CamSocketConnection*>(camera->socketConnection()))
            connection->camSocketConnectionDelegate = this;
        VLOG_DEBUG(QString());
    }
    doneBtnAction();
}

void CameraFullScreenVC::zoomBtnAction(const QString& identifier)
{
    if (identifier != QLatin1String("ZoomIn") && identifier != QLatin1String("ZoomOut"))
        return;
    if (isUSBPath()) {
        steerUSB([identifier](USBDeviceControl* control) { control->setCameraZoom(identifier); },
                 [&] { identifier == QLatin1String("ZoomIn") ? digitalZoomIn() : digitalZoomOut(); });
        return;
    }
    sendToMainConnection(identifier == QLatin1String("ZoomIn") ? QStringLiteral("SetZoomIn")
                                                               : QStringLiteral("SetZoomOut"));
}

void CameraFullScreenVC::panBtnAction(const QString& identifier)
{
    static const QStringList directions{QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Up"),
                                        QStringLiteral("Down")};
    if (!directions.contains(identifier))
        return;
    SplitView* tile = mainTile();
    const QString mapped = PanMapping::cameraDirection(identifier, tile ? tile->rotate : 0);
    if (isUSBPath()) {
        steerUSB([mapped](USBDeviceControl* control) { control->setCameraPan(mapped); },
                 [&] {
                     // The tile pans after turning the picture, so the pad's own direction is the right one.
                     if (identifier == QLatin1String("Left") || identifier == QLatin1String("Right"))
                         digitalPanX(identifier == QLatin1String("Left"));
                     else
                         digitalPanY(identifier == QLatin1String("Up"));
                 });
        return;
    }
    sendToMainConnection(QStringLiteral("SetPan") + mapped);
}

void CameraFullScreenVC::digitalZoomIn()
{
    stepDigitalZoom(+1);
}

void CameraFullScreenVC::digitalZoomOut()
{
    stepDigitalZoom(-1);
}

void CameraFullScreenVC::stepDigitalZoom(int delta)
{
    SplitView* tile = mainTile();
    if (!tile)
        return;
    tile->resize += delta;
    if (tile->resize <= 0) {
        // Back at full view: the picture returns to the centre.
        tile->resize = 0;
        tile->transX = 0;
        tile->transY = 0;
    } else if (tile->resize > kMaxZoomStep) {
        tile->resize = kMaxZoomStep;
    }
    tile->refreshImage();
}

void CameraFullScreenVC::digitalPanX(bool left)
{
    SplitView* tile = mainTile();
    if (!tile)
        return;
    tile->transX += left ? 1 : -1;
    if (tile->resize == 0) {
        tile->transX = 0;
        tile->transY = 0;
    }
    tile->refreshImage();
}

void CameraFullScreenVC::digitalPanY(bool up)
{
    SplitView* tile = mainTile();
    if (!tile)
        return;
    tile->transY += up ? -1 : 1;
    if (tile->resize == 0) {
        tile->transX = 0;
        tile->transY = 0;
    }
    tile->refreshImage();
}

void CameraFullScreenVC::rotateMainTile()
{
    if (SplitView* tile = mainTile()) {
        tile->rotate += 1;
        tile->refreshImage();
    }
}

void CameraFullScreenVC::setFreeze(bool frozen)
{
    if (isUSBPath()) {
        USBDeviceControl* control = mainUSBControl();
        const bool optical = control && LiveCameraFamilies::of(control->deviceInfo.productId) == LiveCameraFamily::optical;
        profileBtn->setEnabled(frozen);
        freezeEnabled = !frozen;
        if (optical)
            mainTile()->usbCameraPlayer()->sendToCamera([](USBDeviceControl& camera) { camera.setFreeze(); });
        else if (SplitView* tile = mainTile())
            tile->setFreeze(!frozen);
        if (frozen)
            resetToolbarSelection();
        noteFreeze(freezeEnabled);
        return;
    }
    profileBtn->setEnabled(frozen);
    freezeEnabled = !frozen;
    if (frozen)
        resetToolbarSelection();
    sendToMainConnection(frozen ? QStringLiteral("SetCamUnFreez") : QStringLiteral("SetCamFreez"));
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
    panZoomSelected = false;
}

void CameraFullScreenVC::profileBtnAction()
{
    if (!visionSheetView->isHidden()) {
        settingsSegue = true;
        confirmLeavingVisionMode();
        return;
    }
    if (isUSBPath()) {
        showCameraSettings(profileBtn);
        return;
    }
    CamSocketConnection* connection = mainConnection();
    const bool connected = connection && !connection->socketConnectedHost().isEmpty();
    if (!connected) {
        Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, tr("Camera not connected"),
                                  tr("No camera connected. Please check!!!"));
        return;
    }
    showCameraSettings(profileBtn);
}
