#include "SecretStore.h"

#include "linux/SecretServiceStore.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {
SecretStore*& installed()
{
    static SecretStore* store = nullptr;
    return store;
}
}

void SecretStore::answerOnMain(std::function<void()> fn)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

void SecretStore::readAsync(const QString& key, ReadDone done)
{
    answerOnMain([result = read(key), done = std::move(done)] {
        if (done)
            done(result);
    });
}

void SecretStore::writeAsync(const QString& key, const QByteArray& secret, Done done)
{
    answerOnMain([ok = write(key, secret), done = std::move(done)] {
        if (done)
            done(ok);
    });
}

void SecretStore::removeAsync(const QString& key, Done done)
{
    answerOnMain([ok = remove(key), done = std::move(done)] {
        if (done)
            done(ok);
    });
}

SecretStore& SecretStore::shared()
{
    if (installed())
        return *installed();
    static SecretServiceStore system;
    return system;
}

void SecretStore::setShared(SecretStore* store)
{
    installed() = store;
}
