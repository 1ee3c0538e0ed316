#include "CloudTestFixture.h"

#include "cloud/CloudSettings.h"
#include "cloud/GoogleSignInWaitVC.h"
#include "cloud/OAuthLoopbackFlow.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

class GoogleSignInTest : public CloudTest {};

TEST_F(GoogleSignInTest, BrowserSignInWithPkceIsKeptInTheKeychainOffTheMainThread)
{
    auto client = makeClient();
    EXPECT_FALSE(client->isSignedIn());
    ASSERT_TRUE(signIn(*client));

    EXPECT_TRUE(client->isSignedIn());
    EXPECT_EQ(client->getUserEmail(), server->email);
    ASSERT_EQ(browser.opened.size(), 1);
    const QUrlQuery consent(browser.opened.first());
    EXPECT_EQ(consent.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
    EXPECT_EQ(consent.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded),
              QStringLiteral("https://www.googleapis.com/auth/drive email"));
    const QUrl redirect(consent.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
    EXPECT_EQ(redirect.host(), QStringLiteral("127.0.0.1"));
    EXPECT_GT(redirect.port(), 0);
    EXPECT_EQ(browser.redirectStatus, 200);

    // Only the refresh token and the e-mail reach the keychain, never an access token.
    const QByteArray stored = keychain.item(CloudSettings::keychainItem());
    EXPECT_TRUE(stored.contains("refresh"));
    EXPECT_FALSE(stored.contains("access"));
    EXPECT_NE(keychain.lastThread(), QCoreApplication::instance()->thread());

    // The listener is gone once the flow is over.
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, quint16(redirect.port()));
    EXPECT_FALSE(probe.waitForConnected(500));
}

TEST_F(GoogleSignInTest, SecondClientSharesTheSignInAndSignOutDropsBothServices)
{
    auto first = makeClient();
    ASSERT_TRUE(signIn(*first));
    GoogleService::youtubeService().setAuthorizer(GoogleService::driveService().authorizer());

    auto second = makeClient();
    EXPECT_TRUE(second->isSignedIn());
    EXPECT_TRUE(first->isSignedIn());

    second->signOut();
    EXPECT_FALSE(first->isSignedIn());
    EXPECT_FALSE(GoogleService::youtubeService().authorizer().has_value());
    EXPECT_TRUE(TestEnvironment::waitFor([this] { return !keychain.contains(CloudSettings::keychainItem()); }));
    // A client made now finds nothing stored.
    auto third = makeClient();
    EXPECT_FALSE(third->isSignedIn());
}

TEST_F(GoogleSignInTest, OneSignInServesEveryWaiterAndAnAbandonedOneAnswersFalse)
{
    browser.follow = false;
    auto a = makeClient();
    auto b = makeClient();
    std::optional<bool> first;
    std::optional<bool> second;
    a->runSigninDrive([&first](bool ok) { first = ok; });
    b->runSigninDrive([&second](bool ok) { second = ok; });
    TestEnvironment::waitFor([this] { return !browser.opened.isEmpty(); });
    EXPECT_EQ(browser.opened.size(), 1);
    EXPECT_TRUE(GoogleSignIn::shared().isSigningIn(GoogleSignIn::Service::drive));

    GoogleSignIn::shared().abandon(GoogleSignIn::Service::drive);
    EXPECT_FALSE(waitForValue(first));
    EXPECT_FALSE(waitForValue(second));
    EXPECT_FALSE(a->isSignedIn());
    EXPECT_FALSE(a->fileListFetchError().isEmpty());

    // A later attempt works normally.
    browser.follow = true;
    EXPECT_TRUE(signIn(*a));
    EXPECT_EQ(browser.opened.size(), 2);
}

// A consent left unanswered ends, and the user is told, as is one refused in the browser.
TEST_F(GoogleSignInTest, UnansweredConsentTimesOut)
{
    InstallSettings::shared().set(QStringLiteral("google/signInTimeoutSeconds"), 1);
    browser.follow = false;
    QSignalSpy notices(&GoogleSignIn::shared(), &GoogleSignIn::userNotice);
    auto client = makeClient();
    std::optional<bool> result;
    client->runSigninDrive([&result](bool ok) { result = ok; });
    EXPECT_FALSE(waitForValue(result, 8000));
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices.first().first().toString(), QStringLiteral("Google sign-in not completed"));
}

