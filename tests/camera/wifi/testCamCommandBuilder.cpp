/*
 * Checks the packets built for camera commands word by word, along with the command names and the
 * small value types around them. One table test covers commands whose packet depends on the number
 * passed in; another covers settings whose text, held in the shared CamUtils object, decides the
 * value. Because that object keeps its fields between calls, the fixture resets it before each
 * test. The remaining tests cover input that must yield an empty packet and compare the builder
 * with the fixed command table.
 */
#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

#include "ParamName.h"

#include "camera/wifi/CamCommand.h"
#include "camera/wifi/CamConstants.h"
#include "camera/wifi/CamResModel.h"
#include "camera/wifi/CamUtils.h"

namespace {
// The layout is header, checksum, command, 1, size, data, trailer, so the checksum is word 1 and
// the first data word is word 5. Size counts bytes, four to a data word. The checksum is passed in
// as a literal, so the builder's sum is compared with a number worked out apart from it: for
// SetBrightness 40, 0x80000207 + 1 + 4 + 40 = 0x80000234.
CommandWords packet(quint32 checksum, quint32 command, quint32 size, CommandWords data = {})
{
    CommandWords words{kPacketHeader, checksum, command, 1, size};
    words.append(data);
    words.append(kPacketTrailer);
    return words;
}

class CamBuilder : public ::testing::Test {
protected:
    void SetUp() override { CamUtils::resetShared(); }
    CamUtils& utils() { return CamUtils::shared(); }
};
}

TEST(CamCommand, FortyNamesInScreenOrder)
{
    EXPECT_EQ(rawValue(CamCommand::ProtocolNegotiationCommand), QStringLiteral("ProtocolNegotiationCommand"));
    EXPECT_EQ(rawValue(*camCommandAt(33)), QStringLiteral("SetFocus"));
    EXPECT_EQ(rawValue(*camCommandAt(31)), QStringLiteral("SetCamFreez"));
    EXPECT_EQ(rawValue(*camCommandAt(39)), QStringLiteral("GetProfile3"));
    // Positions run from 0 to 39; one past either end gives no command instead of a wrong one.
    EXPECT_FALSE(camCommandAt(40).has_value());
    EXPECT_FALSE(camCommandAt(-1).has_value());
    // The round trip also fails if two commands share a name, since the lookup could return just
    // one of them.
    for (int i = 0; i < kCamCommandCount; ++i)
        EXPECT_EQ(camCommandFromRawValue(rawValue(*camCommandAt(i))), camCommandAt(i));
    // Names are matched with their case.
    EXPECT_FALSE(camCommandFromRawValue(QStringLiteral("setfocus")).has_value());
}

struct BuilderCase {
    // Serves both as the command name and as the label of the generated test.
    const char* name;
    quint32 value;
    CommandWords expected;
};
class BuilderTable : public CamBuilder, public ::testing::WithParamInterface<BuilderCase> {};
TEST_P(BuilderTable, BuildsThePacket)
{
    EXPECT_EQ(utils().commandWords(QString::fromLatin1(GetParam().name), GetParam().value), GetParam().expected)
        << GetParam().name;
}
// Rows with size 0 carry no data word, so a value passed along with them, such as 99 for
// GetResolutionList, must not reach the packet or its checksum. SetBrightness appears twice; the
// index that ParamName adds keeps the names apart, as SetBrightness_0 and SetBrightness_9.
INSTANTIATE_TEST_SUITE_P(
    Rows, BuilderTable,
    ::testing::Values(BuilderCase{"SetBrightness", 40, packet(0x80000234, 0x80000207, 4, {40})},
                      BuilderCase{"SetContrast", 7, packet(0x80000216, 0x8000020A, 4, {7})},
                      BuilderCase{"SetExposureValue", 3, packet(0x8000021E, 0x80000216, 4, {3})},
                      BuilderCase{"SetFocus", 120, packet(0x80000295, 0x80000211, 8, {3, 120})},
                      BuilderCase{"GetProfile3", 0, packet(0x8000041A, 0x80000419, 0)},
                      BuilderCase{"GetResolutionList", 99, packet(0x80000411, 0x80000410, 0)},
                      BuilderCase{"GetBitRate", 0, packet(0x8000041C, 0x8000041B, 0)},
                      BuilderCase{"GetExposureRange", 0, packet(0x80000416, 0x80000415, 0)},
                      BuilderCase{"PasswordCommand", 7, packet(0x8000000D, 0x8000000C, 0)},
                      // A value that wraps the checksum keeps its low 32 bits.
                      BuilderCase{"SetBrightness", 0x80000000, packet(0x0000020C, 0x80000207, 4, {0x80000000})}),
    ParamName());

