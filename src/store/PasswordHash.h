#pragma once

#include <QString>

// Account passwords at rest: libsodium's Argon2id string form (19 MiB, 2 passes), which carries its own random
// salt and cost; verification compares in constant time.
namespace PasswordHash {
// The hash string, or empty text when hashing failed (out of memory).
QString hash(const QString& password);
// False for an empty stored hash: accounts without a local password never match.
bool verify(const QString& storedHash, const QString& password);
}
