/*
 * Drives the account screens as a user would and reads the outcome from recorded segues, fake
 * alerts, labels, preferences and stored users. Most cases first create an account through signUp,
 * then act on a sign-in, reset or profile screen. Passwords are hashed and checked on a worker, so
 * a test has to wait for an answer before it looks at the result. Segues and alerts pile up during
 * a test, so steps compare counts or clear the lists in between.
 */
#include "AccountFixture.h"
#include "accounts/AccountFlags.h"
#include "accounts/AccountScreens.h"
#include "accounts/EditAccVC.h"
#include "accounts/ForgotPasswordVC.h"
#include "accounts/LogInVC.h"
#include "accounts/PasswordPair.h"
#include "accounts/PasswordStrengthMeter.h"
#include "accounts/SignInVC.h"

#include "core/InstallSettings.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Singleton.h"
#include "store/DriveProvider.h"
#include "store/GlobalObjects.h"
#include "store/ManagedObjects.h"
#include "store/PasswordHash.h"
#include "store/StoreQuery.h"
#include "store/UsersManagedObject.h"

#include "support/UiStallProbe.h"
#include "core/GlobalVariables.h"

#include <QApplication>
#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QMainWindow>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// Mixed case matters here: the reset test types it in capitals and expects a refusal.
const QString kAdmin = QStringLiteral("Kx7#admin");
} // namespace

// Brings process-wide state to a known start before each test and offers sign-up and sign-in as
// single steps. Both helpers return for an accepted and for a refused attempt, so the caller has
// to check which one it was.
class AccountFlows : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        Preferences::shared().setValue(QString::fromLatin1(PreferenceKeys::kIsSecondLaunch), true);
        // These flags are static and outlive a test: the one on refused store writes leaves
        // isForgotPasswordFromProfile set, which would change what a later reset does.
        AccountFlags::isPresentingSheet = false;
        AccountFlags::isForgotPasswordFromProfile = false;
        // The attempt count is static as well; without the reset, wrong guesses of one test would
        // use up the allowance of the next.
        ForgotPasswordVC::resetAttempts();
        // The installation setting holds a hash, not the password itself. The base fixture's
        // TearDown clears this override again.
        InstallSettings::shared().set(ForgotPasswordVC::kAdministratorPasswordHashKey, PasswordHash::hash(kAdmin));
    }
    // Fills in a sheet of its own, which is destroyed on return. A failed ASSERT in here ends the
    // helper, not the calling test.
    void signUp(const QString& name, const QString& email, const QString& password)
    {
        SignInVC sheet(GlobalObjects::shared());
        type(sheet.nameTextField(), name);
        type(sheet.emailTextField(), email);
        type(sheet.passwordPair(), password);
        // Tests sign up more than once, so progress is measured against the count before the
        // attempt and not against zero.
        const qsizetype before = segues.size();
        sheet.createanAccountBtnAction();
        // The password is hashed on a worker: the sheet answers once its controls come back or it moves on.
        ASSERT_TRUE(TestEnvironment::waitFor(
            [&] { return sheet.createanAccBtn()->isEnabled() || segues.size() > before; }));
    }

    // Works on the caller's screen so that its labels and fields can be examined afterwards.
    // type() clears each field first, so what a refused attempt left behind does not mix into the
    // next. If a check refuses at once, the button is still enabled and the wait ends immediately.
    void logIn(LogInVC& screen, const QString& email, const QString& password)
    {
        type(screen.emailTextField(), email);
        type(screen.passwordPair(), password);
        const qsizetype before = segues.size();
        screen.logInBtn()->click();
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return screen.logInBtn()->isEnabled() || segues.size() > before; }));
    }

};

