#pragma once

#include <QDate>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

// The one usage event sent at launch to the analytics server (Matomo HTTP API). Endpoint, page address and token
// are installation settings; with no endpoint nothing is sent. The request address carries the token, so it is
// never logged.
class LaunchUsageEvent {
public:
    struct Config {
        QString endpoint;  // https scheme and server; the path "/matomo/matomo.php" is appended
        QString pageUrl;   // already percent-encoded
        QString token;
    };

    static Config configFromSettings();

    // The request address, or an empty URL when nothing may be sent (no endpoint, not https, does not parse).
    static QUrl requestAddress(const Config& config, const QDate& date, const QString& buildVersion,
                               const QString& osVersion);

    // Builds the address for now and starts the GET; the reply body is logged at INFO. Returns at once.
    static void urlRequestForAI(QNetworkAccessManager* network);

    // major.minor.patch of the running system.
    static QString osVersion();
    static QString buildVersion();
};
