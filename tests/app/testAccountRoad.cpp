/*
 * Walks a guest from the home window to the sign-in screen and back, by posting the sign-out
 * notification and clicking the skip button while watching the main window's central widget.
 */
#include <QApplication>
#include <QMainWindow>
#include <QPushButton>

#include <gtest/gtest.h>

#include "accounts/LogInVC.h"
#include "app/HomeVC.h"
#include "app/Screens.h"
#include "core/NotificationCenter.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "store/GlobalObjects.h"
#include "support/TestEnvironment.h"
#include "widgets/Coordinator.h"

// Signing out of the home window shows the sign-in screen in its place; continuing as a guest brings the home
// window back.
TEST(AccountRoad, SignOutShowsSignInAndGuestReturnsHome)
{
    // Starts from fresh shared objects, so that no observer left by an earlier test reacts to the
    // notification.
    Preferences::resetShared();
    NotificationCenter::resetShared();
    Coordinator::resetShared();
    Preferences::shared().setValue(PreferenceKeys::kIsLicenseAgreement, true);
    Preferences::shared().setValue(PreferenceKeys::kIsSecondLaunch, true);
    Screens::registerAll();
    GlobalObjects::shared().startGuestSession();
    QMainWindow window;
    window.setCentralWidget(new HomeVC);
    window.resize(1200, 800);
    window.show();
    QApplication::processEvents();

    NotificationCenter::shared().post(QStringLiteral("LogoutPressed"));
    LogInVC* login = nullptr;
    // The central widget is asked for anew at each poll, because QMainWindow deletes the old one
    // when another takes its place.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return (login = qobject_cast<LogInVC*>(window.centralWidget())); }));
    login->skipForNowBtn()->click();
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return qobject_cast<HomeVC*>(window.centralWidget()) != nullptr; }));
    // 4 is the login type a guest session leaves.
    EXPECT_EQ(Preferences::shared().integerForKey(PreferenceKeys::kLoginType), 4);
    Coordinator::resetShared();
}
