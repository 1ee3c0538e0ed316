/*
 * Drives the Microsoft sign-in from the browser consent to the remembered account, and checks what
 * success, refusal and a wipe leave in the preferences, the keyring and the picture folder. The
 * preferences are the shared state: a sign-in leaves the account identifier there, currentAccount
 * depends on it, and a wipe removes it. SetUp therefore clears that identifier and the shared
 * calendar before each test. The last test covers the calendar built from stored events.
 */
#include "CloudTestFixture.h"

#include "cloud/CloudSettings.h"
#include "cloud/SampleCalendarUtil.h"
#include "cloud/SampleMSALAuthentication.h"
#include "cloud/SamplePhotoUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString kApplicationId = QStringLiteral("0b6d5a1e-3c2f-4e8a-9d71-5f0c2b8e4a13");

QVariantMap event(const QString& subject, const QString& dateTime)
{
    return {{QStringLiteral("subject"), subject},
            {QStringLiteral("start"), QVariantMap{{QStringLiteral("dateTime"), dateTime}}}};
}

// Writes the time in UTC with seven fractional digits and no zone mark: 10:00 local time in a zone
// one hour ahead of UTC gives T09:00:00.0000000. The digits are fixed zeros, so only whole seconds
// survive the round trip.
QString graphTime(const QDateTime& when)
{
    return when.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QStringLiteral(".0000000");
}
}

class MicrosoftSignInTest : public CloudTest {
protected:
    void SetUp() override
    {
        CloudTest::SetUp();
        server->microsoftClientId = kApplicationId;
        InstallSettings::shared().set(QStringLiteral("microsoft/clientId"), kApplicationId);
        InstallSettings::shared().set(QStringLiteral("microsoft/authority"),
                                      server->apiBase().toString() + QStringLiteral("/common"));
        // Without these two resets, a calendar already built or an account still remembered could
        // leak in from an earlier test. The calendar is then built from whatever the test stores
        // before first asking for it.
        SampleCalendarUtil::resetShared();
        Preferences::shared().removeObjectForKey(SampleMSALAuthentication::signedInAccountKey());
    }
    SampleMSALAuthentication& msal() { return SampleMSALAuthentication::shared(); }

    // The login screen's road through the browser.
    std::optional<MSALAccount> signIn(std::optional<MSALError>* failure = nullptr)
    {
        bool ended = false;
        std::optional<MSALAccount> account;
        msal().signIn([&](std::optional<MSALAccount> a, const QString&, std::optional<MSALError> e) {
            account = a;
            if (failure)
                *failure = e;
            ended = true;
        });
        EXPECT_TRUE(TestEnvironment::waitFor([&ended] { return ended; }));
        return account;
    }
};

// Sign in through the browser, then at the next start the account is found again from what was remembered; the
// refresh token sits only in the keyring, and nothing secret reached a preference.
TEST_F(MicrosoftSignInTest, ASignedInAccountIsFoundAgainAtTheNextStart)
{
    const std::optional<MSALAccount> account = signIn();
    ASSERT_TRUE(account.has_value());
    EXPECT_EQ(account->username, server->microsoftUsername);
    // User id and tenant are joined by a dot: "u" and "t" would give "u.t".
    EXPECT_EQ(account->homeAccountId, server->microsoftUid + QLatin1Char('.') + server->microsoftTenant);
    EXPECT_EQ(Preferences::shared().stringForKey(QStringLiteral("msal") + kApplicationId), account->homeAccountId);
    ASSERT_EQ(browser.opened.size(), 1);
    const QUrlQuery consent(browser.opened.first());
    EXPECT_EQ(consent.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
    const QStringList scopes = consent.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded).split(QLatin1Char(' '));
    EXPECT_TRUE(scopes.contains(QStringLiteral("Calendars.Read")));
    // The platform names the account only when asked: an identity token for "openid" and "profile", client_info
    // when the token request says client_info=1.
    EXPECT_TRUE(scopes.contains(QStringLiteral("openid")));
    EXPECT_TRUE(scopes.contains(QStringLiteral("profile")));
    const auto exchanges = server->requestsTo("POST", QStringLiteral("/common/oauth2/v2.0/token"));
    ASSERT_EQ(exchanges.size(), 1);
    EXPECT_EQ(QUrlQuery(QString::fromLatin1(exchanges.first().body)).queryItemValue(QStringLiteral("client_info")),
              QStringLiteral("1"));

    // A fresh start: the preferences are read back from their file.
    Preferences::resetShared();
    // The identifier now has to come from the file, since the Preferences object that held it in
    // memory has been replaced.
    const auto found = msal().currentAccount();
    ASSERT_TRUE(found.value.has_value());
    EXPECT_EQ(found.value->homeAccountId, account->homeAccountId);
    EXPECT_EQ(found.value->username, server->microsoftUsername);

    // The keychain item is filed under the home account id. Comparing it with the secrets the
    // server has seen proves that it is a token of this sign-in and not merely some text.
    const QByteArray refresh = keychain.item(QStringLiteral("velmoMicrosoftRefreshToken.") + account->homeAccountId);
    EXPECT_TRUE(server->secretsSeen().contains(QString::fromUtf8(refresh)));
    // The raw file is read instead of single keys, so a secret stored under any key would be
    // found; a failure prints only its first eight characters.
    QFile preferences(Preferences::shared().filePath());
    ASSERT_TRUE(preferences.open(QIODevice::ReadOnly));
    const QByteArray stored = preferences.readAll();
    for (const QString& secret : server->secretsSeen())
        EXPECT_FALSE(stored.contains(secret.toUtf8())) << "secret in the preferences: " << qPrintable(secret.left(8));
}

