/*
 * Checks the camera's packet format through plain byte and text conversions, with no connection
 * involved. The packets here are runs of 32-bit words sent low byte first: start marker, checksum,
 * command, a word of 1, data size, optional data, end marker. The tests start from commands stored
 * in a fixed table, go on to the checksum over words and over hex text, and end with framing a
 * body and parsing a reply into a dictionary. Byte order is the thread through them: a number such
 * as 0x80000015 appears on the wire, and in hex text taken from it, as 15000080.
 */
#include <gtest/gtest.h>

#include "ParamName.h"

#include "camera/wifi/CamConstants.h"
#include "camera/wifi/CamUtils.h"
#include "camera/protocol/HexString.h"

namespace {
// QByteArray::fromHex skips characters that are not hex digits, so the expected packets may have
// spaces between their words.
QByteArray bytes(const char* hex)
{
    return QByteArray::fromHex(hex);
}
}

TEST(CamPacket, AliveCommandIsByteExactOnTheWire)
{
    // The table gives words as numbers and bytesFromWords writes them low byte first. The checksum
    // here is 0x80000411 + 1 + 0 = 0x80000412, which goes out as 12 04 00 80.
    const CommandWords words = CamConstants::shared().fixedCommandWords(QStringLiteral("AliveCommand"));
    EXPECT_EQ(CamUtils::bytesFromWords(words), bytes("3412CDAB 12040080 11040080 01000000 00000000 09EF7856"));
}

// The name doubles as the lookup key in the fixed table, so it has to keep the table's spelling,
// SetCamFreez included.
struct FixedRowCase {
    const char* name;
    const char* wireHex;
};
class FixedTable : public ::testing::TestWithParam<FixedRowCase> {};

// Every stored checksum agrees with the sum rule, in both checksum forms.
TEST_P(FixedTable, StoredPacketMatchesBothChecksumForms)
{
    const CommandWords words = CamConstants::shared().fixedCommandWords(QString::fromLatin1(GetParam().name));
    // A packet without data has six words: start marker, checksum, command, 1, size and end
    // marker. The assertion ends the test here for an unknown name, before at(1) would index an
    // empty list.
    ASSERT_GE(words.size(), 6);
    EXPECT_EQ(CamUtils::bytesFromWords(words), bytes(GetParam().wireHex));
    // The sum covers what lies between the checksum and the end marker, so three words are left
    // out: two in front and one behind. For ProtocolNegotiationCommand that gives 0x80000002 + 1 +
    // 4 + 0x66 = 0x8000006D.
    const CommandWords body = words.mid(2, words.size() - 3);
    EXPECT_EQ(CamUtils::calucalteCheckSumFor(body), words.at(1));
    const QString bodyHex = hexString(CamUtils::bytesFromWords(body));
    // The text form returns the sum in wire order and lower case, so the expected word goes
    // through hexWord and toLower before the comparison.
    EXPECT_EQ(CamUtils::calculateCheckSumFor(bodyHex), CamUtils::hexWord(words.at(1)).toLower());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FixedTable,
    ::testing::Values(
        FixedRowCase{"AliveCommand", "3412cdab120400801104008001000000000000" "0009ef7856"},
        FixedRowCase{"ProtocolNegotiationCommand", "3412cdab6d00008002000080010000000400000066000000" "09ef7856"},
        FixedRowCase{"PasswordCommand", "3412cdab110000800c000080010000000400000000000000" "09ef7856"},
        FixedRowCase{"SetCamFreez", "3412cdab230200801d020080010000000400000001000000" "09ef7856"},
        FixedRowCase{"SetCamUnFreez", "3412cdab220200801d020080010000000400000000000000" "09ef7856"},
        FixedRowCase{"SetFocus", "3412cdab1602008011020080010000000400000000000000" "09ef7856"},
        FixedRowCase{"GetBrightness", "3412cdab010400800004008001000000" "00000000" "09ef7856"},
        FixedRowCase{"GetContrast", "3412cdab020400800104008001000000" "00000000" "09ef7856"},
        FixedRowCase{"GetExposure", "3412cdab0a0400800904008001000000" "00000000" "09ef7856"},
        FixedRowCase{"SetZoomIn", "3412cdab1702008012020080010000000400000000000000" "09ef7856"},
        FixedRowCase{"SetZoomOut", "3412cdab1802008012020080010000000400000001000000" "09ef7856"},
        FixedRowCase{"SetPanUp", "3412cdab1802008013020080010000000400000000000000" "09ef7856"},
        FixedRowCase{"SetPanDown", "3412cdab1902008013020080010000000400000001000000" "09ef7856"},
        FixedRowCase{"SetPanLeft", "3412cdab1a02008013020080010000000400000002000000" "09ef7856"},
        FixedRowCase{"SetPanRight", "3412cdab1b02008013020080010000000400000003000000" "09ef7856"},
        FixedRowCase{"GetBatteryStatus", "3412cdab0f0400800e04008001000000" "00000000" "09ef7856"},
        FixedRowCase{"GetFirmwareVersion", "3412cdab110000801000008001000000" "00000000" "09ef7856"},
        FixedRowCase{"GetDocPath", "3412cdab210000801b000080010000000400000001000000" "09ef7856"}),
    ParamName());

