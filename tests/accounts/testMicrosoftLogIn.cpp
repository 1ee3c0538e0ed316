/*
 * Drives the Microsoft and Google sign-ins from the sign-in screen and the account list, then
 * checks what they leave in the preferences, the shared objects, the user store and the keychain.
 * The fixture puts fakes in place of the process-wide browser and keychain and points the
 * Microsoft settings at a loopback server. A test then clicks a real button, waits until the list
 * of segues reaches the expected length or an alert appears, and only then reads the shared state.
 * Because the fakes belong to the fixture, TearDown has to finish pending sign-in work and
 * withdraw their pointers before they are destroyed.
 */
#include "AccountFixture.h"
#include "accounts/AccountScreens.h"
#include "accounts/ManageAccountsVC.h"
#include "accounts/LogInVC.h"
#include "accounts/PasswordPair.h"
#include "accounts/SignInVC.h"

#include "camera/wifi/NetworkConnectivity.h"
#include "cloud/CloudSettings.h"
#include "cloud/DataProvider.h"
#include "cloud/FakeBrowser.h"
#include "cloud/FakeGoogleServer.h"
#include "cloud/GoogleDriveProvider.h"
#include "cloud/GoogleService.h"
#include "cloud/GoogleSignIn.h"
#include "cloud/SignInKeychainWork.h"
#include "cloud/SampleMSALAuthentication.h"
#include "cloud/SystemBrowser.h"
#include "core/GlobalVariables.h"
#include "core/Preferences.h"
#include "core/Singleton.h"
#include "fakes/FakeSecretStore.h"
#include "store/GlobalObjects.h"
#include "store/UsersManagedObject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace {
const QString kApplicationId = QStringLiteral("0b6d5a1e-3c2f-4e8a-9d71-5f0c2b8e4a13");
} // namespace

// The sign-in screen's Microsoft button against the fake identity platform on loopback, through a browser that
// approves or refuses the consent page.
class MicrosoftLogIn : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        // The test network has only loopback, which the desktop's reachability watcher reports as offline; with
        // every plugin but the watcher's, the screen does not ask and goes on to the sign-in.
        for (const QString& path : QCoreApplication::libraryPaths()) {
            // Links the direct subfolders of every library path into one folder. When two paths
            // hold a folder of the same name the first one wins, because QFile::link does not
            // overwrite an existing entry.
            for (const QFileInfo& kind : QDir(path).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                if (kind.fileName() != QLatin1String("networkinformation"))
                    QFile::link(kind.absoluteFilePath(), m_noPlugins.filePath(kind.fileName()));
            }
        }
        // Replaces the whole search list, so plugins loaded from here on come through the links
        // alone. The connectivity object is reset after this, not before, so that the next one is
        // made under the new path.
        QCoreApplication::setLibraryPaths({m_noPlugins.path()});
        NetworkConnectivity::resetShared();
        SecretStore::setShared(&keychain);
        SystemBrowser::setShared(&browser);
        server = std::make_unique<FakeGoogleServer>();
        server->configureClient();
        // The server and the client's settings must carry the same application id. The authority
        // is built from the server's own base address, so the server has to exist before the
        // settings are written.
        server->microsoftClientId = kApplicationId;
        InstallSettings::shared().set(QStringLiteral("microsoft/clientId"), kApplicationId);
        InstallSettings::shared().set(QStringLiteral("microsoft/authority"),
                                      server->apiBase().toString() + QStringLiteral("/common"));
        // Without a remembered account the click has to go through the browser, whatever an
        // earlier test left behind.
        Preferences::shared().removeObjectForKey(SampleMSALAuthentication::signedInAccountKey());
    }
    void TearDown() override
    {
        // The Google sign-in's keychain work ends before the keychain goes.
        GoogleSignIn::shared().abandon(GoogleSignIn::Service::drive);
        // An EXPECT rather than an ASSERT, so that a failed wait still lets the remaining lines
        // put the shared state back.
        EXPECT_TRUE(waitForSignInKeychainWork());
        GoogleService::driveService().setAuthorizer(std::nullopt);
        DriveProvider::setFactory({});
        server.reset();
        // The browser and the keychain are members that die after TearDown, so the process-wide
        // pointers to them are cleared here.
        SystemBrowser::setShared(nullptr);
        SecretStore::setShared(nullptr);
        NetworkConnectivity::resetShared();
        AccountFixture::TearDown();
    }

    // Counts the stored users whose email is the literal "Microsoft", the name this sign-in stores
    // in place of an address. A result of 2 would mean that a repeated sign-in added a row instead
    // of finding the old one.
    int microsoftRows() const
    {
        int rows = 0;
        for (const Users& user : UsersManagedObject::shared().fetchAllUsers())
            rows += user.email == QLatin1String("Microsoft");
        return rows;
    }

    QTemporaryDir m_noPlugins;  // plugin folders without the reachability watcher
    FakeSecretStore keychain;
    FakeBrowser browser;
    // Held by pointer so that it starts in SetUp and ends in TearDown ahead of the base class's
    // own tear-down.
    std::unique_ptr<FakeGoogleServer> server;
};

