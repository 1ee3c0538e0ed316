/*
 * Checks the pure decoding of camera answers: packets become reply maps, and reply maps or raw
 * bytes become ranges, status values, mode lists and display texts. The wifi cases build a packet,
 * turn it into hex text and parse it before the decoder under test sees it, so header handling is
 * exercised along with the field offsets. The other cases convert exposure times, little-endian
 * reply bytes and product ids for USB cameras. Short or damaged input must give an empty result or
 * a stated default. No test shares state with another.
 */
#include "camera/protocol/CameraSettingsReplies.h"
#include "camera/usb/UVCSettingScale.h"

#include "camera/wifi/CamUtils.h"
#include "camera/protocol/HexString.h"
#include "sim/SimPacket.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using namespace CameraSettingsReplies;

// The packet passes through hex text because the parser takes a string; the decoders then work on
// the resulting map, not on the raw packet.
QVariantMap replyOf(const QByteArray& packet)
{
    return CamUtils::parseResponse(hexString(packet));
}

// A packet that announces announcedSize data bytes but carries only data.
QByteArray shortPacket(quint32 command, const QByteArray& data, quint32 announcedSize)
{
    // The packet is built with its true size first, then the four size bytes at offset 16 are
    // overwritten, so only the announced length disagrees with the content.
    QByteArray packet = SimPacket::build(command, data);
    const QByteArray size = SimPacket::word(announcedSize);
    packet.replace(16, 4, size);
    return packet;
}
}

// The top byte of the word is the maximum and the next one the minimum: 0x40010000 gives 0x40 = 64
// and 0x01 = 1. The low 16 bits are ignored, as 0xFFFE1234 shows with 254 to 255.
struct RangeCase {
    quint32 word;
    int minimum;
    int maximum;
};

class RangeWords : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RangeWords, ReadAsANumber)
{
    const std::optional<Range> range = CameraSettingsReplies::range(replyOf(SimPacket::buildWords(0x80000412, {GetParam().word})));
    // The assertion ends the test on an empty optional, which the two lines below would otherwise
    // dereference.
    ASSERT_TRUE(range);
    EXPECT_EQ(range->minimum, GetParam().minimum);
    EXPECT_EQ(range->maximum, GetParam().maximum);
}

// A maximum below 0x10 has a one-digit shorter hex text; reading the text's first two digits would give 0xF0.
INSTANTIATE_TEST_SUITE_P(Replies, RangeWords,
                         ::testing::Values(RangeCase{0x40010000, 1, 64}, RangeCase{0x64010000, 1, 100},
                                           RangeCase{0x0F010000, 1, 15}, RangeCase{0x01000000, 0, 1},
                                           RangeCase{0x00000000, 0, 0}, RangeCase{0xFFFE1234, 254, 255}),
                         CaseName::by([](const RangeCase& c) { return QString::number(c.word, 16); }));

TEST(CameraSettingsReplies, RepliesShorterThanTheirFieldsGiveNothing)
{
    // No data word, a data size the packet does not carry, a status block shorter than its fields.
    EXPECT_FALSE(CameraSettingsReplies::range(replyOf(SimPacket::build(0x80000412))));
    EXPECT_FALSE(CameraSettingsReplies::range(replyOf(shortPacket(0x80000412, {}, 4))));
    // The status fields reach up to byte 16, so 16 bytes, ending at index 15, are one too few.
    EXPECT_FALSE(CameraSettingsReplies::status(replyOf(SimPacket::build(0x80000411, QByteArray(16, '\1')))));
    EXPECT_FALSE(CameraSettingsReplies::status(replyOf(shortPacket(0x80000411, QByteArray(8, '\1'), 44))));
    // A huge announced size is cut to the 8 bytes really carried. In the next case the text is too
    // short to hold any data behind a header, so the result is empty.
    EXPECT_EQ(dataBytes(replyOf(shortPacket(0x80000411, QByteArray(8, '\1'), 0x7fffffff))).size(), 8);
    EXPECT_TRUE(dataBytes(QVariantMap{{"DataSize", "40"}, {"responseString", "3412cdab"}}).isEmpty());
}

