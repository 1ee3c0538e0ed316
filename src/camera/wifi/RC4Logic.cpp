/*
 * Assembles the passcode-check payload from 8 bytes of words, 32 random bytes and 24 encrypted
 * bytes, 64 in total. The random part is both sent in the clear and used as the end of the RC4
 * key, so a receiver that knows the passcode can rebuild the key.
 */
#include "RC4Logic.h"

#include "CameraInstallKeys.h"
#include "RC4Context.h"

#include "core/InstallSettings.h"
#include "core/Singleton.h"

#include <QRandomGenerator>

namespace {
QByteArray systemRandom(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return bytes;
}

void appendLittleEndian(QByteArray& out, quint32 value)
{
    // The lowest byte goes first on any machine: 1 becomes 01 00 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((value >> shift) & 0xFF));
}
}

RC4Logic::RC4Logic()
    : m_randomSource(systemRandom)
{
}

RC4Logic::RC4Logic(RandomSource randomSource)
    : m_randomSource(randomSource ? std::move(randomSource) : RandomSource(systemRandom))
{
}

QByteArray RC4Logic::handshakeText()
{
    QByteArray text = InstallSettings::shared()
                          .string(QString(CameraInstallKeys::kHandshakeText),
                                  QString(CameraInstallKeys::kHandshakeTextDefault))
                          .toLatin1();
    if (!text.isEmpty())
        Singleton::shared().registerSecret(QString::fromLatin1(text));
    if (text.size() != kHandshakeSize) {
        // The value itself is never logged.
        VLOG_ERROR(QStringLiteral("The installation's handshake text is not %1 bytes long").arg(kHandshakeSize));
        // Pads or cuts to the fixed size: 20 bytes gain four zero bytes, and 30 lose their last
        // six.
        text = text.leftJustified(kHandshakeSize, '\0', true);
    }
    return text;
}

QByteArray RC4Logic::doRC4EncodingForString1(const QString& passcode) const
{
    QByteArray key;
    key.reserve(passcode.size() + kRandomSize);
    for (QChar c : passcode) {
        // One such character refuses the whole passcode, so callers must check for an empty result
        // before sending.
        if (c.unicode() > 0x7F) {
            VLOG_ERROR(QStringLiteral("Passcode refused: it holds a character outside ASCII"));
            return {};
        }
        key.append(char(c.unicode()));
    }

    QByteArray random = m_randomSource(kRandomSize);
    // A source that returns too few or too many bytes cannot shift the parts that follow.
    random = random.leftJustified(kRandomSize, '\0', true);
    key.append(random);

    QByteArray payload;
    payload.reserve(kPayloadSize);
    appendLittleEndian(payload, 0);
    appendLittleEndian(payload, 1);
    payload.append(random);
    {
        RC4Context context(key);
        QByteArray handshake = handshakeText();
        payload.append(context.encrypt(handshake));
        handshake.fill('\0');
    }
    key.fill('\0');
    VLOG_INFO(QStringLiteral("RC4 payload length: %1").arg(payload.size()));
    return payload;
}
