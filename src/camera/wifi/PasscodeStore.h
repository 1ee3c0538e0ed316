#pragma once

#include <QString>

#include <functional>
#include <optional>

// Camera passcodes in the system keychain, one item per camera named by its MAC address text followed by
// "_Passcode". Passcodes never go to the preferences or the store.
class PasscodeStore {
public:
    // The item name; empty for an empty MAC address, which names no camera.
    static QString keyFor(const QString& macAddress);
    // Blocking forms, for worker threads and tests; the main thread uses the asynchronous ones below.
    // The stored passcode; none when nothing is stored, the keychain cannot be read or the MAC address is empty.
    static std::optional<QString> read(const QString& macAddress);
    static bool write(const QString& macAddress, const QString& passcode);
    static bool remove(const QString& macAddress);

    // The same, answering later on the main thread; the main thread does not wait for the keychain.
    static void readAsync(const QString& macAddress, std::function<void(std::optional<QString>)> done);
    static void removeAsync(const QString& macAddress);
    // Writes after every earlier asynchronous operation; done (optional) hears whether it worked.
    static void writeAsync(const QString& macAddress, const QString& passcode, std::function<void(bool)> done = {});
};
