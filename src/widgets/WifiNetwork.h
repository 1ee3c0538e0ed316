#pragma once

#include <QString>

#include <optional>

// One scanned Wi-Fi network as the network combo box sees it.
struct WifiNetwork {
    // The network's name; none for a hidden network.
    std::optional<QString> ssid;
    // It joins without a password.
    bool supportsNoSecurity = false;
};
