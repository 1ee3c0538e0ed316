/*
 * Checks the RC4 cipher against known ciphertexts, then the 64-byte passcode payload built on it.
 * Payload tests swap in a predictable random source, so the expected bytes can be rebuilt with a
 * separate cipher written here. The handshake text they encrypt is a process-wide setting,
 * overridden before each payload test and cleared afterwards.
 */
#include <gtest/gtest.h>

#include "ParamName.h"

#include "camera/wifi/CameraInstallKeys.h"
#include "camera/wifi/RC4Context.h"
#include "camera/wifi/RC4Logic.h"

#include "core/InstallSettings.h"

namespace {
// An independent textbook RC4 to check against.
QByteArray referenceRc4(const QByteArray& key, const QByteArray& data)
{
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    // Key scheduling repeats the key over all 256 steps; an empty key would make the modulo divide
    // by zero.
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + static_cast<unsigned char>(key[i % key.size()])) & 0xFF;
        std::swap(s[i], s[j]);
    }
    QByteArray out = data;
    for (int n = 0, i = 0, j = 0; n < data.size(); ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        // XOR with the keystream keeps the length and is its own inverse, so 24 bytes in give 24
        // bytes out.
        out[n] = char(static_cast<unsigned char>(data[n]) ^ s[(s[i] + s[j]) & 0xFF]);
    }
    return out;
}

// Counts up from 0xA0, so 32 bytes run from 0xA0 to 0xBF and a shifted or reordered copy shows up.
QByteArray fixedRandom(int count)
{
    QByteArray r(count, '\0');
    for (int i = 0; i < count; ++i)
        r[i] = char(0xA0 + i);
    return r;
}
}

struct Rc4Vector {
    const char* name;
    const char* key;
    const char* plain;
    // Lower case, because toHex() writes lower-case digits and the comparison is exact.
    const char* cipherHex;
};
class Rc4KnownAnswers : public ::testing::TestWithParam<Rc4Vector> {};
TEST_P(Rc4KnownAnswers, MatchPublishedVectors)
{
    RC4Context context(QByteArray(GetParam().key));
    EXPECT_EQ(context.encrypt(QByteArray(GetParam().plain)).toHex(), QByteArray(GetParam().cipherHex));
}
INSTANTIATE_TEST_SUITE_P(Published, Rc4KnownAnswers,
                         ::testing::Values(Rc4Vector{"Key", "Key", "Plaintext", "bbf316e8d940af0ad3"},
                                           Rc4Vector{"Wiki", "Wiki", "pedia", "1021bf0420"},
                                           Rc4Vector{"Secret", "Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"}),
                         ParamName());

class PasscodePayload : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Exactly 24 characters, so the text fills its field without padding.
        InstallSettings::shared().set(QString(CameraInstallKeys::kHandshakeText), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX"));
    }
    void TearDown() override { InstallSettings::shared().clearOverrides(); }
};

TEST_F(PasscodePayload, LayoutAndCipherMatchAReferenceForAFixedRandomPart)
{
    // The empty passcode still leaves a 32-byte key, and the twenty digits make one of 52 bytes.
    for (const char* passcode : {"", "7", "1234", "12345678901234567890"}) {
        const RC4Logic logic(fixedRandom);
        const QByteArray payload = logic.doRC4EncodingForString1(QString::fromLatin1(passcode));
        ASSERT_EQ(payload.size(), 64) << passcode;
        // Bytes 0 to 7 are a constant header, 8 to 39 the random part in clear, and 40 to 63 the
        // ciphertext.
        EXPECT_EQ(payload.left(8), QByteArray::fromHex("0000000001000000"));
        EXPECT_EQ(payload.mid(8, 32), fixedRandom(32));
        // The passcode comes first in the key; the other order would give a different keystream.
        const QByteArray key = QByteArray(passcode) + fixedRandom(32);
        EXPECT_EQ(key.size(), qsizetype(strlen(passcode)) + 32);
        EXPECT_EQ(payload.mid(40), referenceRc4(key, "ABCDEFGHIJKLMNOPQRSTUVWX")) << passcode;
    }
}

TEST_F(PasscodePayload, RandomPartIsFreshForEveryCheck)
{
    const RC4Logic logic;
    const QByteArray a = logic.doRC4EncodingForString1(QStringLiteral("1234"));
    const QByteArray b = logic.doRC4EncodingForString1(QStringLiteral("1234"));
    ASSERT_EQ(a.size(), 64);
    ASSERT_EQ(b.size(), 64);
    // Two payloads built at once must not share their random part (a time-seeded generator would).
    EXPECT_NE(a.mid(8, 32), b.mid(8, 32));
}

TEST_F(PasscodePayload, NonAsciiPasscodeIsRefused)
{
    const RC4Logic logic(fixedRandom);
    // The é would fit in one Latin-1 byte, yet the answer must be an empty array.
    EXPECT_TRUE(logic.doRC4EncodingForString1(QStringLiteral("12\u00e94")).isEmpty());
}

TEST_F(PasscodePayload, HandshakeTextComesFromTheInstallation)
{
    EXPECT_EQ(RC4Logic::handshakeText(), QByteArray("ABCDEFGHIJKLMNOPQRSTUVWX"));
    InstallSettings::shared().clearOverrides();
    EXPECT_EQ(RC4Logic::handshakeText().size(), RC4Logic::kHandshakeSize);
    InstallSettings::shared().set(QString(CameraInstallKeys::kHandshakeText), QStringLiteral("short"));
    // Short text is filled up at the end: five letters and 19 zero bytes.
    EXPECT_EQ(RC4Logic::handshakeText(), QByteArray("short").leftJustified(24, '\0'));
}
