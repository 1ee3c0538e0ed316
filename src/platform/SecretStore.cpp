/*
 * Supplies the process-wide secret store and the default asynchronous operations, which wrap the
 * blocking ones. Each of those does its work first and then posts the outcome through
 * answerOnMain, so a callback runs later from the main event loop, not inside the call.
 */
#include "SecretStore.h"

#include "HandOffPoint.h"
#include "HandOffReceiver.h"
#include "linux/SecretServiceStore.h"

namespace {
SecretStore*& installed()
{
    static SecretStore* store = nullptr;
    return store;
}
}

void SecretStore::answerOnMain(std::function<void()> fn)
{
    HandOffReceiver::mainThread().post(std::move(fn));
}

void SecretStore::readAsync(const QString& key, ReadDone done)
{
    // The capture calls read() here, on the calling thread; only the answer is deferred.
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
