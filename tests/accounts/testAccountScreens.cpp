/*
 * Drives the profile editor, the account popover, the account list and the settings hub through
 * their action methods and buttons, then checks widgets, stored users, preferences, alerts and
 * requested segues. The screens take the current account from shared state, namely the login type
 * in Preferences and emailString in GlobalObjects, so the tests put these in place before
 * constructing a screen. Some results arrive through the event loop, which is why many checks wait
 * with waitFor or waitForAlert instead of reading at once. Where an alert needs an answer,
 * alerts.script queues it before the action that raises the alert.
 */
#include "AccountFixture.h"
#include "accounts/AccountSettingsVC.h"
#include "accounts/EditAccVC.h"
#include "accounts/HubWebPage.h"
#include "accounts/LogInVC.h"
#include "accounts/ManageAccountsVC.h"
#include "accounts/PasswordPair.h"
#include "accounts/ProfileAccVC.h"
#include "accounts/SignInVC.h"

#include "core/InstallSettings.h"
#include "core/NotificationCenter.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Singleton.h"
#include "store/GlobalObjects.h"
#include "store/ManagedObjects.h"
#include "store/PasswordHash.h"
#include "store/UsersManagedObject.h"
#include "support/TestEnvironment.h"
#include "core/GlobalVariables.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {
// The popover test below shows what the kinds change: 3 displays the e-mail itself, 2 displays
// "Microsoft" whatever the e-mail is, and 4 displays "Guest" with a "Login" label.
void setLoginType(int kind)
{
    Preferences::shared().setValue(QString::fromLatin1(PreferenceKeys::kLoginType), kind);
}
} // namespace

class AccountScreens : public AccountFixture {
protected:
    // Reaches the signed-in state without a login screen: it stores the user, then points the
    // shared state at that record. The assertion needs a void return type and leaves just this
    // helper when it fails, so the calling test would carry on with the e-mail and login type
    // unset.
    void signInLocal(const QString& name, const QString& email, const QString& password)
    {
        ASSERT_EQ(ManagedObjects::shared().entityDescriptionValues(QStringLiteral("Users"), name, email, password,
                                                                   QStringLiteral("My Drive"), false),
                  QStringLiteral("Success"));
        // This must equal the e-mail just stored, because the tests fetch the user record by
        // e-mail.
        GlobalObjects::shared().emailString = email;
        setLoginType(3);
    }

};