TEST_F(AccountFlows, SignUpSignOutThenSignInWithWrongAndRightPassword)
{
    signUp(QStringLiteral("ann"), QStringLiteral("Ann@School.org"), QStringLiteral("Secret#42x"));
    EXPECT_EQ(segues, QStringList{QStringLiteral("HomeView")});
    EXPECT_EQ(GlobalObjects::shared().emailString, QStringLiteral("Ann@School.org"));
    EXPECT_EQ(Preferences::shared().integerForKey(QStringLiteral("LoginType")), 3);
    const auto stored = UsersManagedObject::shared().fetchUser(QStringLiteral("ann@school.org"));
    ASSERT_TRUE(stored);
    EXPECT_NE(stored->password, QStringLiteral("Secret#42x"));

    ManagedObjects::shared().logoutSuccessUpdateEntity(GlobalObjects::shared().emailString, true, QString());
    GlobalObjects::shared().resetSession();
    // Drops the segue of the sign-up, so the exact comparisons below see what the sign-in screen
    // does and nothing else.
    segues.clear();

    LogInVC screen(GlobalObjects::shared());
    // Differs from the right password in its last character alone, so a check that compared less
    // than the whole password would let it in.
    logIn(screen, QStringLiteral("ann@school.org"), QStringLiteral("Secret#42y"));
    EXPECT_EQ(screen.errorLabel()->text(), QStringLiteral("Please enter valid credentials"));
    EXPECT_TRUE(segues.isEmpty());
    // A refused credential check empties the e-mail and the plain field; the masked one keeps its dots.
    EXPECT_TRUE(screen.emailTextField()->text().isEmpty());
    EXPECT_TRUE(screen.passwordPair()->plainField()->text().isEmpty());
    EXPECT_FALSE(screen.passwordPair()->secureField()->text().isEmpty());

    // Uses the same screen again, which shows that a refusal leaves it able to sign in. The dots
    // left in the masked field are cleared by type().
    logIn(screen, QStringLiteral("ANN@school.org"), QStringLiteral("Secret#42x"));
    EXPECT_EQ(segues, QStringList{QStringLiteral("HomeView")});
    EXPECT_EQ(GlobalObjects::shared().userSelectedDrive, QStringLiteral("My Drive"));
    EXPECT_EQ(Preferences::shared().integerForKey(QStringLiteral("LoginType")), 3);

    // No password in any log line or preference.
    Preferences::shared().flush();
    // The file on disk is searched, which is why the preferences are flushed first. Both the
    // accepted and the refused password are looked for.
    QFile prefs(Preferences::shared().filePath());
    const QByteArray prefText = prefs.open(QIODevice::ReadOnly) ? prefs.readAll() : QByteArray();
    for (const QString& secret : {QStringLiteral("Secret#42x"), QStringLiteral("Secret#42y")}) {
        EXPECT_FALSE(logBuffer().contains(secret));
        EXPECT_FALSE(prefText.contains(secret.toUtf8()));
    }
}

// A teacher's own name and school address go all the way: sign-up, sign-in and a reset of the password.
TEST_F(AccountFlows, RealNamesAndSchoolAddressesSignUpSignInAndReset)
{
    // The ë is not ASCII, so type() inserts this text in one go instead of sending key events.
    const QString email = QStringLiteral("zoë.smith@lincoln.school");
    signUp(QStringLiteral("Zoë Anna Smith-Jones"), email, QStringLiteral("Secret#42x"));
    EXPECT_EQ(segues, QStringList{QStringLiteral("HomeView")});
    const auto stored = UsersManagedObject::shared().fetchUser(email);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, QStringLiteral("Zoë Anna Smith-Jones"));
    GlobalObjects::shared().resetSession();
    segues.clear();

    LogInVC screen(GlobalObjects::shared());
    // Only ASCII letters change case against the registered address; the ë stays lower case in
    // both.
    logIn(screen, QStringLiteral("Zoë.Smith@Lincoln.School"), QStringLiteral("Secret#42x"));
    EXPECT_EQ(segues, QStringList{QStringLiteral("HomeView")});
    EXPECT_TRUE(screen.errorLabel()->text().isEmpty());

    ForgotPasswordVC reset(GlobalObjects::shared());
    type(reset.emailTextField(), email);
    type(reset.defaultPassword(), kAdmin);
    type(reset.newPassword(), QStringLiteral("Newer#42x"));
    reset.sendResetInstructionsAction();
    EXPECT_TRUE(waitForAlert(QStringLiteral("Password changed successfully")));
    EXPECT_EQ(styleOf(QStringLiteral("Password changed successfully")), AlertStyle::informational);
    // Invalid Input is the alert for an address the reset screen refuses as malformed, so its
    // absence shows that the ë passed that check.
    EXPECT_FALSE(alertTexts().contains(QStringLiteral("Invalid Input")));
}

