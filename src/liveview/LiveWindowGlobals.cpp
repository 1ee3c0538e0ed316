#include "LiveWindowGlobals.h"

namespace LiveWindowGlobals {

bool& isActionGuardSet()
{
    static bool value = false;
    return value;
}

bool& isUSBDeviceAdded()
{
    static bool value = false;
    return value;
}

bool& isResolutionChanged()
{
    static bool value = false;
    return value;
}

bool& isCameraModeChanging()
{
    static bool value = false;
    return value;
}

bool& isLiveWindowDismissed()
{
    static bool value = false;
    return value;
}

bool& isAutoSwitchOn()
{
    static bool value = false;
    return value;
}

std::shared_ptr<QObject>& secondSelectedDevice()
{
    static std::shared_ptr<QObject> value;
    return value;
}

QVariant& deviceToReplace()
{
    static QVariant value;
    return value;
}

} // namespace LiveWindowGlobals
