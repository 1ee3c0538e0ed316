#pragma once

#include "FakeBrowser.h"
#include "FakeGoogleServer.h"
#include "SignInKeychainWork.h"
#include "cloud/GoogleAPI.h"
#include "cloud/GoogleService.h"
#include "cloud/GoogleSignIn.h"
#include "core/InstallSettings.h"
#include "core/NotificationCenter.h"
#include "core/Preferences.h"
#include "core/Timing.h"
#include "store/GlobalObjects.h"
#include "fakes/FakeSecretStore.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

// A fake Google, a fake browser and an in-memory keychain, with every authorization of the process cleared.
class CloudTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Preferences::resetShared();
        SecretStore::setShared(&keychain);
        SystemBrowser::setShared(&browser);
        server = std::make_unique<FakeGoogleServer>();
        server->configureClient();
        GoogleService::driveService().setAuthorizer(std::nullopt);
        GoogleService::youtubeService().setAuthorizer(std::nullopt);
    }

    // The order matters: sign-ins are abandoned and keychain work is awaited while the fakes are
    // still installed, since that work may still reach the keychain, which dies with the fixture.
    void TearDown() override
    {
        GoogleSignIn::shared().abandon(GoogleSignIn::Service::drive);
        GoogleSignIn::shared().abandon(GoogleSignIn::Service::youtube);
        EXPECT_TRUE(waitForSignInKeychainWork());
        // The condition stays false, so this lasts the full 20 ms. The authorizers are cleared
        // after it, which also covers one set by work that finished late.
        TestEnvironment::waitFor([] { return false; }, 20);
        GoogleService::driveService().setAuthorizer(std::nullopt);
        GoogleService::youtubeService().setAuthorizer(std::nullopt);
        SystemBrowser::setShared(nullptr);
        SecretStore::setShared(nullptr);
        InstallSettings::shared().clearOverrides();
    }

    // A client whose stored-authorization read has been answered.
    std::unique_ptr<GoogleAPI> makeClient()
    {
        auto client = std::make_unique<GoogleAPI>();
        bool loaded = false;
        GoogleSignIn::shared().loadStoredAuthorization([&loaded] { loaded = true; });
        EXPECT_TRUE(TestEnvironment::waitFor([&loaded] { return loaded; }));
        return client;
    }

    // A timeout is reported by the EXPECT and then returned as false, the same value as a refused
    // sign-in.
    bool signIn(GoogleAPI& client)
    {
        std::optional<bool> result;
        client.runSigninDrive([&result](bool ok) { result = ok; });
        EXPECT_TRUE(TestEnvironment::waitFor([&result] { return result.has_value(); }));
        return result.value_or(false);
    }

    // T must be default constructible: on a timeout the test is marked failed, yet goes on with
    // T{}.
    template <typename T>
    T waitForValue(std::optional<T>& slot, int timeoutMs = 5000)
    {
        EXPECT_TRUE(TestEnvironment::waitFor([&slot] { return slot.has_value(); }, timeoutMs));
        return slot.value_or(T{});
    }

    FakeSecretStore keychain;
    FakeBrowser browser;
    std::unique_ptr<FakeGoogleServer> server;
};

// Signed in, with a fresh shared state and hub, and every interval of the application shrunk.
class SignedInUploadTest : public CloudTest {
protected:
    // The base goes first, because signing in needs its server and fakes. The client is local and
    // gone when this returns, so tests build on the authorization left in the shared services.
    void SetUp() override
    {
        CloudTest::SetUp();
        Timing::setScale(0.02);
        GlobalObjects::resetShared();
        NotificationCenter::resetShared();
        auto client = makeClient();
        ASSERT_TRUE(signIn(*client));
    }
    // The scale is process-wide and would otherwise speed up the tests that follow.
    void TearDown() override
    {
        Timing::setScale(1.0);
        GlobalObjects::resetShared();
        CloudTest::TearDown();
    }
};
