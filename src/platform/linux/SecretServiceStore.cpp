#include "SecretServiceStore.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>

namespace {
// QtKeychain jobs are asynchronous; callers of the store expect an answer, so each job runs to its end here.
bool runJob(QKeychain::Job& job)
{
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return job.error() == QKeychain::NoError;
}
}

SecretServiceStore::SecretServiceStore(QString service)
    : m_service(std::move(service))
{
}

bool SecretServiceStore::write(const QString& key, const QByteArray& secret)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setInsecureFallback(false);
    job.setKey(key);
    job.setBinaryData(secret);
    return runJob(job);
}

std::optional<QByteArray> SecretServiceStore::read(const QString& key)
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setInsecureFallback(false);
    job.setKey(key);
    if (!runJob(job))
        return std::nullopt;
    return job.binaryData();
}

bool SecretServiceStore::remove(const QString& key)
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setInsecureFallback(false);
    job.setKey(key);
    return runJob(job) || job.error() == QKeychain::EntryNotFound;
}