struct FailedSignInCase {
    const char* name;
    QString applicationId;
    FakeGoogleServer::Consent consent;
};

void PrintTo(const FailedSignInCase& c, std::ostream* os)
{
    *os << c.name;
}

class FailedMicrosoftSignIns : public MicrosoftSignInTest, public ::testing::WithParamInterface<FailedSignInCase> {};

// No application id, or a user who refuses: an error, no account, nothing remembered.
TEST_P(FailedMicrosoftSignIns, RememberNothing)
{
    InstallSettings::shared().set(QStringLiteral("microsoft/clientId"), GetParam().applicationId);
    server->consent = GetParam().consent;
    std::optional<MSALError> failure;
    EXPECT_FALSE(signIn(&failure).has_value());
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->domain, MSALPublicClientApplication::kErrorDomain);
    // Asking for the account shows that the failure left no identifier behind: a remembered but
    // unknown account would give UserNotFound instead.
    EXPECT_EQ(msal().currentAccount().error->kind, SampleAppError::Kind::NoUserSignedIn);
}

// The first two cases approve the consent, so only the id can make them fail; the third has the
// right id and fails by the refusal alone. The name field becomes the test name suffix, so it may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Microsoft, FailedMicrosoftSignIns,
                         ::testing::Values(FailedSignInCase{"no_application_id", QString(),
                                                            FakeGoogleServer::Consent::approve},
                                           FailedSignInCase{"upper_case_id", kApplicationId.toUpper(),
                                                            FakeGoogleServer::Consent::approve},
                                           FailedSignInCase{"refused", kApplicationId, FakeGoogleServer::Consent::deny}),
                         [](const auto& info) { return std::string(info.param.name); });

// Hands over an account and an error together, without any browser: the error wins, and the
// account must be neither passed on nor remembered.
TEST_F(MicrosoftSignInTest, ATokenAnswerWithAnErrorIsPassedOnAndRemembersNothing)
{
    MSALResult result;
    result.account = {QStringLiteral("u.t"), QStringLiteral("a@b"), QString()};
    std::optional<MSALError> passed;
    bool called = false;
    msal().saveSignedInAccount(result, MSALError{QStringLiteral("Other"), 1, QStringLiteral("boom")},
                               [&](std::optional<MSALAccount> account, const QString& token, std::optional<MSALError> e) {
                                   called = true;
                                   EXPECT_FALSE(account.has_value());
                                   EXPECT_TRUE(token.isEmpty());
                                   passed = e;
                               });
    // Checked without waiting: the completion has to run before saveSignedInAccount returns.
    EXPECT_TRUE(called);
    ASSERT_TRUE(passed.has_value());
    EXPECT_EQ(passed->description, QStringLiteral("boom"));
    EXPECT_FALSE(Preferences::shared().contains(SampleMSALAuthentication::signedInAccountKey()));
}

