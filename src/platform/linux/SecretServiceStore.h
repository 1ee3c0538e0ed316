#pragma once

#include "platform/SecretStore.h"

// Keychain items in the desktop's Secret Service (gnome-keyring, KWallet) through QtKeychain.
class SecretServiceStore : public SecretStore {
public:
    explicit SecretServiceStore(QString service = QStringLiteral("Velmo"));

    bool write(const QString& key, const QByteArray& secret) override;
    std::optional<QByteArray> read(const QString& key) override;
    bool remove(const QString& key) override;

private:
    QString m_service;
};
