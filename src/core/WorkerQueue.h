#pragma once

#include <functional>
#include <memory>

class QString;
class QThread;
class QThreadPool;

// A pool of named worker threads that lives for the process, so nothing ever waits for it to drain. Made once by
// its user, as in: static QThreadPool* pool = newWorkerQueue(QStringLiteral("Name"), 1);
QThreadPool* newWorkerQueue(const QString& name, int maxThreads);

// Runs work on one of pool's threads. What the caller did before is seen by the work, and on a queue of one thread
// what earlier work did too; so ThreadSanitizer is told, since the pool hands work over out of its sight.
void runOn(QThreadPool& pool, std::function<void()> work);

// A named thread that runs work once started; joinWorkerThread() waits for its end, after which what work did is
// seen by the caller, by ThreadSanitizer too.
std::unique_ptr<QThread> newWorkerThread(const QString& name, std::function<void()> work);
void joinWorkerThread(QThread& thread);
