#pragma once

#include "platform/SecretStore.h"

#include <QHash>
#include <QMutex>
#include <QThread>

#include <atomic>

// A keychain in memory. `available = false` behaves like a machine without a keyring: every call fails.
// Records the thread of the last call, so tests can check the keychain is kept off the main thread.
class FakeSecretStore : public SecretStore {
public:
    std::atomic<bool> available{true};

    bool write(const QString& key, const QByteArray& secret) override
    {
        QMutexLocker lock(&m_mutex);
        m_lastThread = QThread::currentThread();
        if (!available)
            return false;
        m_items.insert(key, secret);
        return true;
    }
    std::optional<QByteArray> read(const QString& key) override
    {
        QMutexLocker lock(&m_mutex);
        m_lastThread = QThread::currentThread();
        if (!available || !m_items.contains(key))
            return std::nullopt;
        return m_items.value(key);
    }
    bool remove(const QString& key) override
    {
        QMutexLocker lock(&m_mutex);
        m_lastThread = QThread::currentThread();
        if (!available)
            return false;
        m_items.remove(key);
        return true;
    }
    bool contains(const QString& key) const
    {
        QMutexLocker lock(&m_mutex);
        return m_items.contains(key);
    }
    QByteArray item(const QString& key) const
    {
        QMutexLocker lock(&m_mutex);
        return m_items.value(key);
    }
    QThread* lastThread() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lastThread;
    }

private:
    mutable QMutex m_mutex;
    QHash<QString, QByteArray> m_items;
    QThread* m_lastThread = nullptr;
};
