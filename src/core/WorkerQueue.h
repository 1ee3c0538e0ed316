#pragma once

class QString;
class QThreadPool;

// A pool of named worker threads that lives for the process, so nothing ever waits for it to drain. Made once by
// its user, as in: static QThreadPool* pool = newWorkerQueue(QStringLiteral("Name"), 1);
QThreadPool* newWorkerQueue(const QString& name, int maxThreads);