// The steps build on each other: the record created first is edited, then given a new password,
// then deleted, all through a single editor. Moving a step means checking which field contents and
// stored values the later ones expect.
TEST_F(AccountScreens, ProfileSaveChangePasswordAndDelete)
{
    signInLocal(QStringLiteral("ann"), QStringLiteral("ann@school.org"), QStringLiteral("Secret#42x"));
    EditAccVC profile(GlobalObjects::shared(), GlobalVariables::interfaceFlags());
    EXPECT_EQ(profile.userNameTextField()->text(), QStringLiteral("ann"));
    EXPECT_TRUE(profile.emailTextField()->isReadOnly());
    // The stored password must not be readable from the form, so even a part of the plain text
    // counts as a failure.
    EXPECT_FALSE(profile.passSecureTextField()->text().contains(QStringLiteral("Secret")));
    EXPECT_FALSE(profile.deleteMyProfileLbl()->isHidden());

    // Saving an untouched form is answered with an alert of its own; this has to run before the
    // subject and school edits below.
    profile.saveDataAction();
    EXPECT_TRUE(waitForAlert(QStringLiteral("No changes are done to update")));

    // Clicking a box toggles its subject in the text field, which joins the names with a comma and
    // no space. Math then Science gives "Math,Science", and a second click on Science leaves
    // "Math".
    profile.subjectBox(QStringLiteral("Math"))->click();
    profile.subjectBox(QStringLiteral("Science"))->click();
    EXPECT_EQ(profile.subjectTextField()->text(), QStringLiteral("Math,Science"));
    profile.subjectBox(QStringLiteral("Science"))->click();
    EXPECT_EQ(profile.subjectTextField()->text(), QStringLiteral("Math"));
    profile.schoolNameTextField()->setText(QStringLiteral("North"));
    profile.saveDataAction();
    EXPECT_TRUE(waitForAlert(QStringLiteral("Successfully updated User Information")));
    // Reads the record back from the store, so the edits are shown to be saved and not just
    // displayed.
    const auto saved = UsersManagedObject::shared().fetchUser(QStringLiteral("ann@school.org"));
    EXPECT_EQ(saved->subject, QStringLiteral("Math"));
    EXPECT_EQ(saved->schoolName, QStringLiteral("North"));

    profile.passwordShowHideAction();
    EXPECT_FALSE(profile.updatePassHideView()->isHidden());
    EXPECT_EQ(profile.passShow()->text(), QStringLiteral("Hide"));
    // Both entries are bad here, since "ab" is also too short for a password. The expected alert
    // shows that the current password is checked before the new one is judged.
    type(profile.currentPassword(), QStringLiteral("wrong#42X"));
    type(profile.newPassword(), QStringLiteral("ab"));
    profile.savePwdBtnAction();
    EXPECT_TRUE(waitForAlert(QStringLiteral("Current password is wrong")));
    type(profile.currentPassword(), QStringLiteral("Secret#42x"));
    // This password was accepted when the account was created, so being equal to the current one
    // is the sole ground for refusing it.
    type(profile.newPassword(), QStringLiteral("Secret#42x"));
    profile.savePwdBtnAction();
    EXPECT_TRUE(waitForAlert(QStringLiteral("Current password and New Password are same")));
    // The user name is "ann" and the entry holds "ANN", so the comparison has to ignore case. The
    // current-password field is not retyped from here on: the correct value entered above must
    // survive the refusals for the final change to succeed.
    type(profile.newPassword(), QStringLiteral("xANN#42yz"));
    profile.savePwdBtnAction();
    EXPECT_TRUE(waitForAlert(QStringLiteral("Password contains User name")));
    type(profile.newPassword(), QStringLiteral("Better#42x"));
    profile.savePwdBtnAction();
    EXPECT_TRUE(waitForAlert(QStringLiteral("Password changed successfully")));
    EXPECT_TRUE(profile.newPassword()->text().isEmpty());
    // Fetches the user again because the earlier copy predates the change. The stored value is
    // checked through verify, as it is a hash and cannot be compared with the plain text.
    EXPECT_TRUE(PasswordHash::verify(UsersManagedObject::shared().fetchUser(QStringLiteral("ann@school.org"))->password,
                                     QStringLiteral("Better#42x")));

    // A success carries the information icon; a refusal keeps the warning.
    EXPECT_EQ(styleOf(QStringLiteral("Successfully updated User Information")), AlertStyle::informational);
    EXPECT_EQ(styleOf(QStringLiteral("Password changed successfully")), AlertStyle::informational);
    EXPECT_EQ(styleOf(QStringLiteral("Current password is wrong")), AlertStyle::warning);

    // Answers the alert with choice 0, which lets the deletion go ahead. The answer is queued
    // first so that it is ready when the alert appears.
    alerts.script({0});
    profile.deleteProfileAction();
    // The move to the login screen marks the end of the deletion, so the record is looked up after
    // this wait and not before.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return segues.contains(QStringLiteral("LogIn")); }));
    EXPECT_FALSE(UsersManagedObject::shared().fetchUser(QStringLiteral("ann@school.org")));
    // The new password has been typed, saved and verified by now, which makes this the point where
    // a leak into the log would show.
    EXPECT_FALSE(logBuffer().contains(QStringLiteral("Better#42x")));
}

