/*
 * Chooses the process-wide capture permission at each call: an installed object wins, otherwise
 * the desktop default is built once and reused.
 */
#include "ScreenCapturePermission.h"

#include "linux/DesktopScreenCapturePermission.h"

namespace {
ScreenCapturePermission*& installed()
{
    static ScreenCapturePermission* permission = nullptr;
    return permission;
}
}

ScreenCapturePermission& ScreenCapturePermission::shared()
{
    if (installed())
        return *installed();
    static DesktopScreenCapturePermission desktop;
    return desktop;
}

// Takes no ownership; references handed out earlier still point to the former object.
void ScreenCapturePermission::setShared(ScreenCapturePermission* permission)
{
    installed() = permission;
}
