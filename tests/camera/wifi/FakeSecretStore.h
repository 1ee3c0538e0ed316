/*
 * Stands in for the platform's keychain with a hash, and notes the keys read and written in order.
 */
#pragma once

#include "platform/SecretStore.h"

#include <QHash>
#include <QStringList>

// A keychain in memory that records the keys it was asked for.
class FakeSecretStore : public SecretStore {
public:
    bool write(const QString& key, const QByteArray& secret) override
    {
        writes.append(key);
        items.insert(key, secret);
        return true;
    }
    std::optional<QByteArray> read(const QString& key) override
    {
        // Noted before the lookup, so a key that was asked for but is missing shows up as well.
        reads.append(key);
        if (!items.contains(key))
            return std::nullopt;
        // A stored empty value is returned as such; nullopt is kept for a missing key.
        return items.value(key);
    }
    bool remove(const QString& key) override
    {
        items.remove(key);
        return true;
    }

    QHash<QString, QByteArray> items;
    QStringList reads;
    QStringList writes;
};
