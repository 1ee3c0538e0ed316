#pragma once

#include "LiveWindowViews.h"

#include "liveview/CameraFullScreenVC.h"

// The tests' view of the live window's private state that no view or tool shows yet: each accessor returns the
// field itself, to read or set.
class CameraFullScreenVCInspector {
public:
    explicit CameraFullScreenVCInspector(CameraFullScreenVC& window) : w(window) {}
    auto& recordEnabled() { return w.recordEnabled; }
    auto& usbDismissFromSettingsViewTime() { return w.usbDismissFromSettingsViewTime; }

private:
    CameraFullScreenVC& w;
};

inline CameraFullScreenVCInspector inspect(CameraFullScreenVC& window) { return CameraFullScreenVCInspector(window); }
inline CameraFullScreenVCInspector inspect(CameraFullScreenVC* window) { return CameraFullScreenVCInspector(*window); }
