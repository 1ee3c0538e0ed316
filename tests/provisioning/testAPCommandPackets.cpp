/*
 * Pins down, byte for byte, the packets the access-point session sends and the wpa_supplicant text
 * that one of them carries. A packet is a run of little-endian words: start mark, checksum,
 * command, a word that is 1 in these packets, data size, the data, end mark. Table rows and
 * builder results are compared with literal hex or read back word by word through le(). The text
 * tests then cover which names and passphrases are accepted, how they are written and which are
 * refused, since a typed value must not be able to add a line.
 */
#include <QByteArray>
#include <QStringList>

#include <gtest/gtest.h>

#include "camera/protocol/CamConfigFilePackets.h"
#include "camera/protocol/CamPacket.h"
#include "camera/wifi/CamConstants.h"
#include "provisioning/APCommandPackets.h"
#include "provisioning/WpaSupplicantConfig.h"
#include "support/CaseName.h"

namespace {
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Reads four bytes at the given offset, lowest byte first; the caller makes sure they exist. The
// cast to quint8 comes first because char may be signed, and a byte such as 0x80 would otherwise
// spread its sign bit over the higher bytes.
quint32 le(const QByteArray& bytes, qsizetype at)
{
    return quint32(quint8(bytes[at])) | quint32(quint8(bytes[at + 1])) << 8 | quint32(quint8(bytes[at + 2])) << 16
        | quint32(quint8(bytes[at + 3])) << 24;
}

// The packets as the access-point session puts them on the wire: the fixed rows of the camera protocol's table,
// and the file open of the wpa_supplicant file built like every other file open.
QByteArray wireRow(const char* name)
{
    // FileOpen has no row in the fixed table, so it is built here to let the tests treat it like
    // the named rows. The false asks for write mode, which shows up as the letter w (0x77) in the
    // packet.
    if (QByteArray(name) == "FileOpen")
        return CamConfigFilePackets::fOpen(QString::fromLatin1(APCommandPackets::kWpaSupplicantPath), false);
    return CamPacket::bytesFromWords(CamConstants::shared().fixedCommandWords(QString::fromLatin1(name)));
}
}

TEST(APCommandTable, AliveRowIsTheTwentyFourBytesOfTheAliveCommand)
{
    EXPECT_EQ(wireRow("AliveCommand"), hex("3412cdab" "12040080" "11040080" "01000000" "00000000" "09ef7856"));
}

TEST(APCommandTable, FileOpenRowOpensTheWpaSupplicantFileForWriting)
{
    const QByteArray packet = wireRow("FileOpen");
    // 284 is 20 bytes of header, 260 of data and 4 of end mark. The data is a 256-byte path field
    // followed by a 4-byte mode, hence size word 0x104.
    ASSERT_EQ(packet.size(), 284);
    EXPECT_TRUE(packet.startsWith(hex("3412cdab70b09fba030600800100000004010000")));
    EXPECT_EQ(packet.mid(20, 24), QByteArray("/tmp/wpa_supplicant.conf"));
    // The path takes 24 bytes of its field and zeros fill the other 232, which puts the mode at
    // offset 20 + 256 = 276.
    EXPECT_EQ(packet.mid(44, 232), QByteArray(232, '\0'));
    EXPECT_EQ(packet.mid(276), hex("77000000" "09ef7856"));
}

TEST(APCommandTable, EveryRowCarriesTheChecksumOfItsWords)
{
    for (const char* name : {"AliveCommand", "ProtocolNegotiationCommand", "GetDocPath", "FileOpen"}) {
        SCOPED_TRACE(name);
        const QByteArray packet = wireRow(name);
        ASSERT_GE(packet.size(), 24);
        EXPECT_EQ(le(packet, 0), 0xABCD1234u);
        EXPECT_EQ(le(packet, packet.size() - 4), 0x5678EF09u);
        EXPECT_EQ(le(packet, 16), quint32(packet.size() - 24)) << "size word";
        quint32 sum = 0;
        // The checksum covers the words from the command up to, but not including, the end mark,
        // and wraps at 32 bits. For the alive command that is 0x80000411 + 1 + 0 = 0x80000412.
        for (qsizetype at = 8; at < packet.size() - 4; at += 4)
            sum += le(packet, at);
        EXPECT_EQ(le(packet, 4), sum);
    }
}

TEST(APCommandTable, UnknownOrMiscasedNamesHaveNoRow)
{
    EXPECT_TRUE(CamConstants::shared().fixedCommandWords(QStringLiteral("aliveCommand")).isEmpty());
    // Absent from the table although the packet exists, which is why wireRow() has a branch for
    // it.
    EXPECT_TRUE(CamConstants::shared().fixedCommandWords(QStringLiteral("FileOpen")).isEmpty());
    EXPECT_TRUE(CamConstants::shared().fixedCommandWords(QString()).isEmpty());
}

