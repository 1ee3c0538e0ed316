#pragma once

#include <QVariant>

// The live window's side of the camera picker: told once on Done, after the camera directory's selectedDevicesList
// holds the new choice. deviceToReplace is the camera picked for the tile that opened the picker (an entry of the
// camera lists), or an invalid variant in normal mode.
class CameraListVCDelegate {
public:
    virtual ~CameraListVCDelegate() = default;
    virtual void refreshCameraList(bool isFromCameraList, const QVariant& deviceToReplace) = 0;
};
