#pragma once

#include <functional>
#include <memory>

class USBDeviceControl;

// The live window's split-screen values that its tiles read. The live window writes them (main thread only).
namespace SplitScreenState {
// Number of tiles laid out by the last split-screen arrangement; 2 or more means split mode.
int& countOfSelectedFiles();
// The live window's main camera when it is one of the maker's USB cameras, else nullptr.
std::function<std::shared_ptr<USBDeviceControl>()>& selectedUSBDevice();
}
