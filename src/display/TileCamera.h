#pragma once

#include <variant>

class USBDeviceControl;
class VideoCaptureSource;
class WiFiCamera;

// The camera a tile shows, told apart by kind: a Wi-Fi camera, the vendor control of one of the maker's USB
// cameras, or a plain capture device. Not owned.
using TileCamera = std::variant<WiFiCamera*, USBDeviceControl*, VideoCaptureSource*>;
