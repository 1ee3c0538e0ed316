#pragma once

#include <QVariantMap>

// The home window's side of the add-camera sheet.
class AddCameraVCDelegate {
public:
    virtual ~AddCameraVCDelegate() = default;
    // A camera was stored: its details, for the grid to mark it.
    virtual void dismissViewFromAddCamera(const QVariantMap& deviceInfo) { (void)deviceInfo; }
    // The sheet closed without storing a camera.
    virtual void closeViewFromAddCamera() {}
};
