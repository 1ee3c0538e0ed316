#include "WorkerQueue.h"

#include <QString>
#include <QThreadPool>

QThreadPool* newWorkerQueue(const QString& name, int maxThreads)
{
    auto* pool = new QThreadPool;
    pool->setObjectName(name);
    pool->setMaxThreadCount(maxThreads);
    return pool;
}
