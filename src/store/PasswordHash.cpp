#include "PasswordHash.h"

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

}
