#pragma once

#include "GoogleAuthorization.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTimer>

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

    OAuthLoopbackFlow(QStringList scopes, Done done, QObject* parent = nullptr);
    ~OAuthLoopbackFlow() override;

    // False (and nothing more happens) when the listener cannot start.
    bool start(QString* error);
    // Ends the flow with failure: a newer sign-in replaced it, or the user gave up.
    void abandon(const QString& reason);

    static QByteArray codeChallenge(const QByteArray& verifier);

private:
    void readRedirect(QTcpSocket* socket);
    void answerBrowser(QTcpSocket* socket, bool success);
    void exchangeCode(const QString& code);
    void finish(std::optional<GoogleAuthorization> authorization, const QString& error);

    QStringList m_scopes;
    Done m_done;
    QTcpServer m_listener;
    QTimer m_timeout;
    QByteArray m_state;
    QByteArray m_verifier;
    QString m_redirectUri;
    QPointer<GoogleRequest> m_exchange;
    bool m_finished = false;
};
