/*
 * Follows account rows from sign-up to deletion: how passwords are stored and checked, how
 * addresses are matched, and what a sign-in writes to the shared drive fields. Sign-up has a
 * direct form that returns its answer and a form that answers through the event loop, and both
 * must agree. Tests make a row through one of them, act on it through ManagedObjects or
 * UsersManagedObject, then read back the row or GlobalObjects. Rows for Google, Guest and
 * Microsoft hold no password and must refuse typed ones.
 */
#include "StoreFixture.h"

#include "store/DriveTypeManagedObject.h"
#include "store/FilesManagedObject.h"
#include "store/ManagedObjects.h"
#include "store/UsersManagedObject.h"
#include "store/CameraManagedObject.h"
#include "store/PasswordHash.h"
#include "support/TestEnvironment.h"

class UserRecords : public StoreFixture {
protected:
    // Bound while the fixture is constructed, which is before SetUp runs, so both references rely
    // on SetUp keeping the same objects.
    ManagedObjects& accounts = ManagedObjects::shared();
    UsersManagedObject& users = UsersManagedObject::shared();
    // The direct form. It answers "Success" for a new row and "duplicate" for an address already
    // taken; isLogOut becomes the new row's logout flag.
    QString create(const QString& name, const QString& email, const QString& password, const QString& drive,
                   bool isLogOut = false)
    {
        return accounts.entityDescriptionValues(QStringLiteral("Users"), name, email, password, drive, isLogOut);
    }
    // The screens' form: the hashing runs on a worker and the answer comes back through the event loop.
    QString createLater(const QString& name, const QString& email, const QString& password, const QString& drive)
    {
        QString answer;
        accounts.entityDescriptionValues(name, email, password, drive, false, &context,
                                         [&answer](const QString& a) { answer = a; });
        EXPECT_TRUE(answer.isEmpty()) << "answered before the event loop turned";
        EXPECT_TRUE(TestEnvironment::waitFor([&answer] { return !answer.isEmpty(); }));
        return answer;
    }
    // The object that the later answers are tied to. As a fixture member it lives through the
    // whole test, so answers are not dropped for want of it.
    QObject context;
};

TEST_F(UserRecords, PasswordIsStoredOnlyAsASaltedSlowHash)
{
    ASSERT_EQ(create("Ann", "ann@example.org", "secret-1", "My Drive"), QStringLiteral("Success"));
    // The same password as Ann's, so a difference between the two stored hashes can come from the
    // salt alone.
    ASSERT_EQ(create("Bob", "bob@example.org", "secret-1", "My Drive"), QStringLiteral("Success"));
    const auto ann = users.fetchUser(QStringLiteral("ann@example.org"));
    const auto bob = users.fetchUser(QStringLiteral("bob@example.org"));
    // Argon2id at the OWASP cost: 19 MiB, two passes.
    EXPECT_TRUE(ann->password.startsWith(QLatin1String("$argon2id$v=19$m=19456,t=2,p=1$")));
    EXPECT_FALSE(ann->password.contains(QLatin1String("secret-1")));
    EXPECT_NE(ann->password, bob->password); // salted
    EXPECT_TRUE(ann->schoolName.isEmpty());
}

// A second sign-up tried against an existing, logged-out account. The texts hold accented letters
// as UTF-8 bytes, so the tests turn them into QString with fromUtf8.
struct DuplicateCase {
    const char* name;
    const char* secondEmail;
    const char* secondPassword;
    // The answer is "duplicate" in all three cases, signed in or refused. The answer alone does
    // not tell them apart; the logout flag does.
    const char* expected;
    bool signsIn; // the matching account's logout goes false and the drives are set
};

// Joins the account fixture to the case table. Two tests over three cases give six runs.
class DuplicateEmail : public UserRecords, public ::testing::WithParamInterface<DuplicateCase> {};

