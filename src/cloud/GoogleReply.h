#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

// One answer of a Google service, as the client reads it.
struct GoogleReply {
    // HTTP status; 0 when no answer arrived (network failure, cancelled, refused by the loopback guard).
    int status = 0;
    QByteArray body;
    // A readable description of a failure: the service's own message when it sent one.
    QString errorText;
    // Headers of a resumable upload session.
    QUrl location;
    QByteArray range;

    bool ok() const { return status >= 200 && status < 300; }
    QJsonObject json() const;
};
