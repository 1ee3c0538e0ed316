#include "GoogleService.h"

#include "CloudSettings.h"
#include "core/Singleton.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QPointer>
#include <QUrlQuery>

namespace {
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
    maskWhileHeld(m_authorizer, authorization);
    m_authorizer = std::move(authorization);
    ++m_generation;
}

QPointer<GoogleRequest> GoogleService::send(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                                            GoogleRequest::Headers headers, GoogleRequest::Handler handler)
{
    auto* request = new GoogleRequest(*this, verb, url, body, std::move(headers), std::move(handler));
    request->start();
    return request;
}

QPointer<GoogleRequest> GoogleService::sendWithoutToken(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                                                        GoogleRequest::Headers headers, GoogleRequest::Handler handler)
{
    auto* request = new GoogleRequest(*this, verb, url, body, std::move(headers), std::move(handler), false);
    request->start();
    return request;
}

void GoogleService::withAccessToken(std::function<void(std::optional<QString>)> done)
{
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
    if (m_refreshWaiters.size() > 1)
        return;
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("refresh_token"));
    form.addQueryItem(QStringLiteral("refresh_token"), m_authorizer->refreshToken);
    form.addQueryItem(QStringLiteral("client_id"), CloudSettings::clientId());
    form.addQueryItem(QStringLiteral("client_secret"), CloudSettings::clientSecret());
    sendWithoutToken("POST", CloudSettings::tokenEndpoint(), form.query(QUrl::FullyEncoded).toLatin1(),
         {{"Content-Type", "application/x-www-form-urlencoded"}},
         [this](const GoogleReply& reply) { refreshFinished(reply); });
}

void GoogleService::refreshFinished(const GoogleReply& reply)
{
    std::optional<QString> token;
    const QString accessToken = reply.json().value(QStringLiteral("access_token")).toString();
    if (reply.ok() && !accessToken.isEmpty() && m_authorizer) {
        GoogleAuthorization renewed = *m_authorizer;
        renewed.accessToken = accessToken;
        renewed.expiresAt = QDateTime::currentDateTimeUtc().addSecs(
            reply.json().value(QStringLiteral("expires_in")).toInt(3600));
        // The generation stays: a renewal is the same authorization, not a new sign-in.
        maskWhileHeld(m_authorizer, renewed);
        m_authorizer = renewed;
        token = accessToken;
    } else {
        VLOG_ERROR(QStringLiteral("Renewing the Google access token failed: ") + reply.errorText);
    }
    auto waiters = std::move(m_refreshWaiters);
    m_refreshWaiters.clear();
    for (auto& waiter : waiters)
        waiter(token);
}
