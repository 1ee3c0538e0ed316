/*
 * Signs Microsoft accounts in through the browser and remembers each in two places: a map in the
 * preferences with user name and environment, and a keyring item with the refresh token. create
 * checks the application id first, so a sign-in starts only from a well-formed one. acquireToken
 * runs an OAuthLoopbackFlow, reads the account out of the token answer, writes the keyring, then
 * the preferences, and reports success last. The home identifier is the key in both stores, so
 * accountForIdentifier and removeAccount need the exact text a sign-in produced.
 */
#include "MSALPublicClientApplication.h"

#include "CloudSettings.h"
#include "OAuthLoopbackFlow.h"
#include "core/Preferences.h"
#include "core/Singleton.h"
#include "platform/SecretStore.h"

#include <QJsonDocument>
#include <QRegularExpression>

const QString MSALPublicClientApplication::kErrorDomain = QStringLiteral("MSALErrorDomain");
const QString MSALPublicClientApplication::kRedirectSchemePrefix = QStringLiteral("msal");
const QStringList MSALPublicClientApplication::kAccountScopes{QStringLiteral("openid"), QStringLiteral("profile"),
                                                              QStringLiteral("offline_access")};

namespace {
// Preferences key of a map from home identifier to a small map with "username" and "environment".
const QString kAccountsKey = QStringLiteral("msalAccounts");

// Text that is not JSON, or JSON that is not an object, gives an empty object, so callers see
// absent claims as empty strings and need no separate error path.
QJsonObject decodedSegment(const QString& base64Url)
{
    const QByteArray json = QByteArray::fromBase64(base64Url.toLatin1(), QByteArray::Base64UrlEncoding);
    return QJsonDocument::fromJson(json).object();
}

MSALError error(int code, const QString& description)
{
    return {MSALPublicClientApplication::kErrorDomain, code, description};
}
}

