/*
 * Checks what a camera connection does with replies once its handshake is done. Bytes go in
 * through socketDidRead without a socket; the connection cuts them into packets, updates its
 * settings cache and tells its delegate, here a recorder that lists the events. Some replies also
 * change static values in CamConstants or the current bit rate, which outlive the connection, so
 * the fixture resets the CamConstants values before and after its use. The later tests call the
 * parsing helpers directly and cover replies that are too short.
 */
#include <gtest/gtest.h>

#include <functional>

#include "CamConnectionFixture.h"

#include "core/GlobalVariables.h"
#include "sim/SimPacket.h"

namespace {
QByteArray bytes(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// A connection past its passcode check, with no socket: replies are applied, follow-up commands are dropped.
struct ReadyConnection {
    ReadyConnection()
    {
        // The range values are static and could still hold what an earlier test received, so they
        // are reset on the way in as well as in the destructor.
        CamConstants::resetModuleValues();
        CamSocketConnectionTestAccess::setStep(connection, CamSocketConnection::HandshakeStep::Ready);
        connection.setCamSocketConnectionDelegate(&recorder);
    }
    ~ReadyConnection() { CamConstants::resetModuleValues(); }
    CamSocketConnection connection;
    ConnectionRecorder recorder;
};

// Writes an entry as value@index, so that one list comparison covers the text, the camera's index
// and the order.
QStringList values(const QList<CamResModel>& list)
{
    QStringList out;
    for (const CamResModel& r : list)
        out << QStringLiteral("%1@%2").arg(r.cameraResValue).arg(r.cameraResIndex);
    return out;
}
}

TEST(CamReplyHandling, EveryPacketOfAReadReachesTheDelegateOnce)
{
    ReadyConnection ready;
    const QByteArray brightness = SimPacket::buildWords(0x80000400, {40});
    const QByteArray contrast = SimPacket::buildWords(0x80000401, {16});
    ready.connection.socketDidRead(brightness + contrast);
    EXPECT_EQ(ready.recorder.events, (QStringList{"settings 80000400", "settings 80000401"}));

    // A packet split over two reads is applied once, when its last byte arrives.
    ready.recorder.events.clear();
    const QByteArray focus = SimPacket::buildWords(0x80000211, {3});
    // Ten bytes end inside the command word at bytes 8 to 11, so nothing can be handed over yet.
    ready.connection.socketDidRead(focus.left(10));
    EXPECT_TRUE(ready.recorder.events.isEmpty());
    // The second read brings the rest of the split packet and a whole 0x80000207 reply. That reply
    // produces no settings event, so a single event is expected.
    ready.connection.socketDidRead(focus.mid(10) + SimPacket::buildWords(0x80000207, {1}));
    EXPECT_EQ(ready.recorder.events, QStringList{"settings 80000211"});
}

TEST(CamReplyHandling, SplitReplyPacketsHandsOverEachWholePacket)
{
    ReadyConnection ready;
    const QByteArray both = SimPacket::buildWords(0x8000040D, {2}) + SimPacket::buildWords(0x8000021C, {5});
    // The text ends with the start of a third packet. It has no end marker, so it is left out and
    // two replies are delivered.
    ready.connection.splitReplyPackets(QString::fromLatin1(both.toHex() + "3412cdab0000"));
    ASSERT_EQ(ready.recorder.settings.size(), 2);
    // The value 2 in the 0x8000040D reply stands for 60 Hz; 0 and 1 both give 50 Hz.
    EXPECT_EQ(ready.connection.settingsCache().connectedCamImageFreq, QStringLiteral("60 Hz"));
    // The answer to SetResolution carries no value the screens should read.
    EXPECT_EQ(ready.recorder.settings.at(1).value("Value0").toString(), QStringLiteral("0"));
}

// The index is the entry's place in the camera's own list, counted before anything is dropped or
// sorted: after four malformed entries 1920x1080 keeps index 4. A height of 720 is enough and 719
// is not. The order is descending by text and not by size, so 960x720 comes before 3840x2160
// because 9 sorts after 3.
struct ResolutionCase {
    const char* name;
    QStringList list;
    QStringList expected;
};

// Has to stay in the namespace of ResolutionCase for GoogleTest to find it.
void PrintTo(const ResolutionCase& c, std::ostream* os)
{
    *os << c.name;
}

class ResolutionFilter : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(ResolutionFilter, KeepsLargeEntriesWithTheirCameraIndexInTextOrder)
{
    CamSocketConnection connection;
    connection.doFilterResolutionList(GetParam().list);
    EXPECT_EQ(values(connection.settingsCache().connectedCamResolutions), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Lists, ResolutionFilter, ::testing::Values(
    ResolutionCase{"DropsSmall", {"3840x2160", "1920x1080", "1280x720", "640x480"},
                   {"3840x2160@0", "1920x1080@1", "1280x720@2"}},
    ResolutionCase{"KeepsCameraIndex", {"1280x720", "1920x1080", "800x600"}, {"1920x1080@1", "1280x720@0"}},
    ResolutionCase{"OrderIsByText", {"960x720", "3840x2160"}, {"960x720@0", "3840x2160@1"}},
    ResolutionCase{"Bounds", {"720x720", "1280x719"}, {"720x720@0"}},
    ResolutionCase{"SkipsMalformed", {"junk", "x", "1920x", "axb", "1920x1080"}, {"1920x1080@4"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CamReplyHandling, ResolutionListReplyIsReadAfterItsFirstWord)
{
    ReadyConnection ready;
    QByteArray text("1280x720,3840x2160,640x480");
    // The text has 26 characters; two zeros bring it to 28, a whole number of words.
    text.append(QByteArray(2, '\0'));
    ready.connection.socketDidRead(SimPacket::build(0x80000410, SimPacket::word(3) + text));
    EXPECT_EQ(values(ready.connection.settingsCache().connectedCamResolutions), (QStringList{"3840x2160@1", "1280x720@0"}));
    // A list with no data beyond the first word leaves the list empty, for the alive tick to ask again.
    ready.connection.socketDidRead(SimPacket::buildWords(0x80000410, {0}));
    // A new reply replaces the list instead of adding to it, so the two entries from before are
    // gone.
    EXPECT_TRUE(ready.connection.settingsCache().connectedCamResolutions.isEmpty());
}

struct SettingCase {
    const char* name;
    QByteArray packet;
    // Receives the cache after the reply. Checks for ranges ignore the argument and look at the
    // static values in CamConstants instead.
    std::function<void(const CamSettingsCache&)> check;
};

void PrintTo(const SettingCase& c, std::ostream* os)
{
    *os << c.name;
}

class SettingReply : public ::testing::TestWithParam<SettingCase> {};

TEST_P(SettingReply, UpdatesTheCache)
{
    // Each case gets a fresh connection, so a check can also show that a field kept its starting
    // value, such as a brightness of -1.
    ReadyConnection ready;
    ready.connection.socketDidRead(GetParam().packet);
    GetParam().check(ready.connection.settingsCache());
}

// A 44-byte settings block with exposure at offset 14, brightness at 15 and contrast at 16. The
// three numbers differ, so a mix-up of neighbouring offsets would show in AliveFull.
QByteArray aliveData()
{
    QByteArray d(44, '\0');
    d[14] = 55;
    d[15] = 41;
    d[16] = 17;
    d[36] = 3;
    d[41] = 2;
    return d;
}

// The 0x8000040F reply is read in two shapes. With 16 data bytes the resolution text starts after
// the first word; with 12 bytes it starts at once. The text ends at a comma or a zero, so
// 1280x720,60 gives 1280x720. With no data the resolution stays empty.
INSTANTIATE_TEST_SUITE_P(Replies, SettingReply, ::testing::Values(
    SettingCase{"ModeOutOfRange", SimPacket::buildWords(0x80000405, {9}),
                [](const auto& c) { EXPECT_EQ(c.connectedCamPreviewMode, QStringLiteral("-")); }},
    SettingCase{"ModeMacro", SimPacket::buildWords(0x80000405, {4}),
                [](const auto& c) { EXPECT_EQ(c.connectedCamPreviewMode, QStringLiteral("Macro")); }},
    SettingCase{"Freq0", SimPacket::buildWords(0x8000040D, {0}),
                [](const auto& c) { EXPECT_EQ(c.connectedCamImageFreq, QStringLiteral("50 Hz")); }},
    SettingCase{"Freq1", SimPacket::buildWords(0x8000040D, {1}),
                [](const auto& c) { EXPECT_EQ(c.connectedCamImageFreq, QStringLiteral("50 Hz")); }},
    SettingCase{"Freq2", SimPacket::buildWords(0x8000040D, {2}),
                [](const auto& c) { EXPECT_EQ(c.connectedCamImageFreq, QStringLiteral("60 Hz")); }},
    SettingCase{"BitRateHigh", SimPacket::buildWords(0x8000041B, {12}),
                [](const auto& c) {
                    // The number 12 is c in hex text, while 0x12 in the next case has the digits
                    // 12 and gives Low. Reading the hex digits as a decimal number would confuse
                    // the two.
                    EXPECT_EQ(c.connectedCamBitRate, QStringLiteral("High"));
                    // The reply also sets the bit rate kept outside the connection, so both places
                    // have to agree.
                    EXPECT_EQ(currentBitRate(), QStringLiteral("High"));
                }},
    SettingCase{"BitRateTwoDigits", SimPacket::buildWords(0x8000041B, {0x12}),
                [](const auto& c) { EXPECT_EQ(c.connectedCamBitRate, QStringLiteral("Low")); }},
    SettingCase{"BrightnessRange", SimPacket::buildWords(0x80000412, {0x64010000}),
                [](const auto&) {
                    // The word 0x64010000 carries the maximum in its top byte, 0x64 = 100, and the
                    // minimum in the byte below it, 1.
                    EXPECT_EQ(CamConstants::brightnessMaxValue, 100);
                    EXPECT_EQ(CamConstants::brightnessMinValue, 1);
                    EXPECT_EQ(CamConstants::brightnessRanges, 50);
                }},
    SettingCase{"ExposureRangeWithoutData", SimPacket::build(0x80000415, bytes("01")),
                [](const auto&) {
                    // The data word here is just 1, which does not hold a maximum and a minimum;
                    // the limits are then 100 and 1, and the range value is 0.
                    EXPECT_EQ(CamConstants::exposureMaxValue, 100);
                    EXPECT_EQ(CamConstants::exposureMinValue, 1);
                    EXPECT_EQ(CamConstants::exposureRanges, 0);
                }},
    SettingCase{"Profile1", SimPacket::build(0x80000416, bytes("000000c0")),
                [](const auto& c) {
                    EXPECT_TRUE(c.isProfile1);
                    EXPECT_TRUE(c.connectedCamImageFreqSupport);
                    // The bytes 00 00 00 C0 are the word 0xC0000000, so this reply has its two
                    // highest bits set.
                    EXPECT_EQ(c.connectedCamModes, (QStringList{"Text", "Graphic"}));
                }},
    SettingCase{"Profile2MacroBitSet", SimPacket::build(0x80000417, bytes("00802000")),
                [](const auto& c) {
                    EXPECT_TRUE(c.isProfile2);
                    // The bytes 00 80 20 00 are the word 0x00208000. With 0x00008000 alone the
                    // camera offers Motion, Macro and Infinite, as ModesGatherWithoutRepetition
                    // shows; the added bit 0x00200000 takes Macro and Infinite away.
                    EXPECT_EQ(c.connectedCamModes, QStringList{"Motion"});
                }},
    SettingCase{"Profile3AllModes", SimPacket::build(0x80000419, bytes("00050000")),
                [](const auto& c) {
                    // The word is 0x00000500: two bits are set, yet three modes come out, so bits
                    // and modes do not pair up one to one.
                    EXPECT_EQ(c.connectedCamModes, (QStringList{"High Quality", "Microscope", "Normal"}));
                }},
    SettingCase{"AliveEmpty", SimPacket::build(0x80000411),
                [](const auto& c) {
                    // Without data the cache keeps its starting values. The same holds for
                    // brightness in AliveShort: its offset 15 lies within those 20 bytes, but a
                    // block that short is not used.
                    EXPECT_EQ(c.connectedCamBrighness, -1);
                    EXPECT_TRUE(c.connectedCamPreviewMode.isEmpty());
                }},
    SettingCase{"AliveShort", SimPacket::build(0x80000411, QByteArray(20, '\x05')),
                [](const auto& c) { EXPECT_EQ(c.connectedCamBrighness, -1); }},
    SettingCase{"AliveFull", SimPacket::build(0x80000411, aliveData()),
                [](const auto& c) {
                    EXPECT_EQ(c.connectedCamExposure, 55);
                    EXPECT_EQ(c.connectedCamBrighness, 41);
                    EXPECT_EQ(c.connectedCamContrast, 17);
                    EXPECT_EQ(c.connectedCamPreviewMode, QStringLiteral("Microscope"));
                }},
    SettingCase{"ResolutionFourWords", SimPacket::build(0x8000040F, SimPacket::word(1) + QByteArray("1920x1080\0\0\0", 12)),
                [](const auto& c) { EXPECT_EQ(c.connectedCamResolution, QStringLiteral("1920x1080")); }},
    SettingCase{"ResolutionThreeWords", SimPacket::build(0x8000040F, QByteArray("1280x720,60\0", 12)),
                [](const auto& c) { EXPECT_EQ(c.connectedCamResolution, QStringLiteral("1280x720")); }},
    SettingCase{"ResolutionNoData", SimPacket::build(0x8000040F),
                [](const auto& c) { EXPECT_TRUE(c.connectedCamResolution.isEmpty()); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Modes from several replies add up in one list, in order of arrival. The camera may send the same
// profile twice, and the second copy must not repeat its modes.
TEST(CamReplyHandling, ModesGatherWithoutRepetition)
{
    ReadyConnection ready;
    ready.connection.socketDidRead(SimPacket::build(0x80000419, bytes("00050000")));
    ready.connection.socketDidRead(SimPacket::build(0x80000419, bytes("00050000")));
    ready.connection.socketDidRead(SimPacket::build(0x80000417, bytes("00800000")));
    EXPECT_EQ(ready.connection.settingsCache().connectedCamModes,
              (QStringList{"High Quality", "Microscope", "Normal", "Motion", "Macro", "Infinite"}));
}

TEST(CamReplyHandling, RangeTextGivesMaximumThenMinimum)
{
    // The digits are taken in pairs from the left: 64 is 100, the maximum, and 01 is the minimum.
    // Text too short for that gives an empty map, so a caller cannot count on the keys being
    // there.
    EXPECT_EQ(CamSocketConnection::getMinMaxRanges(QStringLiteral("64010000")),
              (QVariantMap{{"MaxValue", 100}, {"MinValue", 1}}));
    EXPECT_EQ(CamSocketConnection::getMinMaxRanges(QStringLiteral("6")), QVariantMap());
}

TEST(CamReplyHandling, HexByteStringsAreTwoDigitsEach)
{
    // The leading zero stays, unlike in the values of a parsed reply.
    EXPECT_EQ(CamSocketConnection::hexByteStrings(bytes("000aff")), (QStringList{"00", "0a", "ff"}));
}

TEST(CamReplyHandling, ProfileRepliesShorterThanAWordOfferNoModes)
{
    // Without a bound on the announced size, the feature bits would be read from the packet's end marker.
    for (const quint32 command : {0x80000416u, 0x80000417u, 0x80000419u}) {
        SCOPED_TRACE(command);
        // Modes add up within a connection, so a new one for each command keeps the results apart.
        ReadyConnection ready;
        QByteArray packet = SimPacket::build(command, QByteArray(1, '\0'));
        // Shortens the data at bytes 20 to 23 to a single byte, so the end marker moves up to byte
        // 21; the size word is then set to 1 to match. A full word read at byte 20 would now be 00
        // 09 EF 78, or 0x78EF0900, with many feature bits set.
        packet.remove(21, 3);
        packet.replace(16, 4, SimPacket::word(1));
        ready.connection.socketDidRead(packet);
        // Shows that the packet was accepted and delivered. Had it been dropped, the check for an
        // empty mode list would pass without testing anything.
        EXPECT_EQ(ready.recorder.settings.size(), 1);
        EXPECT_TRUE(ready.connection.settingsCache().connectedCamModes.isEmpty()) << ready.connection.settingsCache().connectedCamModes.join(',').toStdString();
    }
}

TEST(CamReplyHandling, TheKeepAliveSettingsBlockPrintsNothingOnStandardOutput)
{
    ReadyConnection ready;
    // The capture starts after the connection is set up, so output from its construction would not
    // count. It has to be closed by GetCapturedStdout, which gives standard output back to the
    // tests that follow.
    testing::internal::CaptureStdout();
    for (int beat = 0; beat < 3; ++beat)
        ready.connection.socketDidRead(SimPacket::build(0x80000411, aliveData()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string());
}
