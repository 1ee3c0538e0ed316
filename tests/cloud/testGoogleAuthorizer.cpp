/*
 * Checks that the shared GoogleAuthorizer and its keychain item stay in step when an authorization
 * is set, replaced or logged out, and that stray errors and addresses change neither. The
 * authorizer lives as long as the process, so each test first puts an in-memory store in place and
 * clears what an earlier test left. Keychain changes are read only after the event loop has run
 * for a while.
 */
#include "cloud/CloudSettings.h"
#include "cloud/GoogleAuthorizer.h"
#include "fakes/FakeSecretStore.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {
// Builds an authorization with or without tokens; without them it cannot authorize. Both token
// texts contain "secret", so one search can find either of them in a printed line.
GoogleAuthorization authorization(bool canAuthorize)
{
    GoogleAuthorization a;
    a.email = QStringLiteral("teacher@example.org");
    a.scope = QStringLiteral("openid profile");
    if (canAuthorize) {
        a.refreshToken = QStringLiteral("refresh-secret");
        a.accessToken = QStringLiteral("access-secret");
        a.expiresAt = QDateTime::currentDateTimeUtc().addSecs(3600);
    }
    return a;
}
}

class GoogleAuthorizerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SecretStore::setShared(&keychain);
        keychain.write(GoogleAuthorizer::keychainItem(), "stored");
        // The field is set directly and not through setAuthorization, so the item written above
        // stays as the starting point.
        GoogleAuthorizer::shared().authorization.reset();
        GoogleAuthorizer::shared().authorizationCompletion = nullptr;
    }
    // Takes the store away while it still exists: the member is destroyed after TearDown, and the
    // shared pointer must not outlive it.
    void TearDown() override { SecretStore::setShared(nullptr); }
    // The condition is never true, so this runs the event loop for the full 100 ms and gives
    // keychain work time to finish.
    void settle() { TestEnvironment::waitFor([] { return false; }, 100); }
    FakeSecretStore keychain;
};

// An authorization that can authorize is kept, one that cannot is removed, none leaves the item alone.
TEST_F(GoogleAuthorizerTest, TheKeychainItemFollowsTheAuthorization)
{
    GoogleAuthorizer& authorizer = GoogleAuthorizer::shared();
    authorizer.setAuthorization(std::nullopt);
    settle();
    EXPECT_EQ(keychain.item(GoogleAuthorizer::keychainItem()), QByteArray("stored"));

    authorizer.setAuthorization(authorization(true));
    settle();
    EXPECT_EQ(keychain.item(GoogleAuthorizer::keychainItem()), authorization(true).toKeychainData());

    // The item written by the step before is still there, so its absence afterwards is a real
    // removal.
    authorizer.setAuthorization(authorization(false));
    settle();
    EXPECT_FALSE(keychain.contains(GoogleAuthorizer::keychainItem()));
}

TEST_F(GoogleAuthorizerTest, WithoutAPendingSignInErrorsAndAddressesChangeNothing)
{
    GoogleAuthorizer& authorizer = GoogleAuthorizer::shared();
    authorizer.authorization = authorization(true);
    bool completed = false;
    authorizer.authorizationCompletion = [&completed](bool) { completed = true; };
    authorizer.authStateDidEncounterAuthorizationError(QStringLiteral("invalid_grant"));
    // No address, one that cannot be read, and one shaped like a sign-in answer with a code. With
    // no sign-in waiting, even the last must not call the completion.
    for (const QString& address : {QString(), QStringLiteral("not an address"), QStringLiteral("http://127.0.0.1/?code=1")})
        authorizer.handleGetURLEvent(address);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(authorizer.authorization.has_value());
    // The state-change line never carries a token.
    const QString line = GoogleAuthorizer::printedDescription(authorization(true));
    EXPECT_FALSE(line.contains(QLatin1String("secret")));
    EXPECT_TRUE(line.contains(QLatin1String("teacher@example.org")));
}

TEST_F(GoogleAuthorizerTest, LogoutForgetsTheAuthorizationAndRemovesTheItemAndItsEarlierName)
{
    // Both items exist before the logout, so removing only the current one would leave a stored
    // sign-in behind.
    keychain.write(GoogleAuthorizer::kLegacyKeychainItem, "stored by an earlier version");
    GoogleAuthorizer::shared().authorization = authorization(true);
    GoogleAuthorizer::logout();
    settle();
    EXPECT_FALSE(GoogleAuthorizer::shared().authorization.has_value());
    EXPECT_FALSE(keychain.contains(GoogleAuthorizer::keychainItem()));
    EXPECT_FALSE(keychain.contains(GoogleAuthorizer::kLegacyKeychainItem));
}

// The item carries the product's name, not a stand-in, and is not the Drive authorization's item.
TEST_F(GoogleAuthorizerTest, TheItemIsNamedAfterVelmoApartFromTheDriveItem)
{
    EXPECT_TRUE(GoogleAuthorizer::keychainItem().startsWith(QLatin1String("velmo")));
    // Under one shared name, storing either authorization would overwrite the other.
    EXPECT_NE(GoogleAuthorizer::keychainItem(), CloudSettings::keychainItem());
}
