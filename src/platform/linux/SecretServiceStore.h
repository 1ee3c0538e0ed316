#pragma once

#include "platform/HandOffReceiver.h"
#include "platform/SecretStore.h"

#include <QThread>

#include <mutex>

// Keychain items in the desktop's Secret Service (gnome-keyring, KWallet) through QtKeychain. Every job runs on
// the "KeychainQueue" thread; the asynchronous operations answer on the main thread, the blocking ones wait.
class SecretServiceStore : public SecretStore {
public:
    explicit SecretServiceStore(QString service = QStringLiteral("Velmo"));
    ~SecretServiceStore() override;

    bool write(const QString& key, const QByteArray& secret) override;
    std::optional<QByteArray> read(const QString& key) override;
    bool remove(const QString& key) override;

    void readAsync(const QString& key, ReadDone done) override;
    void writeAsync(const QString& key, const QByteArray& secret, Done done) override;
    void removeAsync(const QString& key, Done done) override;

private:
    // Runs fn on the keychain thread, started on first use.
    void onQueue(std::function<void()> fn);
    void stopQueue();
    // Start a job on the keychain thread; done runs there when it ends.
    void readOnQueue(const QString& key, ReadDone done);
    void writeOnQueue(const QString& key, const QByteArray& secret, Done done);
    void removeOnQueue(const QString& key, Done done);

    QString m_service;
    std::once_flag m_started;
    QThread m_thread;
    HandOffReceiver m_queueContext;
};
