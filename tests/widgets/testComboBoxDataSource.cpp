/*
 * Checks the data source that feeds a network combo box, first by calling its methods directly and
 * then through a real, attached QComboBox. A provider lambda supplies the network list or nothing,
 * and a second lambda receives the open or secured state of a matched network. The fixture records
 * those reports in order, so a test can tell a report of false from no report at all. The last
 * test works on process-wide state, which it sets before use and puts back at the end.
 */
#include "widgets/ComboBoxDataSource.h"
#include "core/GlobalVariables.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {
WifiNetwork net(const char* ssid, bool open)
{
    return WifiNetwork{QString::fromLatin1(ssid), open};
}

class ComboTest : public ::testing::Test {
protected:
    ComboBoxDataSource make(QList<WifiNetwork> networks)
    {
        // The list is captured by value, but the recorder holds this fixture, so a source must not
        // outlive the test that made it.
        return ComboBoxDataSource([networks] { return std::optional<QList<WifiNetwork>>(networks); },
                                  [this](bool open) { flags << open; });
    }
    QList<bool> flags;
    QComboBox combo;
};
}

TEST_F(ComboTest, WithoutAWifiClientTheListIsEmpty)
{
    ComboBoxDataSource source([] { return std::optional<QList<WifiNetwork>>(); });
    EXPECT_EQ(source.numberOfItemsInComboBox(&combo), 0);
    // An empty provider function must be tolerated like one that returns no list; calling it
    // unchecked would throw.
    ComboBoxDataSource noProvider(ComboBoxDataSource::NetworkProvider{});
    EXPECT_EQ(noProvider.numberOfItemsInComboBox(&combo), 0);
}

TEST_F(ComboTest, CompletesAPrefixIgnoringCaseAndTakesThatNetworksSecurity)
{
    auto source = make({net("Office", false), net("HomeNet", true)});
    EXPECT_EQ(source.completedString(&combo, "hom"), "HomeNet");
    EXPECT_EQ(flags, QList<bool>{true});
    // A completion has to add something: seven typed letters against a seven-letter name leave
    // nothing to append, so the result is empty and no flag is reported.
    EXPECT_EQ(source.completedString(&combo, "HomeNet"), "") << "no longer than the typed text";
    EXPECT_EQ(source.completedString(&combo, "zzz"), "");
    EXPECT_EQ(flags.size(), 1) << "the flag changes only on a match";
}

TEST_F(ComboTest, ANamelessNetworkEndsTheCompletionWalk)
{
    // The nameless entry comes first, so the walk stops before it reaches HomeNet, which would
    // otherwise match.
    auto source = make({WifiNetwork{std::nullopt, true}, net("HomeNet", true)});
    EXPECT_EQ(source.completedString(&combo, "hom"), "");
    EXPECT_TRUE(flags.isEmpty());
}

TEST_F(ComboTest, IndexLookupIsCaseSensitiveAndSkipsNamelessNetworks)
{
    auto source = make({WifiNetwork{std::nullopt, false}, net("Office", false), net("HomeNet", true)});
    EXPECT_EQ(source.indexOfItemWithStringValue(&combo, "homenet"), -1);
    EXPECT_TRUE(flags.isEmpty());
    // Row 2 counts the nameless entry at row 0: the lookup skips it without shifting the later
    // indexes.
    EXPECT_EQ(source.indexOfItemWithStringValue(&combo, "HomeNet"), 2);
    EXPECT_EQ(flags, QList<bool>{true});
    // The same list gives no completion even though case is ignored there, because the nameless
    // first entry ends that walk.
    EXPECT_EQ(source.completedString(&combo, "homenet").isEmpty(), true);
}

TEST_F(ComboTest, ObjectValueSetsTheFlagOnlyForTheSelectedListedRow)
{
    auto source = make({net("Office", false), net("HomeNet", true), WifiNetwork{std::nullopt, true}});
    combo.addItems({"Office", "HomeNet", ""});
    combo.setCurrentIndex(1);
    EXPECT_EQ(source.objectValueForItemAtIndex(&combo, 0), std::optional<QString>("Office"));
    EXPECT_TRUE(flags.isEmpty()) << "an unselected row leaves the flag";
    EXPECT_EQ(source.objectValueForItemAtIndex(&combo, 1), std::optional<QString>("HomeNet"));
    EXPECT_EQ(flags, QList<bool>{true});
    // Row 2 exists but has no name, while row 7 lies past the end; both give no value.
    EXPECT_EQ(source.objectValueForItemAtIndex(&combo, 2), std::nullopt);
    EXPECT_EQ(source.objectValueForItemAtIndex(&combo, 7), std::nullopt);
}

TEST(ComboBoxDataSourceAttached, TypingCompletesAndChoosingSetsTheSharedFlag)
{
    GlobalVariables::isOpenNetwork() = false;
    QComboBox combo;
    ComboBoxDataSource source(
        [] {
            return std::optional<QList<WifiNetwork>>({WifiNetwork{QStringLiteral("Office"), false},
                                                       WifiNetwork{QStringLiteral("HomeNet"), true}});
        },
        [](bool open) { GlobalVariables::isOpenNetwork() = open; });
    source.attach(&combo);
    combo.show();
    EXPECT_EQ(combo.count(), 2);
    QTest::keyClicks(combo.lineEdit(), "ho");
    EXPECT_EQ(combo.lineEdit()->text(), "HomeNet");
    // Two letters were typed, so the selection starts at position 2 and holds the five added
    // letters; the next key typed then replaces them.
    EXPECT_EQ(combo.lineEdit()->selectedText(), "meNet");
    EXPECT_TRUE(GlobalVariables::isOpenNetwork());
    // Row 0 is the secured network, so choosing it must turn the flag set by the completion back
    // off.
    combo.setCurrentIndex(0);
    EXPECT_FALSE(GlobalVariables::isOpenNetwork());
    GlobalVariables::isOpenNetwork() = false;
}
