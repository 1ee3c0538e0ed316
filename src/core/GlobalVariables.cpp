/*
 * Resolves the static accessors to fields of three session objects, looked up afresh on each call.
 * An accessor goes through one of the file-local pickers, which return the bound object or, where
 * that pointer is null, the matching member of a process-wide fallback. Binding therefore belongs
 * before the first use: values already written to the fallback are not carried over, and
 * references obtained earlier keep pointing at the old object. No locking guards the bound
 * pointers or the fields.
 */
#include "GlobalVariables.h"

#include <QCoreApplication>

namespace {

// Non-owning pointers: whoever binds the objects must keep them alive while accessors can still be
// called, or bind null again before destroying them.
struct Session {
    CameraDirectory* cameras = nullptr;
    LiveSession* live = nullptr;
    InterfaceFlags* flags = nullptr;
};

// A function-local static, so the record exists, with all three pointers null, even when an
// accessor runs before any binding.
Session& bound()
{
    static Session s;
    return s;
}

// Code that runs without the application's session objects (a unit test of one screen) gets process-wide ones,
// made on first use. The camera objects in their lists talk to Qt and to the notification hub when they go: they
// go while the application object still exists, not in the static destruction at exit.
struct Fallback {
    CameraDirectory cameras;
    LiveSession live;
    InterfaceFlags flags;
};

// Builds all three fallback objects together the first time one of them is needed; a program that
// binds all three before using any accessor never creates them.
Fallback& fallback()
{
    static Fallback f;
    // The static exists for its initializer, which the language runs once, so repeated calls do
    // not register the clean-up again.
    static const bool releasedWithTheApplication = [] {
        // Qt runs post routines while the QCoreApplication is being destroyed. By the time f
        // itself is destroyed at exit, its camera lists are already empty. Bound directories are
        // not covered: their owner must call releaseCameras() itself.
        qAddPostRoutine([] { f.cameras.releaseCameras(); });
        return true;
    }();
    Q_UNUSED(releasedWithTheApplication);
    return f;
}

// The three pickers decide independently. After bindSession(&c, nullptr, &f), for example,
// cameras() and flags() reach the bound objects while live() reaches the fallback.
CameraDirectory& cameras() { return bound().cameras ? *bound().cameras : fallback().cameras; }
LiveSession& live() { return bound().live ? *bound().live : fallback().live; }
InterfaceFlags& flags() { return bound().flags ? *bound().flags : fallback().flags; }

} // namespace

QString& currentBitRate() { return cameras().currentBitRate; }

namespace GlobalVariables {

QVariantList& arrDevices() { return cameras().arrDevices; }
QVariantList& selectedDevicesList() { return cameras().selectedDevicesList; }
std::shared_ptr<QObject>& selectedCamera() { return cameras().selectedCamera; }
std::shared_ptr<QObject>& selectedTileWiFiCamera() { return cameras().selectedTileWiFiCamera; }
QPointer<QObject>& cameraListSource() { return cameras().cameraListSource; }
bool& isAutoMode() { return cameras().isAutoMode; }
bool& isFavouriteOpened() { return cameras().isFavouriteOpened; }
QString& wifiSSID() { return cameras().wifiSSID; }
QVariantList& favouriteCameras() { return cameras().favouriteCameras; }
QVariantList& filteredFavouriteCameras() { return cameras().filteredFavouriteCameras; }
QVariantList& classroomCameras() { return cameras().classroomCameras; }
QStringList& liveCameras() { return cameras().liveCameras; }
QStringList& preLiveCameras() { return cameras().preLiveCameras; }
bool& isAnnotating() { return live().isAnnotating; }
double& penWidth() { return live().penWidth; }
double& highlighterWidth() { return live().highlighterWidth; }
// Hands out the shared pointer itself, so assigning through the reference replaces the session
// that later callers of this accessor see.
std::shared_ptr<CaptureSession>& screenRecordingSession() { return live().screenRecordingSession; }
// Returned by value, unlike its neighbours, because the live session works it out on request;
// there is no field here to assign.
bool isScreenRecording() { return live().isScreenRecording(); }
bool& isMicrophoneOn() { return live().isMicrophoneOn; }
QVariantList& sharedDisplayItems() { return flags().sharedDisplayItems; }
bool& isWindowMiniaturized() { return flags().isWindowMiniaturized; }
bool& isHomeShown() { return flags().isHomeShown; }
bool& isPopupShown() { return flags().isPopupShown; }
bool& isUSBCameraAdding() { return flags().isUSBCameraAdding; }
bool& isUSBCameraRestarting() { return flags().isUSBCameraRestarting; }
bool& isFavouriteListShown() { return flags().isFavouriteListShown; }
bool& isClassroomFilterOn() { return flags().isClassroomFilterOn; }
bool& isFavouritesThenClassroom() { return flags().isFavouritesThenClassroom; }
bool& isClassroomThenFavourites() { return flags().isClassroomThenFavourites; }
bool& isConnectingProgress() { return flags().isConnectingProgress; }
bool& isDiscoveringProgress() { return flags().isDiscoveringProgress; }
bool& isVerifyingPasscodeProgress() { return flags().isVerifyingPasscodeProgress; }
bool& isChangingCameraInfoProgress() { return flags().isChangingCameraInfoProgress; }
bool& isAILoadingProgress() { return flags().isAILoadingProgress; }
bool& isLiveViewOpen() { return live().isLiveViewOpen; }
bool& isLiveViewClosing() { return live().isLiveViewClosing; }
bool& isOpenedFromFavourites() { return flags().isOpenedFromFavourites; }
bool& isConnectionAlertShown() { return flags().isConnectionAlertShown; }
bool& isCameraDeleted() { return flags().isCameraDeleted; }
bool& isErrorPopupDismissed() { return flags().isErrorPopupDismissed; }
bool& isOpenNetwork() { return flags().isOpenNetwork; }
int& openedItemIndex() { return cameras().openedItemIndex; }
QString& openedCameraIdentity() { return cameras().openedCameraIdentity; }
std::optional<int>& batteryLevel() { return cameras().batteryLevel; }
QString& provisionedAPCamera() { return cameras().provisionedAPCamera; }
int& usbDefaultBrightness() { return cameras().usbDefaultBrightness; }
int& usbDefaultContrast() { return cameras().usbDefaultContrast; }
bool& isActionGuardSet() { return live().isActionGuardSet; }
bool& isUSBDeviceAdded() { return live().isUSBDeviceAdded; }
bool& isResolutionChanged() { return live().isResolutionChanged; }
bool& isCameraModeChanging() { return live().isCameraModeChanging; }
bool& isLiveWindowDismissed() { return live().isLiveWindowDismissed; }
bool& isAutoSwitchOn() { return live().isAutoSwitchOn; }
std::shared_ptr<QObject>& secondSelectedDevice() { return cameras().secondSelectedDevice; }
QVariant& deviceToReplace() { return cameras().deviceToReplace; }

// Replaces all three pointers at once, so passing null for one unbinds it rather than keeping its
// earlier value.
void bindSession(CameraDirectory* cameras, LiveSession* live, InterfaceFlags* flags)
{
    bound() = Session{cameras, live, flags};
}

// The leading :: names the file-local pickers above, so these three follow the same
// bound-or-fallback choice as the field accessors.
CameraDirectory& cameraDirectory() { return ::cameras(); }
LiveSession& liveSession() { return ::live(); }
InterfaceFlags& interfaceFlags() { return ::flags(); }

} // namespace GlobalVariables
