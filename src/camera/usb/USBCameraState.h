#pragma once

// Process-wide USB camera state shared by the capture player and the camera settings screen; main thread only.
// Each value starts at 0 / false and lives for the whole run.
namespace USBCameraState {
// First byte of the camera's default brightness and contrast replies.
int& usbDefaultBrightness();
int& usbDefaultContrast();
// A camera is re-enumerating after a camera-mode change; a player building its output ends that.
bool& isUSBCameraRestarting();
}
