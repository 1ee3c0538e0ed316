#pragma once

// Who hosts the bit rate pane; told once a chosen bit rate has been sent to the camera.
class AdvancedVCDelegate {
public:
    virtual ~AdvancedVCDelegate() = default;
    virtual void dismissFromAdvancedView() {}
};
