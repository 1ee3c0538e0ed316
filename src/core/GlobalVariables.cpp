#include "GlobalVariables.h"

#include <QCoreApplication>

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
    QVariantList sharedDisplayItems;
    bool isWindowMiniaturized = false;
    bool isHomeShown = false;
    bool isPopupShown = false;
    bool isUSBCameraAdding = false;
    bool isUSBCameraRestarting = false;
    bool isFavouriteListShown = false;
    bool isClassroomFilterOn = false;
    bool isFavouritesThenClassroom = false;
    bool isClassroomThenFavourites = false;
    bool isConnectingProgress = false;
    bool isDiscoveringProgress = false;
    bool isVerifyingPasscodeProgress = false;
    bool isChangingCameraInfoProgress = false;
    bool isAILoadingProgress = false;
    bool isLiveViewOpen = false;
    bool isLiveViewClosing = false;
    bool isOpenedFromFavourites = false;
    bool isConnectionAlertShown = false;
    bool isCameraDeleted = false;
    bool isErrorPopupDismissed = false;
    bool isOpenNetwork = false;
    int openedItemIndex = 0;
    QString openedCameraIdentity;
    std::optional<int> batteryLevel;
    QString provisionedAPCamera;
    int usbDefaultBrightness = 0;
    int usbDefaultContrast = 0;
    bool isActionGuardSet = false;
    bool isUSBDeviceAdded = false;
    bool isResolutionChanged = false;
    bool isCameraModeChanging = false;
    bool isLiveWindowDismissed = false;
    bool isAutoSwitchOn = false;
    std::shared_ptr<QObject> secondSelectedDevice;
    QVariant deviceToReplace;
};

// A function-local static: the first call creates the state, once, whichever thread makes it.
ModuleState& state()
{
    static ModuleState s;
    // The camera objects in the lists talk to Qt and to the notification hub when they go: they go while the
    // application object still exists, not in the static destruction at exit.
    static const bool releasedWithTheApplication = [] {
        qAddPostRoutine([] {
            ModuleState& m = s;
            m.arrDevices.clear();
            m.selectedDevicesList.clear();
            m.selectedCamera.reset();
            m.selectedTileWiFiCamera.reset();
            m.secondSelectedDevice.reset();
            m.deviceToReplace = QVariant();
            m.favouriteCameras.clear();
            m.filteredFavouriteCameras.clear();
            m.classroomCameras.clear();
        });
        return true;
    }();
    Q_UNUSED(releasedWithTheApplication);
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
bool isScreenRecording()
{
    const std::shared_ptr<CaptureSession>& session = state().screenRecordingSession;
    return session && session->isRunning();
}
bool& isMicrophoneOn() { return state().isMicrophoneOn; }
QVariantList& sharedDisplayItems() { return state().sharedDisplayItems; }
bool& isWindowMiniaturized() { return state().isWindowMiniaturized; }
bool& isHomeShown() { return state().isHomeShown; }
bool& isPopupShown() { return state().isPopupShown; }
bool& isUSBCameraAdding() { return state().isUSBCameraAdding; }
bool& isUSBCameraRestarting() { return state().isUSBCameraRestarting; }
bool& isFavouriteListShown() { return state().isFavouriteListShown; }
bool& isClassroomFilterOn() { return state().isClassroomFilterOn; }
bool& isFavouritesThenClassroom() { return state().isFavouritesThenClassroom; }
bool& isClassroomThenFavourites() { return state().isClassroomThenFavourites; }
bool& isConnectingProgress() { return state().isConnectingProgress; }
bool& isDiscoveringProgress() { return state().isDiscoveringProgress; }
bool& isVerifyingPasscodeProgress() { return state().isVerifyingPasscodeProgress; }
bool& isChangingCameraInfoProgress() { return state().isChangingCameraInfoProgress; }
bool& isAILoadingProgress() { return state().isAILoadingProgress; }
bool& isLiveViewOpen() { return state().isLiveViewOpen; }
bool& isLiveViewClosing() { return state().isLiveViewClosing; }
bool& isOpenedFromFavourites() { return state().isOpenedFromFavourites; }
bool& isConnectionAlertShown() { return state().isConnectionAlertShown; }
bool& isCameraDeleted() { return state().isCameraDeleted; }
bool& isErrorPopupDismissed() { return state().isErrorPopupDismissed; }
bool& isOpenNetwork() { return state().isOpenNetwork; }
int& openedItemIndex() { return state().openedItemIndex; }
QString& openedCameraIdentity() { return state().openedCameraIdentity; }
std::optional<int>& batteryLevel() { return state().batteryLevel; }
QString& provisionedAPCamera() { return state().provisionedAPCamera; }
int& usbDefaultBrightness() { return state().usbDefaultBrightness; }
int& usbDefaultContrast() { return state().usbDefaultContrast; }
bool& isActionGuardSet() { return state().isActionGuardSet; }
bool& isUSBDeviceAdded() { return state().isUSBDeviceAdded; }
bool& isResolutionChanged() { return state().isResolutionChanged; }
bool& isCameraModeChanging() { return state().isCameraModeChanging; }
bool& isLiveWindowDismissed() { return state().isLiveWindowDismissed; }
bool& isAutoSwitchOn() { return state().isAutoSwitchOn; }
std::shared_ptr<QObject>& secondSelectedDevice() { return state().secondSelectedDevice; }
QVariant& deviceToReplace() { return state().deviceToReplace; }

} // namespace GlobalVariables