TEST_F(GoogleSignInTest, RefusedConsentAndMissingKeyringLeaveTheUserSignedOut)
{
    server->consent = FakeGoogleServer::Consent::deny;
    auto client = makeClient();
    {
        QSignalSpy refused(&GoogleSignIn::shared(), &GoogleSignIn::userNotice);
        EXPECT_FALSE(signIn(*client));
        ASSERT_EQ(refused.count(), 1);
        EXPECT_EQ(refused.first().first().toString(), QStringLiteral("Google sign-in refused"));
    }
    EXPECT_FALSE(client->isSignedIn());

    server->consent = FakeGoogleServer::Consent::approve;
    keychain.available = false;
    QSignalSpy notices(&GoogleSignIn::shared(), &GoogleSignIn::userNotice);
    EXPECT_FALSE(signIn(*client));
    EXPECT_FALSE(client->isSignedIn());
    EXPECT_EQ(notices.count(), 1);
}

// A keychain whose reads wait until the test lets them go.
class SlowKeychain : public FakeSecretStore {
public:
    QSemaphore gate;
    std::optional<QByteArray> read(const QString& key) override
    {
        gate.acquire();
        return FakeSecretStore::read(key);
    }
};

// What a fixture waits for before it takes its keychain away: the reads every new client queued, answers included.
TEST_F(GoogleSignInTest, AfterKeychainWorkAnswersOnlyOnceTheReadsQueuedBeforeItHaveAnswered)
{
    SlowKeychain slow;
    SecretStore::setShared(&slow);
    QStringList order;
    GoogleSignIn::shared().loadStoredAuthorization([&order] { order << QStringLiteral("read"); });
    GoogleSignIn::shared().afterKeychainWork([&order] { order << QStringLiteral("after"); });
    TestEnvironment::waitFor([] { return false; }, 100);
    EXPECT_TRUE(order.isEmpty());
    slow.gate.release(100);
    EXPECT_TRUE(TestEnvironment::waitFor([&order] { return order.size() == 2; }));
    EXPECT_EQ(order, (QStringList{QStringLiteral("read"), QStringLiteral("after")}));
    SecretStore::setShared(&keychain);
}

// Operations started together each ask for the stored sign-in: one read answers them all at once, so a sign-in
// one of them opens is the one the others join (a later answer would open the browser a second time).
TEST_F(GoogleSignInTest, LoadsAskedWhileAReadIsUnderwayAreAnsweredByThatRead)
{
    SlowKeychain slow;
    SecretStore::setShared(&slow);
    int answered = 0;
    for (int i = 0; i < 3; ++i)
        GoogleSignIn::shared().loadStoredAuthorization([&answered] { ++answered; });
    slow.gate.release(1);
    EXPECT_TRUE(TestEnvironment::waitFor([&answered] { return answered == 3; }));
    slow.gate.release(100);
    bool settled = false;
    GoogleSignIn::shared().afterKeychainWork([&settled] { settled = true; });
    EXPECT_TRUE(TestEnvironment::waitFor([&settled] { return settled; }));
    EXPECT_EQ(answered, 3);
    SecretStore::setShared(&keychain);
}

TEST_F(GoogleSignInTest, RedirectWithAnotherStateIsIgnored)
{
    browser.follow = false;
    auto client = makeClient();
    std::optional<bool> result;
    client->runSigninDrive([&result](bool ok) { result = ok; });
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return !browser.opened.isEmpty(); }));
    const QUrlQuery consent(browser.opened.first());
    QUrl forged(consent.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
    forged.setQuery(QStringLiteral("code=stolen&state=guess"));
    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(QNetworkRequest(forged));
    ASSERT_TRUE(TestEnvironment::waitFor([reply] { return reply->isFinished(); }));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 400);
    reply->deleteLater();
    EXPECT_FALSE(result.has_value());
    EXPECT_TRUE(GoogleSignIn::shared().isSigningIn(GoogleSignIn::Service::drive));

    // The real consent still completes the same sign-in.
    browser.follow = true;
    browser.openUrl(browser.opened.first());
    EXPECT_TRUE(waitForValue(result));
}

TEST_F(GoogleSignInTest, ExpiredAccessTokenIsRenewedFromTheRefreshToken)
{
    server->accessTokenSeconds = 30; // inside the renewal margin: every request renews first
    auto client = makeClient();
    ASSERT_TRUE(signIn(*client));
    server->clearRequests();
    std::optional<QVariantList> records;
    client->getFolders([&records](const QVariantList& r) { records = r; });
    waitForValue(records);
    EXPECT_EQ(server->requestsTo("POST", QStringLiteral("/token")).size(), 1);
    ASSERT_EQ(server->requestsTo("GET", QStringLiteral("/drive/v3/files")).size(), 1);
    EXPECT_FALSE(server->requestsTo("GET", QStringLiteral("/drive/v3/files")).first().bearer.isEmpty());
}

