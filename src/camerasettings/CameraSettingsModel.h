#pragma once

#include <QString>

// The values the camera settings panel last sent to or received from a Wi-Fi camera.
struct CameraSettingsModel {
    QString cameraName;
    int cameraBrightness = 0;
    int cameraContrast = 0;
    int cameraExposure = 0;
    QString cameraResoultion;
    QString cameraMode;
};
