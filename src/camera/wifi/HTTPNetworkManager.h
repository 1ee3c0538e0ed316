#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

struct HTTPResponse {
    QByteArray data;       // empty when an error is present
    QString error;         // empty when the exchange completed
    int statusCode = 0;    // the HTTP status, 0 without an HTTP response
    bool tooLarge = false; // the body passed the cap and the transfer was stopped
};

// One HTTP exchange with a camera's web server. Requests run on the main thread's network manager whatever
// thread asks; the completion runs on the main thread.
class HTTPNetworkManager {
public:
    using Completion = std::function<void(const HTTPResponse&)>;

    // method: the request's verb ("Get" is sent as GET); maxBodyBytes: larger bodies are cut off and reported.
    static void request(const QUrl& url, const QString& method, qint64 maxBodyBytes, Completion completion);
};