TEST(OAuthLoopbackFlow, ChallengeIsTheS256OfTheVerifier)
{
    // RFC 7636, appendix B.
    EXPECT_EQ(OAuthLoopbackFlow::codeChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              QByteArray("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
}

// The Secret Service itself, reached from the keychain thread: the sign-in is kept and a new client finds it.
TEST_F(GoogleSignInTest, TheSystemKeyringKeepsTheSignInForTheNextClient)
{
    SecretStore::setShared(nullptr);
    InstallSettings::shared().set(QStringLiteral("google/keychainItem"), QStringLiteral("velmoTestDriveAuthorization"));
    auto client = makeClient();
    ASSERT_TRUE(signIn(*client));
    GoogleService::driveService().setAuthorizer(std::nullopt);
    auto next = makeClient();
    EXPECT_TRUE(next->isSignedIn());
    EXPECT_EQ(next->getUserEmail(), server->email);
    next->signOut();
    EXPECT_TRUE(TestEnvironment::waitFor([this] {
        auto probe = makeClient();
        return !probe->isSignedIn();
    }));
}

// The consent tab was closed: a later attempt opens the browser again at once instead of joining the sign-in still
// waiting, and everybody waiting is answered by the new one.
TEST_F(GoogleSignInTest, ANewAttemptReplacesTheSignInStillWaiting)
{
    browser.follow = false;
    auto client = makeClient();
    std::optional<bool> first;
    client->runSigninDrive([&first](bool ok) { first = ok; });
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return browser.opened.size() == 1; }));
    TestEnvironment::waitFor([] { return false; }, int(GoogleSignIn::kJoinSeconds * 1000) + 50);

    QSignalSpy notices(&GoogleSignIn::shared(), &GoogleSignIn::userNotice);
    browser.follow = true;
    std::optional<bool> second;
    client->runSigninDrive([&second](bool ok) { second = ok; });
    EXPECT_TRUE(waitForValue(second));
    EXPECT_TRUE(waitForValue(first));
    EXPECT_EQ(browser.opened.size(), 2);
    EXPECT_TRUE(client->isSignedIn());
    EXPECT_EQ(notices.count(), 0) << "the replaced sign-in is not a failure to tell";
}

// The screen shown while the browser is waited for: Cancel, Escape and the window's close button each end the
// sign-in at once (the caller hears false, the user is not told again what they did), "Open the page again" opens
// the consent page anew, and the screen goes by itself when the sign-in ends.
TEST_F(GoogleSignInTest, TheWaitingScreenCancelsReopensAndClosesWithTheSignIn)
{
    browser.follow = false;
    auto client = makeClient();
    QSignalSpy notices(&GoogleSignIn::shared(), &GoogleSignIn::userNotice);
    const std::function<void(GoogleSignInWaitVC&)> closings[] = {
        [](GoogleSignInWaitVC& screen) { QTest::mouseClick(screen.cancelButton(), Qt::LeftButton); },
        [](GoogleSignInWaitVC& screen) { QTest::keyClick(&screen, Qt::Key_Escape); },
        [](GoogleSignInWaitVC& screen) { screen.close(); },
    };
    for (const auto& close : closings) {
        std::optional<bool> result;
        client->runSigninDrive([&result](bool ok) { result = ok; });
        ASSERT_TRUE(GoogleSignIn::shared().isSigningIn(GoogleSignIn::Service::drive));
        QPointer<GoogleSignInWaitVC> screen = GoogleSignInWaitVC::showFor(GoogleSignIn::Service::drive, nullptr);
        ASSERT_TRUE(TestEnvironment::waitFor([&screen] { return screen && screen->isVisible(); }));
        close(*screen);
        EXPECT_FALSE(waitForValue(result));
        EXPECT_FALSE(GoogleSignIn::shared().isSigningIn(GoogleSignIn::Service::drive));
        EXPECT_TRUE(TestEnvironment::waitFor([&screen] { return !screen; }));
    }
    EXPECT_EQ(notices.count(), 0);

    std::optional<bool> result;
    const int opened = browser.opened.size();
    client->runSigninDrive([&result](bool ok) { result = ok; });
    QPointer<GoogleSignInWaitVC> screen = GoogleSignInWaitVC::showFor(GoogleSignIn::Service::drive, nullptr);
    ASSERT_TRUE(TestEnvironment::waitFor([&screen] { return screen && screen->isVisible(); }));
    browser.follow = true;
    QTest::mouseClick(screen->openAgainButton(), Qt::LeftButton);
    EXPECT_TRUE(waitForValue(result));
    EXPECT_EQ(browser.opened.size(), opened + 2);
    EXPECT_TRUE(TestEnvironment::waitFor([&screen] { return !screen; }));
}
