#pragma once

#include "RedrawableTile.h"
#include "SplitViewToolBarDelegate.h"
#include "TileCamera.h"
#include "TileCanvas.h"
#include "TileGeometry.h"

#include "camera/usb/USBDeviceBufferDelegate.h"
#include "camera/usb/USBDeviceControlDelegate.h"
#include "camera/usb/VideoStreamFormat.h"
#include "camera/wifi/CamSocketConnectionDelegate.h"
#include "camera/wifi/RTSPPlayDelegate.h"
#include "camera/wifi/WeakDelegate.h"
#include "camera/wifi/WiFiCamera.h"

#include <QImage>
#include <QMutex>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <QWidget>

#include <atomic>
#include <memory>

class CamSocketConnection;
class LiveCamera;
class QLabel;
class QMediaPlayer;
class QSlider;
class QToolButton;
class QVideoSink;
class RTSPPlayer;
class TileSelectionBorder;
class USBDeviceControl;
class USBDevicePlayer;
class VideoCaptureSource;
struct Notification;

// One display tile of the live window. It shows one source - a Wi-Fi camera's stream, a USB camera or capture
// device, a local image or movie, or a cloud-drive item - and draws every frame of it through the same road: the
// freeze rule, a hop to the main thread, the transform chain (rotation, pan, mirror, digital zoom, area crop and
// the two document-vision modes) and the paced canvas. It carries its own tools, reports to the live window
// through SplitViewToolBarDelegate and never lays itself out.
//
// Main thread only, except didReceiveUSBBuffer(), which the capture thread calls; it touches only the frame and
// freeze state, under m_frameLock.
class SplitView : public QWidget,
                  public RTSPPlayDelegate,
                  public USBDeviceBufferDelegate,
                  public USBDeviceControlDelegate,
                  public CamSocketConnectionDelegate,
                  public RedrawableTile {
    Q_OBJECT
public:
    explicit SplitView(QWidget* parent = nullptr);
    ~SplitView() override;

    // Sources. Each fills the fields of its kind and leaves the others as they were.
    void setUpCamera(const WiFiCamera& item);
    void setUpCamera(std::shared_ptr<USBDeviceControl> item);
    void setUpCamera(std::shared_ptr<VideoCaptureSource> item);
    // A Wi-Fi camera whose connection and player already run; the tile shows it without reconnecting.
    void attachCamera(WiFiCamera* camera);
    void setUpURL(const QUrl& item);
    void setUpDict(const QVariantMap& item);

    // The frame road.
    void didReceiveRTSPBuffer(const QImage& image) override;
    void didReceiveUSBBuffer(const QImage& image) override;
    // The size the canvas draws the whole source at: pictures converted straight to it are drawn without scaling.
    // Zooming or cropping makes it larger, up to the stream's own size; the vision engine takes whole pictures.
    QSize pictureSizeWanted() const override;
    void restart() override;
    // Hands a frame to the main thread, where it is transformed; of frames arriving faster than the main thread
    // takes them, only the newest is kept.
    void display(const QImage& frame);
    // Runs the chain again on the still image with the current settings.
    void refreshImage() override;
    int theFPS() const;
    static int restrictFrames(const FrameDuration& duration);
    // Canvas size over the extent of the picture the next draw would choose; (0, 0) when there is none.
    QSizeF imageToViewScale() const;
    // Leaves its parent and drops what the canvas keeps.
    void removeFromSuperview();

    bool isFreeze() const;
    void setFreeze(bool freeze);

    // Tools; each ignores its sender.
    void autoFocus();
    void zoomInIBAction(USBDeviceControlDelegate* sender = nullptr) override;
    void zoomOutIBAction(USBDeviceControlDelegate* sender = nullptr) override;
    void turnLeftIBAction(USBDeviceControlDelegate* sender = nullptr) override;
    void turnRightIBAction();
    void toFullScreenIBAction();
    void closeSplitViewItemIBAction();
    void openCameraListVC();

    // Selection and tool layouts.
    void mouseDown(int clickCount);
    void clickOnceInSplitMode();
    void select();
    void deselect();
    void showCameraTools();
    void showImageTools();
    void showVideoTools();

    // The tile's Wi-Fi camera connection.
    void cameraPasscodeCheckFailWithIpAddress(const QString& ipAddress) override;
    void displayCameraStatusWithIpAddress(const QString& ipAddress, const QString& statusString) override;
    // Shows over the picture why the USB camera does not take commands; an empty text shows the capture failure
    // if there is one, else hides the status.
    void showUSBControlStatus(const QString& message);
    // Shows over the picture why the USB camera gives no picture (cannot be opened, stopped, unplugged); it stays
    // until the tile lets the camera's player go.
    void showUSBCaptureFailure(const QString& message);
    // Every 3 s while the tile shows a Wi-Fi camera: a picture that has stopped arriving is marked at once, not
    // only when the camera's reconnect starts; it is unmarked when pictures come again.
    void checkPictureFlow();

    // Document vision: the result observer and the watchdog tick. startVisionWatchdog() registers the observer
    // and starts the 1 s watchdog from zero; stopVisionWatchdog() undoes both.
    void refreshDidDetect(const Notification& notification);
    void restartDidDialog();
    void startVisionWatchdog();
    void stopVisionWatchdog();
    bool isVisionRequestInFlight() const { return m_visionInLock->load(); }
    // Gives up the request with the engine, as when the engine goes: its answer would never come.
    void unlockVisionRequest() { m_visionInLock->store(false); }
    // Drops the engine result held for drawing.
    void clearVisionResult() { m_advanceImage = TilePicture(); }

    void setDelegate(SplitViewToolBarDelegate* delegate) { m_delegate = delegate; }
    SplitViewToolBarDelegate* delegate() const { return m_delegate.get(); }

    // The camera the tile shows, when it shows one.
    std::optional<TileCamera> camera() const;
    // The session of the camera the tile shows, as the tile, the live window and its tools drive it: a Wi-Fi camera
    // or a maker USB camera; null for a file or a plain capture device. One object per camera, shared.
    std::shared_ptr<LiveCamera> liveCamera() const;
    // The tile shows a camera it and the live window steer (a Wi-Fi camera or a maker USB camera).
    bool isMakerCameraTile() const;
    USBDevicePlayer* usbCameraPlayer() const { return m_usbCameraPlayer.get(); }
    WiFiCamera* wifiCamera() const { return m_wifiCamera; }
    QMediaPlayer* avPlayer() const { return m_avPlayer; }
    const QImage& inputImage() const { return m_inputImage; }
    // The picture the tile shows before its own transforms: the camera frame it holds (the held one while frozen),
    // else its still; null when none has arrived.
    QImage receivedPicture() const;
    const TilePicture& convertImage() const { return m_convertImage; }
    const TilePicture& advanceImage() const { return m_advanceImage; }
    // The picture the next draw chooses.
    TilePicture chosenPicture() const;
    TileTransformSettings transformSettings() const;

    struct Statistics {
        quint64 received = 0;    // frames handed to display()
        quint64 superseded = 0;  // frames replaced by a newer one before the main thread took them
        quint64 transformed = 0;
        TileCanvas::Statistics canvas;
    };
    Statistics statistics() const;

    // Stored state the live window reads and steps.
    QString uniqueID;
    QUrl url;
    QVariantMap dict;
    bool isFullScreen = false;
    bool isSelected = false;
    qint64 rotate = 0;
    qint64 transX = 0;
    qint64 transY = 0;
    qint64 mirror = 1;
    qint64 resize = 0;  // the zoom step; it hides QWidget::resize, so size a tile with setGeometry()
    QRectF selectRect;  // Qt coordinates of screenRect
    QRectF screenRect;
    bool resolution = false;
    bool correction = false;
    bool viewUnLock = true;
    bool viewInHold = false;
    bool areaSelect = false;
    const QStringList imageExtensions;
    const QStringList videoExtentions;
    QTimer resetTimer;
    qint64 resetCount = 0;
    // Extent of the last fitted picture, Qt coordinates of the canvas.
    QRectF resizeRect() const { return videoImageView->resizeRect(); }

    // Parts of the tile; the live window and the tests reach them by these names.
    TileCanvas* videoImageView = nullptr;
    QWidget* wkWebView = nullptr;
    QWidget* playerView = nullptr;
    QToolButton* autoFocusButton = nullptr;
    QWidget* zoomRotateStackView = nullptr;
    QWidget* otherToolStackView = nullptr;
    QLabel* itemNameLabel = nullptr;
    QToolButton* openCameraListButton = nullptr;
    QToolButton* toFullScreenButton = nullptr;
    QWidget* connectStatusView = nullptr;
    QLabel* cannectStatusLabel = nullptr;
    int autoFocusLeftConstraint = 10;
    int zoomRotateLeftConstraint = 65;
    int otherToolLeftConstraont = 280;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class VisionKind { resolution, correction };

    void buildInterface();
    void layoutTools();
    void applyToolLayout(bool autoFocusShown, bool zoomRotateShown, int autoFocusLeft, int zoomRotateLeft,
                         int otherLeft);
    void configureCanvas();
    void takePendingFrame();
    TilePicture transformChain(const QImage& image);
    void visionSubmit(const TilePicture& picture, VisionKind kind);
    void rebuildStillImage();
    void showStill(const QImage& image);
    void setFullScreenImage(bool isFullScreen);
    void stopUSBPlayer();
    CamSocketConnection* wifiConnection() const;
    // Hands a zoom step to a camera that takes its tile's zoom itself; false when the tile zooms its picture.
    bool cameraZooms(bool zoomIn) const;

    WeakDelegate<SplitViewToolBarDelegate> m_delegate;

    // Owned by a tile that made its own Wi-Fi connection; an attached camera belongs to the live window.
    std::unique_ptr<CamSocketConnection> m_ownedConnection;
    std::unique_ptr<RTSPPlayer> m_ownedPlayer;
    std::unique_ptr<WiFiCamera> m_ownedWifiCamera;
    QPointer<WiFiCamera> m_wifiCamera;
    std::unique_ptr<USBDevicePlayer> m_usbCameraPlayer;
    QString m_usbCaptureError;
    QMediaPlayer* m_avPlayer = nullptr;
    QVideoSink* m_videoSink = nullptr;
    QSlider* m_positionSlider = nullptr;
    QToolButton* m_playButton = nullptr;

    QImage m_inputImage;
    TilePicture m_convertImage;
    TilePicture m_advanceImage;
    int m_visionObserver = 0;
    // Set while one vision request of this tile is with an engine; shared with the worker that takes it.
    std::shared_ptr<std::atomic<bool>> m_visionInLock = std::make_shared<std::atomic<bool>>(false);

    // Frame and freeze state shared with the capture thread.
    mutable QMutex m_frameLock;
    bool m_isFreeze = false;
    QImage m_copySource;
    QImage m_pendingFrame;
    bool m_displayQueued = false;
    quint64 m_received = 0;
    quint64 m_superseded = 0;
    quint64 m_transformed = 0;

    QTimer m_pictureFlowWatch;
    quint64 m_receivedAtLastWatch = 0;
    bool m_markedStopped = false;

    QWidget* m_toolBar = nullptr;
    TileSelectionBorder* m_border = nullptr;
};