TEST_F(AccountFlows, SignInCheckRunsBesideTheEventLoop)
{
    // Puts the user straight into the store, without the sign-up sheet, so no sign-up segue is
    // recorded and segues starts out empty.
    ASSERT_EQ(ManagedObjects::shared().entityDescriptionValues(QStringLiteral("Users"), QStringLiteral("ann"),
                                                               QStringLiteral("ann@school.org"),
                                                               QStringLiteral("Secret#42x"), QStringLiteral("My Drive"),
                                                               true),
              QStringLiteral("Success"));
    UiStallProbe probe(1);
    probe.start();
    {
        LogInVC screen(GlobalObjects::shared());
        type(screen.emailTextField(), QStringLiteral("ann@school.org"));
        type(screen.passwordPair(), QStringLiteral("Secret#42x"));
        probe.setStage(QStringLiteral("sign-in check"));
        screen.logInBtn()->click();
        // The click returns before the Argon2id check: the screen waits with its controls off.
        EXPECT_TRUE(segues.isEmpty());
        EXPECT_FALSE(screen.logInBtn()->isEnabled());
        // The probe beats with the event loop. A higher count after the wait means the loop kept
        // turning while the password was being checked.
        const int beatsAtClick = probe.beats();
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return !segues.isEmpty(); }));
        EXPECT_GT(probe.beats(), beatsAtClick) << "the event loop stood still during the check";
        EXPECT_EQ(segues, QStringList{QStringLiteral("HomeView")});
    }
    // The segue of the first screen has to go, or the check that the deleted screen causes none
    // would fail.
    segues.clear();
    {
        // A screen closed during the check drops its answer.
        auto* screen = new LogInVC(GlobalObjects::shared());
        type(screen->emailTextField(), QStringLiteral("ann@school.org"));
        type(screen->passwordPair(), QStringLiteral("Secret#42x"));
        screen->logInBtn()->click();
        delete screen;
        // The condition is false throughout, so this waits out the whole limit and gives a late
        // answer from the worker time to arrive.
        TestEnvironment::waitFor([] { return false; }, 300);
        EXPECT_TRUE(segues.isEmpty());
    }
    probe.stop();
}

TEST_F(AccountFlows, SignInRefusalsNeverConsultTheStoreAndLogTheRule)
{
    LogInVC screen(GlobalObjects::shared());
    // An empty address is refused by validation. The label shows the same general text as for a
    // wrong password, while the log names the rule that failed.
    logIn(screen, QString(), QStringLiteral("whatever"));
    EXPECT_EQ(screen.errorLabel()->text(), QStringLiteral("Please enter valid credentials"));
    EXPECT_TRUE(logBuffer().contains(QStringLiteral(" **** ERROR **** Enter e-mail")));
    // A validation failure keeps the fields.
    EXPECT_EQ(screen.passwordPair()->plainField()->text(), QStringLiteral("whatever"));
    // Typing into the address field is enough to take the old error away, before any new attempt.
    type(screen.emailTextField(), QStringLiteral("x"));
    EXPECT_TRUE(screen.errorLabel()->text().isEmpty());
}

TEST_F(AccountFlows, SkipForNowStartsOneGuestSession)
{
    LogInVC screen(GlobalObjects::shared());
    screen.skipBtnAction();
    // The second call stands for an impatient double click and must not start another session.
    screen.skipBtnAction();
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return !segues.isEmpty(); }));
    // The first segue ends the wait above, so a little more time is given for a wrong second one
    // to show up before the exact comparison.
    QTest::qWait(20);
    EXPECT_EQ(segues, QStringList{QStringLiteral("HomeView")});
    EXPECT_EQ(Preferences::shared().integerForKey(QStringLiteral("LoginType")), 4);
}

