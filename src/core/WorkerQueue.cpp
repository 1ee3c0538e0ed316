#include "WorkerQueue.h"

#include "platform/ThreadHandOff.h"

#include <QRunnable>
#include <QString>
#include <QThread>
#include <QThreadPool>

namespace {

// One piece of work for a pool. Released to ThreadSanitizer once made, acquired before the pool's thread reads any
// of it; on a queue of one thread each piece also acquires what the one before it released at its end.
class HandOffTask final : public QRunnable {
public:
    HandOffTask(QThreadPool& pool, std::function<void()> work)
        : m_work(std::move(work)), m_queue(pool.maxThreadCount() == 1 ? &pool : nullptr)
    {
        ThreadHandOff::release(this);
    }
    ~HandOffTask() override { ThreadHandOff::acquire(this); }

    void run() override
    {
        ThreadHandOff::acquire(this);
        if (m_queue)
            ThreadHandOff::acquire(m_queue);
        m_work();
        m_work = nullptr;
        if (m_queue)
            ThreadHandOff::release(m_queue);
    }

private:
    std::function<void()> m_work;
    const QThreadPool* m_queue;
};

}

QThreadPool* newWorkerQueue(const QString& name, int maxThreads)
{
    auto* pool = new QThreadPool;
    pool->setObjectName(name);
    pool->setMaxThreadCount(maxThreads);
    return pool;
}

void runOn(QThreadPool& pool, std::function<void()> work)
{
    pool.start(new HandOffTask(pool, std::move(work)));
}

std::unique_ptr<QThread> newWorkerThread(const QString& name, std::function<void()> work)
{
    std::unique_ptr<QThread> thread(QThread::create([work = std::move(work)] {
        work();
        ThreadHandOff::release(QThread::currentThread());
    }));
    thread->setObjectName(name);
    return thread;
}

void joinWorkerThread(QThread& thread)
{
    thread.wait();
    ThreadHandOff::acquire(&thread);
}
