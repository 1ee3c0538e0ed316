#pragma once

#include <QLatin1StringView>

// Installation settings of discovery and the command connection (InstallSettings keys); the README lists them.
namespace CameraConnectionKeys {
// TCP port of a camera's command channel.
inline constexpr QLatin1StringView kCommandPort{"camera/commandPort"};
inline constexpr int kCommandPortDefault = 9527;
// Destination of the SSDP search: the multicast group and its port.
inline constexpr QLatin1StringView kSsdpAddress{"camera/ssdpAddress"};
inline constexpr QLatin1StringView kSsdpAddressDefault{"239.255.255.250"};
inline constexpr QLatin1StringView kSsdpPort{"camera/ssdpPort"};
inline constexpr int kSsdpPortDefault = 1900;
}
