/*
 * Works out an access point's security mode from its privacy flag and the key management bits of
 * its WPA and RSN flags taken together. security() tries supportsSecurity() for one mode after
 * another, from Enterprise down to None, and description() prints the result as its number.
 */
#include "WifiAccessPoint.h"

namespace {
// NetworkManager's NM80211ApFlags and NM80211ApSecurityFlags.
constexpr quint32 kApFlagPrivacy = 0x1;
constexpr quint32 kKeyMgmtPsk = 0x100;
constexpr quint32 kKeyMgmt8021x = 0x200;
constexpr quint32 kKeyMgmtSae = 0x400;
constexpr quint32 kKeyMgmtOwe = 0x800;
constexpr quint32 kKeyMgmtOweTm = 0x1000;
constexpr quint32 kKeyMgmtEapSuiteB192 = 0x2000;
constexpr quint32 kKnownKeyMgmt =
    kKeyMgmtPsk | kKeyMgmt8021x | kKeyMgmtSae | kKeyMgmtOwe | kKeyMgmtOweTm | kKeyMgmtEapSuiteB192;
}

bool WifiAccessPoint::supportsSecurity(WifiSecurity mode) const
{
    const quint32 keyMgmt = wpaFlags | rsnFlags;
    switch (mode) {
    case WifiSecurity::None:
        // Bits 0x800 and 0x1000 do not rule out an open network: 0x800 without the privacy flag
        // masks to 0 and counts as None.
        return !(flags & kApFlagPrivacy) && (keyMgmt & ~(kKeyMgmtOwe | kKeyMgmtOweTm)) == 0;
    case WifiSecurity::WEP:
        return (flags & kApFlagPrivacy) && keyMgmt == 0;
    case WifiSecurity::Personal:
        return keyMgmt & (kKeyMgmtPsk | kKeyMgmtSae);
    case WifiSecurity::Enterprise:
        return keyMgmt & (kKeyMgmt8021x | kKeyMgmtEapSuiteB192);
    case WifiSecurity::Unknown:
        // Security announced, but by no key management this client knows.
        return keyMgmt != 0 && (keyMgmt & kKnownKeyMgmt) == 0;
    }
    return false;
}

WifiSecurity WifiAccessPoint::security() const
{
    // One access point can support several modes: 0x300 holds both 0x100 and 0x200, and the order
    // makes it Enterprise.
    for (WifiSecurity mode : {WifiSecurity::Enterprise, WifiSecurity::Personal, WifiSecurity::WEP, WifiSecurity::None})
        if (supportsSecurity(mode))
            return mode;
    return WifiSecurity::Unknown;
}

QString WifiAccessPoint::description() const
{
    return QStringLiteral("<ssid: %1, bssid: %2, rssi: %3, security: %4>")
        .arg(ssid.value_or(QStringLiteral("(hidden)")), bssid)
        .arg(rssiValue)
        .arg(static_cast<long long>(security()));
}
