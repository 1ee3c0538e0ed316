// The set-up time the wizard keeps per camera: only a real MAC address names a camera, and a camera's stamp never
// lands on another setting.
#include <gtest/gtest.h>

#include "camera/wifi/CameraSetUpTimes.h"
#include "core/Preferences.h"
#include "support/CaseName.h"

#include <QTemporaryDir>

namespace {
// One row of the address table: the text handed in and the form expected back.
struct MacCase {
    const char* text;
    const char* normalized; // nullptr: not a MAC address
};

class MacAddresses : public ::testing::TestWithParam<MacCase> {};

// Where normalized is null the call must give an empty optional, not an empty string, so callers
// can tell "no camera" from a value.
TEST_P(MacAddresses, AreTwelveHexDigitsWithOrWithoutSeparators)
{
    const std::optional<QString> normalized = CameraSetUpTimes::normalizedMacAddress(QString::fromUtf8(GetParam().text));
    if (GetParam().normalized)
        EXPECT_EQ(normalized, QString::fromLatin1(GetParam().normalized));
    else
        EXPECT_EQ(normalized, std::nullopt);
}

// Upper case without separators is the one stored form, so a0-b1-c2-d3-e4-f5 becomes A0B1C2D3E4F5.
// The refused texts each break one rule: eleven digits, fourteen digits, a G, slashes as
// separators, a doubled dash. The trailing newline guards against a pattern whose end anchor also
// matches just before a final line break.
INSTANTIATE_TEST_SUITE_P(Texts, MacAddresses,
                         ::testing::Values(MacCase{"A0B1C2D3E4F5", "A0B1C2D3E4F5"},
                                           MacCase{"a0-b1-c2-d3-e4-f5", "A0B1C2D3E4F5"},
                                           MacCase{"A0:B1:C2:D3:E4:F5", "A0B1C2D3E4F5"},
                                           MacCase{"LoginType", nullptr}, MacCase{"", nullptr},
                                           MacCase{"A0B1C2D3E4F", nullptr}, MacCase{"A0B1C2D3E4F5A6", nullptr},
                                           MacCase{"A0B1C2D3E4FG", nullptr}, MacCase{"A0/B1/C2/D3/E4/F5", nullptr},
                                           MacCase{"A0B1C2D3E4F5\n", nullptr}, MacCase{"A0--B1C2D3E4F5", nullptr}),
                         CaseName::by([](const MacCase& c) { return c.text; }));

// The members depend on each other in declaration order: the directory must exist before the
// preferences file inside it, and the preferences before the set-up times that use them.
// Destruction runs the other way round, so the directory goes last.
class SetUpTimes : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    Preferences m_preferences{m_dir.filePath(QStringLiteral("Velmo.conf"))};
    CameraSetUpTimes m_times{m_preferences};
};

TEST_F(SetUpTimes, ACameraCannotOverwriteAnotherSetting)
{
    m_preferences.setValue(QStringLiteral("LoginType"), 3);
    EXPECT_FALSE(m_times.record(QStringLiteral("LoginType"), 777));
    EXPECT_EQ(m_preferences.integerForKey(QStringLiteral("LoginType")), 3);
    // The stored 3 must not be read as a time, and the lookup must not move it away either, hence
    // the second check of the setting afterwards.
    EXPECT_EQ(m_times.secondsFor(QStringLiteral("LoginType")), 0);
    EXPECT_EQ(m_preferences.integerForKey(QStringLiteral("LoginType")), 3);

    ASSERT_TRUE(m_times.record(QStringLiteral("a0-b1-c2-d3-e4-f5"), 777));
    // A recorded stamp must not appear as a top-level setting under the address as it was written.
    EXPECT_FALSE(m_preferences.contains(QStringLiteral("a0-b1-c2-d3-e4-f5")));
    // The same camera however it writes its address.
    EXPECT_EQ(m_times.secondsFor(QStringLiteral("A0B1C2D3E4F5")), 777);
    EXPECT_EQ(m_times.secondsFor(QStringLiteral("A0:B1:C2:D3:E4:F5")), 777);
    // Differs from the recorded address in the last digit only; an unknown camera reads as 0.
    EXPECT_EQ(m_times.secondsFor(QStringLiteral("A0B1C2D3E4F6")), 0);
}

// Covers stamps stored as top-level settings named by the address. Reading one moves it: the bare
// key disappears and the value turns up in the dictionary under kKey.
TEST_F(SetUpTimes, AStampKeptUnderTheBareAddressIsReadAndMovedIn)
{
    m_preferences.setValue(QStringLiteral("B0B1C2D3E4A7"), 5000);
    // A value that is no number must read as 0 instead of being taken for a stamp.
    m_preferences.setValue(QStringLiteral("B0B1C2D3E4A8"), QStringLiteral("not a time"));
    EXPECT_EQ(m_times.secondsFor(QStringLiteral("B0B1C2D3E4A7")), 5000);
    EXPECT_FALSE(m_preferences.contains(QStringLiteral("B0B1C2D3E4A7")));
    EXPECT_EQ(m_preferences.dictionaryForKey(QString::fromLatin1(CameraSetUpTimes::kKey))
                  .value(QStringLiteral("B0B1C2D3E4A7"))
                  .toLongLong(),
              5000);
    // The bare key is gone by now, so this second read can only be answered from the dictionary.
    EXPECT_EQ(m_times.secondsFor(QStringLiteral("B0B1C2D3E4A7")), 5000);
    EXPECT_EQ(m_times.secondsFor(QStringLiteral("B0B1C2D3E4A8")), 0);
}
}