TEST_F(CamBuilder, SettingTextsMapToCameraValues)
{
    struct Case {
        // A pointer to member lets each row choose the setting it fills in.
        QString CamUtils::*field;
        const char* text;
        const char* command;
        // The number passed to the builder, which is sent when the text is not recognised. In rows
        // with a known text it differs from the expected value, so the two outcomes cannot be
        // confused: "Manual" with 9 gives 0, an empty text with 9 gives 9.
        quint32 argument;
        quint32 expected;
    };
    const Case cases[] = {
        {&CamUtils::camExposureMode, "Auto", "SetExposureMode", 9, 1},
        {&CamUtils::camExposureMode, "Manual", "SetExposureMode", 9, 0},
        {&CamUtils::camExposureMode, "", "SetExposureMode", 9, 9},
        {&CamUtils::camBitRate, "Low", "SetBitRate", 0, 4},
        {&CamUtils::camBitRate, "Medium", "SetBitRate", 0, 8},
        {&CamUtils::camBitRate, "High", "SetBitRate", 0, 12},
        {&CamUtils::camBitRate, "high", "SetBitRate", 5, 5},
        {&CamUtils::imageFrequency, "Reserve", "SetCamFreq", 7, 0},
        {&CamUtils::imageFrequency, "50 Hz", "SetCamFreq", 7, 1},
        {&CamUtils::imageFrequency, "60 Hz", "SetCamFreq", 7, 2},
        {&CamUtils::imageFrequency, "60Hz", "SetCamFreq", 7, 7},
        {&CamUtils::camModeType, "Text", "SetCameraMode", 9, 0},
        {&CamUtils::camModeType, "Macro", "SetCameraMode", 9, 4},
        {&CamUtils::camModeType, "High Quality", "SetCameraMode", 9, 7},
        {&CamUtils::camModeType, "Unknown", "SetCameraMode", 9, 9},
        {&CamUtils::camResolutionIndex, "2", "SetResolution", 9, 2},
    };
    for (const Case& c : cases) {
        // Drops the field set by the previous row.
        CamUtils::resetShared();
        utils().*(c.field) = QString::fromLatin1(c.text);
        const CommandWords words = utils().commandWords(QString::fromLatin1(c.command), c.argument);
        // Five leading words, one data word and the trailer. An assertion, because the lines below
        // index into the list.
        ASSERT_EQ(words.size(), 7) << c.command << " " << c.text;
        EXPECT_EQ(words.at(5), c.expected) << c.command << " " << c.text;
        // The sum covers words 2 to 5: command, 1, size and data, without header or trailer.
        EXPECT_EQ(words.at(1), CamUtils::calucalteCheckSumFor(words.mid(2, 4)));
    }
    utils().imageFrequency = QStringLiteral("60 Hz");
    // The text's value 2 is in the sum, not the argument 0, which would give 0x80000220.
    EXPECT_EQ(utils().commandWords(QStringLiteral("SetCamFreq"), 0).at(1), 0x80000222u);
}

namespace {
// A localisation in which "Macro" is shown under another text.
class MacroTranslator : public QTranslator {
public:
    // Nothing is loaded from a translation file, so the base class would report this translator as
    // empty.
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* sourceText, const char*, int) const override
    {
        // A null string tells Qt there is no translation here, and the source text is used for the
        // other names.
        return QByteArray(sourceText) == "Macro" ? QStringLiteral("Nahaufnahme") : QString();
    }
};
}