TEST(APCommandBuilders, FixedPacketsAreByteExact)
{
    // The second literal begins with the last byte of the size word, so the whole is still 24
    // bytes.
    EXPECT_EQ(CamConfigFilePackets::updateUPnPDiscovery(), hex("3412cdab150000801400008001000000000000" "0009ef7856"));
    // One data word of value 1: 0x8000001C + 1 + 4 + 1 gives the checksum 0x80000022.
    EXPECT_EQ(APCommandPackets::fSwitchMode(),
              hex("3412cdab22000080" "1c000080" "01000000" "04000000" "01000000" "09ef7856"));
    EXPECT_EQ(CamConfigFilePackets::changeUserMode(),
              hex("3412cdab1a000080" "15000080" "01000000" "04000000" "00000000" "09ef7856"));
}

// textLength is the size of the whole configuration text for an open network of this name, not of
// the name itself; padding is the number of zero bytes expected after it.
struct WpaWriteCase {
    const char* name;
    int textLength;
    int padding;
};

class WpaWritePadding : public ::testing::TestWithParam<WpaWriteCase> {};

// The text is always followed by 1 to 4 zero bytes, 4 when its length is already a multiple of 4.
TEST_P(WpaWritePadding, LengthCountsTheTextAndPaddingFillsTheWord)
{
    const auto config = WpaSupplicantConfig::text(QString::fromLatin1(GetParam().name), QString(), true);
    ASSERT_TRUE(config.ok());
    // Checked first because the offsets below are computed from this length.
    ASSERT_EQ(config.text.size(), GetParam().textLength);
    const QByteArray packet = APCommandPackets::fWriteWpaSupplicant(QStringLiteral("0a0b0c0d"), config.text);
    // The 8 counts the handle word and the length word in front of the text. For "abc" this is 8 +
    // 123 + 1 = 132, so the packet has 156 bytes.
    const int dataSize = 8 + GetParam().textLength + GetParam().padding;
    EXPECT_EQ(le(packet, 8), 0x80000605u);
    EXPECT_EQ(le(packet, 12), 1u);
    EXPECT_EQ(le(packet, 16), quint32(dataSize));
    EXPECT_EQ(packet.mid(20, 4), hex("0a0b0c0d")) << "the handle goes back in the byte order it came";
    // This word leaves the padding out, whereas the size word at offset 16 includes it.
    EXPECT_EQ(le(packet, 24), quint32(GetParam().textLength));
    EXPECT_EQ(packet.mid(28, GetParam().textLength), config.text);
    EXPECT_EQ(packet.mid(28 + GetParam().textLength, GetParam().padding), QByteArray(GetParam().padding, '\0'));
    EXPECT_EQ(packet.size(), 24 + dataSize);
}

// The padding is 4 minus the remainder of the length by 4: 123 leaves 3 and gets 1, 124 leaves 0
// and gets 4, 126 leaves 2 and gets 2.
INSTANTIATE_TEST_SUITE_P(OpenNetworks, WpaWritePadding,
                         ::testing::Values(WpaWriteCase{"abc", 123, 1}, WpaWriteCase{"abcd", 124, 4},
                                           WpaWriteCase{"abcdef", 126, 2}),
                         CaseName::by([](const WpaWriteCase& c) { return c.name; }));

TEST(WpaSupplicantText, OpenAndSecuredNetworksAreWrittenLineForLine)
{
    const auto open = WpaSupplicantConfig::text(QStringLiteral("abc"), QStringLiteral("ignored"), true);
    EXPECT_EQ(open.text, QByteArray("ctrl_interface=/var/run/wpa_supplicant\neapol_version=1\nap_scan=1\nfast_reauth=1\n"
                                    "network={\n    ssid=\"abc\"\n    key_mgmt=NONE\n}"));
    const auto secured = WpaSupplicantConfig::text(QStringLiteral("Home"), QStringLiteral("pass word1"), false);
    EXPECT_EQ(secured.text, QByteArray("ctrl_interface=/var/run/wpa_supplicant\neapol_version=1\nap_scan=1\n"
                                       "fast_reauth=1\nnetwork={\n    ssid=\"Home\"\n    key_mgmt=WPA-PSK\n"
                                       "    psk=\"pass word1\"\n}"));
    // 134 is the fixed part of a secured file; the 4 and 10 are the lengths of "Home" and "pass
    // word1".
    EXPECT_EQ(secured.text.size(), 134 + 4 + 10);
}

struct WpaInputCase {
    const char* label;
    QString ssid;
    QString passphrase;
    bool isOpen;
    const char* ssidLine;  // nullptr: refused
    const char* pskLine;   // nullptr: no psk line
};

class WpaInput : public ::testing::TestWithParam<WpaInputCase> {};

