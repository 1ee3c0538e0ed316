/*
 * Checks how packets are cut out of a byte stream and how the packets that work on the camera's
 * configuration files are laid out. The stream tests feed whole, split and damaged input and
 * compare the packets that come out. The builder tests look at fixed offsets: in these packets the
 * size word is at byte 16, the data starts at byte 20 and the end marker closes the packet. The
 * last test covers the passcode store, which goes through a process-wide secret store that the
 * test swaps for a fake one.
 */
#include <gtest/gtest.h>

#include "camera/protocol/CamConfigFilePackets.h"
#include "camera/protocol/CamPacketStream.h"
#include "camera/wifi/PasscodeStore.h"
#include "sim/SimPacket.h"

#include "FakeSecretStore.h"

namespace {
QByteArray bytes(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// Plays a series of socket reads into one stream and collects the packets in the order they come
// out.
QList<QByteArray> feed(const QList<QByteArray>& reads)
{
    CamPacketStream stream;
    QList<QByteArray> packets;
    for (const QByteArray& read : reads) {
        stream.append(read);
        // One read can complete several packets, so the stream is emptied before the next append;
        // an incomplete rest stays in it for the following read.
        while (auto packet = stream.takePacket())
            packets.append(*packet);
    }
    return packets;
}
}

TEST(CamPacketStream, ReassemblesPacketsWhateverTheReadBoundaries)
{
    const QByteArray a = SimPacket::buildWords(0x80000400, {40});
    const QByteArray b = SimPacket::buildWords(0x80000401, {16});
    const QByteArray c = SimPacket::build(0x80000410, QByteArray("3840x2160,1920x1080", 19));
    // The end positions 0 and all.size() are part of the loop below, so an empty read before or
    // after the data is covered too.
    const QByteArray all = a + b + c;
    // Every cut of the stream into two reads, and byte by byte, gives the same three packets.
    for (qsizetype cut = 0; cut <= all.size(); ++cut)
        EXPECT_EQ(feed({all.left(cut), all.mid(cut)}), (QList<QByteArray>{a, b, c})) << "cut at " << cut;
    QList<QByteArray> single;
    for (char ch : all)
        single.append(QByteArray(1, ch));
    EXPECT_EQ(feed(single), (QList<QByteArray>{a, b, c}));
}

// A packet without data is 24 bytes, five words in front and the end marker; one data word makes
// it 28. IncompleteRest cuts such a 28-byte packet to 25, so the 24-byte one before it is the last
// that counts. OddDataSize has 6 data bytes and is 20 + 6 + 4 = 30 long, which shows that data
// need not fill whole words. Its checksum is 0, so framing goes by start marker, size and end
// marker.
struct FramingCase {
    const char* name;
    QByteArray stream;
    int packets;
    qsizetype lastPacketSize;
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay in the same
// one as FramingCase. Without it a failure would not show the case by its name.
void PrintTo(const FramingCase& c, std::ostream* os)
{
    *os << c.name;
}

class CamPacketStreamFraming : public ::testing::TestWithParam<FramingCase> {};

TEST_P(CamPacketStreamFraming, TakesOnlyWholePacketsWithinTheCap)
{
    const QList<QByteArray> packets = CamPacketStream::splitPackets(GetParam().stream);
    ASSERT_EQ(packets.size(), GetParam().packets);
    // HeaderOnly yields no packet, and last() must not be called on an empty list.
    if (!packets.isEmpty()) {
        EXPECT_EQ(packets.last().size(), GetParam().lastPacketSize);
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, CamPacketStreamFraming, ::testing::Values(
    FramingCase{"GarbageBeforeTheHeader", bytes("ffee00") + SimPacket::build(0x80000411), 1, 24},
    FramingCase{"IncompleteRest", SimPacket::build(0x80000411) + SimPacket::buildWords(0x80000400, {1}).left(25), 1, 24},
    // A size past the cap is no packet start; the real packet behind it is still found.
    FramingCase{"HugeAnnouncedSize", bytes("3412cdab00000000000400800100000000000001") + SimPacket::build(0x80000411), 1, 24},
    // A claimed size whose trailer is not where it says: skipped, the next header is used.
    FramingCase{"WrongTrailer", bytes("3412cdab000000000004008001000000040000000000000000000000") + SimPacket::buildWords(0x80000400, {7}), 1, 28},
    FramingCase{"OddDataSize", bytes("3412cdab0000000000040080010000000600000001020304050609ef7856"), 1, 30},
    FramingCase{"HeaderOnly", bytes("3412cdab"), 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CamConfigFilePackets, UserModePacketIsTheCamerasBytes)
{
    EXPECT_EQ(CamConfigFilePackets::changeUserMode(),
              bytes("3412cdab1a00008015000080010000000400000000000000" "09ef7856"));
    EXPECT_EQ(CamConfigFilePackets::updateUPnPDiscovery(), bytes("3412cdab150000801400008001000000000000" "0009ef7856"));
}

TEST(CamConfigFilePackets, OpenPacketCarriesThePathFieldAndMode)
{
    const QByteArray packet = CamConfigFilePackets::fOpen(QString::fromLatin1(CamConfigFilePackets::kNetAccessConfigPath), true);
    // The 284 bytes are 20 in front of the data, 260 of data and 4 of end marker. The data is a
    // 256-byte path field, filled up with zeros, and a 4-byte mode field that starts at 20 + 256 =
    // 276.
    ASSERT_EQ(packet.size(), 284);
    EXPECT_EQ(SimPacket::readWord(packet, 16), 260u);
    EXPECT_EQ(packet.mid(20, 31), QByteArray("/mnt/nand/z41k/ZUZNetAccess.conf").left(31));
    EXPECT_EQ(packet.mid(20 + 32, 276 - 52), QByteArray(276 - 52, '\0'));
    EXPECT_EQ(packet.at(276), 'r');
    EXPECT_EQ(packet.mid(277, 3), QByteArray(3, '\0'));
    EXPECT_EQ(packet.mid(280), bytes("09ef7856"));
    // The flag chooses the mode letter: true gives r, false gives w.
    EXPECT_EQ(CamConfigFilePackets::fOpen(QStringLiteral("/x"), false).at(276), 'w');
}

TEST(CamConfigFilePackets, HandlePacketsCarryTheHandleAsSent)
{
    // The handle is hex text of the bytes the camera sent and goes back in the same order, with no
    // swap to a number and back.
    EXPECT_EQ(CamConfigFilePackets::fRead(QStringLiteral("01010000")).mid(20, 8), bytes("01010000ffff0000"));
    EXPECT_EQ(CamConfigFilePackets::fClose(QStringLiteral("0a0b0c0d")).mid(16, 8), bytes("040000000a0b0c0d"));
    const QByteArray write = CamConfigFilePackets::fWrite(QStringLiteral("01010000"), bytes("01000200"));
    // The size 12 counts the 4 handle bytes, the 4 bytes of the length word and the 4 bytes
    // written.
    EXPECT_EQ(write.mid(16, 16), bytes("0c000000" "01010000" "04000000" "01000200"));
    // A valid handle is eight hex digits in either case, which fill one 4-byte word.
    EXPECT_TRUE(CamConfigFilePackets::isValidHandle(QStringLiteral("0a0B0c0d")));
    EXPECT_FALSE(CamConfigFilePackets::isValidHandle(QStringLiteral("0a0b0c")));
    EXPECT_FALSE(CamConfigFilePackets::isValidHandle(QStringLiteral("0a0b0c0z")));
}

// The record starts with 01 00. Name and passcode follow, each as a size byte, the text and a zero
// that the size includes, and zeros fill the record to a multiple of 4. Abcde and 1234 take 2 + 1
// + 6 + 1 + 5 = 15 bytes, so one zero of padding makes 16. With its zero counted, a text of 254
// bytes gives 255, the largest size one byte can hold, so 255 characters are refused.
struct RecordCase {
    const char* name;
    QString cameraName;
    QString passcode;
    QByteArray record; // empty: refused
};

void PrintTo(const RecordCase& c, std::ostream* os)
{
    *os << c.name;
}

class NameAndPasscodeRecord : public ::testing::TestWithParam<RecordCase> {};

TEST_P(NameAndPasscodeRecord, LaysOutSizesTextsAndPadding)
{
    const auto record = CamConfigFilePackets::nameAndPasscodeRecord(GetParam().cameraName, GetParam().passcode);
    if (GetParam().record.isEmpty()) {
        EXPECT_FALSE(record.has_value());
        return;
    }
    ASSERT_TRUE(record.has_value());
    // Comparing hex text makes a mismatch readable in the test output, where raw bytes would not
    // be.
    EXPECT_EQ(record->toHex().toStdString(), GetParam().record.toHex().toStdString());
}

INSTANTIATE_TEST_SUITE_P(Records, NameAndPasscodeRecord, ::testing::Values(
    RecordCase{"FiveAndFour", "Abcde", "1234", bytes("010006") + "Abcde" + bytes("0005") + "1234" + bytes("0000")},
    RecordCase{"NoPadding", "Ab", "1234", bytes("010003") + "Ab" + bytes("0005") + "1234" + bytes("00")},
    RecordCase{"EmptyPasscode", "Abcd", "", bytes("010005") + "Abcd" + bytes("000100") + bytes("0000")},
    // Sizes count bytes: a non-ASCII passcode keeps its size field right.
    RecordCase{"Utf8Passcode", "A", QString::fromUtf8("\xc3\xa9"), bytes("010002") + "A" + bytes("0003c3a900") + bytes("000000")},
    RecordCase{"LongestName", QString(254, QLatin1Char('n')), "1", bytes("0100ff") + QByteArray(254, 'n') + bytes("0002") + "1" + bytes("00") + bytes("000000")},
    RecordCase{"NameTooLong", QString(255, QLatin1Char('n')), "1", {}},
    RecordCase{"PasscodeTooLong", "A", QString(255, QLatin1Char('1')), {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CamConfigFilePackets, SetPasscodePadsToWholeBlocksWithAZeroAfter)
{
    const auto four = CamConfigFilePackets::setAdminPassCode(QStringLiteral("1234"));
    ASSERT_TRUE(four.has_value());
    EXPECT_EQ(SimPacket::readWord(*four, 16), 16u);
    // The data is a zero word, the passcode's length with its closing zero (4 + 1 = 5), then the
    // text filled to 8 bytes: 4 + 4 + 8 = 16.
    EXPECT_EQ(four->mid(20, 16), bytes("00000000" "05000000") + "1234" + QByteArray(4, '\0'));
    const auto eight = CamConfigFilePackets::setAdminPassCode(QStringLiteral("12345678"));
    ASSERT_TRUE(eight.has_value());
    // Eight characters and their zero need 9 bytes, which take two blocks of 8, so the size is 4 +
    // 4 + 16 = 24.
    EXPECT_EQ(SimPacket::readWord(*eight, 16), 24u);
    EXPECT_FALSE(CamConfigFilePackets::setAdminPassCode(QString(255, QLatin1Char('1'))).has_value());
}

TEST(PasscodeStore, KeepsOneKeychainItemPerMacAddress)
{
    FakeSecretStore store;
    // The shared pointer refers to a local object, so it has to be reset before the function ends.
    // The checks in between are EXPECT and not ASSERT, because an ASSERT that fails would return
    // before the reset.
    SecretStore::setShared(&store);
    EXPECT_TRUE(PasscodeStore::write(QStringLiteral("A0B1C2D3E4F5"), QStringLiteral("8642")));
    EXPECT_EQ(store.writes, QStringList{QStringLiteral("A0B1C2D3E4F5_Passcode")});
    EXPECT_EQ(PasscodeStore::read(QStringLiteral("A0B1C2D3E4F5")), QStringLiteral("8642"));
    EXPECT_FALSE(PasscodeStore::read(QStringLiteral("000000000000")).has_value());
    // No MAC address names no camera: nothing is read or written under a shared key.
    EXPECT_FALSE(PasscodeStore::write(QString(), QStringLiteral("1")));
    EXPECT_FALSE(PasscodeStore::read(QString()).has_value());
    // The count is still 1, so the refused write did not reach the store.
    EXPECT_EQ(store.writes.size(), 1);
    SecretStore::setShared(nullptr);
}
