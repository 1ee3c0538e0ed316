/*
 * Checks the version page through its widgets: the texts it shows, the auto update switch and the
 * link that starts a check. The switch is tied to two things outside the page, the stored
 * preference and the shared updater, and the tests look at both after each click. An updater has
 * to be registered before the page can pass anything on to it, and the page must also work when
 * there is none.
 */
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/SoftwareUpdate.h"
#include "app/UpdateChecker.h"
#include "app/VersionVC.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "ui_VersionVC.h"

namespace {
// Removing the preference gives each test the state of a fresh installation, where auto update
// reads as off. The shared updater is withdrawn afterwards so that the next test begins without
// one.
struct VersionTest : ::testing::Test {
    void SetUp() override { Preferences::shared().removeObjectForKey(PreferenceKeys::kIsAutoUpdate); }
    void TearDown() override { SoftwareUpdate::setSharedUpdater(nullptr); }
    bool stored() const { return Preferences::shared().boolForKey(PreferenceKeys::kIsAutoUpdate); }
};
}

TEST_F(VersionTest, TextsShowTheVersionBuildAndFixedDate)
{
    // Set before the page is created, as its texts are already filled in when the constructor
    // returns.
    QCoreApplication::setApplicationVersion("3.4.5");
    VersionVC page;
    EXPECT_TRUE(page.ui()->versionTextfield->text().endsWith("(3.4.5)"));
    // The page shows the application version in both places. With a build number of its own the
    // line reads like the next one, "2.0 (117)".
    EXPECT_EQ(page.ui()->versionTextfield->text(), "Version : 3.4.5 (3.4.5)");
    EXPECT_EQ(VersionVC::versionLine("2.0", "117"), "Version : 2.0 (117)");
    // An empty build keeps its parentheses.
    EXPECT_EQ(VersionVC::versionLine("2.0", ""), "Version : 2.0 ()");
    EXPECT_EQ(page.ui()->lastUpdateTextfield->text(), "Last Update: Friday-11-February-2022");
    EXPECT_EQ(page.ui()->autoUpdateTextField->text(), "Auto Software Update");
    EXPECT_EQ(page.ui()->hyperlinkTextField->text(), "Check for updates now");
}

TEST_F(VersionTest, OneClickOnTheSwitchFlipsItOnceAndSwitchesScheduledChecks)
{
    QNetworkAccessManager network;
    UpdateChecker updater(&network);
    SoftwareUpdate::setSharedUpdater(&updater);
    VersionVC page;
    page.show();
    QCheckBox* toggle = page.ui()->autoUpdateSwitch;
    EXPECT_FALSE(toggle->isChecked()); // preference absent reads off

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_TRUE(stored());
    // The click reaches the updater at once, without leaving the page.
    EXPECT_TRUE(updater.automaticallyChecksForUpdates());

    QTest::mouseClick(page.ui()->autoUpdateTextField, Qt::LeftButton); // the label is part of the switch
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(stored());
    // A double reaction to the label click would flip the switch off and on again, and these three
    // checks would fail.
    EXPECT_FALSE(updater.automaticallyChecksForUpdates());

    // The space key goes to the switch itself, so this covers use without a mouse.
    toggle->setFocus();
    QTest::keyClick(toggle, Qt::Key_Space);
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_TRUE(stored());
}

TEST_F(VersionTest, StoredPreferenceShowsOnAndWorksWithoutAnUpdater)
{
    Preferences::shared().setValue(PreferenceKeys::kIsAutoUpdate, true);
    VersionVC page;
    EXPECT_TRUE(page.ui()->autoUpdateSwitch->isChecked());
    // Called directly, with no updater registered: the stored value still flips from on to off.
    page.autoUpdate();
    EXPECT_FALSE(stored());
    page.checkUpdate(); // nothing to ask: no crash, nothing happens
}

TEST_F(VersionTest, CheckNowStartsAnInteractiveCheck)
{
    QNetworkAccessManager network;
    UpdateChecker updater(&network);
    SoftwareUpdate::setSharedUpdater(&updater);
    QList<bool> failures;
    // The flag tells a check the user asked for from one running in the background. It is
    // collected so that both the number of failures and their kind can be checked.
    QObject::connect(&updater, &UpdateChecker::checkFailed, [&](const QString&, bool interactive) {
        failures << interactive;
    });
    VersionVC page;
    page.show();
    QTest::mouseClick(page.ui()->hyperlinkTextField, Qt::LeftButton);
    // No feed is configured in tests: the check reports that to the user interactively.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.first());
}
