#pragma once

#include "GoogleReply.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QUrl>

#include <functional>

class GoogleService;
class QNetworkReply;

// One call to a Google service, retries included. The service answers its handler once on the main thread,
// unless the request is cancelled first; it then deletes itself. Callers keep it as QPointer (a request handle).
class GoogleRequest : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const GoogleReply&)>;
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    GoogleRequest(GoogleService& service, QByteArray verb, QUrl url, QByteArray body, Headers headers,
                  Handler handler, bool withToken = true);
    ~GoogleRequest() override;

    void start();
    // Stops the request; its handler is never called.
    void cancel();

private:
    void sendWithToken(const QString& accessToken);
    void finished(QNetworkReply* reply);

    GoogleService& m_service;
    QByteArray m_verb;
    QUrl m_url;
    QByteArray m_body;
    Headers m_headers;
    Handler m_handler;
    QPointer<QNetworkReply> m_reply;
    bool m_withToken = true;
    int m_attempt = 0;
    bool m_cancelled = false;
};
