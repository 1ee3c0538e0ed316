#pragma once

#include <QtGlobal>

// The live window's side of a maker camera's buttons; called on the main thread.
class USBDevicePlayerDelegate {
public:
    virtual ~USBDevicePlayerDelegate() = default;
    // The camera's freeze state, reported at every poll for some models, on each press for others.
    virtual void updateFreezeState(bool isFrozen) { Q_UNUSED(isFrozen); }
    virtual void takeScreenshot() {}
    virtual void recorderAction() {}
};