// Whatever the user types, the file keeps its nine (or eight) lines: unsafe names go in hex, bad passphrases are
// refused.
TEST_P(WpaInput, TypedValuesCannotAddLines)
{
    const WpaInputCase& c = GetParam();
    const auto result = WpaSupplicantConfig::text(c.ssid, c.passphrase, c.isOpen);
    if (!c.ssidLine) {
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.text.isEmpty());
        EXPECT_FALSE(result.error.isEmpty());
        return;
    }
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const QList<QByteArray> lines = result.text.split('\n');
    // The text has no newline after its closing brace, so split() gives no empty last entry. An
    // open network has one line fewer because it has no psk line.
    ASSERT_EQ(lines.size(), c.isOpen ? 8 : 9);
    EXPECT_EQ(lines[5], QByteArray(c.ssidLine));
    // A null pskLine skips this check, also for the accepted 63-character passphrase, where just
    // the line count shows that a psk line is there.
    if (c.pskLine) {
        EXPECT_EQ(lines[7], QByteArray(c.pskLine));
    }
    EXPECT_EQ(lines.last(), QByteArray("}"));
}

// The name limit is 32 bytes of UTF-8, not characters: 17 letters of two bytes make 34 and are
// refused. A name with a quote, backslash, newline or non-ASCII letter is written as unquoted hex,
// so "a\b" becomes 615c62. A secured network takes 8 to 63 characters in quotes or 64 hex digits
// without quotes.
INSTANTIATE_TEST_SUITE_P(
    Inputs, WpaInput,
    ::testing::Values(
        WpaInputCase{"QuoteAndNewlineInName", QStringLiteral("a\"b\nnetwork={"), QStringLiteral("password1"), false,
                     "    ssid=6122620a6e6574776f726b3d7b", "    psk=\"password1\""},
        WpaInputCase{"Backslash", QStringLiteral("a\\b"), QString(), true, "    ssid=615c62", nullptr},
        WpaInputCase{"NonAscii", QStringLiteral("Café"), QString(), true, "    ssid=436166c3a9", nullptr},
        WpaInputCase{"ThirtyTwoBytes", QString(32, u'x'), QString(), true,
                     "    ssid=\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"", nullptr},
        WpaInputCase{"ThirtyThreeBytes", QString(33, u'x'), QString(), true, nullptr, nullptr},
        WpaInputCase{"SeventeenTwoByteLetters", QString(17, QChar(0xE9)), QString(), true, nullptr, nullptr},
        WpaInputCase{"EmptyName", QString(), QString(), true, nullptr, nullptr},
        WpaInputCase{"QuoteInPassphraseStaysOnItsLine", QStringLiteral("Home"), QStringLiteral("pa\"ss\\word"), false,
                     "    ssid=\"Home\"", "    psk=\"pa\"ss\\word\""},
        WpaInputCase{"NewlineInPassphrase", QStringLiteral("Home"), QStringLiteral("pass\nnetwork={"), false, nullptr,
                     nullptr},
        WpaInputCase{"SevenCharacters", QStringLiteral("Home"), QStringLiteral("1234567"), false, nullptr, nullptr},
        WpaInputCase{"SixtyThreeCharacters", QStringLiteral("Home"), QString(63, u'p'), false, "    ssid=\"Home\"",
                     nullptr},
        WpaInputCase{"SixtyFourHexDigitsAreTheRawKey", QStringLiteral("Home"), QString(64, u'a'), false,
                     "    ssid=\"Home\"",
                     "    psk=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
        WpaInputCase{"SixtyFourOtherCharacters", QStringLiteral("Home"), QString(64, u'z'), false, nullptr, nullptr},
        WpaInputCase{"NonAsciiPassphrase", QStringLiteral("Home"), QStringLiteral("pässwörd"), false, nullptr, nullptr},
        WpaInputCase{"OpenNetworkIgnoresThePassphrase", QStringLiteral("Home"), QStringLiteral("x\ny"), true,
                     "    ssid=\"Home\"", nullptr}),
    [](const auto& info) { return std::string(info.param.label); });

// An empty result means the pair is accepted. A newline or a zero character is refused, and the
// name may have at most 254 characters.
TEST(NameAndPasscodeRecord, RefusesWhatWouldEndAFieldEarlyOrOverflowItsSize)
{
    EXPECT_TRUE(APCommandPackets::nameAndPasscodeError(QStringLiteral("RPL]O4"), QStringLiteral("ab 12")).isEmpty());
    EXPECT_FALSE(APCommandPackets::nameAndPasscodeError(QStringLiteral("Room\n"), QStringLiteral("1234")).isEmpty());
    EXPECT_FALSE(APCommandPackets::nameAndPasscodeError(QStringLiteral("Room"), QStringLiteral("12") + QChar(0) + u'4')
                     .isEmpty());
    EXPECT_TRUE(APCommandPackets::nameAndPasscodeError(QString(254, u'A'), QStringLiteral("1234")).isEmpty());
    EXPECT_FALSE(APCommandPackets::nameAndPasscodeError(QString(255, u'A'), QStringLiteral("1234")).isEmpty());
}
