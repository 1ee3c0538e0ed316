/*
 * Shows the selected Wi-Fi camera's pictures in a label for as long as the window is open. The
 * constructor raises the live-view flags and registers with the camera's player, which then
 * delivers images to didReceiveRTSPBuffer(). closeVideo() undoes this once: it stops the player,
 * lowers the flags and tells the delegate before the window closes. The window keeps its own
 * shared reference to the camera, so a later change of selection does not affect it.
 */
#include "CameraStreamWindow.h"

#include "camera/wifi/RTSPPlayer.h"
#include "camera/wifi/WiFiCamera.h"
#include "core/GlobalVariables.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CameraStreamWindow::CameraStreamWindow(QWidget* parent)
    : QWidget(parent)
    , m_camera(GlobalVariables::selectedCamera())
    , m_picture(new QLabel(this))
    , m_closeBtn(new QPushButton(tr("Close"), this))
{
    setObjectName(QStringLiteral("CameraFullScreenVC"));
    auto* layout = new QVBoxLayout(this);
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setMinimumSize(320, 180);
    m_picture->setText(tr("Connecting to Camera"));
    layout->addWidget(m_picture, 1);
    layout->addWidget(m_closeBtn, 0, Qt::AlignRight);
    connect(m_closeBtn, &QPushButton::clicked, this, &CameraStreamWindow::closeVideo);

    // The camera starts its stream on the connection-done notice only while a live view is open.
    isCameraFullScreenOpen() = true;
    GlobalVariables::isLiveViewOpen() = true;
    // The cast gives null when nothing is selected or the camera is not a Wi-Fi one; the window
    // then just keeps its "Connecting to Camera" text.
    if (auto* camera = qobject_cast<WiFiCamera*>(m_camera.get()))
        if (RTSPPlayer* player = camera->videoRTSPPlayer())
            player->setBufferDelegate(this);
}

CameraStreamWindow::~CameraStreamWindow()
{
    // Covers a window destroyed without closeVideo(). After closeVideo() the flags are left alone,
    // because a window opened since then may have raised them again.
    if (!m_closed) {
        isCameraFullScreenOpen() = false;
        GlobalVariables::isLiveViewOpen() = false;
    }
}

void CameraStreamWindow::setDelegate(QObject* delegate)
{
    m_delegate = delegate;
}

void CameraStreamWindow::didReceiveRTSPBuffer(const QImage& image)
{
    // Each image is fitted to the label's present size with its proportions kept: 1920 by 1080 in
    // a label of 640 by 480 is drawn at 640 by 360.
    m_picture->setPixmap(QPixmap::fromImage(image).scaled(m_picture->size(), Qt::KeepAspectRatio,
                                                          Qt::SmoothTransformation));
}

void CameraStreamWindow::closeVideo()
{
    // A second call returns here, so the delegate is told once and the flags are not touched
    // again.
    if (m_closed)
        return;
    m_closed = true;
    if (auto* camera = qobject_cast<WiFiCamera*>(m_camera.get()))
        if (RTSPPlayer* player = camera->videoRTSPPlayer())
            player->stopVideo();
    isCameraFullScreenOpen() = false;
    GlobalVariables::isLiveViewOpen() = false;
    GlobalVariables::isLiveViewClosing() = true;
    // The method is looked up by its exact signature before the call. A delegate that does not
    // offer it is passed over, and a deleted one has already turned the pointer null.
    if (m_delegate
        && m_delegate->metaObject()->indexOfMethod("dismissCameraFullScreenViewAndUploadCapturedContents(bool)") >= 0)
        QMetaObject::invokeMethod(m_delegate, "dismissCameraFullScreenViewAndUploadCapturedContents",
                                  Q_ARG(bool, false));
    close();
}
