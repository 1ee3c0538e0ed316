#include "PasswordHash.h"

#include "core/MainThread.h"
#include "core/WorkerQueue.h"

#include <QPointer>
#include <QThreadPool>

#include <sodium.h>

namespace {
// OWASP's Argon2id minimum: 19 MiB of memory, two passes. Hashes made with other costs still verify, as the
// encoded string carries its own.
constexpr unsigned long long kIterations = 2;
constexpr size_t kMemoryBytes = 19 * 1024 * 1024;

bool ready()
{
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// Two hashes at a time hold under 40 MiB; more sign-in work than that waits its turn.
QThreadPool& pool()
{
    static QThreadPool* queue = newWorkerQueue(QStringLiteral("PasswordHashing"), 2);
    return *queue;
}
}

namespace PasswordHash {

QString hash(const QString& password)
{
    if (!ready())
        return {};
    const QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()), kIterations,
                              kMemoryBytes, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        return {};
    return QString::fromLatin1(out);
}

bool verify(const QString& storedHash, const QString& password)
{
    if (storedHash.isEmpty() || !ready())
        return false;
    const QByteArray stored = storedHash.toLatin1();
    const QByteArray bytes = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size()))
        == 0;
}

void hashLater(const QString& password, const QObject* context, std::function<void(QString)> done)
{
    // The guard is taken here, on the main thread, while context is certainly alive.
    QPointer<const QObject> guard(context);
    pool().start([password, guard, done = std::move(done)]() mutable {
        QString result = hash(password);
        onMain([guard, done = std::move(done), result = std::move(result)] {
            if (guard)
                done(result);
        });
    });
}

void verifyLater(const QStringList& storedHashes, const QString& password, const QObject* context,
                 std::function<void(int)> done)
{
    QPointer<const QObject> guard(context);
    pool().start([storedHashes, password, guard, done = std::move(done)]() mutable {
        int match = -1;
        for (int i = 0; i < storedHashes.size() && match < 0; ++i) {
            if (verify(storedHashes.at(i), password))
                match = i;
        }
        onMain([guard, done = std::move(done), match] {
            if (guard)
                done(match);
        });
    });
}

}