TEST_F(AccountFlows, SignUpRefusalsShowTheFirstFailingCheck)
{
    {
        SignInVC sheet(GlobalObjects::shared());
        // All fields are empty, yet the name label alone gets a message: the checks run in order
        // and stop at the first failure. The login type is expected to be 3 even though nothing
        // was created.
        sheet.createanAccountBtnAction();
        EXPECT_EQ(sheet.namelabel()->text(), QStringLiteral("Please enter name"));
        EXPECT_TRUE(sheet.emailLabel()->text().isEmpty());
        EXPECT_TRUE(sheet.passwordLabel()->text().isEmpty());
        EXPECT_EQ(Preferences::shared().integerForKey(QStringLiteral("LoginType")), 3);
    }
    // The password holds the name in capitals, so the comparison with the user name has to ignore
    // case.
    signUp(QStringLiteral("ann"), QStringLiteral("ann@school.org"), QStringLiteral("xANN#42y"));
    EXPECT_TRUE(waitForAlert(QStringLiteral("Password contains User name")));
    signUp(QStringLiteral("ann"), QStringLiteral("ann@school.org"), QStringLiteral("Secret#42x"));
    // One segue after two attempts shows that the refused password led nowhere. The rest of the
    // test needs the account, hence ASSERT.
    ASSERT_EQ(segues.size(), 1);
    // The name is new and the address is the same in capitals, so the refusal can come from the
    // address alone, compared without case.
    signUp(QStringLiteral("bob"), QStringLiteral("ANN@SCHOOL.ORG"), QStringLiteral("Secret#42x"));
    EXPECT_TRUE(waitForAlert(QStringLiteral("User already exists")));
    EXPECT_EQ(segues.size(), 1);
}

TEST_F(AccountFlows, SignUpPasswordIsHeldAtFifteenCharactersInBothFields)
{
    SignInVC sheet(GlobalObjects::shared());
    // Types 17 characters; the last two, o and p, are dropped. The field that was not typed into
    // must hold the same 15.
    type(sheet.passwordPair(), QStringLiteral("Abcdefghijk1#mnop"));
    EXPECT_EQ(sheet.passwordPair()->secureField()->text(), QStringLiteral("Abcdefghijk1#mn"));
    EXPECT_EQ(sheet.passwordPair()->plainField()->text(), QStringLiteral("Abcdefghijk1#mn"));
    EXPECT_EQ(sheet.passwordStrengthView()->strengthText(), QStringLiteral("Great"));
}

