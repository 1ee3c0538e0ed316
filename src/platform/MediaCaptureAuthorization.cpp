/*
 * Picks the process-wide media authorization on each request: the installed object if there is
 * one, else a device-node default built on first use.
 */
#include "MediaCaptureAuthorization.h"

#include "linux/DeviceNodeAuthorization.h"

namespace {
MediaCaptureAuthorization*& installed()
{
    static MediaCaptureAuthorization* authorization = nullptr;
    return authorization;
}
}

MediaCaptureAuthorization& MediaCaptureAuthorization::shared()
{
    if (installed())
        return *installed();
    static DeviceNodeAuthorization desktop;
    return desktop;
}

// The pointer is not owned, so it must stay valid until replaced or reset with null.
void MediaCaptureAuthorization::setShared(MediaCaptureAuthorization* authorization)
{
    installed() = authorization;
}
