#include "SplitScreenState.h"

namespace SplitScreenState {
int& countOfSelectedFiles()
{
    static int count = 0;
    return count;
}

std::function<USBDeviceControl*()>& selectedUSBDevice()
{
    static std::function<USBDeviceControl*()> device;
    return device;
}
}