// Walks through the refusals of the reset, each attempt wrong in one respect, and then a correct
// one. After the five refusals the old password must still be valid.
TEST_F(AccountFlows, ForgottenPasswordNeedsTheAdministratorPassword)
{
    signUp(QStringLiteral("ann"), QStringLiteral("ann@school.org"), QStringLiteral("Secret#42x"));
    ForgotPasswordVC screen(GlobalObjects::shared());
    // Refills all three fields each time, because some refusals empty the new password and others
    // keep it. Alerts are not cleared between attempts, which works because each step waits for a
    // text that no earlier step shows.
    const auto attempt = [&](const QString& email, const QString& admin, const QString& password) {
        type(screen.emailTextField(), email);
        type(screen.defaultPassword(), admin);
        type(screen.newPassword(), password);
        screen.sendResetInstructionsAction();
    };
    // The leading space is not trimmed away; it makes the address invalid before any account is
    // looked up.
    attempt(QStringLiteral(" ann@school.org"), kAdmin, QStringLiteral("Newer#42x"));
    EXPECT_TRUE(waitForAlert(QStringLiteral("Invalid Input")));
    // A well-formed address without an account. This refusal empties the new password, unlike the
    // wrong administrator password below, which keeps it.
    attempt(QStringLiteral("nobody@school.org"), kAdmin, QStringLiteral("Newer#42x"));
    EXPECT_TRUE(waitForAlert(QStringLiteral("Please enter valid EmailID")));
    EXPECT_TRUE(screen.newPassword()->text().isEmpty());
    // The address may differ in case, the administrator password may not: in capitals it is
    // refused.
    attempt(QStringLiteral("ANN@school.org"), kAdmin.toUpper(), QStringLiteral("Newer#42x"));
    EXPECT_TRUE(waitForAlert(QStringLiteral("Please enter correct default password.")));
    EXPECT_EQ(screen.newPassword()->text(), QStringLiteral("Newer#42x"));
    // Contains Ann, the user name in other capitals, while the administrator password is right.
    attempt(QStringLiteral("ANN@school.org"), kAdmin, QStringLiteral("xAnn#42yz"));
    EXPECT_TRUE(waitForAlert(QStringLiteral("Username should not be present in Password.")));
    // Five characters, one short of the minimum of six.
    attempt(QStringLiteral("ANN@school.org"), kAdmin, QStringLiteral("New#4"));
    EXPECT_TRUE(waitForAlert(QStringLiteral("Password must have at least 6 characters")));
    EXPECT_TRUE(ManagedObjects::shared().predicateNamePassword(QStringLiteral("ann@school.org"),
                                                               QStringLiteral("Secret#42x"), false, QString()));

    attempt(QStringLiteral("ANN@school.org"), kAdmin, QStringLiteral("Newer#42x"));
    EXPECT_TRUE(waitForAlert(QStringLiteral("Password changed successfully")));
    const auto user = UsersManagedObject::shared().fetchUser(QStringLiteral("ann@school.org"));
    ASSERT_TRUE(user);
    // Both directions are checked: the new password has to work and the old one has to stop
    // working.
    EXPECT_TRUE(PasswordHash::verify(user->password, QStringLiteral("Newer#42x")));
    EXPECT_FALSE(PasswordHash::verify(user->password, QStringLiteral("Secret#42x")));
    EXPECT_FALSE(logBuffer().contains(kAdmin));
    EXPECT_FALSE(logBuffer().contains(QStringLiteral("Newer#42x")));
}

// The README's recipe, its output pasted by hand without the quotes: the commas of the encoded hash must not
// cost the installation its password reset.
TEST_F(AccountFlows, AdministratorHashPastedUnquotedStillAllowsAReset)
{
    signUp(QStringLiteral("ann"), QStringLiteral("ann@school.org"), QStringLiteral("Secret#42x"));
    // printf %s 'Kx7#admin' | argon2 "$(openssl rand -hex 16)" -id -e
    const QByteArray hash = "$argon2id$v=19$m=4096,t=3,p=1$MjBjMDRkNzMzNjNmMGIzYjg4YzI2YWJkZGEwZTQwZTE$"
                            "a8Y2YofVk/1smfqKSL5DW3H7K3dKvtos1XFnKz5ZmKE";
    const QString path = QDir(TestEnvironment::home()).filePath(QStringLiteral("pasted-installation.ini"));
    {
        // The inner block closes the file, so its content is written out before the settings are
        // read from it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Written without quotes on purpose. An INI reader such as QSettings treats bare commas as
        // list separators, so this hash could come back in three pieces, split after m=4096 and
        // t=3, and has to be joined again.
        file.write("[accounts]\ndefaultAdministratorPasswordHash=" + hash + "\n");
    }
    const QByteArray before = qgetenv("VELMO_INSTALL_SETTINGS");
    qputenv("VELMO_INSTALL_SETTINGS", path.toUtf8());
    // Drops the shared settings together with the hash that SetUp put there, so that the next use
    // reads the pasted file. The environment variable has to be set before this.
    InstallSettings::resetShared();
    // Runs on every way out of the test, a failed ASSERT included, so later tests do not read the
    // pasted file.
    const auto restore = qScopeGuard([&] {
        qputenv("VELMO_INSTALL_SETTINGS", before);
        InstallSettings::resetShared();
    });

    ForgotPasswordVC screen(GlobalObjects::shared());
    type(screen.emailTextField(), QStringLiteral("ann@school.org"));
    type(screen.defaultPassword(), kAdmin);
    type(screen.newPassword(), QStringLiteral("Newer#42x"));
    screen.sendResetInstructionsAction();
    // Waits for any alert instead of the success text, so a refusal ends the wait early and the
    // comparison below prints what was shown.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return !alertTexts().isEmpty(); }, 5000));
    EXPECT_EQ(alertTexts(), QStringList{QStringLiteral("Password changed successfully")});
}