// The lookup is exact and case-sensitive: aliveCommand finds nothing although AliveCommand is in
// the table. An unknown name gives an empty list, which callers have to check before they index
// into it.
TEST(CamPacket, NamesOutsideTheFixedTableGiveNoPacket)
{
    for (const char* name : {"SetManualFocus", "GetImageFreqCheck", "SetBrightness", "", "aliveCommand"})
        EXPECT_TRUE(CamConstants::shared().fixedCommandWords(QString::fromLatin1(name)).isEmpty()) << name;
}

// Body and expected sum are both hex text in wire order. In the status query 0x80000015 + 1 + 4 +
// 0 = 0x8000001A, written 1a000080. A short last group counts as a low-order value, so 01000000
// followed by AB gives 1 + 0xAB = 0xAC.
struct HexChecksumCase {
    const char* name;
    const char* body;
    const char* expected;
};
class HexChecksum : public ::testing::TestWithParam<HexChecksumCase> {};
TEST_P(HexChecksum, MatchesWireOrderSum)
{
    EXPECT_EQ(CamUtils::calculateCheckSumFor(QString::fromLatin1(GetParam().body)), QString::fromLatin1(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(
    Bodies, HexChecksum,
    ::testing::Values(HexChecksumCase{"status query", "15000080" "01000000" "04000000" "00000000", "1a000080"},
                      // A 10-character tail counts as one word and a word of its last two characters.
                      HexChecksumCase{"ten characters", "0100000002", "03000000"},
                      HexChecksumCase{"partial word", "01000000" "AB", "ac000000"},
                      HexChecksumCase{"empty", "", "00000000"},
                      // Upper- and lower-case digits are the same bytes.
                      HexChecksumCase{"wraps upper case", "FFFFFFFF" "02000000", "01000000"},
                      HexChecksumCase{"wraps lower case", "ffffffff" "ffffffff", "feffffff"}),
    ParamName());

TEST(CamPacket, WordChecksumWrapsAtTwoToThe32)
{
    // The carry out of bit 31 is dropped: 0xFFFFFFFF + 2 leaves 1, and twice 0x80000000 leaves 0
    // before the 5 is added.
    EXPECT_EQ(CamUtils::calucalteCheckSumFor({0xFFFFFFFFu, 2u}), 1u);
    EXPECT_EQ(CamUtils::calucalteCheckSumFor({0x80000000u, 0x80000000u, 5u}), 5u);
    EXPECT_EQ(CamUtils::calucalteCheckSumFor({}), 0u);
}

TEST(CamPacket, HexConversions)
{
    // An odd number of digits is filled up with a zero in front, so ABC becomes 0A BC and not AB
    // 0C.
    EXPECT_EQ(CamUtils::dataFromHexString(QStringLiteral("ABC")), bytes("0ABC"));
    EXPECT_EQ(CamUtils::dataFromHexString(QStringLiteral("3412cdab")), bytes("3412CDAB"));
    // A pair that does not start with a hex digit is a zero byte; one that does is read as far as it goes.
    EXPECT_EQ(CamUtils::dataFromHexString(QStringLiteral("ZZA1AZ")), bytes("00A10A"));
    // hexToBytes differs from dataFromHexString on bad input: the ZZ pair is left out here instead
    // of becoming a zero byte, and a single digit at the end is dropped instead of being padded.
    // The two cannot be swapped for one another.
    EXPECT_EQ(hexToBytes(QStringLiteral("0AZZBC")), bytes("0ABC"));
    EXPECT_EQ(hexToBytes(QStringLiteral("0AB")), bytes("0A"));
    EXPECT_EQ(hexString(bytes("00FF10ab")), QStringLiteral("00ff10ab"));
    EXPECT_EQ(CamUtils::swapWordBytes(QStringLiteral("15000080")), QStringLiteral("80000015"));
    EXPECT_EQ(CamUtils::hexWord(0x80000015), QStringLiteral("15000080"));
    // Command codes have bit 31 set, so the result has to be wider than a signed 32-bit integer to
    // stay positive.
    EXPECT_EQ(CamUtils::converHexToDecFor(QStringLiteral("8000000c")), 0x8000000CLL);
    EXPECT_EQ(CamUtils::converHexToDecFor(QStringLiteral("FFFF")), 0xFFFFLL);
    EXPECT_EQ(CamUtils::converHexToDecFor(QStringLiteral("")), 0);
    // Text that is not a number gives 0, which a caller cannot tell from a real zero.
    EXPECT_EQ(CamUtils::converHexToDecFor(QStringLiteral("xyz")), 0);
}

TEST(CamPacket, HexBodyPacketIsFramedWithHeaderChecksumAndTrailer)
{
    // The body starts at the command word; the start marker, the checksum 0x8000001A and the end
    // marker are put around it.
    const QByteArray packet = CamUtils::packetFromHexBody(QStringLiteral("150000800100000004000000" "00000000"));
    EXPECT_EQ(packet, bytes("3412CDAB 1A000080 15000080 01000000 04000000 00000000 09EF7856"));
}

// In the hex text the command takes characters 16 to 23, the size 32 to 39, and data starts at 40.
// Values are turned from wire order into numbers and written without leading zeros, so 28000000
// becomes 28. A field that is cut short or not hex has no key in the result, while later fields
// are still read. Size 6 holds one whole word, hence Value0 alone. Several cases carry a checksum
// of 0 and parse all the same, so parsing does not verify it.
struct ParseCase {
    const char* name;
    const char* hex;
    QVariantMap expected; // without responseString
};
class ParseResponse : public ::testing::TestWithParam<ParseCase> {};
TEST_P(ParseResponse, GivesTheReplyDictionary)
{
    const QString text = QString::fromLatin1(GetParam().hex);
    QVariantMap expected = GetParam().expected;
    // The reply text comes back unchanged under this key, even when nothing could be parsed from
    // it.
    expected.insert(QStringLiteral("responseString"), text);
    EXPECT_EQ(CamUtils::parseResponse(text), expected) << GetParam().name;
}

// Sizes and values are expected as hex text, not as numbers: a size of 0x7FFFFFFF is the string
// 7fffffff.
QVariantMap dict(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    QVariantMap m;
    for (const auto& [k, v] : pairs)
        m.insert(QString::fromLatin1(k), QString::fromLatin1(v));
    return m;
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ParseResponse,
    ::testing::Values(
        ParseCase{"size 0 still has Value0", "3412cdab120400801104008001000000" "00000000" "09ef7856",
                  dict({{"Command", "80000411"}, {"DataSize", "0"}, {"Value0", "0"}})},
        ParseCase{"no leading zeros", "3412cdab050400800004008001000000" "04000000" "28000000" "09ef7856",
                  dict({{"Command", "80000400"}, {"DataSize", "4"}, {"Value0", "28"}})},
        ParseCase{"size 6 gives one value", "3412cdab00000000100400800100000006000000" "ffff0000" "0100" "09ef7856",
                  dict({{"Command", "80000410"}, {"DataSize", "6"}, {"Value0", "ffff"}})},
        ParseCase{"two words", "3412cdab000000000f0400800100000008000000" "01000000" "0c000000" "09ef7856",
                  dict({{"Command", "8000040f"}, {"DataSize", "8"}, {"Value0", "1"}, {"Value1", "c"}})},
        ParseCase{"empty text", "", {}},
        // The size announces far more than arrived: only the words present are read, never the trailer.
        ParseCase{"size beyond the text", "3412cdab000000000004008001000000ffffff7f" "2a000000" "09ef7856",
                  dict({{"Command", "80000400"}, {"DataSize", "7fffffff"}, {"Value0", "2a"}})},
        ParseCase{"cut inside the header", "3412cdab00000000000400", dict({})},
        ParseCase{"cut after the command", "3412cdab0000000000040080010000", dict({{"Command", "80000400"}})},
        ParseCase{"non-hex chunk", "3412cdab00000000zzzzzzzz0100000004000000" "2a000000" "09ef7856",
                  dict({{"DataSize", "4"}, {"Value0", "2a"}})}),
    ParamName());

TEST(CamPacket, ParsingUpperCaseTextGivesLowerCaseValues)
{
    // The data bytes 00 FF 00 00 form the number 0xFF00, so the result shows both the byte swap
    // and the change to lower case.
    const QVariantMap reply = CamUtils::parseResponse(QStringLiteral("3412CDAB0000000000040080010000000400000000FF0000" "09EF7856"));
    EXPECT_EQ(reply.value(QStringLiteral("Command")).toString(), QStringLiteral("80000400"));
    EXPECT_EQ(reply.value(QStringLiteral("Value0")).toString(), QStringLiteral("ff00"));
}
