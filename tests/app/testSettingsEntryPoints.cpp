#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/DidEviTourController.h"
#include "app/HelpGuideController.h"
#include "app/SettingsEntryPoints.h"
#include "app/TroubleShootVC.h"
#include "app/VersionVC.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "widgets/Coordinator.h"

namespace {
// Stands in for the home window: takes its controls back when a sheet hands back.
class Home : public QWidget {
    Q_OBJECT
public:
    // Q_INVOKABLE lets these be called by name through the meta-object. They count instead of
    // setting a flag, so a test can tell one hand-back from two.
    Q_INVOKABLE void enableViewFromHelp() { ++helpReturns; }
    Q_INVOKABLE void enableViewFromDidEviTour() { ++tourReturns; }
    int helpReturns = 0;
    int tourReturns = 0;
};

struct EntryTest : ::testing::Test {
    void SetUp() override
    {
        Coordinator::resetShared();
        auto& c = Coordinator::shared();
        c.registerScreen("Main", "HelpGuideController", [] { return new HelpGuideController; });
        c.registerScreen("Main", "DidEviTourController", [] { return new DidEviTourController; });
        c.registerScreen("Main", "VersionVC", [] { return new VersionVC; });
        Preferences::shared().setValue(PreferenceKeys::kIsSecondLaunch, true);
        entries = new SettingsEntryPoints(&home, &home);
        home.resize(1000, 700);
        home.show();
    }
    void TearDown() override
    {
        // The flag is static and the tour test leaves it true, so without this it would reach
        // later tests.
        DidEviTourController::isTourFromSettingsHub = false;
        Coordinator::resetShared();
    }
    Home home;
    SettingsEntryPoints* entries = nullptr;
};
}

TEST_F(EntryTest, HelpOpensTheGuideOverHomeAndHandsBack)
{
    QTest::mouseClick(entries->helpButton(), Qt::LeftButton);
    auto* guide = home.findChild<HelpGuideController*>();
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->isVisible());
    EXPECT_FALSE(entries->helpButton()->isEnabled());
    // The count is read straight after this call with no waiting, so the hand-back has to happen
    // inside it.
    guide->closeBtnAction();
    EXPECT_EQ(home.helpReturns, 1);
}

TEST_F(EntryTest, TourStartsOnStepOneAndHandsBack)
{
    QTest::mouseClick(entries->tourButton(), Qt::LeftButton);
    EXPECT_TRUE(DidEviTourController::isTourFromSettingsHub);
    EXPECT_FALSE(entries->tourButton()->isEnabled());
    auto* tour = home.findChild<DidEviTourController*>();
    ASSERT_NE(tour, nullptr);
    EXPECT_EQ(tour->delegate(), &home);
    tour->skipAction();
    EXPECT_EQ(home.tourReturns, 1);
}

TEST_F(EntryTest, PagesShowBesideTheButtons)
{
    QTest::mouseClick(entries->versionButton(), Qt::LeftButton);
    ASSERT_NE(qobject_cast<VersionVC*>(entries->currentPage()), nullptr);
    EXPECT_TRUE(entries->currentPage()->isVisible());

    // A bare QWidget replaces the real page. The factory gives it no object name, so the name
    // checked below has to be set by the code that shows it.
    Coordinator::shared().registerScreen("Main", "TroubleShootVC", [] { return new QWidget; });
    // Starting from false makes the later true prove that the click changed it.
    Preferences::shared().setValue(PreferenceKeys::kIsLoggingEnabled, false);
    QTest::mouseClick(entries->troubleshootingButton(), Qt::LeftButton);
    // The hub switches troubleshooting logging on as it shows the page.
    EXPECT_TRUE(Preferences::shared().boolForKey(PreferenceKeys::kIsLoggingEnabled));
    EXPECT_EQ(entries->currentPage()->objectName(), "TroubleShootVC");
}

#include "testSettingsEntryPoints.moc"
