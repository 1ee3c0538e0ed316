/*
 * Hands out one lazily made thread pool per label from a mutex-guarded table, so callers on
 * different threads get the same pool.
 */
#include "LibraryQueues.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QThreadPool>

namespace LibraryQueues {

QThreadPool& pool(const QString& label)
{
    static QMutex lock;
    static QHash<QString, QThreadPool*> pools;
    QMutexLocker locker(&lock);
    QThreadPool*& found = pools[label];
    if (!found) {
        // Never destroyed: a worker may still be finishing when the application exits.
        found = new QThreadPool;
        found->setObjectName(label);
        // A single thread runs a pool's jobs one by one; with 8 cores LoadingQueue gets 4.
        found->setMaxThreadCount(label == QLatin1String("LoadingQueue") ? std::max(2, QThread::idealThreadCount() / 2)
                                                                         : 1);
    }
    return *found;
}
}
