/*
 * Holds the authorization of each Google service and lends its access token to requests. A request
 * asks withAccessToken() before it is sent and renewRefusedToken() after a refusal; callers that
 * need a renewal share one exchange with the token endpoint, and refreshFinished() passes its
 * result to them all. setAuthorizer() raises a generation number, by which a renewal's answer is
 * matched to the authorization it was requested for.
 */
#include "GoogleService.h"

#include "CloudSettings.h"
#include "core/Singleton.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QPointer>
#include <QUrlQuery>

namespace {
// The application object owns the service and deletes it with its other children. The QPointer
// then turns null, so no dangling pointer stays in the slot.
GoogleService* make(QPointer<GoogleService>& slot, GoogleService* (*create)())
{
    if (!slot) {
        slot = create();
        slot->setParent(QCoreApplication::instance());
    }
    return slot;
}

void maskWhileHeld(const std::optional<GoogleAuthorization>& old, const std::optional<GoogleAuthorization>& now)
{
    Singleton& logger = Singleton::shared();
    if (now) {
        if (!now->accessToken.isEmpty())
            logger.registerSecret(now->accessToken);
        if (!now->refreshToken.isEmpty())
            logger.registerSecret(now->refreshToken);
    }
    if (old) {
        if (!old->accessToken.isEmpty())
            logger.unregisterSecret(old->accessToken);
        if (!old->refreshToken.isEmpty())
            logger.unregisterSecret(old->refreshToken);
    }
}
}

GoogleService& GoogleService::driveService()
{
    static QPointer<GoogleService> service;
    return *make(service, [] { return new GoogleService; });
}

GoogleService& GoogleService::youtubeService()
{
    static QPointer<GoogleService> service;
    return *make(service, [] { return new GoogleService; });
}

void GoogleService::setAuthorizer(std::optional<GoogleAuthorization> authorization)
{
    // Must come before the assignment, while m_authorizer still holds the tokens to unregister.
    maskWhileHeld(m_authorizer, authorization);
    m_authorizer = std::move(authorization);
    ++m_generation;
}

QPointer<GoogleRequest> GoogleService::send(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                                            GoogleRequest::Headers headers, GoogleRequest::Handler handler)
{
    GoogleTransport::Call call;
    call.verb = verb;
    call.url = url;
    call.body = body;
    call.headers = std::move(headers);
    return send(std::move(call), std::move(handler));
}

QPointer<GoogleRequest> GoogleService::send(GoogleTransport::Call call, GoogleRequest::Handler handler, bool retry)
{
    // The service is the request's parent, but the request normally deletes itself once it has
    // ended; the returned QPointer is null from then on.
    auto* request = new GoogleRequest(*this, std::move(call), std::move(handler), true, retry);
    request->start();
    return request;
}

QPointer<GoogleRequest> GoogleService::sendWithoutToken(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                                                        GoogleRequest::Headers headers, GoogleRequest::Handler handler)
{
    GoogleTransport::Call call;
    call.verb = verb;
    call.url = url;
    call.body = body;
    call.headers = std::move(headers);
    call.limits = GoogleLimits::token();
    // Sent with withToken false: a renewal that asked for a token itself would join the waiters of
    // its own answer and never go out.
    auto* request = new GoogleRequest(*this, std::move(call), std::move(handler), false);
    request->start();
    return request;
}

