#include "PasscodeStore.h"

#include "platform/SecretStore.h"

QString PasscodeStore::keyFor(const QString& macAddress)
{
    // Without a MAC address every unknown camera would share one item.
    if (macAddress.isEmpty())
        return {};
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
