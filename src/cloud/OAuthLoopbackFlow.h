#pragma once

#include "GoogleAuthorization.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <optional>

class GoogleRequest;
class QTcpSocket;

// One browser sign-in of an installed application (RFC 8252): the consent page opens in the system browser, the
// answer comes back to a listener on 127.0.0.1 at a port of the system's choosing, the state is checked and the
// code is exchanged for tokens with a PKCE verifier (S256). The listener closes as soon as the redirect has
// arrived, or when the flow ends any other way. Finishes exactly once.
class OAuthLoopbackFlow : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(std::optional<GoogleAuthorization>, const QString& error)>;
    // The token endpoint's answer as it came.
    using TokensDone = std::function<void(std::optional<QJsonObject> tokens, const QString& error)>;
    // Who signs in where. A public client (no secret) sends none.
    struct Client {
        QUrl authorizationEndpoint;
        QUrl tokenEndpoint;
        QString clientId;
        QString clientSecret;
        // Sent with the consent request and the code exchange as well (a platform's own parameters).
        QList<QPair<QString, QString>> extraParameters;
    };

    // A Google sign-in with the installation's Google settings.
    OAuthLoopbackFlow(QStringList scopes, Done done, QObject* parent = nullptr);
    OAuthLoopbackFlow(Client client, QStringList scopes, TokensDone done, QObject* parent = nullptr);
    ~OAuthLoopbackFlow() override;

    // How a flow that did not sign in ended.
    enum class Failure { none, refused, notCompleted, failed, abandoned };

    // False (and nothing more happens) when the listener cannot start.
    bool start(QString* error);
    // Ends the flow with failure: a newer sign-in replaced it, or the user gave up.
    void abandon(const QString& reason);
    Failure failure() const { return m_failure; }
    // The browser came back and the code is being exchanged: the user is done with the browser.
    bool isExchangingCode() const { return !m_exchange.isNull(); }

    // The browser's return handed over by the desktop instead of the listener: the same checks apply.
    void resume(const QUrl& redirect);

    static QByteArray codeChallenge(const QByteArray& verifier);

signals:
    void finished();

private:
    void readRedirect(QTcpSocket* socket);
    // False when the answer is not this flow's (another state); otherwise the flow goes on or ends.
    bool takeRedirect(const QUrlQuery& query, QTcpSocket* socket);
    void answerBrowser(QTcpSocket* socket, bool success);
    void exchangeCode(const QString& code);
    void finish(std::optional<QJsonObject> tokens, const QString& error, Failure failure = Failure::failed);

    Client m_client;
    QStringList m_scopes;
    TokensDone m_done;
    QTcpServer m_listener;
    QTimer m_timeout;
    QByteArray m_state;
    QByteArray m_verifier;
    QString m_redirectUri;
    QPointer<GoogleRequest> m_exchange;
    bool m_finished = false;
    Failure m_failure = Failure::none;
};