// Uses startGuestSession in place of signInLocal, so no user record is created by this test. The
// form then falls back to "Username" and its editing controls are locked.
TEST_F(AccountScreens, GuestProfileIsReadOnlyAndOffersLogin)
{
    GlobalObjects::shared().startGuestSession();
    EditAccVC profile(GlobalObjects::shared(), GlobalVariables::interfaceFlags());
    EXPECT_EQ(profile.userNameTextField()->text(), QStringLiteral("Username"));
    EXPECT_TRUE(profile.schoolNameTextField()->isReadOnly());
    EXPECT_FALSE(profile.saveBtn()->isEnabled());
    EXPECT_FALSE(profile.subjectBox(QStringLiteral("Math"))->isEnabled());
    EXPECT_EQ(profile.logoutBtn()->text(), QStringLiteral("Login"));
    EXPECT_TRUE(profile.deleteMyProfileLbl()->isHidden());
    // For a guest the same call that opens the password panel in the previous test must leave it
    // hidden.
    profile.passwordShowHideAction();
    EXPECT_TRUE(profile.updatePassHideView()->isHidden());
    // For a guest this goes straight to the login screen. The list is compared without waiting, so
    // the segue has to be requested before the call returns.
    profile.logoutBtnAction();
    EXPECT_EQ(segues, QStringList{QStringLiteral("LogIn")});
}

TEST_F(AccountScreens, ProfilePopoverNamesTheAccount)
{
    // The kind and e-mail are the inputs written to shared state; the name, label and initial are
    // what the popover must show for them.
    struct Row {
        int kind;
        QString email;
        QString name, label, initial;
    };
    for (const Row& row : {Row{3, "ann@school.org", "ann@school.org", "Logout", "A"},
                           Row{2, "whatever", "Microsoft", "Logout", "M"}, Row{4, "Guest", "Guest", "Login", "G"}}) {
        setLoginType(row.kind);
        GlobalObjects::shared().emailString = row.email;
        // A new popover is built for each row, after the shared state has been changed, so no row
        // depends on an open popover refreshing itself.
        ProfileAccVC popover(GlobalObjects::shared());
        EXPECT_EQ(popover.profileName()->text(), row.name);
        EXPECT_EQ(popover.logoutLbl()->text(), row.label);
        EXPECT_EQ(popover.profileBtn()->text(), row.initial);
    }
    int logouts = 0;
    // Serves as the identity under which the observer is registered and later removed.
    QObject watcher;
    NotificationCenter::shared().addObserver(QStringLiteral("LogoutPressed"), &watcher,
                                             [&](const Notification&) { ++logouts; });
    // Puts a value under the key first; otherwise the check that logging out removes it would pass
    // without anything having happened.
    Preferences::shared().setValue(QString::fromLatin1(PreferenceKeys::kLastLoginAccountStatusForDefaultDrive),
                                   QVariantMap{{QStringLiteral("AccountName"), QStringLiteral("Google")}});
    // The last table row left kind 4 and "Guest" in shared state, so this is the guest's popover.
    // Its button posts LogoutPressed even though its label reads "Login".
    ProfileAccVC popover(GlobalObjects::shared());
    popover.logoutBtnAction();
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return logouts == 1; }));
    EXPECT_FALSE(Preferences::shared().contains(QString::fromLatin1(PreferenceKeys::kLastLoginAccountStatusForDefaultDrive)));
    // The callback holds a reference to the local counter, so it has to be unregistered before the
    // test returns.
    NotificationCenter::shared().removeObserver(&watcher);
}

