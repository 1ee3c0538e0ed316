#pragma once

class WiFiCamera;

// The live window, told when its passcode prompt is done with.
class PasscodeViewDelegate {
public:
    virtual ~PasscodeViewDelegate() = default;
    virtual void dismissPasscodeView(WiFiCamera* camera) { (void)camera; }
};
