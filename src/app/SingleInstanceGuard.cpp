/*
 * Wraps a QLockFile and remembers in a flag whether this process holds it, so asking again is
 * harmless and only a held lock is released.
 */
#include "SingleInstanceGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

SingleInstanceGuard::SingleInstanceGuard(const QString& lockPath)
    : m_lock(std::make_unique<QLockFile>(lockPath))
{
    // Zero turns off expiry by age; otherwise a long-running copy could lose its lock to a new
    // one.
    m_lock->setStaleLockTime(0);
}

bool SingleInstanceGuard::tryAcquire()
{
    if (m_primary)
        return true;
    // A zero timeout answers at once instead of waiting.
    m_primary = m_lock->tryLock(0);
    if (!m_primary && m_lock->error() == QLockFile::LockFailedError) {
        // tryLock already removes a lock whose owner process is gone; a failure here means a live owner.
        m_primary = false;
    }
    return m_primary;
}

void SingleInstanceGuard::release()
{
    if (m_primary)
        m_lock->unlock();
    m_primary = false;
}

QString SingleInstanceGuard::defaultLockPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    // The application name must be set before this runs, or the lock gets the fallback name.
    const QString name = QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Velmo")
                                                                       : QCoreApplication::applicationName();
    return QDir(dir).filePath(name + QStringLiteral(".lock"));
}
