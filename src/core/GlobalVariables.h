#pragma once

#include "CameraDirectory.h"
#include "CaptureSession.h"
#include "InterfaceFlags.h"
#include "LiveSession.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>

// Static accessors to the fields of the session objects (CameraDirectory, LiveSession, InterfaceFlags) for code
// that does not yet take them through its constructor. They reach the objects the application bound at start-up,
// or process-wide ones made on first use where nothing was bound (a test of one screen). New code takes the
// session objects from whoever makes it instead.

// The connected Wi-Fi camera's bit rate as last reported: "Low", "Medium" or "High"; "Low" until then.
QString& currentBitRate();

namespace GlobalVariables {

// The cameras of the camera grid: Wi-Fi cameras found by discovery and USB cameras.
QVariantList& arrDevices();
// The cameras shown in the live view's tiles.
QVariantList& selectedDevicesList();
// The camera being opened or controlled: the Wi-Fi camera object, or the USB control object of the tile in focus.
std::shared_ptr<QObject>& selectedCamera();
// The Wi-Fi camera of the split-screen tile in focus.
std::shared_ptr<QObject>& selectedTileWiFiCamera();
// The split-screen entry for which the camera picker is shown; the split screen owns it.
QPointer<QObject>& cameraListSource();
bool& isAutoMode();
// The open USB camera was opened from the favourites.
bool& isFavouriteOpened();
// The Wi-Fi network this computer is on, as the camera grid last read it.
QString& wifiSSID();
QVariantList& favouriteCameras();
QVariantList& filteredFavouriteCameras();
QVariantList& classroomCameras();
// Unique device names of the cameras that answered in the current discovery cycle.
QStringList& liveCameras();
// The same for the previous discovery cycle.
QStringList& preLiveCameras();
// The annotation tool is open and the drawing overlay draws.
bool& isAnnotating();
double& penWidth();
double& highlighterWidth();
// The screen recorder's session; a fresh, idle one until the recorder configures a recording.
std::shared_ptr<CaptureSession>& screenRecordingSession();
// The screen recorder's session is capturing.
bool isScreenRecording();
bool& isMicrophoneOn();
// The one entry last handed to the image viewer by the view-all grid or the search screen.
QVariantList& sharedDisplayItems();

// Flags the screens share: window state, popups, the live view, the grid's filters and the progress popup's
// reason. All false at start.
bool& isWindowMiniaturized();
bool& isHomeShown();
bool& isPopupShown();
bool& isUSBCameraAdding();
bool& isUSBCameraRestarting();
bool& isFavouriteListShown();
bool& isClassroomFilterOn();
bool& isFavouritesThenClassroom();
bool& isClassroomThenFavourites();
bool& isConnectingProgress();
bool& isDiscoveringProgress();
bool& isVerifyingPasscodeProgress();
bool& isChangingCameraInfoProgress();
bool& isAILoadingProgress();
bool& isLiveViewOpen();
bool& isLiveViewClosing();
bool& isOpenedFromFavourites();
bool& isConnectionAlertShown();
bool& isCameraDeleted();
bool& isErrorPopupDismissed();
bool& isOpenNetwork();
// Index of the grid item whose information or play button was pressed last.
int& openedItemIndex();
// The camera whose card was used last, by identity (its position may change before it is opened).
QString& openedCameraIdentity();
// Battery level of the connected Wi-Fi camera, when known.
std::optional<int>& batteryLevel();
// The access-point camera the provisioning screens work on.
QString& provisionedAPCamera();
int& usbDefaultBrightness();
// Live window state that the camera grid and the camera settings also write.
// One-shot guard several live-window controls set while their action runs.
bool& isActionGuardSet();
// A maker USB camera has been enumerated (again); the live window's USB reload waits for it.
bool& isUSBDeviceAdded();
// The camera settings changed the USB camera's resolution.
bool& isResolutionChanged();
// The camera settings switched the USB camera's mode; its re-enumeration is expected.
bool& isCameraModeChanging();
// The live window's close sequence told the home window; the grid clears it when it takes the connection back.
bool& isLiveWindowDismissed();
bool& isAutoSwitchOn();
// The camera of the live window's second camera tile.
std::shared_ptr<QObject>& secondSelectedDevice();
// The camera of the tile whose camera-list button was pressed.
QVariant& deviceToReplace();
int& usbDefaultContrast();

inline constexpr double kInitialPenWidth = LiveSession::kInitialPenWidth;
inline constexpr double kInitialHighlighterWidth = LiveSession::kInitialHighlighterWidth;

// The application's session objects from now on; all null goes back to the process-wide ones.
void bindSession(CameraDirectory* cameras, LiveSession* live, InterfaceFlags* flags);
// The session objects themselves: the bound ones, else the process-wide ones. For code that makes screens without
// the application's services at hand (a test); screens and tools take them through their constructor or host.
CameraDirectory& cameraDirectory();
LiveSession& liveSession();
InterfaceFlags& interfaceFlags();

} // namespace GlobalVariables
