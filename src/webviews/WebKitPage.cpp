/*
 * Holds a page's navigations to one address rule: allowed ones go on to the engine's own decision,
 * others are logged and dropped.
 */
#include "WebKitPage.h"

#include "core/Singleton.h"

#include <QHostAddress>

WebKitPage::WebKitPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
{
}

bool WebKitPage::isAllowedUrl(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    // Only a literal loopback address: a name could resolve anywhere.
    const QHostAddress host(url.host());
    // A name such as localhost does not parse as an address, leaves host null and is refused over
    // http.
    return !host.isNull() && host.isLoopback();
}

bool WebKitPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (isAllowedUrl(url))
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    // User info and query are left out of the log because they can carry credentials.
    VLOG_WARNING(QStringLiteral("Refused to open ") + url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery));
    // A refused inner frame is dropped without a signal.
    if (isMainFrame)
        emit navigationRefused(url);
    return false;
}
