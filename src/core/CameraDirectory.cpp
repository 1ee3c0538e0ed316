/*
 * Empties the camera lists and resets the held camera references, leaving the flags, names and
 * discovery lists untouched.
 */
#include "CameraDirectory.h"

void CameraDirectory::releaseCameras()
{
    arrDevices.clear();
    selectedDevicesList.clear();
    selectedCamera.reset();
    selectedTileWiFiCamera.reset();
    secondSelectedDevice.reset();
    deviceToReplace = QVariant();
    favouriteCameras.clear();
    filteredFavouriteCameras.clear();
    classroomCameras.clear();
}
