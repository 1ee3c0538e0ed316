#pragma once

// The home window's side of the camera information dialog.
class CameraInfoVCDelegate {
public:
    virtual ~CameraInfoVCDelegate() = default;
    // The dialog closed, however it closed.
    virtual void dismissViewFromInfo() {}
};
