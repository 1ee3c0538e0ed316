#pragma once

// Who shows the camera settings panel; told when a change needs the live picture to restart and the panel to go.
class CameraSettingVCDelegate {
public:
    virtual ~CameraSettingVCDelegate() = default;
    virtual void dismissFromCameraSettingsView() {}
};
