#pragma once

#include <QByteArray>
#include <QString>

// The wpa_supplicant configuration the camera reads to join the home network: an open network or WPA-PSK.
// The name and passphrase a user types are checked and written so that they cannot end their line early or add
// lines of their own: a name of printable ASCII without quotes or backslashes goes between quotes, any other
// name is written in the unquoted hex form of its bytes; a passphrase is 8 to 63 printable ASCII characters
// (quoted) or 64 hex digits (the raw key, unquoted).
class WpaSupplicantConfig {
public:
    static constexpr int kMaxSsidBytes = 32;
    static constexpr int kMinPassphrase = 8;
    static constexpr int kMaxPassphrase = 63;

    struct Result {
        QByteArray text; // empty when refused
        QString error;   // why the input was refused; empty on success
        bool ok() const { return error.isEmpty(); }
    };

    // Why the network name or passphrase cannot be written; empty when both can. The passphrase is not looked at
    // for an open network.
    static QString validate(const QString& ssid, const QString& passphrase, bool isOpen);
    // The file's text, lines joined by a line feed, none after the last.
    static Result text(const QString& ssid, const QString& passphrase, bool isOpen);

    // The value written after "ssid=": "name" in quotes, or the hex form of its UTF-8 bytes.
    static QByteArray ssidValue(const QString& ssid);
};