// Covers the list standing alone: its menu toggles, the edit request is sent late, and its rows
// keep a fixed vertical order.
TEST_F(AccountScreens, AccountListMenuAndEditSegue)
{
    ManageAccountsVC list(GlobalObjects::shared());
    EXPECT_TRUE(list.editAccLogoutView()->isHidden());
    list.editAccAction();
    EXPECT_FALSE(list.editAccLogoutView()->isHidden());
    list.editAccAction();
    EXPECT_TRUE(list.editAccLogoutView()->isHidden());
    QStringList segue;
    QObject::connect(&list, &ManageAccountsVC::segueRequested, [&](const QString& id) { segue.append(id); });
    // The request is put off to the event loop: nothing has arrived right after the call, and
    // "EditAccount" comes once events are processed. Code that relies on the signal being sent
    // inside editAction would break.
    list.editAction();
    EXPECT_TRUE(segue.isEmpty());
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return !segue.isEmpty(); }));
    EXPECT_EQ(segue, QStringList{QStringLiteral("EditAccount")});

    // The card, the two further account rows, the add-account and sign-out rows, in that order.
    list.show();
    // Starts below zero so that a first row placed at y = 0 still passes the strict comparison.
    int lastTop = -1;
    for (const char* name : {"accActiveView", "accView1", "accView2", "addAccView", "signoutView"}) {
        // The rows are found by object name, so renaming one in the screen breaks this lookup. The
        // assertion stops the test before a null row is used.
        auto* row = list.findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_TRUE(row) << name;
        EXPECT_TRUE(row->isVisible()) << name;
        EXPECT_GT(row->y(), lastTop) << name;
        lastTop = row->y();
    }
    // The menu's log-out asks the home window to sign out, as the profile popover does.
    int logouts = 0;
    QObject watcher;
    NotificationCenter::shared().addObserver(QStringLiteral("LogoutPressed"), &watcher,
                                             [&](const Notification&) { ++logouts; });
    // The second toggle above closed the menu, so it is opened again before its button is clicked.
    list.editAccAction();
    list.logoutBtn()->click();
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return logouts == 1; }));
    NotificationCenter::shared().removeObserver(&watcher);
}

// The list's add-account row opens account creation over it (the list waits meanwhile) and a new account goes
// on to the home window; its sign-out row and its menu's log-out sign out as the profile popover does.
TEST_F(AccountScreens, AccountListAddsAnAccountAndSignsOut)
{
    // Supplies the factory for the sheet that the add-account row opens; it has to be registered
    // before that row is clicked.
    Coordinator::shared().registerScreen(QStringLiteral("Main"), QStringLiteral("SignInVC"), [] { return new SignInVC(GlobalObjects::shared()); });
    Preferences::shared().setValue(QString::fromLatin1(PreferenceKeys::kIsSecondLaunch), true);
    QMainWindow window;
    // Allocated on the heap because setCentralWidget hands ownership to the window, which deletes
    // the list.
    auto* list = new ManageAccountsVC(GlobalObjects::shared());
    window.setCentralWidget(list);
    window.show();
    list->addAccountBtn()->click();
    SignInVC* sheet = nullptr;
    // The condition also stores the sheet it finds. It appears as a descendant of the window some
    // time after the click, and the assertion prevents the null pointer from being used.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return (sheet = window.findChild<SignInVC*>()) != nullptr; }));
    EXPECT_FALSE(list->googleAccountBtn()->isEnabled());
    type(sheet->nameTextField(), QStringLiteral("Anna Smith"));
    type(sheet->emailTextField(), QStringLiteral("anna.smith@lincoln.school"));
    type(sheet->passwordPair(), QStringLiteral("Secret#42x"));
    sheet->createanAccountBtnAction();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !segues.isEmpty(); }));
    EXPECT_EQ(segues, QStringList{QStringLiteral("HomeView")});
    // Creating the account also makes it the current one, which is why no separate sign-in
    // follows.
    EXPECT_EQ(GlobalObjects::shared().emailString, QStringLiteral("anna.smith@lincoln.school"));
    EXPECT_TRUE(UsersManagedObject::shared().fetchUser(QStringLiteral("anna.smith@lincoln.school")));
    // The home window would take the list's place; here the sheet only goes, and the list is usable again.
    QPointer<SignInVC> gone(sheet);
    sheet->close();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return gone.isNull(); }));
    EXPECT_TRUE(list->signOutBtn()->isEnabled());

    int logouts = 0;
    QObject watcher;
    NotificationCenter::shared().addObserver(QStringLiteral("LogoutPressed"), &watcher,
                                             [&](const Notification&) { ++logouts; });
    const QString lastAccount = QString::fromLatin1(PreferenceKeys::kLastLoginAccountStatusForDefaultDrive);
    for (QPushButton* signOut : {list->signOutBtn(), list->logoutBtn()}) {
        // The preference is written again in both rounds because the previous sign-out removed it,
        // and the count is compared with its value from before the click.
        Preferences::shared().setValue(lastAccount, QVariantMap{{QStringLiteral("AccountName"), QStringLiteral("Google")}});
        const int before = logouts;
        list->editAccAction();
        signOut->click();
        EXPECT_TRUE(TestEnvironment::waitFor([&] { return logouts == before + 1; })) << signOut->objectName().toStdString();
        EXPECT_FALSE(Preferences::shared().contains(lastAccount));
    }
    NotificationCenter::shared().removeObserver(&watcher);
}

