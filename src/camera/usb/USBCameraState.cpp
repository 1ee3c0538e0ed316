/*
 * Keeps each shared value in a function-local static and returns a reference that callers read and
 * write.
 */
#include "USBCameraState.h"

namespace USBCameraState {

int& usbDefaultBrightness()
{
    static int value = 0;
    return value;
}

int& usbDefaultContrast()
{
    static int value = 0;
    return value;
}

bool& isUSBCameraRestarting()
{
    static bool value = false;
    return value;
}

}
