#pragma once

#include "camera/usb/USBDeviceControl.h"
#include "camera/usb/USBDevicePlayer.h"
#include "camera/usb/USBRequestQueue.h"
#include "support/TestEnvironment.h"

// Control requests answer on the main thread after a turn of the camera's queue; a test that checks what they did
// waits here, spinning its own event loop, until every request asked so far (and any it led to) has answered.
inline bool settleUSBRequests(USBDeviceControl& camera, int timeoutMs = 5000)
{
    return TestEnvironment::waitFor([&camera] { return camera.requests().outstanding() == 0; }, timeoutMs);
}

inline bool settleUSBRequests(USBDevicePlayer& player, int timeoutMs = 5000)
{
    return !player.uvcCamera() || settleUSBRequests(*player.uvcCamera(), timeoutMs);
}