void GoogleService::withAccessToken(std::function<void(std::optional<QString>)> done)
{
    // When no renewal is needed or possible, done runs before this method returns; otherwise it
    // waits for the endpoint's answer.
    if (!m_authorizer || !m_authorizer->canAuthorize()) {
        done(std::nullopt);
        return;
    }
    if (!m_authorizer->needsRefresh()) {
        done(m_authorizer->accessToken);
        return;
    }
    if (m_authorizer->refreshToken.isEmpty()) {
        done(std::nullopt);
        return;
    }
    m_refreshWaiters.push_back(std::move(done));
    // Only the first waiter sends the renewal. If three requests meet an expired token, the list
    // grows to 1, 2 and 3, and the last two return here to share the first one's answer.
    if (m_refreshWaiters.size() > 1)
        return;
    // Remembers which authorization this renewal belongs to; refreshFinished() compares it.
    m_refreshGeneration = m_generation;
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("refresh_token"));
    form.addQueryItem(QStringLiteral("refresh_token"), m_authorizer->refreshToken);
    form.addQueryItem(QStringLiteral("client_id"), CloudSettings::clientId());
    form.addQueryItem(QStringLiteral("client_secret"), CloudSettings::clientSecret());
    // Capturing this is sound because the request is a child of the service and its handler does
    // not run after it is destroyed.
    sendWithoutToken("POST", CloudSettings::tokenEndpoint(), form.query(QUrl::FullyEncoded).toLatin1(),
         {{"Content-Type", "application/x-www-form-urlencoded"}},
         [this](const GoogleReply& reply) { refreshFinished(reply); });
}

void GoogleService::renewRefusedToken(const QString& refusedToken, std::function<void(std::optional<QString>)> done)
{
    if (!m_authorizer) {
        done(std::nullopt);
        return;
    }
    // Another call may have renewed the token meanwhile.
    if (m_authorizer->accessToken != refusedToken && !m_authorizer->needsRefresh()) {
        // If two calls sent with the same token are both refused, the second to get here finds the
        // first one's renewed token and needs no exchange.
        done(m_authorizer->accessToken);
        return;
    }
    if (m_authorizer->refreshToken.isEmpty()) {
        VLOG_ERROR(QStringLiteral("The Google service refused the access token, and there is none to renew it with"));
        // Dropped before the signal, so its receivers already find no authorization.
        setAuthorizer(std::nullopt);
        emit authorizationEnded();
        done(std::nullopt);
        return;
    }
    // The service's clock decides: the token counts as expired from now on.
    m_authorizer->expiresAt = QDateTime::currentDateTimeUtc().addSecs(-1);
    // With the token marked as expired, this starts a renewal or joins the one under way.
    withAccessToken(std::move(done));
}

void GoogleService::refreshFinished(const GoogleReply& reply)
{
    // The list is emptied before any waiter runs, since a waiter may call withAccessToken() again:
    // it would otherwise change the list during the loop, or wait on a renewal that is already
    // over.
    auto waiters = std::move(m_refreshWaiters);
    m_refreshWaiters.clear();
    if (m_generation != m_refreshGeneration) {
        // A sign-in or sign-out came in between: the answer is about an authorization no longer held.
        for (auto& waiter : waiters)
            withAccessToken(std::move(waiter));
        return;
    }
    std::optional<QString> token;
    const QString accessToken = reply.json().value(QStringLiteral("access_token")).toString();
    if (reply.ok() && !accessToken.isEmpty() && m_authorizer) {
        // Starting from a copy keeps the refresh token, as only the access token and its expiry
        // are taken from the answer.
        GoogleAuthorization renewed = *m_authorizer;
        renewed.accessToken = accessToken;
        // An answer without a numeric expires_in counts as valid for 3600 s.
        renewed.expiresAt = QDateTime::currentDateTimeUtc().addSecs(
            reply.json().value(QStringLiteral("expires_in")).toInt(3600));
        // The generation stays: a renewal is the same authorization, not a new sign-in.
        maskWhileHeld(m_authorizer, renewed);
        m_authorizer = renewed;
        token = accessToken;
    } else {
        VLOG_ERROR(QStringLiteral("Renewing the Google access token failed: ") + reply.errorText);
    }
    // The endpoint refusing the refresh token (revoked, expired, another client) ends the authorization; a
    // network failure or a busy endpoint leaves it for the next call.
    const bool refused = reply.status == 400 || reply.status == 401;
    // Status 0, a network failure, is not a refusal: the waiters get no token, but the
    // authorization stays.
    if (refused && m_authorizer) {
        setAuthorizer(std::nullopt);
        emit authorizationEnded();
    }
    // Waiters run last, when the authorization is settled, so whatever they send next sees the
    // renewed token or none.
    for (auto& waiter : waiters)
        waiter(token);
}
