#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The system keychain: small secrets (camera passcodes, sign-in state) kept outside preferences and the store.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual bool write(const QString& key, const QByteArray& secret) = 0;
    virtual std::optional<QByteArray> read(const QString& key) = 0;
    virtual bool remove(const QString& key) = 0;

    // The Secret Service implementation unless a test installed another.
    static SecretStore& shared();
    // Tests install their fake; nullptr restores the default. The store is not owned.
    static void setShared(SecretStore* store);
};
