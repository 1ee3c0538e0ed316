#pragma once

#include <QVariantList>

// Flags the screens share: window state, popups, the grid's filters and the progress popup's reason. All false at
// start. Made once by the application and handed down; read and written on the main thread.
class InterfaceFlags {
public:
    InterfaceFlags() = default;
    InterfaceFlags(const InterfaceFlags&) = delete;
    InterfaceFlags& operator=(const InterfaceFlags&) = delete;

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
    bool isOpenedFromFavourites = false;
    bool isConnectionAlertShown = false;
    bool isCameraDeleted = false;
    bool isErrorPopupDismissed = false;
    bool isOpenNetwork = false;
    // The one entry last handed to the image viewer by the view-all grid or the search screen.
    QVariantList sharedDisplayItems;
};
