#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

// Account passwords at rest: libsodium's Argon2id string form (19 MiB, 2 passes), which carries its own random
// salt and cost; verification compares in constant time.
namespace PasswordHash {
// The hash string, or empty text when hashing failed (out of memory).
QString hash(const QString& password);
// False for an empty stored hash: accounts without a local password never match.
bool verify(const QString& storedHash, const QString& password);

// The same work on the "PasswordHashing" worker, tens of milliseconds each: the answer comes back on the main
// thread, and not at all once context is gone.
void hashLater(const QString& password, const QObject* context, std::function<void(QString)> done);
// The index of the first stored hash the password opens, or -1.
void verifyLater(const QStringList& storedHashes, const QString& password, const QObject* context,
                 std::function<void(int)> done);
}