TEST_F(AccountFlows, AdministratorPasswordAttemptsAreLimited)
{
    signUp(QStringLiteral("ann"), QStringLiteral("ann@school.org"), QStringLiteral("Secret#42x"));
    ForgotPasswordVC screen(GlobalObjects::shared());
    type(screen.emailTextField(), QStringLiteral("ann@school.org"));
    type(screen.newPassword(), QStringLiteral("Newer#42x"));
    for (int i = 0; i < ForgotPasswordVC::kMaxAdministratorAttempts; ++i) {
        type(screen.defaultPassword(), QStringLiteral("guess%1").arg(i));
        screen.sendResetInstructionsAction();
        // The refusals may repeat one text, so they are counted instead of matched. Waiting for
        // alert i + 1 also keeps one guess from starting before the previous one is answered.
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return alertTexts().size() == i + 1; }));
    }
    // The right password after the last allowed guess: it still brings an alert, but not the one
    // for success, and the stored password stays as it was.
    type(screen.defaultPassword(), kAdmin);
    screen.sendResetInstructionsAction();
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return alertTexts().size() == ForgotPasswordVC::kMaxAdministratorAttempts + 1; }));
    EXPECT_FALSE(alertTexts().contains(QStringLiteral("Password changed successfully")));
    const auto user = UsersManagedObject::shared().fetchUser(QStringLiteral("ann@school.org"));
    EXPECT_TRUE(PasswordHash::verify(user->password, QStringLiteral("Secret#42x")));
}