// The pattern is anchored at both ends and takes lower-case digits only, so an id pasted in upper
// case is refused.
bool MSALPublicClientApplication::isApplicationId(const QString& text)
{
    static const QRegularExpression form(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    return form.match(text).hasMatch();
}

std::optional<MSALPublicClientApplication> MSALPublicClientApplication::create(const QString& clientId,
                                                                             MSALError* failure)
{
    if (!isApplicationId(clientId)) {
        if (failure)
            *failure = error(kErrorInvalidClient, QStringLiteral("No Microsoft application id is set"));
        return std::nullopt;
    }
    return MSALPublicClientApplication(clientId);
}

// Sign-in and removal both build the item name here. A changed prefix would leave the tokens
// already stored under the old name out of reach.
QString MSALPublicClientApplication::keyringItem(const QString& homeAccountId)
{
    return QStringLiteral("velmoMicrosoftRefreshToken.") + homeAccountId;
}

std::optional<MSALAccount> MSALPublicClientApplication::accountFromTokens(const QJsonObject& tokens)
{
    const QStringList idToken = tokens.value(QStringLiteral("id_token")).toString().split(QLatin1Char('.'));
    // An identity token has the form header.payload.signature, so index 1 holds the claims. With
    // fewer than two parts the claims stay empty and client_info alone has to name the account.
    const QJsonObject claims = idToken.size() >= 2 ? decodedSegment(idToken.at(1)) : QJsonObject();
    const QJsonObject clientInfo = decodedSegment(tokens.value(QStringLiteral("client_info")).toString());
    QString uid = clientInfo.value(QStringLiteral("uid")).toString();
    QString utid = clientInfo.value(QStringLiteral("utid")).toString();
    // Both halves come from the same source. If client_info has uid "a" but no utid, while the
    // claims have oid "b" and tid "c", the account becomes "b.c" and "a" is dropped.
    if (uid.isEmpty() || utid.isEmpty()) {
        uid = claims.value(QStringLiteral("oid")).toString();
        utid = claims.value(QStringLiteral("tid")).toString();
    }
    if (uid.isEmpty() || utid.isEmpty())
        return std::nullopt;
    MSALAccount account;
    account.homeAccountId = uid + QLatin1Char('.') + utid;
    // A missing user name does not reject the account; it is only left empty.
    account.username = claims.value(QStringLiteral("preferred_username")).toString();
    account.environment = CloudSettings::microsoftAuthority().host();
    return account;
}

void MSALPublicClientApplication::acquireToken(const QStringList& scopes, TokenDone done) const
{
    // client_info=1 makes the platform name the account ("uid"."utid") in its answer.
    OAuthLoopbackFlow::Client client{CloudSettings::microsoftAuthorizationEndpoint(),
                                     CloudSettings::microsoftTokenEndpoint(),
                                     m_clientId,
                                     QString(),
                                     {{QStringLiteral("client_info"), QStringLiteral("1")}}};
    // Works on a copy: the account scopes are added where missing, so {"openid", "X"} is requested
    // as openid, X, profile, offline_access. The result later carries the caller's own list,
    // without these additions.
    QStringList requested = scopes;
    for (const QString& scope : kAccountScopes)
        if (!requested.contains(scope))
            requested.append(scope);
    // The callback is shared because three parties need it: the flow's answer, the keyring
    // callback that can outlive the flow, and the start failure below. Clearing it after use makes
    // a later reply do nothing.
    auto answer = std::make_shared<TokenDone>(std::move(done));
    auto* flow = new OAuthLoopbackFlow(
        client, requested, [answer, scopes](std::optional<QJsonObject> tokens, const QString& message) {
            const auto reply = [answer](std::optional<MSALResult> result, std::optional<MSALError> failure) {
                if (*answer)
                    (*answer)(std::move(result), std::move(failure));
                *answer = nullptr;
            };
            if (!tokens) {
                reply(std::nullopt, error(kErrorInteractiveFailed, message));
                return;
            }
            const std::optional<MSALAccount> account = accountFromTokens(*tokens);
            const QString accessToken = tokens->value(QStringLiteral("access_token")).toString();
            const QString refreshToken = tokens->value(QStringLiteral("refresh_token")).toString();
            // The home identifier is needed to name the keyring item, so an answer without one
            // cannot be kept. A missing access token ends the same way.
            if (!account || accessToken.isEmpty()) {
                reply(std::nullopt, error(kErrorInteractiveFailed, QStringLiteral("The token answer names no account")));
                return;
            }
            MSALResult result;
            result.account = *account;
            result.accessToken = accessToken;
            // A missing or non-integer expires_in counts as 3600 seconds. The time is UTC and
            // counted from the arrival of the answer.
            result.expiresOn =
                QDateTime::currentDateTimeUtc().addSecs(tokens->value(QStringLiteral("expires_in")).toInt(3600));
            result.scopes = scopes;
            // The account is cached once its refresh token is safe in the keyring.
            SecretStore::shared().writeAsync(keyringItem(account->homeAccountId), refreshToken.toUtf8(),
                                             [reply, result](bool kept) {
                                                 // Nothing has gone into the preferences yet, so a
                                                 // failed keyring write adds no account to the cache.
                                                 if (!kept) {
                                                     reply(std::nullopt,
                                                           error(kErrorKeyringFailed,
                                                                 QStringLiteral("The sign-in could not be kept in the "
                                                                                "keyring")));
                                                     return;
                                                 }
                                                 // The map is read only now, not before the keyring
                                                 // write, so changes made to it in the meantime are
                                                 // kept. Signing in again with the same identifier
                                                 // replaces that entry instead of adding a second.
                                                 QVariantMap accounts =
                                                     Preferences::shared().dictionaryForKey(kAccountsKey);
                                                 accounts.insert(result.account.homeAccountId,
                                                                 QVariantMap{{QStringLiteral("username"),
                                                                              result.account.username},
                                                                             {QStringLiteral("environment"),
                                                                              result.account.environment}});
                                                 Preferences::shared().setValue(kAccountsKey, accounts);
                                                 Preferences::shared().synchronize();
                                                 reply(result, std::nullopt);
                                             });
        });
    // The flow has no parent and must free itself. It emits finished from its own code, hence
    // deleteLater and not a direct delete.
    QObject::connect(flow, &OAuthLoopbackFlow::finished, flow, &QObject::deleteLater);
    QString message;
    // A false start brings neither the callback nor the finished signal, so the flow is freed and
    // the caller answered here.
    if (!flow->start(&message)) {
        flow->deleteLater();
        if (*answer)
            (*answer)(std::nullopt, error(kErrorInteractiveFailed, message));
    }
}

std::optional<MSALAccount> MSALPublicClientApplication::accountForIdentifier(const QString& homeAccountId,
                                                                             MSALError* failure) const
{
    const QVariantMap accounts = Preferences::shared().dictionaryForKey(kAccountsKey);
    const auto it = accounts.constFind(homeAccountId);
    if (homeAccountId.isEmpty() || it == accounts.constEnd()) {
        if (failure)
            *failure = error(kErrorAccountNotFound, QStringLiteral("The account is not in the cache"));
        return std::nullopt;
    }
    const QVariantMap stored = it->toMap();
    return MSALAccount{homeAccountId, stored.value(QStringLiteral("username")).toString(),
                       stored.value(QStringLiteral("environment")).toString()};
}

// The preferences entry goes first, so accountForIdentifier stops finding the account at once. The
// keyring removal gets an empty callback, and its outcome is not reported. An unknown identifier
// leaves the map as it was.
void MSALPublicClientApplication::removeAccount(const QString& homeAccountId) const
{
    QVariantMap accounts = Preferences::shared().dictionaryForKey(kAccountsKey);
    accounts.remove(homeAccountId);
    Preferences::shared().setValue(kAccountsKey, accounts);
    Preferences::shared().synchronize();
    SecretStore::shared().removeAsync(keyringItem(homeAccountId), {});
}
