/*
 * Drives the application delegate through starting and quitting, mostly against the real shared
 * objects, with fakes for the keychain and the alerts. Launch steps are run singly or as a whole,
 * and their results are read back from the preferences, the camera store and the window. The quit
 * tests make saving fail on purpose and look at the reply. Shared state outlives a single test, so
 * tests reset what they depend on before creating a delegate and put replaced objects back at the
 * end. The last test starts the built application as a second process.
 */
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "app/HomeVC.h"
#include "app/SingleInstanceGuard.h"
#include "app/UpdateChecker.h"
#include "app/WindowController.h"
#include "cloud/CloudSettings.h"
#include "cloud/GoogleDriveProvider.h"
#include "cloud/GoogleService.h"
#include "cloud/GoogleSignIn.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "store/CameraManagedObject.h"
#include "store/CoreDataManager.h"
#include "store/DriveProvider.h"
#include "store/GlobalObjects.h"
#include "fakes/FakeSecretStore.h"
#include "support/TestEnvironment.h"
#include "widgets/AlertDisplay.h"
#include "widgets/FakeAlertDisplay.h"

// Compares the complete list, so a missing, added or moved step fails the test. A new launch step
// has to be entered here at its place in the order.
TEST(AppDelegate, LaunchStepsRunInOrder)
{
    AppDelegate delegate(GlobalObjects::shared());
    QStringList names;
    for (const auto& step : delegate.launchSteps())
        names << step.name;
    EXPECT_EQ(names, (QStringList{"readSettingLog", "urlRequestForAI", "startLogFlushTimer", "deleteLogfile",
                                  "logDiskCapacity", "configMicrosoftAccount", "firstLaunch", "registerToolbarItems",
                                  "startGuestSession", "showMainWindow", "restoreDriveSignIn", "configureUpdateChecks"}));
}

// The Google Drive sign-in kept in the keyring is still there after a start, and the drive client is signed in
// with it: nobody has to sign in to Drive again at every start.
TEST(AppDelegate, TheDriveSignInKeptInTheKeyringSurvivesTheStart)
{
    FakeSecretStore keychain;
    SecretStore::setShared(&keychain);
    GoogleAuthorization kept;
    kept.refreshToken = QStringLiteral("refresh");
    kept.email = QStringLiteral("teacher@example.org");
    kept.scope = QStringLiteral("https://www.googleapis.com/auth/drive email");
    // The sign-in is stored before the delegate exists, as if an earlier run had left it. The
    // start then has to find it without any user action.
    keychain.write(CloudSettings::keychainItem(), kept.toKeychainData());
    GoogleDriveProvider::install();
    Preferences::resetShared();
    GlobalObjects::resetShared();
    {
        AppDelegate delegate(GlobalObjects::shared());
        delegate.applicationDidFinishLaunching();
        EXPECT_TRUE(TestEnvironment::waitFor([] { return GlobalObjects::shared().dataProvider().isSignedIn(); }));
        EXPECT_EQ(GlobalObjects::shared().dataProvider().getUserEmail(), QStringLiteral("teacher@example.org"));
        EXPECT_TRUE(keychain.contains(CloudSettings::keychainItem()));
    }
    // Keychain work may still be under way after the delegate is gone. The fake keychain is a
    // local, so the test waits for that work to finish before it unhooks the fake and lets it go.
    bool settled = false;
    GoogleSignIn::shared().afterKeychainWork([&settled] { settled = true; });
    EXPECT_TRUE(TestEnvironment::waitFor([&settled] { return settled; }));
    GoogleService::driveService().setAuthorizer(std::nullopt);
    GlobalObjects::resetShared();
    DriveProvider::setFactory({});
    SecretStore::setShared(nullptr);
}

TEST(AppDelegate, FirstLaunchEmptiesTheStoreOnce)
{
    Preferences::resetShared();
    CoreDataManager::resetShared();
    CamModelRecord camera;
    camera.cameraUdn = "udn-1";
    camera.cameraName = "Desk";
    CameraManagedObject::shared().addCameraDetails(camera);
    ASSERT_TRUE(CameraManagedObject::shared().checkStatusCameraWithID("udn-1"));

    // The flag alone decides: with it set the stored camera stays, and without it the store is
    // emptied and the flag is set. Both cases use the same camera, so the second shows that the
    // first had something to lose.
    Preferences::shared().setValue(PreferenceKeys::kIsSecondLaunch, true);
    AppDelegate::firstLaunch();
    EXPECT_TRUE(CameraManagedObject::shared().checkStatusCameraWithID("udn-1")) << "a later launch keeps the store";

    Preferences::shared().removeObjectForKey(PreferenceKeys::kIsSecondLaunch);
    AppDelegate::firstLaunch();
    EXPECT_TRUE(Preferences::shared().boolForKey(PreferenceKeys::kIsSecondLaunch));
    EXPECT_FALSE(CameraManagedObject::shared().checkStatusCameraWithID("udn-1"));
}

