#include "GoogleRequest.h"

#include "CloudSettings.h"
#include "GoogleService.h"
#include "core/NetworkGuard.h"
#include "core/Singleton.h"
#include "core/Timing.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {
constexpr int kMaxAttempts = 3;

bool worthRetrying(int status)
{
    return status == 429 || status == 500 || status == 502 || status == 503 || status == 504;
}

QString serviceMessage(const QByteArray& body)
{
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    const QJsonValue error = object.value(QStringLiteral("error"));
    if (error.isObject())
        return error.toObject().value(QStringLiteral("message")).toString();
    const QString description = object.value(QStringLiteral("error_description")).toString();
    return description.isEmpty() ? error.toString() : description;
}
}

GoogleRequest::GoogleRequest(GoogleService& service, QByteArray verb, QUrl url, QByteArray body, Headers headers,
                             Handler handler, bool withToken)
    : QObject(&service)
    , m_service(service)
    , m_verb(std::move(verb))
    , m_url(std::move(url))
    , m_body(std::move(body))
    , m_headers(std::move(headers))
    , m_handler(std::move(handler))
    , m_withToken(withToken)
{
}

GoogleRequest::~GoogleRequest()
{
    if (m_reply)
        m_reply->abort();
}

void GoogleRequest::start()
{
    ++m_attempt;
    if (!NetworkGuard::allows(m_url.host())) {
        GoogleReply refused;
        refused.errorText = QStringLiteral("Requests to %1 are not allowed in this run").arg(m_url.host());
        QTimer::singleShot(0, this, [this, refused] {
            if (!m_cancelled && m_handler)
                m_handler(refused);
            deleteLater();
        });
        return;
    }
    if (!m_withToken || !CloudSettings::isServiceOrigin(m_url)) {
        sendWithToken({});
        return;
    }
    QPointer<GoogleRequest> self(this);
    m_service.withAccessToken([self](std::optional<QString> token) {
        if (self && !self->m_cancelled)
            self->sendWithToken(token.value_or(QString()));
    });
}

void GoogleRequest::cancel()
{
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
    deleteLater();
}

void GoogleRequest::sendWithToken(const QString& accessToken)
{
    QNetworkRequest request(m_url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : std::as_const(m_headers))
        request.setRawHeader(name, value);
    if (!accessToken.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + accessToken.toLatin1());
    if (m_service.requestLogging())
        VLOG_DEBUG(QStringLiteral("%1 %2").arg(QString::fromLatin1(m_verb), m_url.toDisplayString(QUrl::RemoveQuery)));
    m_reply = m_service.network().sendCustomRequest(request, m_verb, m_body);
    QNetworkReply* reply = m_reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
}

void GoogleRequest::finished(QNetworkReply* reply)
{
    reply->deleteLater();
    if (m_cancelled)
        return;
    GoogleReply answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.location = QUrl(QString::fromLatin1(reply->rawHeader("Location")));
    answer.range = reply->rawHeader("Range");
    if (!answer.ok()) {
        answer.errorText = serviceMessage(answer.body);
        if (answer.errorText.isEmpty())
            answer.errorText = reply->errorString();
    }
    if (m_service.requestLogging())
        VLOG_DEBUG(QStringLiteral("%1 %2 answered %3")
                       .arg(QString::fromLatin1(m_verb), m_url.toDisplayString(QUrl::RemoveQuery))
                       .arg(answer.status));
    if (worthRetrying(answer.status) && m_attempt < kMaxAttempts) {
        QTimer::singleShot(Timing::ms(double(1 << (m_attempt - 1))), this, [this] {
            if (!m_cancelled)
                start();
        });
        return;
    }
    if (m_handler)
        m_handler(answer);
    deleteLater();
}
