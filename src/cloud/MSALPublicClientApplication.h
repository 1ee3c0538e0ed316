#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// An account the Microsoft identity platform signed in: "<object id>.<tenant id>" identifies it at home.
struct MSALAccount {
    QString homeAccountId;
    QString username;
    QString environment;
};

struct MSALError {
    QString domain;
    int code = 0;
    QString description;
};

struct MSALResult {
    MSALAccount account;
    QString accessToken;
    QDateTime expiresOn;
    QStringList scopes;
};

// The program's own client of the Microsoft identity platform (OAuth 2.0 with PKCE, the consent page in the
// system browser and the answer on a loopback listener). It keeps a cache of the accounts it signed in: who they
// are in the preferences, their refresh tokens only in the keyring. Main thread.
class MSALPublicClientApplication {
public:
    using TokenDone = std::function<void(std::optional<MSALResult>, std::optional<MSALError>)>;

    static const QString kErrorDomain;
    // Prefix of the redirect scheme the platform gives a desktop application: "msal" and the application id.
    static const QString kRedirectSchemePrefix;
    // Asked with every sign-in: the identity token that names the account and its user name ("openid",
    // "profile"), and the refresh token ("offline_access").
    static const QStringList kAccountScopes;
    static constexpr int kErrorInvalidClient = -50001;
    static constexpr int kErrorAccountNotFound = -50002;
    static constexpr int kErrorInteractiveFailed = -50003;
    static constexpr int kErrorKeyringFailed = -50004;

    // None (and the reason in error) when clientId is not an application id of the 8-4-4-4-12 lower-case form.
    static std::optional<MSALPublicClientApplication> create(const QString& clientId, MSALError* error);

    QString clientId() const { return m_clientId; }

    // Browser sign-in for scopes; done runs on the main thread, once.
    void acquireToken(const QStringList& scopes, TokenDone done) const;
    // The cached account with that home identifier; none (and an error of this domain) when the cache lacks it.
    std::optional<MSALAccount> accountForIdentifier(const QString& homeAccountId, MSALError* error) const;
    // Forgets the account and its refresh token.
    void removeAccount(const QString& homeAccountId) const;

    static bool isApplicationId(const QString& text);
    // The account a token answer names: client_info ("uid"."utid"), else the identity token's oid and tid.
    static std::optional<MSALAccount> accountFromTokens(const QJsonObject& tokens);

private:
    explicit MSALPublicClientApplication(QString clientId) : m_clientId(std::move(clientId)) {}
    static QString keyringItem(const QString& homeAccountId);

    QString m_clientId;
};