TEST_F(CamBuilder, CameraModeMatchesTheLocalisedName)
{
    MacroTranslator translator;
    QCoreApplication::installTranslator(&translator);
    utils().camModeType = QStringLiteral("Nahaufnahme");
    const CommandWords words = utils().commandWords(QStringLiteral("SetCameraMode"), 0);
    // Removed before the assertions, which can leave the test early.
    QCoreApplication::removeTranslator(&translator);
    ASSERT_EQ(words.size(), 7);
    // The same value that "Macro" gives without a translation.
    EXPECT_EQ(words.at(5), 4u);
}

TEST_F(CamBuilder, RefusesWhatHasNoAgreedPacket)
{
    // SetFocus is refused for 0, though the table above builds it for 120.
    EXPECT_TRUE(utils().commandWords(QStringLiteral("SetFocus"), 0).isEmpty());
    EXPECT_TRUE(utils().commandWords(QStringLiteral("SetResolution"), 1).isEmpty()); // index not set
    utils().camResolutionIndex = QStringLiteral("1x");
    // The whole text has to be a number; a leading digit is not enough.
    EXPECT_TRUE(utils().commandWords(QStringLiteral("SetResolution"), 1).isEmpty());
    utils().updatedCamPasscode = QStringLiteral("12a4");
    // One letter in the passcode refuses the packet; it is not sent with the digits that could be
    // read.
    EXPECT_TRUE(utils().commandWords(QStringLiteral("PasswordCommand"), 0).isEmpty());
    for (const char* name : {"AliveCommand", "SetManualFocus", "GetImageFreqCheck", "SetZoomIn", "Bogus", ""})
        EXPECT_TRUE(utils().commandWords(QString::fromLatin1(name), 1).isEmpty()) << name;
}

TEST_F(CamBuilder, PasscodeFormsDifferBetweenTables)
{
    // With no new passcode set, the builder sends the command without data, while the fixed table
    // adds a zero data word. That accounts for the two checksums: 0x8000000C + 1, and 0x8000000C +
    // 1 + 4 + 0.
    EXPECT_EQ(utils().commandWords(QStringLiteral("PasswordCommand"), 0), packet(0x8000000D, 0x8000000C, 0));
    EXPECT_EQ(CamConstants::shared().fixedCommandWords(QStringLiteral("PasswordCommand")),
              packet(0x80000011, 0x8000000C, 4, {0}));
    utils().updatedCamPasscode = QStringLiteral("1234");
    // 1234 is 0x4D2 and travels as a number, not as text: 0x8000000C + 1 + 4 + 0x4D2 = 0x800004E3.
    EXPECT_EQ(utils().commandWords(QStringLiteral("PasswordCommand"), 0), packet(0x800004E3, 0x8000000C, 4, {1234}));
}

TEST_F(CamBuilder, QueriesInBothTablesGiveTheSamePacket)
{
    for (const char* name : {"GetContrast", "GetBrightness", "GetExposure"})
        EXPECT_EQ(utils().commandWords(QString::fromLatin1(name), 0),
                  CamConstants::shared().fixedCommandWords(QString::fromLatin1(name)))
            << name;
}

TEST(CamUtilsLists, UniqueStringsKeepFirstOccurrences)
{
    EXPECT_EQ(CamUtils::uniqueStrings({"Text", "Graphic", "Text", "Motion"}), QStringList({"Text", "Graphic", "Motion"}));
    EXPECT_TRUE(CamUtils::uniqueStrings({}).isEmpty());
}

TEST(CamResModelValue, HoldsTextAndPosition)
{
    const CamResModel model(QStringLiteral("1920x1080"), 1);
    EXPECT_EQ(model.cameraResValue, QStringLiteral("1920x1080"));
    EXPECT_EQ(model.cameraResIndex, 1);
    // Checked at compile time: a model cannot exist without its text and position.
    static_assert(!std::is_default_constructible_v<CamResModel>);
}
