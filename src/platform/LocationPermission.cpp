/*
 * Hands out one process-wide location permission: the installed object, or else a desktop default
 * built on first use and kept.
 */
#include "LocationPermission.h"

#include "linux/DesktopLocationPermission.h"

namespace {
LocationPermission*& installed()
{
    static LocationPermission* permission = nullptr;
    return permission;
}
}

LocationPermission& LocationPermission::shared()
{
    if (installed())
        return *installed();
    static DesktopLocationPermission desktop;
    return desktop;
}

// Null brings the default back; an installed object stays the caller's.
void LocationPermission::setShared(LocationPermission* permission)
{
    installed() = permission;
}
