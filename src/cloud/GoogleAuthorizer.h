#pragma once

#include "GoogleAuthorization.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class OAuthLoopbackFlow;

// The application's own Google sign-in (identity scopes only, apart from the Drive and YouTube authorizations of
// the Drive client), kept in its own keychain item (the setting "google/appSignInKeychainItem"). The logout and
// sign-out paths drop it. Main thread.
class GoogleAuthorizer {
public:
    static QString keychainItem();
    // The item's name in earlier versions; a logout removes it as well.
    static const QString kLegacyKeychainItem;

    static GoogleAuthorizer& shared();

    // Stores the authorization; one that can authorize is saved in the keychain, one that cannot is removed from
    // it. Nothing leaves the keychain untouched.
    void setAuthorization(std::optional<GoogleAuthorization> authorization);
    void saveAuthorizationState();
    // The authorization's state changed; logged without its tokens.
    void didChangeState(const GoogleAuthorization& state);
    // Ends a pending sign-in with failure.
    void authStateDidEncounterAuthorizationError(const QString& error);
    // The browser came back with address: a pending sign-in resumes with it.
    void handleGetURLEvent(const QString& directParameter);
    // Logout and sign-out: forget the authorization and remove the keychain item.
    static void logout();

    std::function<void(bool)> authorizationCompletion;
    std::optional<GoogleAuthorization> authorization;
    QPointer<OAuthLoopbackFlow> currentAuthorizationFlow;
    QStringList scopes{QStringLiteral("openid"), QStringLiteral("profile")};

    // What the state-change log line says of an authorization: never a token.
    static QString printedDescription(const GoogleAuthorization& state);
};
