#include "HTTPNetworkManager.h"

#include "core/NetworkGuard.h"

#include "core/MainThread.h"
#include "core/Timing.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace {
constexpr double kRequestTimeoutSeconds = 60.0;

QNetworkAccessManager* mainManager()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        endBeforeApplication(manager);
    }
    return manager;
}

void start(const QUrl& url, const QString& method, qint64 maxBodyBytes, HTTPNetworkManager::Completion completion)
{
    if (!NetworkGuard::allows(url.host())) {
        HTTPResponse refused;
        refused.error = QStringLiteral("Connection refused");
        completion(refused);
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(Timing::ms(kRequestTimeoutSeconds));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // A description is served where it is asked for; a redirect is not followed anywhere else.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    QNetworkReply* reply = nullptr;
    if (method.isEmpty() || method.compare(QLatin1String("Get"), Qt::CaseInsensitive) == 0)
        reply = mainManager()->get(request);
    else
        reply = mainManager()->sendCustomRequest(request, method.toLatin1());

    // The reply holds at most one byte past the cap, so the network thread stops reading from the socket
    // there instead of draining an endless body until the abort reaches it.
    reply->setReadBufferSize(maxBodyBytes + 1);
    auto tooLarge = std::make_shared<bool>(false);
    auto checkSize = [reply, maxBodyBytes, tooLarge](qint64 received) {
        if (received > maxBodyBytes && !*tooLarge) {
            *tooLarge = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, checkSize] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            checkSize(length.toLongLong());
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [checkSize](qint64 received, qint64) { checkSize(received); });
    // With the read buffer full, the reply stops reporting progress; what it holds tells the size.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, checkSize] { checkSize(reply->bytesAvailable()); });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, tooLarge, completion] {
        HTTPResponse response;
        response.statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        response.tooLarge = *tooLarge;
        if (*tooLarge)
            response.error = QStringLiteral("The reply body is larger than a device description can be");
        else if (reply->error() != QNetworkReply::NoError && response.statusCode == 0)
            response.error = reply->errorString();
        else
            response.data = reply->readAll();
        reply->deleteLater();
        completion(response);
    });
}
}

void HTTPNetworkManager::request(const QUrl& url, const QString& method, qint64 maxBodyBytes, Completion completion)
{
    if (isMainThread()) {
        start(url, method, maxBodyBytes, std::move(completion));
        return;
    }
    onMain([url, method, maxBodyBytes, completion = std::move(completion)]() mutable {
        start(url, method, maxBodyBytes, std::move(completion));
    });
}