TEST_F(MicrosoftLogIn, ApprovedConsentSignsInOnceAndAgainWithTheSameRow)
{
    // Each round uses a new screen. The segues add up over the rounds, so the first waits for 1
    // and the second for 2.
    for (int i = 0; i < 2; ++i) {
        LogInVC screen(GlobalObjects::shared());
        screen.logInWithMicrosoftBtn()->click();
        ASSERT_TRUE(screen.toastMsg()->text().isEmpty()) << "the screen thought it was offline";
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return segues.size() == i + 1; }, 10000));
        // Forgetting the account makes the second round ask in the browser again, which is why two
        // opened pages are expected below.
        Preferences::shared().removeObjectForKey(SampleMSALAuthentication::signedInAccountKey());
    }
    EXPECT_EQ(browser.opened.size(), 2);
    // The first sign-in of a fresh installation leads through the tour and marks the second launch.
    EXPECT_EQ(segues, (QStringList{QStringLiteral("DidEviTour"), QStringLiteral("HomeView")}));
    // The Microsoft sign-in stores 2 here; the Google one in the account list test stores 1.
    EXPECT_EQ(Preferences::shared().integerForKey(QStringLiteral("LoginType")), 2);
    EXPECT_EQ(GlobalObjects::shared().emailString, QStringLiteral("Microsoft"));
    EXPECT_EQ(GlobalObjects::shared().userSelectedDrive, QStringLiteral("My Drive"));
    const QVariantMap last = Preferences::shared().dictionaryForKey(QStringLiteral("lastLoginAccountStatusForDefaultDrive"));
    EXPECT_EQ(last.value(QStringLiteral("AccountName")).toString(), QStringLiteral("Microsoft"));
    EXPECT_EQ(microsoftRows(), 1);
    const auto row = UsersManagedObject::shared().fetchUser(QStringLiteral("Microsoft"));
    ASSERT_TRUE(row);
    // The row is made without a local password, and it must not be marked as logged out after a
    // sign-in.
    EXPECT_TRUE(row->password.isEmpty());
    EXPECT_FALSE(row->logout);
}

TEST_F(MicrosoftLogIn, RefusedConsentLeavesTheScreenAndTheStoreAsTheyWere)
{
    // Set before the click, because the consent page is answered while the sign-in runs.
    server->consent = FakeGoogleServer::Consent::deny;
    LogInVC screen(GlobalObjects::shared());
    screen.logInWithMicrosoftBtn()->click();
    ASSERT_TRUE(screen.toastMsg()->text().isEmpty()) << "the screen thought it was offline";
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return logBuffer().contains(QStringLiteral("App error: ")); }, 10000));
    // The user is told, not left looking at a screen where nothing happened.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !alerts.shown.isEmpty(); }));
    EXPECT_EQ(alerts.shown.last().panel.messageText, QStringLiteral("Microsoft sign-in did not complete"));
    EXPECT_TRUE(segues.isEmpty());
    EXPECT_EQ(microsoftRows(), 0);
    // Only the Microsoft value is ruled out; the test does not depend on which other value the
    // preference holds.
    EXPECT_NE(Preferences::shared().integerForKey(QStringLiteral("LoginType")), 2);
    EXPECT_TRUE(screen.logInBtn()->isEnabled());
}

// The account list's Google and Microsoft rows reach the same sign-ins as the sign-in screen: each signs in with
// that account and the home window starts afresh for it.
TEST_F(MicrosoftLogIn, AccountListRowsSignInWithMicrosoftOrGoogle)
{
    // Starts as a different user with another login type, so the values checked later must have
    // been written by the sign-ins.
    GlobalObjects::shared().emailString = QStringLiteral("ann@school.org");
    Preferences::shared().setValue(QStringLiteral("LoginType"), 3);
    {
        // The list is built on the shared objects, so its scope ends before they are reset further
        // down.
        ManageAccountsVC list(GlobalObjects::shared());
        list.microsoftAccountBtn()->click();
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return !segues.isEmpty(); }, 10000)) << "no sign-in";
    }
    EXPECT_EQ(segues, QStringList{QStringLiteral("HomeView")});
    EXPECT_EQ(Preferences::shared().integerForKey(QStringLiteral("LoginType")), 2);
    EXPECT_EQ(GlobalObjects::shared().emailString, QStringLiteral("Microsoft"));
    EXPECT_EQ(microsoftRows(), 1);

    // The factory is in place before the reset, so it already applies when the new shared objects
    // need a drive.
    DriveProvider::setFactory([](GlobalObjects&) { return std::make_unique<SignedInDrive>(); });
    GlobalObjects::resetShared();
    {
        ManageAccountsVC list(GlobalObjects::shared());
        list.googleAccountBtn()->click();
        // The Microsoft segue is still in the list, so the Google one is the second. It is read
        // below with value(1), which gives an empty string instead of failing on a missing entry.
        EXPECT_TRUE(TestEnvironment::waitFor([&] { return segues.size() == 2; }, 10000));
    }
    DriveProvider::setFactory({});
    EXPECT_EQ(segues.value(1), QStringLiteral("HomeView"));
    EXPECT_EQ(Preferences::shared().integerForKey(QStringLiteral("LoginType")), 1);
    EXPECT_EQ(GlobalObjects::shared().emailString, QStringLiteral("teacher@gmail.example"));
    EXPECT_EQ(GlobalObjects::shared().defaultSelectedDrive, QStringLiteral("G Drive"));
    EXPECT_FALSE(Preferences::shared().contains(SampleMSALAuthentication::signedInAccountKey()))
        << "the Microsoft account is still remembered: the next start would take the user for it";
}

