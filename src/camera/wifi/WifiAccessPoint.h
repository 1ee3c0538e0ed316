#pragma once

#include <QString>

#include <climits>
#include <optional>

// Security modes a network can support, numbered as the maker's software numbers them so log lines compare.
enum class WifiSecurity : long long {
    None = 0,
    WEP = 1,
    Personal = 5,
    Enterprise = 10,
    Unknown = LLONG_MAX,
};

// One network seen by a scan: one access point of a network name.
struct WifiAccessPoint {
    QString path; // the access point's object on the bus
    std::optional<QString> ssid; // none for a hidden network
    QString bssid;
    int rssiValue = 0; // signal strength; higher is stronger
    quint32 flags = 0; // NetworkManager's 802.11 access point flags
    quint32 wpaFlags = 0;
    quint32 rsnFlags = 0;

    bool supportsSecurity(WifiSecurity mode) const;
    // The mode the join asks for: Enterprise, Personal, WEP or None, first match wins.
    WifiSecurity security() const;
    QString description() const;
};
