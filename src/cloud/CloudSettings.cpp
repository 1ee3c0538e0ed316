/*
 * Answers each setting by asking InstallSettings at the time of the call, with a built-in
 * fallback, and decides which URLs count as belonging to the services. Endpoints become QUrl
 * values without a check here; one that doesn't parse is an invalid URL, which the origin tests
 * refuse. Those tests compare against the configured endpoints, so changing a setting changes what
 * they accept.
 */
#include "CloudSettings.h"

#include "core/InstallSettings.h"

namespace {
QString setting(const char* key, const char* fallback)
{
    return InstallSettings::shared().string(QLatin1String(key), QLatin1String(fallback));
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    // A missing port counts as 443 on both sides, so an https URL with ":443" equals the same one
    // without it. Path and query play no part, and URLs without a host don't match even when they
    // are equal.
    return a.isValid() && b.isValid() && !a.host().isEmpty() && a.scheme() == b.scheme()
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(443) == b.port(443);
}
}

QString CloudSettings::clientId()
{
    return setting("google/clientId", "");
}

QString CloudSettings::clientSecret()
{
    return setting("google/clientSecret", "");
}

QUrl CloudSettings::authorizationEndpoint()
{
    return QUrl(setting("google/authorizationEndpoint", "https://accounts.google.com/o/oauth2/v2/auth"));
}

QUrl CloudSettings::tokenEndpoint()
{
    return QUrl(setting("google/tokenEndpoint", "https://oauth2.googleapis.com/token"));
}

QUrl CloudSettings::successPage()
{
    return QUrl(setting("google/successPage", ""));
}

QString CloudSettings::keychainItem()
{
    return setting("google/keychainItem", "velmoGoogleDriveAuthorization");
}

QString CloudSettings::appSignInKeychainItem()
{
    return setting("google/appSignInKeychainItem", "velmoGoogleAuthorization");
}

QUrl CloudSettings::driveApi()
{
    return QUrl(setting("google/driveApi", "https://www.googleapis.com/drive/v3"));
}

QUrl CloudSettings::driveUpload()
{
    return QUrl(setting("google/driveUpload", "https://www.googleapis.com/upload/drive/v3"));
}

QUrl CloudSettings::youTubeUpload()
{
    return QUrl(setting("google/youTubeUpload", "https://www.googleapis.com/upload/youtube/v3/videos"));
}

QUrl CloudSettings::developerConsole()
{
    return QUrl(setting("google/developerConsole", "https://console.cloud.google.com/apis/credentials"));
}

QString CloudSettings::appFolderName()
{
    const QString name = setting("google/appFolderName", "Velmo").trimmed();
    // A setting of nothing but spaces is trimmed to empty text and gets the built-in name too.
    return name.isEmpty() ? QStringLiteral("Velmo") : name;
}

QString CloudSettings::youTubePrivacyStatus()
{
    const QString status = setting("youtube/privacyStatus", "private");
    // The comparison is case-sensitive, so "Public" reads as private.
    if (status == QLatin1String("public") || status == QLatin1String("unlisted"))
        return status;
    return QStringLiteral("private");
}

int CloudSettings::signInTimeoutSeconds()
{
    return InstallSettings::shared().integer(QStringLiteral("google/signInTimeoutSeconds"), 300);
}

QUrl CloudSettings::thumbnailHost()
{
    return QUrl(setting("google/thumbnailHost", "https://googleusercontent.com"));
}

bool CloudSettings::isThumbnailOrigin(const QUrl& url)
{
    const QUrl base = thumbnailHost();
    if (!url.isValid() || !base.isValid() || base.host().isEmpty() || url.scheme() != base.scheme()
        || url.port(443) != base.port(443))
        return false;
    const QString host = url.host().toLower();
    const QString domain = base.host().toLower();
    // The added dot keeps the match on a label boundary: with the domain "example.com",
    // "a.example.com" matches and "myexample.com" does not.
    return host == domain || host.endsWith(QLatin1Char('.') + domain);
}

bool CloudSettings::isServiceOrigin(const QUrl& url)
{
    return sameOrigin(url, driveApi()) || sameOrigin(url, driveUpload()) || sameOrigin(url, youTubeUpload())
        || isThumbnailOrigin(url);
}

QString CloudSettings::microsoftClientId()
{
    return setting("microsoft/clientId", "");
}

QUrl CloudSettings::microsoftAuthority()
{
    return QUrl(setting("microsoft/authority", "https://login.microsoftonline.com/common"));
}

QUrl CloudSettings::microsoftAuthorizationEndpoint()
{
    // The path is joined as plain text, so the authority is expected without a closing slash: one
    // ending in "/common" gives "/common/oauth2/v2.0/authorize".
    return QUrl(microsoftAuthority().toString() + QStringLiteral("/oauth2/v2.0/authorize"));
}

QUrl CloudSettings::microsoftTokenEndpoint()
{
    return QUrl(microsoftAuthority().toString() + QStringLiteral("/oauth2/v2.0/token"));
}
