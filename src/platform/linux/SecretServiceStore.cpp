/*
 * Turns keychain requests into QtKeychain jobs that are created, started and finished on one
 * dedicated thread. The three OnQueue methods do the work; the blocking forms wait on a promise
 * for their answer, and the asynchronous forms pass it on through answerOnMain. The thread starts
 * with the first request and ends in the destructor or, for the store held in g_running, in a post
 * routine when the application object goes.
 */
#include "SecretServiceStore.h"

#include <QCoreApplication>

#include <qt6keychain/keychain.h>

#include <future>

namespace {
// The store whose keychain thread runs. An event loop still running while the application object is destroyed
// delivers its events to an application that is gone, so the thread is ended first, by a post routine.
SecretServiceStore* g_running = nullptr;

template <typename JobType>
JobType* makeJob(const QString& service, const QString& key)
{
    // With the insecure fallback off, a job fails when no keychain can be used instead of storing
    // the secret unencrypted. Auto-delete makes the job free itself after it finishes, so callers
    // must not delete it.
    auto* job = new JobType(service);
    job->setInsecureFallback(false);
    job->setKey(key);
    job->setAutoDelete(true);
    return job;
}
}

SecretServiceStore::SecretServiceStore(QString service)
    : m_service(std::move(service))
{
    m_thread.setObjectName(QStringLiteral("KeychainQueue"));
}

SecretServiceStore::~SecretServiceStore()
{
    // Cleared before the thread stops, so the post routine cannot reach a destroyed store.
    if (g_running == this)
        g_running = nullptr;
    stopQueue();
}

void SecretServiceStore::stopQueue()
{
    if (m_thread.isRunning()) {
        m_thread.quit();
        m_thread.wait();
    }
}

void SecretServiceStore::onQueue(std::function<void()> fn)
{
    // call_once lets several threads make the first request together. The context moves before the
    // thread starts, so posted work runs there.
    std::call_once(m_started, [this] {
        m_queueContext.moveToThread(&m_thread);
        m_thread.start();
        if (QCoreApplication::instance() && !g_running) {
            g_running = this;
            qAddPostRoutine([] {
                if (g_running)
                    g_running->stopQueue();
            });
        }
    });
    m_queueContext.post(std::move(fn));
}

// The blocking forms wait for the same jobs on the keychain thread: QtKeychain keeps one queue of jobs and is used
// from that thread only.
bool SecretServiceStore::write(const QString& key, const QByteArray& secret)
{
    // The lambda may hold the promise by reference because get() keeps this frame alive until the
    // value is set. Calling a blocking form on the keychain thread itself would wait forever.
    std::promise<bool> result;
    writeOnQueue(key, secret, [&result](bool ok) { result.set_value(ok); });
    return result.get_future().get();
}

std::optional<QByteArray> SecretServiceStore::read(const QString& key)
{
    std::promise<std::optional<QByteArray>> result;
    readOnQueue(key, [&result](std::optional<QByteArray> secret) { result.set_value(std::move(secret)); });
    return result.get_future().get();
}

bool SecretServiceStore::remove(const QString& key)
{
    std::promise<bool> result;
    removeOnQueue(key, [&result](bool ok) { result.set_value(ok); });
    return result.get_future().get();
}

void SecretServiceStore::readOnQueue(const QString& key, ReadDone done)
{
    onQueue([service = m_service, key, done = std::move(done)] {
        auto* job = makeJob<QKeychain::ReadPasswordJob>(service, key);
        QObject::connect(job, &QKeychain::Job::finished, job, [job, done] {
            // Every error, a missing entry included, leaves the result empty.
            std::optional<QByteArray> result;
            if (job->error() == QKeychain::NoError)
                result = job->binaryData();
            done(result);
        });
        job->start();
    });
}

void SecretServiceStore::writeOnQueue(const QString& key, const QByteArray& secret, Done done)
{
    onQueue([service = m_service, key, secret, done = std::move(done)] {
        auto* job = makeJob<QKeychain::WritePasswordJob>(service, key);
        job->setBinaryData(secret);
        QObject::connect(job, &QKeychain::Job::finished, job,
                         [job, done] { done(job->error() == QKeychain::NoError); });
        job->start();
    });
}

void SecretServiceStore::removeOnQueue(const QString& key, Done done)
{
    onQueue([service = m_service, key, done = std::move(done)] {
        auto* job = makeJob<QKeychain::DeletePasswordJob>(service, key);
        QObject::connect(job, &QKeychain::Job::finished, job, [job, done] {
            // Removing a key that does not exist counts as success, so a removal can be repeated.
            done(job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound);
        });
        job->start();
    });
}

void SecretServiceStore::readAsync(const QString& key, ReadDone done)
{
    // An empty done is accepted here; readOnQueue calls its own callback unchecked.
    readOnQueue(key, [done = std::move(done)](std::optional<QByteArray> secret) {
        answerOnMain([secret = std::move(secret), done] {
            if (done)
                done(secret);
        });
    });
}

void SecretServiceStore::writeAsync(const QString& key, const QByteArray& secret, Done done)
{
    writeOnQueue(key, secret, [done = std::move(done)](bool ok) {
        answerOnMain([ok, done] {
            if (done)
                done(ok);
        });
    });
}

void SecretServiceStore::removeAsync(const QString& key, Done done)
{
    removeOnQueue(key, [done = std::move(done)](bool ok) {
        answerOnMain([ok, done] {
            if (done)
                done(ok);
        });
    });
}
