#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// What a finished sign-in holds: the tokens and the account's e-mail. Only the refresh token, the e-mail and the
// scopes are kept in the keychain; access tokens live in memory and are renewed from the refresh token.
struct GoogleAuthorization {
    QString accessToken;
    QString refreshToken;
    QDateTime expiresAt;
    QString email;
    QString scope;

    // An authorization can authorize when it holds a token that is valid now or one to renew it with.
    bool canAuthorize() const;
    bool needsRefresh() const;

    QByteArray toKeychainData() const;
    static std::optional<GoogleAuthorization> fromKeychainData(const QByteArray& data);
    // The e-mail inside an OpenID identity token, read without checking its signature: the token came straight
    // from the token endpoint over the connection the client opened.
    static QString emailFromIdToken(const QString& idToken);
};
