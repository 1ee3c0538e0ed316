/*
 * Drives one call through its attempts: start() checks the host and obtains a token, send() hands
 * the call to the transport, and answered() renews a refused token, schedules another attempt or
 * lets finish() run the handler. Token and transport answers can arrive after the request is gone,
 * so their callbacks hold a QPointer and check m_cancelled before touching it.
 */
#include "GoogleRequest.h"

#include "CloudSettings.h"
#include "GoogleService.h"
#include "core/NetworkGuard.h"
#include "core/Singleton.h"
#include "core/Timing.h"

#include <QTimer>

namespace {
bool worthRetrying(int status)
{
    return status == 429 || status == 500 || status == 502 || status == 503 || status == 504;
}
}

GoogleRequest::GoogleRequest(GoogleService& service, GoogleTransport::Call call, Handler handler, bool withToken,
                             bool retry)
    : QObject(&service)
    , m_service(service)
    , m_call(std::move(call))
    , m_handler(std::move(handler))
    , m_withToken(withToken)
    , m_retry(retry)
{
}

GoogleRequest::~GoogleRequest()
{
    if (m_transfer)
        m_transfer->cancel();
}

void GoogleRequest::start()
{
    // Counted here and not in send(), so sending again with a renewed token uses up no attempt.
    ++m_attempt;
    if (!NetworkGuard::allows(m_call.url.host())) {
        GoogleReply refused;
        refused.errorText = QStringLiteral("Requests to %1 are not allowed in this run").arg(m_call.url.host());
        // Deferred to the event loop, so the handler cannot run before the caller has received the
        // request's handle.
        QTimer::singleShot(0, this, [this, refused] { finish(refused); });
        return;
    }
    if (!m_withToken || !CloudSettings::isServiceOrigin(m_call.url)) {
        send({});
        return;
    }
    QPointer<GoogleRequest> self(this);
    m_service.withAccessToken([self](std::optional<QString> token) {
        // Without a token the call still goes out, just with no Authorization header.
        if (self && !self->m_cancelled)
            self->send(token.value_or(QString()));
    });
}

void GoogleRequest::cancel()
{
    m_cancelled = true;
    if (m_transfer)
        m_transfer->cancel();
    m_transfer.reset();
    deleteLater();
}

void GoogleRequest::send(const QString& accessToken)
{
    // The header goes on a copy; added to m_call, it would pile up with each further attempt.
    GoogleTransport::Call call = m_call;
    m_sentToken = accessToken;
    if (!accessToken.isEmpty())
        call.headers.append({"Authorization", "Bearer " + accessToken.toLatin1()});
    if (m_service.requestLogging())
        VLOG_DEBUG(QStringLiteral("%1 %2").arg(QString::fromLatin1(call.verb), call.url.toDisplayString(QUrl::RemoveQuery)));
    QPointer<GoogleRequest> self(this);
    m_transfer = GoogleTransport::shared().start(std::move(call), [self](const GoogleReply& reply) {
        if (self && !self->m_cancelled)
            self->answered(reply);
    });
}

void GoogleRequest::answered(const GoogleReply& reply)
{
    m_transfer.reset();
    if (m_service.requestLogging())
        VLOG_DEBUG(QStringLiteral("%1 %2 answered %3")
                       .arg(QString::fromLatin1(m_call.verb), m_call.url.toDisplayString(QUrl::RemoveQuery))
                       .arg(reply.status));
    // A refused access token is renewed once and the call sent again; a renewal that fails leaves the refusal.
    if (reply.status == 401 && !m_sentToken.isEmpty() && !m_renewedOnce) {
        m_renewedOnce = true;
        QPointer<GoogleRequest> self(this);
        m_service.renewRefusedToken(m_sentToken, [self, reply](std::optional<QString> token) {
            if (!self || self->m_cancelled)
                return;
            if (token)
                self->send(*token);
            else
                self->finish(reply);
        });
        return;
    }
    if (m_retry && worthRetrying(reply.status) && m_attempt < kMaxAttempts) {
        // The wait doubles: 1 << 0 gives 1 s after the first attempt, 1 << 1 gives 2 s after the
        // second, and the third answer is final. start() then asks for the token again, as it may
        // have expired meanwhile.
        QTimer::singleShot(Timing::ms(double(1 << (m_attempt - 1))), this, [this] {
            if (!m_cancelled)
                start();
        });
        return;
    }
    finish(reply);
}

void GoogleRequest::finish(const GoogleReply& reply)
{
    if (m_cancelled || m_ended)
        return;
    m_ended = true;
    if (m_handler)
        m_handler(reply);
    deleteLater();
}
