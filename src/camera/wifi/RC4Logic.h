#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Builds the 64-byte passcode-check payload: words 0 and 1, a fresh 32-byte random part, and the installation's
// handshake text encrypted with RC4 under the passcode followed by the random part.
class RC4Logic {
public:
    using RandomSource = std::function<QByteArray(int count)>;

    // The random part comes from the system's cryptographic generator unless a test injects a fixed source.
    RC4Logic();
    explicit RC4Logic(RandomSource randomSource);

    // The payload; empty for a passcode with a character outside ASCII, which has no byte form in the scheme.
    QByteArray doRC4EncodingForString1(const QString& passcode) const;

    static constexpr int kPayloadSize = 64;
    static constexpr int kRandomSize = 32;
    static constexpr int kHandshakeSize = 24;

    // The handshake text of the installation, exactly 24 bytes.
    static QByteArray handshakeText();

private:
    RandomSource m_randomSource;
};
