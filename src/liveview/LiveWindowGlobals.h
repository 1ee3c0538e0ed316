#pragma once

#include <QObject>
#include <QVariant>

#include <memory>

// Module values of the live window that no lower layer keeps. Main thread only; each starts false or empty.
namespace LiveWindowGlobals {
// One-shot guard several controls set while their action runs; the long-press focus uses it as a toggle.
bool& isActionGuardSet();
// A maker USB camera has been enumerated (again); the USB reload waits for it.
bool& isUSBDeviceAdded();
// The camera settings changed the USB camera's resolution; the USB reload restarts the tile instead of rebuilding it.
bool& isResolutionChanged();
// The camera settings switched the USB camera's mode, after which it re-enumerates: its disconnection is expected.
bool& isCameraModeChanging();
// The close sequence told the home window and dismissed the window of the current opening.
bool& isLiveWindowDismissed();
bool& isAutoSwitchOn();
// The camera of the second camera tile.
std::shared_ptr<QObject>& secondSelectedDevice();
// The camera of the tile whose camera-list button was pressed (an entry of the camera lists).
QVariant& deviceToReplace();
}
