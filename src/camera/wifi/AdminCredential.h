#pragma once

#include <QByteArray>

// The 56-byte administrator credential that lets the camera's configuration file be rewritten. It belongs to the
// installation (setting "camera/adminCredentialHex", 112 hex digits) and is never logged or shown.
class AdminCredential {
public:
    static constexpr int kSize = 56;
    // The installation's block; a placeholder of zero bytes when the setting is absent or not 56 bytes of hex.
    static QByteArray value();
};