TEST(CameraSettingsReplies, StatusBlockGivesExposureModeAndValues)
{
    // Bytes 14, 15 and 16 carry the three values in the order Status holds them. Byte 0 decides
    // the flag: 0 gives false, 0x22 gives true.
    QByteArray block(44, '\0');
    block[14] = char(70);
    block[15] = char(33);
    block[16] = char(12);
    EXPECT_EQ(CameraSettingsReplies::status(replyOf(SimPacket::build(0x80000411, block))),
              (Status{false, 70, 33, 12}));
    block[0] = char(0x22);
    EXPECT_EQ(CameraSettingsReplies::status(replyOf(SimPacket::build(0x80000411, block))),
              (Status{true, 70, 33, 12}));
}

// The word is given as hex text in the order the bytes arrive, and the expected modes are compared
// in order.
struct ProfileCase {
    int profile;
    const char* wordHex;
    QStringList modes;
};

class ProfileFlags : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(ProfileFlags, AddTheModesTheCameraHas)
{
    const QByteArray word = QByteArray::fromHex(GetParam().wordHex);
    EXPECT_EQ(profileModes(GetParam().profile, word), GetParam().modes);
}

// Each profile looks at its own byte: 0x40 in byte 3 adds the two modes of profile 1. In profile
// 2, 0x80 in byte 1 adds three modes, but 0x20 in byte 2 leaves only Motion. A one-byte word is
// too short and adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Replies, ProfileFlags,
    ::testing::Values(ProfileCase{1, "00000040", {"Text", "Graphic"}}, ProfileCase{1, "00000080", {}},
                      ProfileCase{2, "00800000", {"Motion", "Macro", "Infinite"}},
                      ProfileCase{2, "00802000", {"Motion"}}, ProfileCase{2, "00", {}},
                      ProfileCase{3, "00050000", {"High Quality", "Microscope", "Normal"}},
                      ProfileCase{3, "00020000", {}}, ProfileCase{3, "00", {}}),
    CaseName::by([](const ProfileCase& c) { return "profile " + std::to_string(c.profile) + " " + c.wordHex; }));

TEST(CameraSettingsReplies, ValueTextsWithTheirDefaults)
{
    // Unknown mode numbers give a dash, while an unknown frequency falls back to 50 Hz and an
    // unknown bit rate to Low. Bit rates are matched as hex digits, so "c" is High but "12" is
    // not.
    EXPECT_EQ(cameraModeName("0"), "Text");
    EXPECT_EQ(cameraModeName("7"), "High Quality");
    EXPECT_EQ(cameraModeName("8"), "-");
    EXPECT_EQ(cameraModeName("10"), "-");
    EXPECT_EQ(frequencyText("2"), "60 Hz");
    EXPECT_EQ(frequencyText("1"), "50 Hz");
    EXPECT_EQ(frequencyText("0"), "50 Hz");
    EXPECT_EQ(bitRateText("c"), "High");
    EXPECT_EQ(bitRateText("8"), "Medium");
    EXPECT_EQ(bitRateText("4"), "Low");
    EXPECT_EQ(bitRateText("12"), "Low");
    EXPECT_TRUE(frequencySupported(QByteArray::fromHex("00000080")));
    EXPECT_FALSE(frequencySupported(QByteArray::fromHex("00000040")));
}

TEST(CameraSettingsReplies, ResolutionListFollowsTheFirstWord)
{
    // The list is the text behind the first four bytes, split at the commas and kept in the
    // camera's order, not sorted.
    QByteArray data = SimPacket::word(4) + QByteArray("640x480,1280x720,1920x1080,720x480");
    EXPECT_EQ(resolutionTexts(replyOf(SimPacket::build(0x80000410, data))),
              (QStringList{"640x480", "1280x720", "1920x1080", "720x480"}));
    EXPECT_TRUE(resolutionTexts(replyOf(SimPacket::build(0x80000410, SimPacket::word(0)))).isEmpty());
}

