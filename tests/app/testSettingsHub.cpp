/*
 * Builds the real home window with the registered screens and drives the settings hub that appears
 * inside it. The fixture resets the shared objects, writes the preferences, registers the screens
 * and only then creates the window, because a reset after any of these steps would undo it. The
 * tests go through the hub or the home window and poll for results that arrive later through the
 * event loop.
 */
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "accounts/AccountSettingsVC.h"
#include "app/DidEviTourController.h"
#include "app/HomeVC.h"
#include "app/Screens.h"
#include "app/VersionVC.h"
#include "core/NotificationCenter.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "support/TestEnvironment.h"
#include "ui_HomeVC.h"
#include "widgets/Coordinator.h"

namespace {
struct HubInHome : ::testing::Test {
    void SetUp() override
    {
        Preferences::resetShared();
        NotificationCenter::resetShared();
        Coordinator::resetShared();
        Preferences::shared().setValue(PreferenceKeys::kIsLicenseAgreement, true);
        Preferences::shared().setValue(PreferenceKeys::kIsSecondLaunch, true);
        Screens::registerAll();
        home = new HomeVC;
        home->resize(1200, 800);
        home->show();
        // The hidden tabs are made once the window has painted, without anyone asking for them.
        TestEnvironment::waitFor([this] { return (hub = home->findChild<AccountSettingsVC*>()) != nullptr; });
    }
    void TearDown() override
    {
        delete home;
        DidEviTourController::isTourFromSettingsHub = false;
        Coordinator::resetShared();
    }
    HomeVC* home = nullptr;
    // Found as a descendant of home and gone with it. It stays null if the wait in SetUp runs out,
    // so each test asserts it before use.
    AccountSettingsVC* hub = nullptr;
};
} // namespace

TEST_F(HubInHome, SettingsTabIsTheHubWithTheVersionPage)
{
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->selectedRow(), AccountSettingsVC::Version);
    EXPECT_NE(hub->page(AccountSettingsVC::Version)->findChild<VersionVC*>(), nullptr);
}

TEST_F(HubInHome, TourStartsOverHomeAndHandsBack)
{
    ASSERT_NE(hub, nullptr);
    QTest::mouseClick(home->ui()->settingsBtn, Qt::LeftButton);
    hub->dideviTourBtnAction();
    DidEviTourController* tour = nullptr;
    // The lambda stores what it finds, so the pointer is ready for use once the wait succeeds.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return (tour = home->findChild<DidEviTourController*>()) != nullptr; }));
    ASSERT_NE(tour, nullptr);
    EXPECT_TRUE(DidEviTourController::isTourFromSettingsHub);
    // The Version row speaks for the hub's controls: off while the tour is up, on again after it
    // is skipped.
    EXPECT_FALSE(hub->rowButton(AccountSettingsVC::Version)->isEnabled());
    tour->skipAction();
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return hub->rowButton(AccountSettingsVC::Version)->isEnabled(); }));
}

TEST_F(HubInHome, ManageAccountsShowsTheAccountsPage)
{
    ASSERT_NE(hub, nullptr);
    // Settings is not clicked first, so this call alone has to bring up the settings container and
    // move the hub from its starting Version row to Accounts.
    home->manageAccBtnTapped();
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return home->ui()->settingsContainerView->isVisible(); }));
    EXPECT_EQ(hub->selectedRow(), AccountSettingsVC::Accounts);
}
