#include "GlobalVariables.h"

namespace {

struct ModuleState {
    QString currentBitRate = QStringLiteral("Low");
    QVariantList arrDevices;
    QVariantList selectedDevicesList;
    std::shared_ptr<QObject> selectedCamera;
    std::shared_ptr<QObject> selectedTileWiFiCamera;
    QPointer<QObject> cameraListSource;
    bool isAutoMode = false;
    bool isFavouriteOpened = false;
    QString wifiSSID;
    QVariantList favouriteCameras;
    QVariantList filteredFavouriteCameras;
    QVariantList classroomCameras;
    QStringList liveCameras;
    QStringList preLiveCameras;
    bool isAnnotating = false;
    double penWidth = GlobalVariables::kInitialPenWidth;
    double highlighterWidth = GlobalVariables::kInitialHighlighterWidth;
    std::shared_ptr<CaptureSession> screenRecordingSession = std::make_shared<CaptureSession>();
    bool isMicrophoneOn = false;
};

// A function-local static: the first call creates the state, once, whichever thread makes it.
ModuleState& state()
{
    static ModuleState s;
    return s;
}

} // namespace

QString& currentBitRate() { return state().currentBitRate; }

namespace GlobalVariables {

QVariantList& arrDevices() { return state().arrDevices; }
QVariantList& selectedDevicesList() { return state().selectedDevicesList; }
std::shared_ptr<QObject>& selectedCamera() { return state().selectedCamera; }
std::shared_ptr<QObject>& selectedTileWiFiCamera() { return state().selectedTileWiFiCamera; }
QPointer<QObject>& cameraListSource() { return state().cameraListSource; }
bool& isAutoMode() { return state().isAutoMode; }
bool& isFavouriteOpened() { return state().isFavouriteOpened; }
QString& wifiSSID() { return state().wifiSSID; }
QVariantList& favouriteCameras() { return state().favouriteCameras; }
QVariantList& filteredFavouriteCameras() { return state().filteredFavouriteCameras; }
QVariantList& classroomCameras() { return state().classroomCameras; }
QStringList& liveCameras() { return state().liveCameras; }
QStringList& preLiveCameras() { return state().preLiveCameras; }
bool& isAnnotating() { return state().isAnnotating; }
double& penWidth() { return state().penWidth; }
double& highlighterWidth() { return state().highlighterWidth; }
std::shared_ptr<CaptureSession>& screenRecordingSession() { return state().screenRecordingSession; }
bool& isMicrophoneOn() { return state().isMicrophoneOn; }

} // namespace GlobalVariables
