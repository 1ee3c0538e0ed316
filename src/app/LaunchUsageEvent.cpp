/*
 * Sends one analytics request at launch and logs the reply. The address is put together as text
 * from the settings, the date and two version strings, then parsed strictly; an address that fails
 * a check comes back empty, and then no request is made. The rest happens in the reply's finished
 * handler, so the caller does not wait for the network.
 */
#include "LaunchUsageEvent.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringConverter>
#include <QSysInfo>

#include "core/InstallSettings.h"
#include "core/Singleton.h"

LaunchUsageEvent::Config LaunchUsageEvent::configFromSettings()
{
    auto& s = InstallSettings::shared();
    return {s.string(QStringLiteral("analytics/endpoint")), s.string(QStringLiteral("analytics/pageUrl")),
            s.string(QStringLiteral("analytics/token"))};
}

QUrl LaunchUsageEvent::requestAddress(const Config& config, const QDate& date, const QString& buildVersion,
                                      const QString& osVersion)
{
    if (config.endpoint.isEmpty())
        return {};
    QString endpoint = config.endpoint;
    while (endpoint.endsWith(u'/'))
        endpoint.chop(1);
    // The values are joined as they are, without encoding, so each must already be fit for a
    // query. "%20" in the event category is an encoded space.
    const QString text = endpoint + QStringLiteral("/matomo/matomo.php?") +
                         QStringList{
                             QStringLiteral("cdt=") + date.toString(QStringLiteral("yyyy-MM-dd")),
                             QStringLiteral("e_n=") + buildVersion,
                             QStringLiteral("e_a=MACOS") + osVersion,
                             QStringLiteral("url=") + config.pageUrl,
                             QStringLiteral("token_auth=") + config.token,
                             QStringLiteral("idsite=2"),
                             QStringLiteral("send_image=0"),
                             QStringLiteral("apiv=1"),
                             QStringLiteral("e_c=Launch%20app"),
                             QStringLiteral("rand=58033"),
                             QStringLiteral("_id=") + buildVersion,
                             QStringLiteral("rec=1"),
                             QStringLiteral("e_v=1"),
                         }
                             .join(u'&');
    // Strict parsing rejects text with characters a URL may not hold, such as a space in a version
    // string, instead of repairing it. Such an address ends as the empty URL below.
    const QUrl url(text, QUrl::StrictMode);
    // The token travels in the query: only ever over TLS.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return {};
    return url;
}

// Takes up to three leading numbers of the kernel version and fills missing ones with 0:
// "6.8.0-45-generic" gives "6.8.0" and "6.8" gives "6.8.0". Text that does not start with a digit
// gives "0.0.0".
QString LaunchUsageEvent::osVersion()
{
    static const QRegularExpression numbers(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const auto m = numbers.match(QSysInfo::kernelVersion());
    if (!m.hasMatch())
        return QStringLiteral("0.0.0");
    const auto part = [&](int i) { return m.captured(i).isEmpty() ? QStringLiteral("0") : m.captured(i); };
    return part(1) + u'.' + part(2) + u'.' + part(3);
}

QString LaunchUsageEvent::buildVersion()
{
    return QCoreApplication::applicationVersion();
}

void LaunchUsageEvent::urlRequestForAI(QNetworkAccessManager* network)
{
    const QUrl url = requestAddress(configFromSettings(), QDate::currentDate(), buildVersion(), osVersion());
    if (url.isEmpty() || !network)
        return;
    QNetworkReply* reply = network->get(QNetworkRequest(url));
    // The reply is both sender and context, so the connection goes when the reply does.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply] {
        const QByteArray body = reply->readAll();
        // The body has been read out by now, and the deletion waits for the event loop because the
        // reply is still emitting its signal.
        reply->deleteLater();
        if (body.isEmpty())
            return;
        auto decoder = QStringDecoder(QStringDecoder::Utf8);
        // Decoding happens in this conversion to QString, so hasError() means something only after
        // it. A body that is not valid UTF-8 is not logged.
        const QString text = decoder(body);
        if (decoder.hasError())
            return;
        Singleton::shared().addLogger(text, static_cast<qint64>(LogLevel::INFO), QStringLiteral("urlRequestForAI()"),
                                      __LINE__, QStringLiteral(__FILE__));
    });
}