// Walks through the pages of one hub, so each expectation depends on the page selected just before
// it.
TEST_F(AccountScreens, HubSelectsOnePageAtATime)
{
    InstallSettings::shared().set(AccountSettingsVC::kHelpURLKey, QStringLiteral("https://help.example/manual"));
    InstallSettings::shared().set(AccountSettingsVC::kTermsURLKey, QStringLiteral("https://help.example/terms"));
    InstallSettings::shared().set(AccountSettingsVC::kPolicyURLKey, QStringLiteral("https://help.example/privacy"));
    AccountSettingsVC hub(GlobalObjects::shared());
    hub.show();
    EXPECT_EQ(hub.selectedRow(), AccountSettingsVC::Version);
    hub.versionAction();
    EXPECT_EQ(hub.selectedRow(), AccountSettingsVC::Version);
    hub.helpGuideAction();
    // Selecting the page that is already shown must not load it again, so two calls still give a
    // load count of 1.
    hub.helpGuideAction();
    EXPECT_EQ(hub.webPage(AccountSettingsVC::Help)->loadCount(), 1);
    EXPECT_TRUE(hub.page(AccountSettingsVC::Version)->isHidden());
    EXPECT_TRUE(hub.indicator(AccountSettingsVC::Version)->isHidden());
    // Two pages are chosen in a row with no check between them: the second must win and the first
    // must end up hidden.
    hub.privacyPolicyBtnAction();
    hub.termsOfServiceBtnAction();
    EXPECT_TRUE(hub.page(AccountSettingsVC::PrivacyPolicy)->isHidden());
    EXPECT_EQ(hub.selectedRow(), AccountSettingsVC::TermsOfService);
    EXPECT_EQ(hub.webPage(AccountSettingsVC::TermsOfService)->url().toString(), QStringLiteral("https://help.example/terms"));
    hub.accountsAction();
    EXPECT_EQ(hub.selectedRow(), AccountSettingsVC::Accounts);
    EXPECT_TRUE(hub.page(AccountSettingsVC::Accounts)->findChild<ManageAccountsVC*>());
}