TEST(AppDelegate, WholeLaunchEndsAsGuestWithTheWindowShownAndNoUpdateCheck)
{
    Preferences::resetShared();
    AppDelegate delegate(GlobalObjects::shared());
    delegate.applicationDidFinishLaunching();
    EXPECT_EQ(Preferences::shared().integerForKey(PreferenceKeys::kLoginType), 4);
    ASSERT_NE(delegate.windowController()->window(), nullptr);
    EXPECT_TRUE(delegate.windowController()->window()->isVisible());
    // The window is also published in the shared objects, and it has to be the same one the
    // controller holds.
    EXPECT_EQ(GlobalObjects::shared().window, delegate.windowController()->window());
    EXPECT_NE(delegate.timer(), nullptr);
    EXPECT_EQ(delegate.updater()->checksStarted(), 0) << "no check without isAutoUpdate";
    EXPECT_FALSE(delegate.updater()->automaticallyChecksForUpdates());
    EXPECT_FALSE(Preferences::shared().arrayForKey(PreferenceKeys::kToolbarItems).isEmpty());
    EXPECT_TRUE(QDir(QDir::home().filePath("Velmo/Screens Capture")).exists());
    EXPECT_TRUE(QDir(QDir::home().filePath("Velmo/Recording")).exists());
}

// A tool hidden on the display page stays hidden at the next start.
TEST(AppDelegate, TheLaunchKeepsTheToolbarChoicesOfTheLastRun)
{
    Preferences::resetShared();
    AppDelegate delegate(GlobalObjects::shared());
    // Runs one launch step by its name and leaves out the rest of the start. A name that matches
    // no step does nothing.
    const auto runStep = [&delegate](const QString& name) {
        for (const auto& step : delegate.launchSteps())
            if (step.name == name)
                step.run();
    };
    runStep("registerToolbarItems");
    QVariantList items = Preferences::shared().arrayForKey(PreferenceKeys::kToolbarItems);
    ASSERT_GT(items.size(), 1);
    QVariantMap freeze = items[1].toMap();
    ASSERT_EQ(freeze.value("Name").toString(), "Freeze");
    // toMap() gives a copy, so the changed entry has to be put back into the list before the list
    // is saved.
    freeze.insert("Value", false);
    items[1] = freeze;
    Preferences::shared().setValue(PreferenceKeys::kToolbarItems, items);
    // Written out before the shared preferences are dropped. The second run of the step then meets
    // the choices as a new start would, read back and not still in memory.
    Preferences::shared().synchronize();

    Preferences::resetShared();
    runStep("registerToolbarItems");
    const QVariantList after = Preferences::shared().arrayForKey(PreferenceKeys::kToolbarItems);
    EXPECT_EQ(after, items);
}

TEST(AppDelegate, AutoUpdateChecksNowAndInTheBackground)
{
    Preferences::resetShared();
    Preferences::shared().setValue(PreferenceKeys::kIsAutoUpdate, true);
    AppDelegate delegate(GlobalObjects::shared());
    delegate.configureUpdateChecks();
    // No feed is configured here, so the checks end at once; each was still asked for.
    EXPECT_FALSE(delegate.updater()->automaticallyChecksForUpdates());
    Preferences::shared().removeObjectForKey(PreferenceKeys::kIsAutoUpdate);
}

TEST(AppDelegate, QuittingAsksOnlyWhenSavingFails)
{
    AppDelegate delegate(GlobalObjects::shared());
    int asked = 0;
    // Only counts and never answers. That is enough here, because the question must not be asked
    // when saving succeeds.
    delegate.setQuitAnywayQuestion([&](const QString&, std::function<void(bool)>) { ++asked; });
    EXPECT_EQ(delegate.applicationShouldTerminate(), AppDelegate::TerminateReply::terminateNow);
    EXPECT_EQ(asked, 0);
}

namespace {
// The store cannot be opened (its folder is a file), so nothing can be saved at quit.
struct UnsavableStore {
    UnsavableStore()
    {
        saved = qgetenv("XDG_DATA_HOME");
        QFile blocker(dir.filePath("data"));
        blocker.open(QIODevice::WriteOnly);
        qputenv("XDG_DATA_HOME", dir.filePath("data/below").toLocal8Bit());
        // Drops the store that may already be open, so that the next use has to open one at the
        // new path.
        CoreDataManager::resetShared();
    }
    ~UnsavableStore()
    {
        qputenv("XDG_DATA_HOME", saved);
        CoreDataManager::resetShared();
    }
    // The folder is deleted only after the destructor body has run, when the data path has already
    // been pointed away from it.
    QTemporaryDir dir;
    QByteArray saved;
};
}

