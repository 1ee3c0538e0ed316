#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// Tells whether another copy of the application already runs for this user. It holds a lock file in the
// runtime folder for the life of the process; a stale lock left by a crashed copy is taken over.
class SingleInstanceGuard {
public:
    explicit SingleInstanceGuard(const QString& lockPath = defaultLockPath());

    // True when this process now holds the lock, false when another running copy holds it.
    bool tryAcquire();
    bool isPrimary() const { return m_primary; }
    // Gives the lock up before this copy hands over to a new one (a relaunch), so the new copy is not refused.
    void release();

    static QString defaultLockPath();

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_primary = false;
};
