/*
 * Maps a camera's MAC address to an item name and passes the work to the shared SecretStore,
 * converting passcodes between text and UTF-8 bytes. Both the blocking and the asynchronous forms
 * build the name with keyFor(), and an empty name is answered here without reaching the store.
 */
#include "PasscodeStore.h"

#include "core/MainThread.h"
#include "platform/SecretStore.h"

QString PasscodeStore::keyFor(const QString& macAddress)
{
    // Without a MAC address every unknown camera would share one item.
    if (macAddress.isEmpty())
        return {};
    // The address text is used exactly as given, so "AA:BB" and "aa:bb" name two different items;
    // callers must keep to one spelling.
    return macAddress + QStringLiteral("_Passcode");
}

std::optional<QString> PasscodeStore::read(const QString& macAddress)
{
    const QString key = keyFor(macAddress);
    if (key.isEmpty())
        return std::nullopt;
    const auto secret = SecretStore::shared().read(key);
    if (!secret)
        return std::nullopt;
    return QString::fromUtf8(*secret);
}

bool PasscodeStore::write(const QString& macAddress, const QString& passcode)
{
    const QString key = keyFor(macAddress);
    return !key.isEmpty() && SecretStore::shared().write(key, passcode.toUtf8());
}

bool PasscodeStore::remove(const QString& macAddress)
{
    const QString key = keyFor(macAddress);
    return !key.isEmpty() && SecretStore::shared().remove(key);
}

void PasscodeStore::readAsync(const QString& macAddress, std::function<void(std::optional<QString>)> done)
{
    const QString key = keyFor(macAddress);
    if (key.isEmpty()) {
        // The refusal goes through onMain too, so done runs on the main thread on this path as
        // well. Unlike in writeAsync(), done is not tested and must hold a function.
        onMain([done] { done(std::nullopt); });
        return;
    }
    SecretStore::shared().readAsync(key, [done](const std::optional<QByteArray>& secret) {
        done(secret ? std::optional<QString>(QString::fromUtf8(*secret)) : std::nullopt);
    });
}

void PasscodeStore::removeAsync(const QString& macAddress)
{
    // Nobody is told the outcome, and an empty address does nothing.
    if (const QString key = keyFor(macAddress); !key.isEmpty())
        SecretStore::shared().removeAsync(key, {});
}

void PasscodeStore::writeAsync(const QString& macAddress, const QString& passcode, std::function<void(bool)> done)
{
    const QString key = keyFor(macAddress);
    if (key.isEmpty()) {
        if (done)
            onMain([done] { done(false); });
        return;
    }
    SecretStore::shared().writeAsync(key, passcode.toUtf8(), std::move(done));
}
