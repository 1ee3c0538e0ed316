#include "LiveWindowGlobals.h"

#include "core/GlobalVariables.h"

// The values live with the rest of the shared state, where the camera grid and the settings reach them too.
namespace LiveWindowGlobals {

bool& isActionGuardSet() { return GlobalVariables::isActionGuardSet(); }
bool& isUSBDeviceAdded() { return GlobalVariables::isUSBDeviceAdded(); }
bool& isResolutionChanged() { return GlobalVariables::isResolutionChanged(); }
bool& isCameraModeChanging() { return GlobalVariables::isCameraModeChanging(); }
bool& isLiveWindowDismissed() { return GlobalVariables::isLiveWindowDismissed(); }
bool& isAutoSwitchOn() { return GlobalVariables::isAutoSwitchOn(); }
std::shared_ptr<QObject>& secondSelectedDevice() { return GlobalVariables::secondSelectedDevice(); }
QVariant& deviceToReplace() { return GlobalVariables::deviceToReplace(); }

} // namespace LiveWindowGlobals
