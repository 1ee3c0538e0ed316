#pragma once

// The live window registers itself as the USB camera view's delegate; the view never calls it.
class USBCameraViewDelegate {
public:
    virtual ~USBCameraViewDelegate() = default;
};
