// The camera status reader against a fake host: what each camera reply reports, and replies whose lengths do not
// hold reporting nothing.
#include "fakes/FakeLiveToolHost.h"

#include "cameracontrol/CameraStatusReader.h"

#include "camera/wifi/CamUtils.h"
#include "sim/SimPacket.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Builds a packet as the simulator does and parses its hex text with the camera code's own parser,
// so the reader gets a map of the real shape and not one written by hand.
QVariantMap reply(quint32 command, const QByteArray& data)
{
    return CamUtils::parseResponse(QString::fromLatin1(SimPacket::build(command, data).toHex()));
}

// The same for data made of 32-bit words, leaving their byte order to the simulator.
QVariantMap wordsReply(quint32 command, std::initializer_list<quint32> words)
{
    return CamUtils::parseResponse(QString::fromLatin1(SimPacket::buildWords(command, words).toHex()));
}

// All zero but for the two bytes that the reader's flags come from. A block too short to have byte
// 39 leaves it out, as writing it would run past the end.
QByteArray statusBlock(quint8 byte0, quint8 byte39, int size = 44)
{
    QByteArray data(size, '\0');
    data[0] = char(byte0);
    if (size > 39)
        data[39] = char(byte39);
    return data;
}

} // namespace

// The order of the members matters: the reader takes the host, and the spies take the reader.
class CameraStatusReaderTest : public ::testing::Test {
protected:
    // Replies arrive as the host's signal, and the tests read the spies right after it.
    void hear(const QVariantMap& r) { emit host.events().cameraReply(r); }

    FakeLiveToolHost host;
    CameraStatusReader reader{host};
    QSignalSpy battery{&reader, &CameraStatusReader::batteryLevelRead};
    QSignalSpy range{&reader, &CameraStatusReader::focusRangeRead};
    QSignalSpy position{&reader, &CameraStatusReader::focusPositionRead};
    QSignalSpy alive{&reader, &CameraStatusReader::aliveStatusRead};
};

TEST_F(CameraStatusReaderTest, BatteryIsKeptAndToldAgainOnEveryReplyWithData)
{
    EXPECT_EQ(reader.batteryLevel(), 0);
    hear(wordsReply(0x8000040E, {4}));
    EXPECT_EQ(reader.batteryLevel(), 4);
    ASSERT_EQ(battery.count(), 1);
    EXPECT_EQ(battery.at(0).at(0).toInt(), 4);
    hear(reply(0x80000418, {})); // no data: nothing told
    EXPECT_EQ(battery.count(), 1);
    hear(wordsReply(0x80000400, {40})); // another reply with data tells the kept level again
    ASSERT_EQ(battery.count(), 2);
    EXPECT_EQ(battery.at(1).at(0).toInt(), 4);
    EXPECT_EQ(reader.batteryLevel(), 4);
}

TEST_F(CameraStatusReaderTest, FocusRangeAndPositionAreRead)
{
    // As little-endian 16-bit words these bytes are 16 and 1000 (0x03e8), and the signal's first
    // argument is the second of them.
    hear(reply(0x8000041A, QByteArray::fromHex("1000e803")));
    ASSERT_EQ(range.count(), 1);
    EXPECT_EQ(range.at(0).at(0).toInt(), 1000);
    hear(wordsReply(0x80000406, {420}));
    ASSERT_EQ(position.count(), 1);
    EXPECT_EQ(position.at(0).at(0).toInt(), 420);
}

TEST_F(CameraStatusReaderTest, TheStatusBlockTellsFreezeAndTheCaptureButton)
{
    // Bit 0x20 of byte 0 is the first argument, freeze, and bit 0x02 of byte 39 is the second, the
    // button. Each reply sets just one, so swapped arguments would show.
    hear(reply(0x80000411, statusBlock(0x20, 0x00)));
    hear(reply(0x80000411, statusBlock(0x00, 0x02)));
    ASSERT_EQ(alive.count(), 2);
    EXPECT_EQ(alive.at(0), (QList<QVariant>{true, false}));
    EXPECT_EQ(alive.at(1), (QList<QVariant>{false, true}));
}

TEST_F(CameraStatusReaderTest, RepliesShorterThanTheyClaimReportNothing)
{
    QVariantMap lying = reply(0x80000411, statusBlock(0x20, 0, 8));
    // The size is hex: 2c claims 44 bytes where the block has only 8, so byte 39 would lie outside
    // it.
    lying.insert(QStringLiteral("DataSize"), QStringLiteral("2c"));
    hear(lying);
    QVariantMap shortRange = reply(0x8000041A, QByteArray::fromHex("1000e803"));
    // The opposite case: the claimed size stays and the text is cut to 44 hex digits, which is 22
    // bytes.
    shortRange.insert(QStringLiteral("responseString"),
                      shortRange.value(QStringLiteral("responseString")).toString().left(44));
    hear(shortRange);
    EXPECT_EQ(alive.count(), 0);
    EXPECT_EQ(range.count(), 0);
}
