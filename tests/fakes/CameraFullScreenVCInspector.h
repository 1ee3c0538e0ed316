#pragma once

#include "LiveWindowViews.h"

#include "liveview/CameraFullScreenVC.h"

// The tests' view of the live window's private state that no view or tool shows yet: each accessor returns the
// field itself, to read or set.
class CameraFullScreenVCInspector {
public:
    explicit CameraFullScreenVCInspector(CameraFullScreenVC& window) : w(window) {}
    auto& saveTotalOfItems() { return w.saveTotalOfItems; }
    auto& visionEnabled() { return w.visionEnabled; }
    auto& visionType() { return w.visionType; }
    auto& isScreenshotEnabled() { return w.isScreenshotEnabled; }
    auto& isScreenCaptured() { return w.isScreenCaptured; }
    auto& recordEnabled() { return w.recordEnabled; }
    auto& usbDismissFromSettingsViewTime() { return w.usbDismissFromSettingsViewTime; }
    auto& settingPopover() { return w.settingPopover; }
    auto& isResetSnipping() { return w.isResetSnipping; }
    auto& settingsSegue() { return w.settingsSegue; }

private:
    CameraFullScreenVC& w;
};

inline CameraFullScreenVCInspector inspect(CameraFullScreenVC& window) { return CameraFullScreenVCInspector(window); }
inline CameraFullScreenVCInspector inspect(CameraFullScreenVC* window) { return CameraFullScreenVCInspector(*window); }
