/*
 * Checks the camera packet format from both sides: taking the command code out of a packet's hex
 * text, and building a packet whose bytes are known in advance. Fixed hex strings are fed to the
 * reader, and the last test sends a built packet through that same reader, so the two must agree
 * on where the code lies and on its byte order.
 */
#include <gtest/gtest.h>

#include "camera/protocol/CamCommandCode.h"
#include "camera/protocol/CamPacket.h"

#include "camera/wifi/ParamName.h"

namespace {
struct PacketCodeCase {
    const char* name;
    const char* packetHex;
    std::optional<quint32> expected;
};

class PacketCode : public ::testing::TestWithParam<PacketCodeCase> {};
}

// Both sessions read the answered command from the packet's hex text: the word after header and checksum, in
// wire order; text that cannot hold a whole word there, or is not hex there, names none.
TEST_P(PacketCode, IsTheWordAfterHeaderAndChecksum)
{
    EXPECT_EQ(CamCommandCode::ofPacketHex(QString::fromLatin1(GetParam().packetHex)), GetParam().expected);
}

// FileRead carries a zero checksum and UpperCaseHex one that doesn't equal its single word, yet
// both yield their code: the checksum is skipped, not verified.
INSTANTIATE_TEST_SUITE_P(Packets, PacketCode, ::testing::Values(
    PacketCodeCase{"Alive", "3412cdab12040080" "11040080" "0100000000000000" "09ef7856", CamCommandCode::kAlive},
    PacketCodeCase{"UpperCaseHex", "3412CDAB22000080" "1C000080", CamCommandCode::kSwitchMode},
    PacketCodeCase{"FileRead", "3412cdab00000000" "06060080", CamCommandCode::kFileRead},
    PacketCodeCase{"CutInTheCode", "3412cdab12040080" "110400", std::nullopt},
    PacketCodeCase{"NotHex", "3412cdab12040080" "11zz0080", std::nullopt},
    PacketCodeCase{"Empty", "", std::nullopt}),
    ParamName());

TEST(CamCommandCode, ReplyTextIsTheParsedRepliesSpelling)
{
    EXPECT_EQ(CamCommandCode::replyText(CamCommandCode::kPasscodeCheck), QStringLiteral("8000000c"));
    EXPECT_EQ(CamCommandCode::replyText(CamCommandCode::kGetBitRate), QStringLiteral("8000041b"));
    // A repeated code collapses to one text.
    EXPECT_EQ(CamCommandCode::replyTexts({CamCommandCode::kAlive, CamCommandCode::kAlive}).size(), 1);
}

TEST(CamPacket, BuiltPacketsCarryTheirCodeAndTheChecksumOfTheirWords)
{
    const QByteArray packet = CamPacket::build(CamCommandCode::kSwitchMode, CamPacket::bytesFromWords({1}));
    // The checksum adds the words between itself and the trailer: 0x8000001c + 1 + 4 + 1 =
    // 0x80000022, sent low byte first as 22000080.
    EXPECT_EQ(packet, QByteArray::fromHex("3412cdab22000080" "1c000080" "01000000" "04000000" "01000000" "09ef7856"));
    EXPECT_EQ(CamCommandCode::ofPacketHex(QString::fromLatin1(packet.toHex())), CamCommandCode::kSwitchMode);
    EXPECT_EQ(CamPacket::bigEndianBytes({0x01020304}), QByteArray::fromHex("01020304"));
    EXPECT_EQ(CamPacket::bytesFromWords({0x01020304}), QByteArray::fromHex("04030201"));
}