// An account the library no longer knows: the first start wipes what was remembered and says the user was not
// found; the next start finds nobody signed in.
TEST_F(MicrosoftSignInTest, AForgottenAccountIsWipedOnceThenNobodyIsSignedIn)
{
    // The identifier is planted without a sign-in, so the library has no account for it. The two
    // check times are arbitrary values that only have to be gone afterwards.
    Preferences::shared().setValue(SampleMSALAuthentication::signedInAccountKey(), QStringLiteral("gone.tenant"));
    Preferences::shared().setValue(SampleCalendarUtil::kLastEventsCheckKey, 5.0);
    Preferences::shared().setValue(SamplePhotoUtil::kLastPhotoCheckKey, 5.0);
    const auto first = msal().currentAccount();
    ASSERT_TRUE(first.error.has_value());
    EXPECT_EQ(first.error->kind, SampleAppError::Kind::UserNotFound);
    EXPECT_FALSE(Preferences::shared().contains(SampleCalendarUtil::kLastEventsCheckKey));
    EXPECT_FALSE(Preferences::shared().contains(SamplePhotoUtil::kLastPhotoCheckKey));
    EXPECT_EQ(msal().currentAccount().error->kind, SampleAppError::Kind::NoUserSignedIn);
}

TEST_F(MicrosoftSignInTest, TheWipeRemovesTheAccountPictureButNeverLeavesItsFolder)
{
    const QString identifier = QStringLiteral("uid.tenant");
    const QString photo = SamplePhotoUtil::photoPath(identifier).value();
    QDir().mkpath(QFileInfo(photo).absolutePath());
    QFile(photo).open(QIODevice::WriteOnly);
    Preferences::shared().setValue(SampleMSALAuthentication::signedInAccountKey(), identifier);
    msal().clearSignedInState();
    EXPECT_FALSE(QFile::exists(photo));
    EXPECT_FALSE(Preferences::shared().contains(SampleMSALAuthentication::signedInAccountKey()));
    // No picture file: logged, and the rest of the wipe still runs.
    Preferences::shared().setValue(SampleMSALAuthentication::signedInAccountKey(), identifier);
    msal().clearSignedInState();
    EXPECT_FALSE(Preferences::shared().contains(SampleMSALAuthentication::signedInAccountKey()));
    // The identifier becomes part of a path that the wipe deletes. With ".." or "../x" that path
    // could lie outside the picture folder, and an empty one names no account, so none of them may
    // yield a path.
    for (const QString& hostile : {QStringLiteral(".."), QStringLiteral("../x"), QString()})
        EXPECT_FALSE(SamplePhotoUtil::photoPath(hostile).has_value()) << qPrintable(hostile);
}

// The stored calendar keeps the events to come, filed by day in stored order; a start in the past or a time
// without seven fractional digits drops the event.
TEST_F(MicrosoftSignInTest, TheCalendarCacheKeepsTheEventsToComeByDay)
{
    // Tomorrow at ten keeps the cases independent of the clock: two days earlier is past at
    // whatever hour the test runs, and 3600 seconds later is still the same day.
    const QDateTime tomorrow = QDateTime(QDate::currentDate().addDays(1), QTime(10, 0));
    // Of these five entries two survive. The third is the ISO text of a UTC time with its final Z
    // cut off, so it differs from graphTime only by the missing fraction; the last is not a map at
    // all.
    Preferences::shared().setValue(
        SampleCalendarUtil::kEventsKey,
        QVariantList{event(QStringLiteral("Maths"), graphTime(tomorrow)),
                     event(QStringLiteral("Yesterday"), graphTime(tomorrow.addDays(-2))),
                     event(QStringLiteral("No fraction"), tomorrow.toUTC().toString(Qt::ISODate).chopped(1)),
                     event(QStringLiteral("Physics"), graphTime(tomorrow.addSecs(3600))), QStringLiteral("junk")});
    // SetUp dropped the shared calendar, so it is first asked for here, once the events are
    // stored; asking before that could miss them.
    const auto& cached = SampleCalendarUtil::shared().cachedEvents;
    ASSERT_EQ(cached.size(), 1);
    const QList<SampleCalendarEvent> day = cached.value(tomorrow.date());
    ASSERT_EQ(day.size(), 2);
    EXPECT_EQ(day.at(0).subject, QStringLiteral("Maths"));
    EXPECT_EQ(day.at(1).subject, QStringLiteral("Physics"));
    EXPECT_EQ(day.at(0).startDate, tomorrow);
}