// A store that refuses to write: both ways of changing the password say so, keep what was typed and move on
// nowhere; a profile that could not be deleted stays shown.
TEST_F(AccountFlows, RefusedStoreWritesAreReported)
{
    signUp(QStringLiteral("ann"), QStringLiteral("ann@school.org"), QStringLiteral("Secret#42x"));
    // Aborts updates that touch the password column and leaves other writes alone. It is created
    // after the sign-up, and its message is just the text SQLite reports with the failure.
    ASSERT_TRUE(StoreQuery::exec(QStringLiteral("CREATE TRIGGER refusePassword BEFORE UPDATE OF password ON Users "
                                                "BEGIN SELECT RAISE(ABORT, 'disk full'); END"),
                                 {}));
    const QString failed = QStringLiteral("The password could not be saved. Please try again.");
    GlobalObjects::shared().emailString = QStringLiteral("ann@school.org");
    Preferences::shared().setValue(QString::fromLatin1(PreferenceKeys::kLoginType), 3);

    // First way of changing the password: the profile screen, which asks for the current one. Both
    // fields must keep their text so that the user can simply try again.
    EditAccVC profile(GlobalObjects::shared(), GlobalVariables::interfaceFlags());
    type(profile.currentPassword(), QStringLiteral("Secret#42x"));
    type(profile.newPassword(), QStringLiteral("Better#42x"));
    profile.savePwdBtnAction();
    EXPECT_TRUE(waitForAlert(failed));
    EXPECT_EQ(profile.newPassword()->text(), QStringLiteral("Better#42x"));
    EXPECT_EQ(profile.currentPassword()->text(), QStringLiteral("Secret#42x"));

    // From the profile a successful reset would sign the account out; a failed one must not.
    AccountFlags::isForgotPasswordFromProfile = true;
    // Both screens report the failure with the same text. Without clearing, the wait below would
    // be satisfied by the alert of the profile screen.
    alerts.shown.clear();
    ForgotPasswordVC screen(GlobalObjects::shared());
    type(screen.emailTextField(), QStringLiteral("ann@school.org"));
    type(screen.defaultPassword(), kAdmin);
    type(screen.newPassword(), QStringLiteral("Newer#42x"));
    screen.sendResetInstructionsAction();
    EXPECT_TRUE(waitForAlert(failed));
    // The button has to come back on after the failure, otherwise the advice to try again could
    // not be followed.
    EXPECT_TRUE(screen.sendResetInstructionsBtn()->isEnabled());
    EXPECT_EQ(screen.newPassword()->text(), QStringLiteral("Newer#42x"));
    EXPECT_EQ(screen.emailTextField()->text(), QStringLiteral("ann@school.org"));
    EXPECT_FALSE(segues.contains(QStringLiteral("LogIn")));
    EXPECT_FALSE(alertTexts().contains(QStringLiteral("Password changed successfully")));
    // The logout mark in the stored user is what a successful reset from the profile sets, so it
    // must still be off here.
    EXPECT_FALSE(UsersManagedObject::shared().fetchUser(QStringLiteral("ann@school.org"))->logout);
    EXPECT_TRUE(PasswordHash::verify(UsersManagedObject::shared().fetchUser(QStringLiteral("ann@school.org"))->password,
                                     QStringLiteral("Secret#42x")));

    // A second trigger for the deletion, since the first one reacts to updates alone. The row has
    // to survive and the sign-in screen must not be asked for.
    ASSERT_TRUE(StoreQuery::exec(QStringLiteral("CREATE TRIGGER refuseDelete BEFORE DELETE ON Users "
                                                "BEGIN SELECT RAISE(ABORT, 'disk full'); END"),
                                 {}));
    alerts.script({0});
    profile.deleteProfileAction();
    EXPECT_TRUE(waitForAlert(QStringLiteral("The profile could not be deleted. Please try again.")));
    EXPECT_FALSE(segues.contains(QStringLiteral("LogIn")));
    EXPECT_TRUE(UsersManagedObject::shared().fetchUser(QStringLiteral("ann@school.org")));
}

// The reset sheet over the profile signs the account out: the main window shows the sign-in screen and the sheet
// goes, with no second window left over.
TEST_F(AccountFlows, ResetFromTheProfileShowsSignInInTheMainWindow)
{
    signUp(QStringLiteral("ann"), QStringLiteral("ann@school.org"), QStringLiteral("Secret#42x"));
    // The fixture's handler merely records segues. Here they have to be followed for real, so it
    // is taken out and the screens are registered.
    LogInVC::setSegueHandler({});
    AccountScreens::registerAll(GlobalObjects::shared(), GlobalVariables::interfaceFlags());
    GlobalObjects::shared().emailString = QStringLiteral("ann@school.org");
    Preferences::shared().setValue(QString::fromLatin1(PreferenceKeys::kLoginType), 3);
    QMainWindow window;
    // The window owns the profile once it is the central widget, and the reset replaces it with
    // the sign-in screen. The pointer is not to be used after that.
    auto* profile = new EditAccVC(GlobalObjects::shared(), GlobalVariables::interfaceFlags());
    window.setCentralWidget(profile);
    window.show();

    profile->forgotPasswordAction();
    // QPointer becomes null when the sheet is deleted, which is how the wait further down notices
    // that it has gone.
    QPointer<ForgotPasswordVC> sheet;
    // The sheet may appear some time after the action, so the search is repeated and its result
    // kept by the assignment inside the condition.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return (sheet = window.findChild<ForgotPasswordVC*>()) != nullptr; }));
    type(sheet->emailTextField(), QStringLiteral("ann@school.org"));
    type(sheet->defaultPassword(), kAdmin);
    type(sheet->newPassword(), QStringLiteral("Newer#42x"));
    sheet->sendResetInstructionsAction();
    // Two things have to happen, in either order: the main window shows the sign-in screen and the
    // sheet is deleted.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return qobject_cast<LogInVC*>(window.centralWidget()) && !sheet; }));
    EXPECT_TRUE(alertTexts().contains(QStringLiteral("Password changed successfully")));
    // The sign-in screen inside the window is a child and not in this list, so a visible one found
    // here would be a second window.
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top != &window && top->isVisible() && qobject_cast<LogInVC*>(top));
    EXPECT_TRUE(UsersManagedObject::shared().fetchUser(QStringLiteral("ann@school.org"))->logout);
}

