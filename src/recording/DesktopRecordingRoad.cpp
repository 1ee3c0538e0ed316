/*
 * Builds a new inputs object on each call; a session that is not reported as Wayland gets the X11
 * inputs.
 */
#include "DesktopRecordingRoad.h"

#include "DesktopRecordingInputs.h"
#include "PortalRecordingInputs.h"

#include "core/Preferences.h"
#include "platform/linux/DesktopScreenCapturePermission.h"

std::shared_ptr<RecordingInputs> desktopRecordingInputs()
{
    if (DesktopScreenCapturePermission::isWaylandSession())
        return std::make_shared<PortalRecordingInputs>(QDBusConnection::sessionBus(), Preferences::shared());
    return std::make_shared<DesktopRecordingInputs>();
}
