#pragma once

#include <QLatin1StringView>

// Installation settings of the camera link (InstallSettings keys); the README lists them with their defaults.
namespace CameraInstallKeys {
// The 24-character text the cameras expect, RC4-encrypted, in the passcode check.
inline constexpr QLatin1StringView kHandshakeText{"camera/handshakeText"};
inline constexpr QLatin1StringView kHandshakeTextDefault{"VELMO-HANDSHAKE-UNSET-00"};
// The 56-byte administrator credential block, as 112 hex digits.
inline constexpr QLatin1StringView kAdminCredentialHex{"camera/adminCredentialHex"};
// Port of the camera's web server that serves the device description.
inline constexpr QLatin1StringView kDescriptionPort{"camera/descriptionPort"};
inline constexpr int kDescriptionPortDefault = 80;
// Largest device description read, in bytes.
inline constexpr QLatin1StringView kDescriptionMaxBytes{"camera/descriptionMaxBytes"};
inline constexpr int kDescriptionMaxBytesDefault = 65536;
// The maker's domain inside the SSDP search target "urn:<domain>:device:WirelessDidEvi:1".
inline constexpr QLatin1StringView kSsdpDomain{"camera/ssdpDomain"};
inline constexpr QLatin1StringView kSsdpDomainDefault{"camera-maker.invalid"};
// The second fixed access-point address (192.168.x.1) that follows the camera gateway in the gateway list.
inline constexpr QLatin1StringView kSecondAccessPointAddress{"camera/secondAccessPointAddress"};
inline constexpr QLatin1StringView kSecondAccessPointAddressDefault{"192.168.0.1"};
// Where the kernel's IPv4 routing table is read.
inline constexpr QLatin1StringView kRouteTablePath{"camera/routeTablePath"};
inline constexpr QLatin1StringView kRouteTablePathDefault{"/proc/net/route"};
}
