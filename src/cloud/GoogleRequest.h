#pragma once

#include "GoogleReply.h"
#include "GoogleTransport.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class GoogleService;

// One call to a Google service, retries included: failures the service may answer better later (429, 5xx) are
// tried again, and an access token the service refuses (401) is renewed once and the call sent again. Every
// attempt ends within its limits (GoogleTransport). The service answers its handler once on the main thread,
// unless the request is cancelled first; it then deletes itself. Callers keep it as QPointer (a request handle).
class GoogleRequest : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const GoogleReply&)>;
    using Headers = GoogleTransport::Headers;
    static constexpr int kMaxAttempts = 3;

    GoogleRequest(GoogleService& service, GoogleTransport::Call call, Handler handler, bool withToken = true,
                  bool retry = true);
    ~GoogleRequest() override;

    void start();
    // Stops the request; its handler is never called.
    void cancel();

private:
    void send(const QString& accessToken);
    void answered(const GoogleReply& reply);
    void finish(const GoogleReply& reply);

    GoogleService& m_service;
    GoogleTransport::Call m_call;
    Handler m_handler;
    std::shared_ptr<GoogleTransport::Handle> m_transfer;
    QString m_sentToken;
    bool m_withToken = true;
    bool m_retry = true;
    bool m_renewedOnce = false;
    int m_attempt = 0;
    bool m_cancelled = false;
    bool m_ended = false;
};
