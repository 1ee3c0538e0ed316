#pragma once

#include "GoogleAuthorization.h"
#include "GoogleRequest.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// A Google service as the client uses it: the authorization in force (its authorizer), shared by every client
// object of the process, and the sending of requests. Drive and YouTube have one each. Main thread only.
class GoogleService : public QObject {
    Q_OBJECT
public:
    static GoogleService& driveService();
    static GoogleService& youtubeService();

    void setAuthorizer(std::optional<GoogleAuthorization> authorization);
    const std::optional<GoogleAuthorization>& authorizer() const { return m_authorizer; }
    // Counts every change of the authorizer, so a late keychain answer cannot undo a newer sign-in or sign-out.
    quint64 authorizerGeneration() const { return m_generation; }

    // Sends one request; the handler runs on the main thread. The access token goes only to the configured
    // service endpoints; failed requests the service may answer better later (429, 5xx) are retried.
    QPointer<GoogleRequest> send(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                                 GoogleRequest::Headers headers, GoogleRequest::Handler handler);

    // The same without any access token: the token endpoint's own requests.
    QPointer<GoogleRequest> sendWithoutToken(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                                             GoogleRequest::Headers headers, GoogleRequest::Handler handler);

    // A valid access token (renewed first when needed), or none without an authorization that can authorize.
    void withAccessToken(std::function<void(std::optional<QString>)> done);

    QNetworkAccessManager& network() { return m_network; }
    void setRequestLogging(bool on) { m_requestLogging = on; }
    bool requestLogging() const { return m_requestLogging; }

private:
    GoogleService() = default;
    void refreshFinished(const GoogleReply& reply);

    QNetworkAccessManager m_network;
    std::optional<GoogleAuthorization> m_authorizer;
    quint64 m_generation = 0;
    std::vector<std::function<void(std::optional<QString>)>> m_refreshWaiters;
    bool m_requestLogging = false;
};