TEST_P(DuplicateEmail, OneAccountPerAddressInAnyLetterCase)
{
    ASSERT_EQ(create("Élève", "Élève.Öz@Example.org", "pw-1", "One Drive"), QStringLiteral("Success"));
    // A new row made with isLogOut false is already logged in, so it is logged out first;
    // otherwise a sign-in by the second attempt would leave no trace in the flag.
    ASSERT_TRUE(accounts.logoutSuccessUpdateEntity(QStringLiteral("Élève.Öz@Example.org"), true, QStringLiteral("One Drive")));
    // A second sign-up with the right password signs the logged-out account in; any other is refused.
    EXPECT_EQ(create("X", QString::fromUtf8(GetParam().secondEmail), QString::fromUtf8(GetParam().secondPassword), "My Drive"),
              QString::fromUtf8(GetParam().expected));
    EXPECT_EQ(users.fetchAllUsers().size(), 1);
    const auto row = users.fetchUser(QStringLiteral("élève.öz@example.org"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->logout, !GetParam().signsIn);
    // A sign-in takes the drive from the stored row, "One Drive", and not the "My Drive" passed
    // with the second sign-up. A refusal leaves the field empty.
    EXPECT_EQ(GlobalObjects::shared().userSelectedDrive, GetParam().signsIn ? QStringLiteral("One Drive") : QString());
}

// Repeats the scenario through the event-loop form, with its own look at the stored hash.
TEST_P(DuplicateEmail, TheScreensFormAnswersAlike)
{
    ASSERT_EQ(createLater("Élève", "Élève.Öz@Example.org", "pw-1", "One Drive"), QStringLiteral("Success"));
    ASSERT_TRUE(accounts.logoutSuccessUpdateEntity(QStringLiteral("Élève.Öz@Example.org"), true, QStringLiteral("One Drive")));
    EXPECT_EQ(createLater("X", QString::fromUtf8(GetParam().secondEmail), QString::fromUtf8(GetParam().secondPassword),
                          "My Drive"),
              QString::fromUtf8(GetParam().expected));
    EXPECT_EQ(users.fetchAllUsers().size(), 1);
    const auto row = users.fetchUser(QStringLiteral("élève.öz@example.org"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->logout, !GetParam().signsIn);
    // The first password still fits in all cases, so a refused sign-up with "other" did not
    // overwrite the hash.
    EXPECT_TRUE(PasswordHash::verify(row->password, QStringLiteral("pw-1")));
}

// The password decides, not the spelling: the first case signs in with different letter case,
// while the last is refused although its address matches exactly. The lambda names each run after
// its case, and the test library wants those names unique and free of punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, DuplicateEmail,
    ::testing::Values(DuplicateCase{"SamePassword", "élève.öz@example.org", "pw-1", "duplicate", true},
                      DuplicateCase{"UpperCaseOtherPassword", "ÉLÈVE.ÖZ@EXAMPLE.ORG", "other", "duplicate", false},
                      DuplicateCase{"SameCaseOtherPassword", "Élève.Öz@Example.org", "other", "duplicate", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Two sign-ups of one address whose hashes are made at the same time: the second to finish finds the first's row.
TEST_F(UserRecords, SignUpsRacingForOneAddressMakeOneAccount)
{
    QStringList answers;
    // Both sign-ups start before the event loop turns, so neither answer has been handled when the
    // second begins. The addresses differ in letter case alone.
    for (const char* email : {"race@example.org", "RACE@example.org"})
        accounts.entityDescriptionValues("R", QString::fromUtf8(email), "pw-1", "My Drive", false, &context,
                                         [&answers](const QString& a) { answers.append(a); });
    ASSERT_TRUE(TestEnvironment::waitFor([&answers] { return answers.size() == 2; }));
    // Either hash may finish first, so the order is not fixed. Sorting puts "Success" before
    // "duplicate", since capitals come first.
    answers.sort();
    EXPECT_EQ(answers, (QStringList{QStringLiteral("Success"), QStringLiteral("duplicate")}));
    EXPECT_EQ(users.fetchAllUsers().size(), 1);
}

TEST_F(UserRecords, AnswersForAGoneContextAreDropped)
{
    bool answered = false;
    {
        // Destroyed at the end of the block, before the event loop has had a turn to deliver the
        // answer.
        QObject gone;
        accounts.entityDescriptionValues("G", "gone@example.org", "pw-1", "My Drive", false, &gone,
                                         [&answered](const QString&) { answered = true; });
    }
    // The condition stays false on purpose: the loop turns for the full time limit, giving a stray
    // answer the chance to arrive.
    TestEnvironment::waitFor([] { return false; }, 300);
    EXPECT_FALSE(answered);
}

TEST_F(UserRecords, GoogleAccountCannotBeOpenedWithATypedPassword)
{
    // The address given as name, email and password with "G Drive" is how a Google sign-in creates
    // its row. The password is dropped, so the row ends with an empty one.
    ASSERT_EQ(create("g@example.org", "g@example.org", "g@example.org", "G Drive"), QStringLiteral("Success"));
    const auto row = users.fetchUser(QStringLiteral("g@example.org"));
    EXPECT_EQ(row->name, QStringLiteral("g@example.org"));
    EXPECT_TRUE(row->password.isEmpty());
    // Tries the text given at creation, the empty text that equals the stored value, and the
    // address in capitals. None may open the account.
    for (const char* typed : {"g@example.org", "", "G@EXAMPLE.ORG"})
        EXPECT_FALSE(accounts.predicateNamePassword(QStringLiteral("g@example.org"), QString::fromUtf8(typed), true,
                                                    QStringLiteral("My Drive")))
            << typed;
    // Nor can the sign-up form claim the address, or the password-reset give it one.
    EXPECT_EQ(create("Mallory", "G@example.org", "mine", "My Drive"), QStringLiteral("duplicate"));
    // The change is refused because the row has no password to replace; the check below confirms
    // that "mine" did not become one.
    EXPECT_FALSE(users.updatePassword(QStringLiteral("g@example.org"), QStringLiteral("mine")));
    EXPECT_FALSE(accounts.predicateNamePassword(QStringLiteral("g@example.org"), QStringLiteral("mine"), true,
                                                QStringLiteral("My Drive")));
    // A repeated Google sign-in finds its own row and signs it in.
    ASSERT_TRUE(accounts.logoutSuccessUpdateEntity(QStringLiteral("g@example.org"), true, QStringLiteral("G Drive")));
    // A returning Google user gets "duplicate" as well, so that answer is not a failure here. The
    // cleared logout flag and the drive set below show that the sign-in took place.
    EXPECT_EQ(create("g@example.org", "g@example.org", "g@example.org", "G Drive"), QStringLiteral("duplicate"));
    EXPECT_FALSE(users.fetchUser(QStringLiteral("g@example.org"))->logout);
    EXPECT_EQ(GlobalObjects::shared().defaultSelectedDrive, QStringLiteral("G Drive"));
}

TEST_F(UserRecords, GuestAndMicrosoftRowsOpenToNoTypedPassword)
{
    // The Guest row starts logged out and the Microsoft row logged in. Both are given an empty
    // password.
    ASSERT_EQ(create("Username", "Guest", "", "My Drive", true), QStringLiteral("Success"));
    ASSERT_EQ(create("Microsoft", "Microsoft", "", "One Drive"), QStringLiteral("Success"));
    // An empty typed text must not pass as equal to an empty stored password.
    for (const char* email : {"Guest", "Microsoft"})
        EXPECT_FALSE(accounts.predicateNamePassword(QString::fromUtf8(email), QString(), true, QStringLiteral("My Drive")));
    // The second guest start answers duplicate and leaves the logout flag.
    EXPECT_EQ(create("Username", "Guest", "", "My Drive", true), QStringLiteral("duplicate"));
    // Unlike a returning Google account, a second guest start leaves the row logged out. The
    // lookup with "guest" also shows that these non-address names ignore letter case.
    EXPECT_TRUE(users.fetchUser(QStringLiteral("guest"))->logout);
    EXPECT_EQ(create("Microsoft", "Microsoft", "", "One Drive"), QStringLiteral("duplicate"));
}

TEST_F(UserRecords, SignInMatchesEmailInAnyCaseAndSetsTheDrives)
{
    ASSERT_EQ(create("Ann", "ann@example.org", "pw", "G Drive", true), QStringLiteral("Success"));
    // A "G Drive" account gets no typed password, so use a local one for the password check.
    ASSERT_EQ(create("Cy", "cy@example.org", "pw", "My Drive", true), QStringLiteral("Success"));
    // Empties the drive stored at creation, so the sign-in below has to fall back on the drive
    // passed to it.
    DriveTypeManagedObject::shared().saveDefaultDrive(QStringLiteral("CY@example.org"), QString());
    EXPECT_TRUE(accounts.predicateNamePassword(QStringLiteral("CY@EXAMPLE.ORG"), QStringLiteral("pw"), true,
                                               QStringLiteral("One Drive")));
    // The row was created logged out, so false here comes from the successful check.
    EXPECT_FALSE(users.fetchUser(QStringLiteral("cy@example.org"))->logout);
    // An account without a drive signs in with the drive given to the check.
    EXPECT_EQ(GlobalObjects::shared().userSelectedDrive, QStringLiteral("One Drive"));

    // A marker that a refused check must leave alone. The two refusals are an unknown address and
    // the password in the wrong case: letter case is ignored for the address but counts in "PW".
    GlobalObjects::shared().userSelectedDrive = QStringLiteral("kept");
    EXPECT_FALSE(accounts.predicateNamePassword(QStringLiteral("nobody@example.org"), QStringLiteral("pw"), true,
                                                QStringLiteral("My Drive")));
    EXPECT_FALSE(accounts.predicateNamePassword(QStringLiteral("cy@example.org"), QStringLiteral("PW"), true,
                                                QStringLiteral("My Drive")));
    EXPECT_EQ(GlobalObjects::shared().userSelectedDrive, QStringLiteral("kept"));
}

TEST_F(UserRecords, LogoutFlagAnswersFalseForAnUnknownAddress)
{
    // No row matches, so there is nothing to update, and the caller learns this from false.
    EXPECT_FALSE(accounts.logoutSuccessUpdateEntity(QStringLiteral("none@example.org"), true, QStringLiteral("My Drive")));
    ASSERT_EQ(create("Ann", "ann@example.org", "pw", "My Drive"), QStringLiteral("Success"));
    EXPECT_TRUE(accounts.logoutSuccessUpdateEntity(QStringLiteral("ANN@example.org"), true, QStringLiteral("My Drive")));
    EXPECT_TRUE(users.fetchUser(QStringLiteral("ann@example.org"))->logout);
}

TEST_F(UserRecords, ProfileUpdateWritesEveryEntryIncludingEmptyOnesAndKeepsTheEmail)
{
    ASSERT_EQ(create("Ann", "ann@example.org", "pw", "My Drive"), QStringLiteral("Success"));
    users.existingUsersData({{"email", "ANN@example.org"}, {"userName", "Ann B"}, {"schoolName", "North"},
                             {"schoolLocation", "Town"}, {"subject", "Maths"}, {"teacherof", "Year 5"}});
    // Differs from the first update in the empty schoolName alone. The empty text has to replace
    // "North" and not be read as "leave as it is".
    users.existingUsersData({{"email", "ann@example.org"}, {"userName", "Ann B"}, {"schoolName", ""},
                             {"schoolLocation", "Town"}, {"subject", "Maths"}, {"teacherof", "Year 5"}});
    const auto row = users.fetchUser(QStringLiteral("ann@example.org"));
    EXPECT_EQ(row->name, QStringLiteral("Ann B"));
    EXPECT_TRUE(row->schoolName.isEmpty());
    EXPECT_EQ(row->teacherof, QStringLiteral("Year 5"));
    EXPECT_EQ(row->email, QStringLiteral("ann@example.org"));
}

TEST_F(UserRecords, PasswordChangeReplacesTheHash)
{
    ASSERT_EQ(create("Ann", "ann@example.org", "old", "My Drive"), QStringLiteral("Success"));
    EXPECT_FALSE(users.updatePassword(QStringLiteral("none@example.org"), QStringLiteral("new")));
    EXPECT_TRUE(users.updatePassword(QStringLiteral("Ann@example.org"), QStringLiteral("new")));
    // The old password must stop working, so the new hash takes its place and is not kept beside
    // it.
    EXPECT_FALSE(accounts.predicateNamePassword(QStringLiteral("ann@example.org"), QStringLiteral("old"), true, "My Drive"));
    EXPECT_TRUE(accounts.predicateNamePassword(QStringLiteral("ann@example.org"), QStringLiteral("new"), true, "My Drive"));
}

TEST_F(UserRecords, DefaultDriveAndDeletion)
{
    // An unknown address gives an empty text, the same as an account whose drive was emptied.
    EXPECT_TRUE(DriveTypeManagedObject::shared().fetchDefaultDrive(QStringLiteral("none@example.org")).isEmpty());
    ASSERT_EQ(create("Ann", "ann@example.org", "pw", "My Drive"), QStringLiteral("Success"));
    DriveTypeManagedObject::shared().saveDefaultDrive(QStringLiteral("ANN@example.org"), QStringLiteral("G Drive"));
    EXPECT_EQ(DriveTypeManagedObject::shared().fetchDefaultDrive(QStringLiteral("ann@example.org")), QStringLiteral("G Drive"));

    // The user has to exist first, because the record is tied to the row found by this address.
    FilesManagedObject::shared().favoriteEntity(QDateTime::currentDateTime(), "My Drive", "/f.png", true,
                                                QDateTime::currentDateTime(), "/", "ann@example.org", "/f.png", ".png", "f.png");
    const auto row = users.fetchUser(QStringLiteral("ann@example.org"));
    EXPECT_EQ(users.files(*row).size(), 1); // a record inserted with its user is one of the user's files at once
    // Takes the user's file records along. The row fetched earlier still serves to ask for them
    // afterwards, when fetchUser no longer finds it.
    users.deleteUser(QStringLiteral("ann@example.org"));
    EXPECT_FALSE(users.fetchUser(QStringLiteral("ann@example.org")));
    EXPECT_TRUE(users.files(*row).isEmpty());
}

TEST_F(UserRecords, DeleteAllDataEmptiesEveryEntity)
{
    ASSERT_EQ(create("Ann", "ann@example.org", "pw", "My Drive"), QStringLiteral("Success"));
    // Added without naming a user, so its removal shows that deleteAllData does not merely follow
    // what users own.
    CameraManagedObject::shared().addCameraDetails({"u1", "n", "1.2.3.4", "m", "mac", "bssid", "v"});
    FilesManagedObject::shared().favoriteEntity({}, "My Drive", "/f.png", true, {}, "/", "ann@example.org", "", "", "");
    accounts.deleteAllData();
    EXPECT_TRUE(users.fetchAllUsers().isEmpty());
    EXPECT_FALSE(CameraManagedObject::shared().checkStatusCameraWithID(QStringLiteral("u1")));
}
