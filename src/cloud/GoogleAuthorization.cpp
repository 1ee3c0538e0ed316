/*
 * Judges whether a sign-in can still be used and converts it to and from its keychain JSON. A
 * restored authorization has no access token, so needsRefresh() stays true until one is obtained.
 */
#include "GoogleAuthorization.h"

#include <QJsonDocument>
#include <QJsonObject>

bool GoogleAuthorization::canAuthorize() const
{
    return !refreshToken.isEmpty() || (!accessToken.isEmpty() && !needsRefresh());
}

// With 45 seconds left the shifted time is past expiresAt and the answer is true; with 90 seconds
// left it is false.
bool GoogleAuthorization::needsRefresh() const
{
    // A minute of margin, so a token does not expire on its way to the service.
    return accessToken.isEmpty() || !expiresAt.isValid() || QDateTime::currentDateTimeUtc().addSecs(60) >= expiresAt;
}

QByteArray GoogleAuthorization::toKeychainData() const
{
    QJsonObject object;
    object.insert(QStringLiteral("refresh_token"), refreshToken);
    object.insert(QStringLiteral("email"), email);
    object.insert(QStringLiteral("scope"), scope);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<GoogleAuthorization> GoogleAuthorization::fromKeychainData(const QByteArray& data)
{
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    GoogleAuthorization authorization;
    authorization.refreshToken = object.value(QStringLiteral("refresh_token")).toString();
    authorization.email = object.value(QStringLiteral("email")).toString();
    authorization.scope = object.value(QStringLiteral("scope")).toString();
    // Access tokens are not stored, so a record without a refresh token could never authorize and
    // counts as none.
    if (authorization.refreshToken.isEmpty())
        return std::nullopt;
    return authorization;
}

QString GoogleAuthorization::emailFromIdToken(const QString& idToken)
{
    // The token has three parts, header, payload and signature, and the claims are in the second.
    // Malformed input gives an empty string.
    const QStringList parts = idToken.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return {};
    const QByteArray payload = QByteArray::fromBase64(parts.at(1).toLatin1(),
                                                      QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QJsonDocument::fromJson(payload).object().value(QStringLiteral("email")).toString();
}
