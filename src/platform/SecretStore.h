#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// The system keychain: small secrets (camera passcodes, sign-in state) kept outside preferences and the store.
// The asynchronous operations answer later, on the main thread; the main thread never waits for them.
class SecretStore {
public:
    using ReadDone = std::function<void(std::optional<QByteArray>)>;
    using Done = std::function<void(bool)>;

    virtual ~SecretStore() = default;
    virtual bool write(const QString& key, const QByteArray& secret) = 0;
    virtual std::optional<QByteArray> read(const QString& key) = 0;
    virtual bool remove(const QString& key) = 0;

    // Default forms run the blocking operation and answer on the next turn of the main event loop; a store that
    // talks to a service overrides them to work off the main thread.
    virtual void readAsync(const QString& key, ReadDone done);
    virtual void writeAsync(const QString& key, const QByteArray& secret, Done done);
    virtual void removeAsync(const QString& key, Done done);

    // The Secret Service implementation unless a test installed another.
    static SecretStore& shared();
    // Tests install their fake; nullptr restores the default. The store is not owned.
    static void setShared(SecretStore* store);

protected:
    // Hands fn to the main thread's event loop.
    static void answerOnMain(std::function<void()> fn);
};