struct ExposureCase {
    quint32 units;
    double logSeconds;
};

class ExposureScale : public ::testing::TestWithParam<ExposureCase> {};

TEST_P(ExposureScale, UnitsToLogSeconds)
{
    // A unit is 0.0001 s and the scale is the base-2 logarithm of seconds: 1250 units are 0.125 s,
    // giving -3. The tolerance matches the four decimals in the table.
    EXPECT_NEAR(UVCSettingScale::logSecondsFromUnits(GetParam().units), GetParam().logSeconds, 1e-4);
}

// A time of 0 has no logarithm: it reads as one unit, the shortest time there is.
INSTANTIATE_TEST_SUITE_P(Scales, ExposureScale,
                         ::testing::Values(ExposureCase{10000, 0.0}, ExposureCase{3, -11.7027},
                                           ExposureCase{1250, -3.0}, ExposureCase{0, -13.2877},
                                           ExposureCase{1, -13.2877}, ExposureCase{40000, 2.0}),
                         CaseName::by([](const ExposureCase& c) { return std::to_string(c.units) + " units"; }));

TEST(UVCSettingScale, LogSecondsToUnitsRoundsHalvesAway)
{
    EXPECT_EQ(UVCSettingScale::unitsFromLogSeconds(-3.0), 1250);
    EXPECT_EQ(UVCSettingScale::unitsFromLogSeconds(0.0), 10000);
    // 0.00025 s is 2.5 units, which becomes 3; rounding halves to even would give 2. The next case
    // is far below one unit and is held at 1.
    EXPECT_EQ(UVCSettingScale::unitsFromLogSeconds(std::log2(0.00025)), 3);
    EXPECT_EQ(UVCSettingScale::unitsFromLogSeconds(-40.0), 1);
}

TEST(UVCSettingScale, ReplyBytesAndFamilies)
{
    // The low byte comes first and the sign is kept: c0 ff is 0xFFC0, or -64. A single byte counts
    // as the low one, and no bytes give no value.
    EXPECT_EQ(UVCSettingScale::int16FromReplyBytes(QByteArray::fromHex("4000")), 64);
    EXPECT_EQ(UVCSettingScale::int16FromReplyBytes(QByteArray::fromHex("c0ff")), -64);
    EXPECT_EQ(UVCSettingScale::int16FromReplyBytes(QByteArray::fromHex("05")), 5);
    EXPECT_FALSE(UVCSettingScale::int16FromReplyBytes({}));
    EXPECT_EQ(UVCSettingScale::exposureUnitsFromReplyBytes(QByteArray::fromHex("a0860100")), 100000u);

    using F = UVCSettingScale::Family;
    // The list holds neighbours on both sides of the borders: 0x082F is in the extension-unit
    // family and 0x0830 is not. 0x1010 lies between two group 1 products yet belongs to group 2,
    // so group 1 is no plain range.
    const std::pair<quint16, F> families[] = {{0x0810, F::extensionUnit}, {0x082F, F::extensionUnit},
                                              {0x1003, F::standardGroup1}, {0x1025, F::standardGroup1},
                                              {0x1001, F::standardGroup2}, {0x1010, F::standardGroup2},
                                              {0x2601, F::standardGroup2}, {0x1002, F::other},
                                              {0x1005, F::other}, {0x0830, F::other}};
    for (const auto& [product, family] : families)
        EXPECT_EQ(UVCSettingScale::familyOf(product), family) << std::hex << product;
    EXPECT_FALSE(UVCSettingScale::exposureFromStatusBlock(0x0816));
    EXPECT_TRUE(UVCSettingScale::exposureFromStatusBlock(0x0817));
}