// Switching from a Google account on the account list, to Microsoft or to a new local account, signs Google Drive
// out: the next Drive request, as when the user chooses "G Drive" in the library, asks for a Google sign-in instead
// of going out with the previous account.
TEST_F(MicrosoftLogIn, SwitchingAwayFromAGoogleAccountSignsGoogleDriveOut)
{
    GoogleDriveProvider::install();
    // One way of leaving the Google account: run performs it on an open account list, and account
    // is the emailString expected afterwards.
    struct Switch {
        const char* name;
        std::function<void(ManageAccountsVC&)> run;
        const char* account;
    };
    const Switch switches[] = {
        {"Microsoft row", [](ManageAccountsVC& list) { list.microsoftAccountBtn()->click(); }, "Microsoft"},
        {"new local account",
         [](ManageAccountsVC& list) {
             list.addAccountBtn()->click();
             SignInVC* sheet = nullptr;
             // The predicate also stores the sheet it finds. A failed ASSERT leaves only this
             // lambda, after which the caller's wait for the second segue reports "no switch".
             ASSERT_TRUE(TestEnvironment::waitFor([&] { return (sheet = list.findChild<SignInVC*>()) != nullptr; }));
             sheet->nameTextField()->setText(QStringLiteral("Bob Jones"));
             sheet->emailTextField()->setText(QStringLiteral("bob@school.org"));
             type(sheet->passwordPair(), QStringLiteral("Secret#42x"));
             sheet->createanAccountBtnAction();
         },
         "bob@school.org"},
    };
    for (const Switch& change : switches) {
        SCOPED_TRACE(change.name);
        // Every round counts its segues from zero and needs a browser that follows the page again,
        // since the previous round ended with follow switched off.
        segues.clear();
        browser.follow = true;
        GlobalObjects::resetShared();
        // The screens the list opens are made with the fresh shared state.
        AccountScreens::registerAll(GlobalObjects::shared(), GlobalVariables::interfaceFlags());
        {
            ManageAccountsVC list(GlobalObjects::shared());
            list.googleAccountBtn()->click();
            ASSERT_TRUE(TestEnvironment::waitFor([&] { return segues.size() == 1; }, 10000)) << "no Google sign-in";
        }
        ASSERT_EQ(GlobalObjects::shared().emailString, server->email);
        // A precondition: if the item were not there now, its absence after the switch would prove
        // nothing.
        ASSERT_TRUE(keychain.contains(CloudSettings::keychainItem()));
        {
            ManageAccountsVC list(GlobalObjects::shared());
            list.resize(900, 700);
            list.show();
            change.run(list);
            ASSERT_TRUE(TestEnvironment::waitFor([&] { return segues.size() == 2; }, 20000)) << "no switch";
        }
        EXPECT_EQ(GlobalObjects::shared().emailString, QString::fromLatin1(change.account));
        EXPECT_FALSE(GlobalObjects::shared().dataProvider().isSignedIn());
        // The removal is waited for, as it may come later than the segue.
        EXPECT_TRUE(TestEnvironment::waitFor([&] { return !keychain.contains(CloudSettings::keychainItem()); }))
            << "the Google sign-in is still kept for the next start";

        // Requests from the sign-in and the switch are dropped, so the last check sees only what
        // the library causes. With follow off, the browser records the opened page but the sign-in
        // stays pending.
        server->clearRequests();
        browser.follow = false;
        const qsizetype opened = browser.opened.size();
        DataProvider library;
        // The optional tells "no answer yet" from an answer with an empty list.
        std::optional<QVariantList> files;
        library.getRootFilesForGoogleDrive(nullptr, [&files](const QVariantList& r) { files = r; });
        EXPECT_TRUE(TestEnvironment::waitFor([&] { return browser.opened.size() == opened + 1; }))
            << "no new Google sign-in asked for";
        // Nobody completes the pending sign-in, so it is abandoned to let the library's request
        // end. The callback writes to a local variable, so its answer is awaited before the round
        // is over.
        GoogleSignIn::shared().abandon(GoogleSignIn::Service::drive);
        EXPECT_TRUE(TestEnvironment::waitFor([&] { return files.has_value(); }));
        EXPECT_TRUE(server->requestsTo("GET", QStringLiteral("/drive/v3")).isEmpty())
            << "a Drive request went out with the previous Google account";
    }
}
