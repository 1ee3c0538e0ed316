/*
 * Runs one browser sign-in as a one-way sequence: start listens and opens the consent page,
 * takeRedirect accepts the matching redirect, exchangeCode posts the code, and finish reports. The
 * redirect comes from the local socket through readRedirect or from outside through resume, and
 * both pass the same state check. Timeout, refusal, abandonment and a failed exchange all end in
 * finish, where m_finished lets only the first outcome through. That flag is not reset, so each
 * sign-in needs a new object. The Google constructor only converts the token answer and otherwise
 * shares this path.
 */
#include "OAuthLoopbackFlow.h"

#include "CloudSettings.h"
#include "FormEncoding.h"
#include "GoogleService.h"
#include "SystemBrowser.h"
#include "core/Singleton.h"
#include "core/Timing.h"

#include <QCryptographicHash>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QUrlQuery>

namespace {
// Limit on what one connection may send before it is dropped, since the request is held in memory
// until its headers are complete.
constexpr qsizetype kMaxRequestBytes = 16 * 1024;

// The count must be a multiple of 4, because the buffer is filled in 32-bit words and a remainder
// would stay uninitialized. 24 bytes are 6 words and give 32 characters; 48 bytes are 12 words and
// give 64 characters, within the 43 to 128 that PKCE allows.
QByteArray randomText(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()), bytes / 4);
    return raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}
}

OAuthLoopbackFlow::OAuthLoopbackFlow(QStringList scopes, Done done, QObject* parent)
    : OAuthLoopbackFlow(
          Client{CloudSettings::authorizationEndpoint(), CloudSettings::tokenEndpoint(), CloudSettings::clientId(),
                 CloudSettings::clientSecret(), {}},
          std::move(scopes),
          [done = std::move(done)](std::optional<QJsonObject> tokens, const QString& error) {
              if (!done)
                  return;
              if (!tokens) {
                  done(std::nullopt, error);
                  return;
              }
              GoogleAuthorization authorization;
              authorization.accessToken = tokens->value(QStringLiteral("access_token")).toString();
              authorization.refreshToken = tokens->value(QStringLiteral("refresh_token")).toString();
              // A missing or non-integer expires_in counts as one hour from now.
              authorization.expiresAt =
                  QDateTime::currentDateTimeUtc().addSecs(tokens->value(QStringLiteral("expires_in")).toInt(3600));
              authorization.scope = tokens->value(QStringLiteral("scope")).toString();
              authorization.email =
                  GoogleAuthorization::emailFromIdToken(tokens->value(QStringLiteral("id_token")).toString());
              done(authorization, {});
          },
          parent)
{
}

OAuthLoopbackFlow::OAuthLoopbackFlow(Client client, QStringList scopes, TokensDone done, QObject* parent)
    : QObject(parent)
    , m_client(std::move(client))
    , m_scopes(std::move(scopes))
    , m_done(std::move(done))
{
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this,
            [this] { finish(std::nullopt, QStringLiteral("The sign-in was not completed"), Failure::notCompleted); });
    connect(&m_listener, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so the queue is emptied. Each
        // socket gathers its own request and deletes itself once disconnected.
        while (QTcpSocket* socket = m_listener.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRedirect(socket); });
        }
    });
}

OAuthLoopbackFlow::~OAuthLoopbackFlow()
{
    // The reply callback holds this, so a running exchange is cancelled before the object goes.
    // The verifier is empty if start did not get as far as making one, and then there is nothing
    // to unregister.
    if (m_exchange)
        m_exchange->cancel();
    if (!m_verifier.isEmpty())
        Singleton::shared().unregisterSecret(QString::fromLatin1(m_verifier));
}

