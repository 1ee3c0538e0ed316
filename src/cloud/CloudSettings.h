#pragma once

#include <QString>
#include <QUrl>

// The installation settings of the Google sign-in and services. Every endpoint is a setting, so a test (or an
// installation behind a proxy) points the client somewhere else; the README lists the keys.
class CloudSettings {
public:
    static QString clientId();
    static QString clientSecret();
    static QUrl authorizationEndpoint();
    static QUrl tokenEndpoint();
    // Page the browser is sent to once the redirect has reached the application.
    static QUrl successPage();
    // The keychain item of the Drive authorization.
    static QString keychainItem();
    // The keychain item of the application's own Google sign-in, apart from the Drive authorization.
    static QString appSignInKeychainItem();
    static QUrl driveApi();
    static QUrl driveUpload();
    static QUrl youTubeUpload();
    static QUrl developerConsole();
    // The name of the application's folder on the user's Drive ("Velmo").
    static QString appFolderName();
    // "private", "unlisted" or "public"; anything else reads as "private".
    static QString youTubePrivacyStatus();
    // How long a sign-in waits for the browser before it counts as abandoned.
    static int signInTimeoutSeconds();

    // The Microsoft identity platform: the application id (a GUID, never built in) and the authority whose
    // OAuth 2.0 endpoints the sign-in uses.
    static QString microsoftClientId();
    static QUrl microsoftAuthority();
    static QUrl microsoftAuthorizationEndpoint();
    static QUrl microsoftTokenEndpoint();

    // Where Drive serves the thumbnails of its files: a private file's preview answers only with the access token.
    // The scheme and port must match; the host matches itself and its subdomains ("lh3.googleusercontent.com").
    static QUrl thumbnailHost();
    static bool isThumbnailOrigin(const QUrl& url);
    // True when url has the scheme, host and port of one of the configured service endpoints, or is on the
    // thumbnail host: the only places the access token is ever sent.
    static bool isServiceOrigin(const QUrl& url);
};