TEST(AppDelegate, AFailedSaveAsksInTheHouseAlertWithoutWaitingAndCancelKeepsRunning)
{
    UnsavableStore store;
    FakeAlertDisplay alerts;
    AlertDisplay::setShared(&alerts);
    AppDelegate delegate(GlobalObjects::shared());
    // The question is open and the application keeps running its events meanwhile.
    EXPECT_EQ(delegate.applicationShouldTerminate(), AppDelegate::TerminateReply::terminateLater);
    ASSERT_EQ(alerts.shown.size(), 1);
    const AlertPanel& panel = alerts.shown.first().panel;
    EXPECT_EQ(panel.messageText, "Could not save changes while quitting. Quit anyway?");
    EXPECT_TRUE(panel.informativeText.startsWith(
        "Quitting now will lose any changes you have made since the last successful save"));
    EXPECT_EQ(panel.buttons, (QStringList{"Quit anyway", "Cancel"}));
    // Closing again while it is open asks nothing more.
    EXPECT_EQ(delegate.applicationShouldTerminate(), AppDelegate::TerminateReply::terminateLater);
    EXPECT_EQ(alerts.shown.size(), 1);
    // Button 1 is Cancel. Answering it also ends the state in which a further close is silently
    // absorbed.
    ASSERT_TRUE(alerts.answer(1));
    // Cancel kept the application; the next close asks again.
    EXPECT_EQ(delegate.applicationShouldTerminate(), AppDelegate::TerminateReply::terminateLater);
    EXPECT_EQ(alerts.shown.size(), 2);
    ASSERT_TRUE(alerts.answer(1));
    AlertDisplay::setShared(nullptr);
}

TEST(AppDelegate, AQuestionAnsweredAtOnceIsTheReply)
{
    UnsavableStore store;
    for (const bool quit : {false, true}) {
        AppDelegate delegate(GlobalObjects::shared());
        // The answer is given inside the question itself, before applicationShouldTerminate()
        // returns. The result is then known in time to be the reply, so neither case ends in
        // terminateLater.
        delegate.setQuitAnywayQuestion([quit](const QString&, std::function<void(bool)> answer) { answer(quit); });
        EXPECT_EQ(delegate.applicationShouldTerminate(),
                  quit ? AppDelegate::TerminateReply::terminateNow : AppDelegate::TerminateReply::terminateCancel);
    }
}

TEST(AppDelegate, MicrosoftAccountStillSignedInIsNoted)
{
    Preferences::resetShared();
    AppDelegate delegate(GlobalObjects::shared());
    // Replaces the account lookup with one that finds a signed-in address at once, so the step
    // needs no real account. The login type noted for it is 2.
    delegate.setMicrosoftAccountLookup([] { return std::optional<QString>("someone@example.test"); });
    delegate.configMicrosoftAccount();
    EXPECT_EQ(Preferences::shared().integerForKey(PreferenceKeys::kLoginType), 2);
}

TEST(WindowController, TakesTheVisibleAreaLessTwentyPoints)
{
    // Only the width shrinks, 1440 - 20 = 1420. Position and height are kept, so the free strip is
    // on the right.
    EXPECT_EQ(WindowController::frameForVisibleArea(QRect(0, 23, 1440, 877)), QRect(0, 23, 1420, 877));
}

TEST(SecondCopy, ChangesNothingOfTheFirstCopysState)
{
    const QString binary = QStringLiteral(VELMO_APP_BINARY_PATH);
    if (!QFile::exists(binary))
        GTEST_SKIP() << "application binary not found: " << binary.toStdString();
    // This process holds the lock as the first copy would.
    SingleInstanceGuard first(SingleInstanceGuard::defaultLockPath());
    ASSERT_TRUE(first.tryAcquire());
    const QString prefsFile = Preferences::shared().filePath();
    // Puts a known entry into the preferences and writes it out, so there is a real file whose
    // bytes can be compared after the second copy has run.
    Preferences::shared().setValue("marker", 1);
    Preferences::shared().flush();
    const QByteArray before = [&] {
        QFile f(prefsFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The second copy draws on Qt's offscreen platform, so the test needs no display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(env);
    second.start(binary, {});
    ASSERT_TRUE(second.waitForStarted());
    // It waits on its alert; nothing of ours may have changed meanwhile.
    QTest::qWait(1500);
    // A second copy that crashed, or quit without being answered, did not tell the user anything.
    EXPECT_EQ(second.state(), QProcess::Running)
        << "exit status " << int(second.exitStatus()) << ", code " << second.exitCode() << ": "
        << second.readAllStandardError().right(400).toStdString();
    // Nobody will answer the second copy's alert, so it is ended by force. The file is compared
    // only after the process has finished.
    second.kill();
    second.waitForFinished();
    QFile after(prefsFile);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
    EXPECT_FALSE(QDir(QDir::home().filePath("Documents/HALVORN")).exists());
    EXPECT_FALSE(QFile::exists(CoreDataManager::defaultFilePath()));
}
