#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>

// The cameras the application knows in this session: the grid's lists, the camera being opened or controlled and
// those of the live window's tiles. Made once by the application and handed to the screens that use it; the lists
// hold whatever entries camera management stores in them (Wi-Fi camera objects, USB devices), so this layer stays
// free of the camera types. Read and written on the main thread.
class CameraDirectory : public QObject {
    Q_OBJECT
public:
    CameraDirectory() = default;
    // The camera objects talk to Qt and to the notification hub when they go.
    ~CameraDirectory() = default;
    CameraDirectory(const CameraDirectory&) = delete;
    CameraDirectory& operator=(const CameraDirectory&) = delete;

    // Drops every camera object held here; the owner calls it while the application object still exists.
    void releaseCameras();
    // Tells the screens that show a camera that the listed USB camera with these ids was unplugged.
    void reportCaptureDeviceRemoved(quint16 productId, const QString& uniqueID)
    {
        emit captureDeviceRemoved(productId, uniqueID);
    }

    // The cameras of the camera grid: Wi-Fi cameras found by discovery and USB cameras.
    QVariantList arrDevices;
    // The cameras shown in the live view's tiles.
    QVariantList selectedDevicesList;
    // The camera being opened or controlled: the Wi-Fi camera object, or the USB control object of the tile in focus.
    std::shared_ptr<QObject> selectedCamera;
    // The Wi-Fi camera of the split-screen tile in focus.
    std::shared_ptr<QObject> selectedTileWiFiCamera;
    // The split-screen entry for which the camera picker is shown; the split screen owns it.
    QPointer<QObject> cameraListSource;
    bool isAutoMode = false;
    // The open USB camera was opened from the favourites.
    bool isFavouriteOpened = false;
    // The Wi-Fi network this computer is on, as the camera grid last read it.
    QString wifiSSID;
    QVariantList favouriteCameras;
    QVariantList filteredFavouriteCameras;
    QVariantList classroomCameras;
    // Unique device names of the cameras that answered in the current discovery cycle.
    QStringList liveCameras;
    // The same for the previous discovery cycle.
    QStringList preLiveCameras;
    // Index of the grid item whose information or play button was pressed last.
    int openedItemIndex = 0;
    // The camera whose card was used last, by identity (its position may change before it is opened).
    QString openedCameraIdentity;
    // Battery level of the connected Wi-Fi camera, when known.
    std::optional<int> batteryLevel;
    // The connected Wi-Fi camera's bit rate as last reported: "Low", "Medium" or "High"; "Low" until then.
    QString currentBitRate = QStringLiteral("Low");
    // The access-point camera the provisioning screens work on.
    QString provisionedAPCamera;
    int usbDefaultBrightness = 0;
    int usbDefaultContrast = 0;
    // The camera of the live window's second camera tile.
    std::shared_ptr<QObject> secondSelectedDevice;
    // The camera of the tile whose camera-list button was pressed.
    QVariant deviceToReplace;

signals:
    void captureDeviceRemoved(quint16 productId, const QString& uniqueID);
};