// Hashes the verifier's text as it is later sent, not the random bytes behind it, because the
// server repeats the hash over that text. The 32 hash bytes become 43 characters without padding.
QByteArray OAuthLoopbackFlow::codeChallenge(const QByteArray& verifier)
{
    return QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

bool OAuthLoopbackFlow::start(QString* error)
{
    // Port 0 lets the system choose a free port. Listening must come before the redirect address
    // is built, which contains that port.
    if (!m_listener.listen(QHostAddress::LocalHost, 0)) {
        if (error)
            *error = m_listener.errorString();
        return false;
    }
    m_redirectUri = QStringLiteral("http://127.0.0.1:%1/").arg(m_listener.serverPort());
    m_state = randomText(24);
    m_verifier = randomText(48);
    Singleton::shared().registerSecret(QString::fromLatin1(m_verifier));

    QUrl consent = m_client.authorizationEndpoint;
    FormEncoding::Items consentFields{
        {QStringLiteral("client_id"), m_client.clientId},
        {QStringLiteral("redirect_uri"), m_redirectUri},
        {QStringLiteral("response_type"), QStringLiteral("code")},
        {QStringLiteral("scope"), m_scopes.join(QLatin1Char(' '))},
        {QStringLiteral("state"), QString::fromLatin1(m_state)},
        {QStringLiteral("code_challenge"), QString::fromLatin1(codeChallenge(m_verifier))},
        {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
    };
    consentFields.append(m_client.extraParameters);
    consent.setQuery(QString::fromLatin1(FormEncoding::encode(consentFields)), QUrl::StrictMode);
    // Started before the browser opens and stopped only in finish, so the limit covers the consent
    // and the code exchange together.
    m_timeout.start(Timing::ms(CloudSettings::signInTimeoutSeconds()));
    if (!SystemBrowser::shared().openUrl(consent)) {
        // The failure is queued so that start returns true before the callback runs. Callers thus
        // get either false and no callback, or true and the outcome later.
        QMetaObject::invokeMethod(this, [this] { finish(std::nullopt, QStringLiteral("The browser could not be opened")); },
                                  Qt::QueuedConnection);
    }
    return true;
}

void OAuthLoopbackFlow::abandon(const QString& reason)
{
    finish(std::nullopt, reason, Failure::abandoned);
}

void OAuthLoopbackFlow::readRedirect(QTcpSocket* socket)
{
    // A request can arrive in pieces, so what came so far is kept on the socket and joined with
    // the new bytes. Nothing is parsed until the blank line that ends the headers.
    QByteArray buffer = socket->property("request").toByteArray() + socket->readAll();
    if (buffer.size() > kMaxRequestBytes) {
        socket->abort();
        return;
    }
    socket->setProperty("request", buffer);
    if (!buffer.contains("\r\n\r\n"))
        return;
    // "GET /?code=X&state=Y HTTP/1.1" splits into three parts, the second being the target.
    // value() gives an empty part where one is missing, so a malformed line ends in the 404 below.
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    const QUrl target(QString::fromLatin1(requestLine.value(1)));
    // Browsers also ask for things like a site icon. Such requests get a 404 and leave the flow
    // waiting for the real redirect.
    if (requestLine.value(0) != "GET" || target.path() != QLatin1String("/") || m_finished) {
        socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    // True means the browser was already answered in takeRedirect; only a redirect that was not
    // accepted still needs a response here.
    if (!takeRedirect(QUrlQuery(target), socket)) {
        socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
    }
}

// There is no socket on this path, so no page is sent to the browser.
void OAuthLoopbackFlow::resume(const QUrl& redirect)
{
    if (!m_finished)
        takeRedirect(QUrlQuery(redirect), nullptr);
}

// An empty m_state means start has not made one yet. Without that test, a redirect lacking a state
// would match it.
bool OAuthLoopbackFlow::takeRedirect(const QUrlQuery& query, QTcpSocket* socket)
{
    // A redirect carrying another state did not come from the consent this flow opened, and a code already being
    // exchanged is the only one: ignore either.
    if (m_exchange || m_state.isEmpty() || query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded).toLatin1() != m_state)
        return false;
    const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (socket)
        answerBrowser(socket, !code.isEmpty());
    // Closing stops new connections only; the accepted socket stays open, and the answer just
    // written still goes out.
    m_listener.close();
    // A matching state without a code is the platform's refusal. It still returns true, because
    // the redirect belonged to this flow and ended it.
    if (code.isEmpty()) {
        finish(std::nullopt,
               QStringLiteral("The sign-in was refused: ") + query.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded),
               Failure::refused);
        return true;
    }
    exchangeCode(code);
    return true;
}

// Success here means that a code arrived; the exchange comes afterwards. A configured success page
// is reached by a redirect, otherwise a built-in page is sent.
void OAuthLoopbackFlow::answerBrowser(QTcpSocket* socket, bool success)
{
    const QUrl successPage = CloudSettings::successPage();
    QByteArray response;
    if (success && successPage.isValid() && !successPage.isEmpty()) {
        response = "HTTP/1.1 302 Found\r\nLocation: " + successPage.toEncoded() + "\r\nContent-Length: 0\r\n";
    } else {
        const QByteArray page = success ? "<html><body>Signed in to Velmo. You can close this window.</body></html>"
                                        : "<html><body>Velmo was not signed in.</body></html>";
        response = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
            + QByteArray::number(page.size()) + "\r\n";
        response += "Connection: close\r\n\r\n" + page;
        socket->write(response);
        // Disconnecting waits until the written bytes are sent, so the page is not cut off.
        socket->disconnectFromHost();
        return;
    }
    socket->write(response + "Connection: close\r\n\r\n");
    socket->disconnectFromHost();
}

void OAuthLoopbackFlow::exchangeCode(const QString& code)
{
    Singleton::shared().registerSecret(code);
    // OAuth requires the same redirect_uri as in the consent request, so the stored one is
    // repeated.
    QList<QPair<QString, QString>> fields{
        {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
        {QStringLiteral("code"), code},
        {QStringLiteral("redirect_uri"), m_redirectUri},
        {QStringLiteral("client_id"), m_client.clientId},
    };
    if (!m_client.clientSecret.isEmpty())
        fields.append({QStringLiteral("client_secret"), m_client.clientSecret});
    fields.append({QStringLiteral("code_verifier"), QString::fromLatin1(m_verifier)});
    fields.append(m_client.extraParameters);
    // Once set, m_exchange also makes takeRedirect ignore further redirects and isExchangingCode
    // return true.
    m_exchange = GoogleService::driveService().sendWithoutToken(
        "POST", m_client.tokenEndpoint, FormEncoding::encode(fields),
        {{"Content-Type", "application/x-www-form-urlencoded"}}, [this, code](const GoogleReply& reply) {
            Singleton::shared().unregisterSecret(code);
            const QJsonObject tokens = reply.json();
            // A successful status without an access token is treated as a failure too, so success
            // always carries one.
            if (!reply.ok() || tokens.value(QStringLiteral("access_token")).toString().isEmpty()) {
                finish(std::nullopt, QStringLiteral("The sign-in code was not accepted: ") + reply.errorText);
                return;
            }
            finish(tokens, {});
        });
}

void OAuthLoopbackFlow::finish(std::optional<QJsonObject> tokens, const QString& error, Failure failure)
{
    if (m_finished)
        return;
    // Set before anything is cancelled or called back, so a nested call to finish returns at once.
    m_finished = true;
    // The tokens decide: with them, the failure argument and its default are ignored.
    m_failure = tokens ? Failure::none : failure;
    m_timeout.stop();
    m_listener.close();
    if (m_exchange && !tokens)
        m_exchange->cancel();
    // The callback may delete this flow. The guarded pointer then turns null and the signal is
    // skipped; after m_done, no member may be touched without that check.
    QPointer<OAuthLoopbackFlow> self(this);
    if (m_done)
        m_done(std::move(tokens), error);
    if (self)
        emit self->finished();
}
