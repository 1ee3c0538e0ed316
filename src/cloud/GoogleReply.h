#pragma once

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QUrl>

// One answer of a Google service, as the client reads it. Bodies are read, parsed and decoded off the main thread;
// what reaches a handler is ready to use.
struct GoogleReply {
    // HTTP status; 0 when no answer arrived (network failure, time-out, an answer too large, cancelled, refused by
    // the loopback guard).
    int status = 0;
    QByteArray body;
    // A readable description of a failure: the service's own message when it sent one.
    QString errorText;
    // Headers of a resumable upload session.
    QUrl location;
    QByteArray range;
    // The exchange ran past its time-out, or its answer past its size limit.
    bool timedOut = false;
    bool tooLarge = false;
    // A JSON answer, parsed off the main thread (empty for another answer).
    QJsonObject parsed;
    bool isParsed = false;
    // An answer decoded as a picture, when that was asked for.
    QImage image;
    // An answer streamed into a file, when that was asked for: the file written.
    QString filePath;

    bool ok() const { return status >= 200 && status < 300; }
    QJsonObject json() const;
};
