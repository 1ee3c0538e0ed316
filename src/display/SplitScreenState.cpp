/*
 * Keeps both values in function-local statics, handed out by reference so callers assign through
 * them.
 */
#include "SplitScreenState.h"

namespace SplitScreenState {
int& countOfSelectedFiles()
{
    static int count = 0;
    return count;
}

std::function<std::shared_ptr<USBDeviceControl>()>& selectedUSBDevice()
{
    static std::function<std::shared_ptr<USBDeviceControl>()> device;
    return device;
}
}