// Runs without the account fixture, so no segue handler or fake alert is installed. It just asks
// the screen which segues it permits and follows none.
TEST(ForgotPasswordSegues, OnlyLogInPageIsAllowed)
{
    ForgotPasswordVC screen(GlobalObjects::shared());
    EXPECT_TRUE(screen.shouldPerformSegue(QStringLiteral("LogInPage")));
    EXPECT_FALSE(screen.shouldPerformSegue(QStringLiteral("HomeView")));
}

TEST_F(AccountFlows, ShowLabelSwapsThePairKeepingTheText)
{
    LogInVC screen(GlobalObjects::shared());
    // The text goes into the masked field, which shows at first. After the click the plain field
    // must hold the same text, and the label names what the next click would do.
    type(screen.passwordPair(), QStringLiteral("Secret#42x"));
    QTest::mouseClick(screen.passwordPair()->showHideLabel(), Qt::LeftButton);
    EXPECT_TRUE(screen.passwordPair()->plainShown());
    EXPECT_EQ(screen.passwordPair()->plainField()->text(), QStringLiteral("Secret#42x"));
    EXPECT_EQ(screen.passwordPair()->showHideLabel()->text(), QStringLiteral("Hide"));
}

TEST_F(AccountFlows, GoogleSignInReusesTheAccountsRow)
{
    // The factory is replaced before the shared objects are dropped, so that the ones created next
    // get the drive that is already signed in.
    DriveProvider::setFactory([](GlobalObjects&) { return std::make_unique<SignedInDrive>(); });
    GlobalObjects::resetShared();
    // Signs in twice with the same address, on a new screen each time. The second round has to
    // find the row made by the first.
    for (int i = 0; i < 2; ++i) {
        LogInVC screen(GlobalObjects::shared());
        screen.logInWithGoggleBtn()->click();
        // A toast right after the click is taken as the sign of a missing network. GTEST_SKIP
        // returns from the test, so the factory has to be put back before it.
        if (!screen.toastMsg()->text().isEmpty()) {
            DriveProvider::setFactory({});
            GTEST_SKIP() << "no network connection in this environment";
        }
        // Segues are not cleared between rounds, so round i is finished at i + 1 of them.
        EXPECT_TRUE(TestEnvironment::waitFor([&] { return segues.size() == i + 1; }));
    }
    // The factory is static and would otherwise hand the signed-in drive to later tests.
    DriveProvider::setFactory({});
    EXPECT_EQ(Preferences::shared().integerForKey(QStringLiteral("LoginType")), 1);
    EXPECT_EQ(GlobalObjects::shared().emailString, QStringLiteral("teacher@gmail.example"));
    EXPECT_EQ(GlobalObjects::shared().defaultSelectedDrive, QStringLiteral("G Drive"));
    const QVariantMap last = Preferences::shared().dictionaryForKey(QStringLiteral("lastLoginAccountStatusForDefaultDrive"));
    EXPECT_EQ(last.value(QStringLiteral("AccountName")).toString(), QStringLiteral("Google"));
    int rows = 0;
    // Adds 1 for each user with exactly this address, so a duplicate made by the second sign-in
    // would give 2.
    for (const Users& user : UsersManagedObject::shared().fetchAllUsers())
        rows += user.email == QLatin1String("teacher@gmail.example");
    EXPECT_EQ(rows, 1);
}