// Profile editing takes the account list's place on the Accounts page; its back button brings the list back,
// and editing again shows one editor, not a pile of them.
TEST_F(AccountScreens, AccountsPageEditorGoesBackToTheList)
{
    // The factory returns an editor without a parent; the searches below expect to find it among
    // the hub's descendants once it is shown.
    Coordinator::shared().registerScreen(QStringLiteral("Main"), QStringLiteral("EditAccVC"), [] {
        return new EditAccVC(GlobalObjects::shared(), GlobalVariables::interfaceFlags());
    });
    AccountSettingsVC hub(GlobalObjects::shared());
    hub.resize(1100, 700);
    hub.show();
    hub.accountsAction();
    auto* list = hub.page(AccountSettingsVC::Accounts)->findChild<ManageAccountsVC*>();
    ASSERT_NE(list, nullptr);
    // The second round proves that the list still works after a return, and gives a leftover
    // editor the chance to pile up.
    for (int round = 0; round < 2; ++round) {
        list->editAction();
        EditAccVC* editor = nullptr;
        // An editor from the previous round may still exist while hidden, so the search picks the
        // visible one instead of the first one found.
        ASSERT_TRUE(TestEnvironment::waitFor([&] {
            for (EditAccVC* shown : hub.findChildren<EditAccVC*>())
                if (shown->isVisible())
                    editor = shown;
            return editor != nullptr;
        }));
        EXPECT_FALSE(list->isVisible());
        editor->backBtn()->click();
        EXPECT_TRUE(TestEnvironment::waitFor([&] { return list->isVisible(); })) << "round " << round;
        EXPECT_FALSE(editor->isVisible());
    }
    // Two rounds of editing must leave one editor, not two. The count is awaited because an old
    // editor may be destroyed later than the screen change.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return hub.findChildren<EditAccVC*>().size() == 1; }));
}

// The same button offers different choices depending on which logs are on, so the order of the
// three passes matters.
TEST_F(AccountScreens, TroubleshootModes)
{
    AccountSettingsVC hub(GlobalObjects::shared());
    int camerasShown = 0;
    hub.setCamerasTabSwitch([&] { ++camerasShown; });
    QStringList mailArguments;
    // Stands in for the real mail program: it keeps the arguments for inspection and reports
    // success.
    hub.setMailComposer([&](const QString&, const QStringList& arguments) {
        mailArguments = arguments;
        return true;
    });
    auto& prefs = Preferences::shared();
    // With no log running, choice 0 starts the AP log and switches to the cameras tab.
    alerts.script({0});
    hub.troubleShootBtnAction();
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return camerasShown == 1; }));
    EXPECT_TRUE(prefs.boolForKey(QStringLiteral("isAPLoggingEnabled")));
    // The name begins with the current time, so just its fixed ending is compared; the full format
    // is checked in the last test.
    EXPECT_TRUE(prefs.stringForKey(QStringLiteral("loggingFileName")).endsWith(QStringLiteral("Velmo.txt")));

    // AP logs found: "Cancel" still switches both logs off and sends nothing.
    prefs.setValue(QStringLiteral("isLoggingEnabled"), true);
    alerts.script({1});
    hub.troubleShootBtnAction();
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return !prefs.boolForKey(QStringLiteral("isAPLoggingEnabled")); }));
    EXPECT_FALSE(prefs.boolForKey(QStringLiteral("isLoggingEnabled")));
    EXPECT_TRUE(mailArguments.isEmpty());

    // The index is the same as for "Cancel" above, but both logs are off now, so the alert is a
    // different one: choice 1 starts the ordinary log and opens the Troubleshoot page.
    alerts.script({1});
    hub.troubleShootBtnAction();
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return hub.selectedRow() == AccountSettingsVC::Troubleshoot; }));
    EXPECT_TRUE(prefs.boolForKey(QStringLiteral("isLoggingEnabled")));

    // The address is read from the install settings, so it is set before sendMail and must come
    // out as the last argument.
    InstallSettings::shared().set(AccountSettingsVC::kSupportMailAddressKey, QStringLiteral("support@velmo.example"));
    hub.sendMail();
    EXPECT_TRUE(mailArguments.contains(QStringLiteral("Troubleshoot Log")));
    EXPECT_TRUE(mailArguments.contains(QStringLiteral("PFA Troubleshoot Log file")));
    EXPECT_EQ(mailArguments.last(), QStringLiteral("support@velmo.example"));
}

TEST(ApLogFileName, DayMonthYearThenTime)
{
    // Single-digit parts show the zero padding, and 5 March against month 3 shows that the day
    // comes first. An hour of 14 rules out a 12-hour clock.
    EXPECT_EQ(AccountSettingsVC::apLogFileName(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))),
              QStringLiteral("05-03-2024_14-07-09Velmo.txt"));
}
