#pragma once

#include <QString>

#include <optional>

// Camera passcodes in the system keychain, one item per camera named by its MAC address text followed by
// "_Passcode". Passcodes never go to the preferences or the store.
class PasscodeStore {
public:
    // The item name; empty for an empty MAC address, which names no camera.
    static QString keyFor(const QString& macAddress);
    // The stored passcode; none when nothing is stored, the keychain cannot be read or the MAC address is empty.
    static std::optional<QString> read(const QString& macAddress);
    static bool write(const QString& macAddress, const QString& passcode);
    static bool remove(const QString& macAddress);
};
