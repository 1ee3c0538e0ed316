/*
 * Pins down the text codec used for camera messages: exact examples in both directions, round
 * trips over varied Unicode text, and input that no encoder would produce. Text is handled as
 * UTF-16 bytes, low byte first, and every three bytes become four printable characters.
 */
#include <QStringList>

#include <gtest/gtest.h>

#include "ParamName.h"

#include "camera/wifi/UUEncodeLogic.h"

struct CodecExample {
    const char* name;
    const char* plain;
    const char* encoded;
};
class CodecExamples : public ::testing::TestWithParam<CodecExample> {};
TEST_P(CodecExamples, EncodeAndDecode)
{
    const UUEncodeLogic codec;
    EXPECT_EQ(codec.encodeString(QString::fromUtf8(GetParam().plain)), QString::fromLatin1(GetParam().encoded));
    EXPECT_EQ(codec.decodeString(QString::fromLatin1(GetParam().encoded)), QString::fromUtf8(GetParam().plain));
}
// "A" is the bytes 41 00, which split into the six-bit values 16, 16 and 0. Adding 32 gives "0"
// for 16, while 0 is written as "g" to avoid a space. In "abc" the value 6 would give "&", which
// is forbidden, so "d" stands there instead.
INSTANTIATE_TEST_SUITE_P(Examples, CodecExamples,
                         ::testing::Values(CodecExample{"empty", "", ""}, CodecExample{"A", "A", "00g"},
                                           CodecExample{"abc", "abc", "80!Bgd,g"}),
                         ParamName());

TEST(CameraTextCodec, RoundTripsAnyTextWithinTheAlphabet)
{
    const UUEncodeLogic codec;
    const QString forbidden = QStringLiteral(": '\"&<>\n\r");
    // The lengths cover each remainder of the byte count modulo 3, and the run of 0xFFFF sets
    // every bit.
    const QStringList texts{QStringLiteral("Room 101: \"Lab\" <A&B>"), QStringLiteral("Kamera Zürich"),
                            QStringLiteral("教室のカメラ"), QStringLiteral("emoji \U0001F4F7"), QStringLiteral("x"),
                            QStringLiteral("xy"), QStringLiteral("xyz"), QString(200, QChar(0xFFFF))};
    for (const QString& text : texts) {
        const QString encoded = codec.encodeString(text);
        const int n = int(text.size()) * 2;
        // A remainder of one or two bytes takes two or three characters, without padding: "x" has
        // 2 bytes and gives 3, "xy" has 4 and gives 6, "xyz" has 6 and gives 8.
        EXPECT_EQ(encoded.size(), 4 * (n / 3) + (n % 3 == 0 ? 0 : n % 3 + 1)) << text.toStdString();
        for (QChar c : encoded) {
            EXPECT_FALSE(forbidden.contains(c)) << text.toStdString();
            EXPECT_TRUE(c.unicode() >= 0x21 && c.unicode() <= 0x67) << text.toStdString();
        }
        EXPECT_EQ(codec.decodeString(encoded), text);
    }
}

TEST(CameraTextCodec, MalformedInputDecodesSafely)
{
    const UUEncodeLogic codec;
    // A single leftover character carries six bits, less than a byte. The whole text is then
    // refused, even though "abcd" alone would be a complete group.
    EXPECT_TRUE(codec.decodeString(QStringLiteral("abcde")).isEmpty()); // length 1 mod 4
    EXPECT_TRUE(codec.decodeString(QStringLiteral("a")).isEmpty());
    // Three bytes are one and a half UTF-16 units; the odd last byte still yields a character,
    // hence two and not one.
    EXPECT_EQ(codec.decodeString(QStringLiteral("gggg")), QString(QChar(0)) + QChar(0)); // three zero bytes
    EXPECT_EQ(codec.decodeString(QStringLiteral("gggggggg")), QString(3, QChar(0)));
    // Characters outside the alphabet read as value 0, like "g"; non-ASCII text has no byte form.
    EXPECT_EQ(codec.decodeString(QStringLiteral("00:")), codec.decodeString(QStringLiteral("00g")));
    EXPECT_TRUE(codec.decodeString(QStringLiteral("00\u00e9")).isEmpty());
}
