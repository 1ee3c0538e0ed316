#pragma once

#include "GoogleAuthorization.h"
#include "GoogleRequest.h"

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

    // Sends one request with the limits of a metadata call; the handler runs on the main thread. The access token
    // goes only to the configured service endpoints; failed requests the service may answer better later (429,
    // 5xx) are retried.
    QPointer<GoogleRequest> send(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                                 GoogleRequest::Headers headers, GoogleRequest::Handler handler);
    // The same for any call: its limits, a body read from a file, an answer decoded or written to a file. retry
    // false leaves failed attempts to the caller (the chunks of a resumable upload).
    QPointer<GoogleRequest> send(GoogleTransport::Call call, GoogleRequest::Handler handler, bool retry = true);

    // Without any access token: the token endpoint's own requests.
    QPointer<GoogleRequest> sendWithoutToken(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                                             GoogleRequest::Headers headers, GoogleRequest::Handler handler);

    // A valid access token (renewed first when needed), or none without an authorization that can authorize.
    void withAccessToken(std::function<void(std::optional<QString>)> done);
    // The service refused refusedToken: a token renewed since, or a renewal now; none when it cannot be renewed.
    // A renewal the token endpoint refuses ends the authorization (authorizationEnded).
    void renewRefusedToken(const QString& refusedToken, std::function<void(std::optional<QString>)> done);

    void setRequestLogging(bool on) { m_requestLogging = on; }
    bool requestLogging() const { return m_requestLogging; }

signals:
    // The token endpoint no longer accepts the authorization's refresh token: it was dropped, and only a new
    // sign-in authorizes again.
    void authorizationEnded();

private:
    GoogleService() = default;
    void refreshFinished(const GoogleReply& reply);

    std::optional<GoogleAuthorization> m_authorizer;
    quint64 m_generation = 0;
    quint64 m_refreshGeneration = 0;
    std::vector<std::function<void(std::optional<QString>)>> m_refreshWaiters;
    bool m_requestLogging = false;
};
