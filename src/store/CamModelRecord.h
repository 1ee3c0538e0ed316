#pragma once

#include <QString>

// The fields of a discovered camera that the camera records keep; the camera link's CamModel carries them.
struct CamModelRecord {
    QString cameraUdn;
    QString cameraName;
    QString cameraIPAddress;
    QString cameraModelName;
    QString cameraMacAddress;
    QString cameraBSSID;
    QString cameraFwVer;
};
