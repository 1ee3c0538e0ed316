#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QHttpServer>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>

class QHttpServerRequest;
class QHttpServerResponder;

// A stand-in for Google's OAuth, Drive v3 and YouTube upload services on 127.0.0.1 (ephemeral ports). It parses
// the Drive "q" language (a malformed query is a 400, as at Google), pages listings, runs resumable upload
// sessions, serves media, exports and thumbnails (thumbnails and web pages from a second origin), checks bearer
// tokens and their scopes, logs every request and fails requests on demand.
class FakeGoogleServer : public QObject {
    Q_OBJECT
public:
    struct File {
        QString id;
        QString name;
        QString mimeType;
        QStringList parents{QStringLiteral("root")};
        bool trashed = false;
        bool starred = false;
        bool hasThumbnail = true;
        QDateTime createdTime = QDateTime::currentDateTimeUtc();
        QDateTime modifiedTime = QDateTime::currentDateTimeUtc();
        QByteArray content;
    };
    struct Request {
        QByteArray method;
        QString path;
        QUrlQuery query;
        QByteArray body;
        QString bearer;
        QString origin;
    };
    struct Video {
        QString title;
        QString description;
        QString privacyStatus;
        QByteArray contentType;
        QByteArray content;
    };
    enum class Consent { approve, deny, ignore };

    FakeGoogleServer();
    ~FakeGoogleServer() override;

    // Points the client's installation settings at this server.
    void configureClient() const;
    QUrl apiBase() const;
    QUrl contentBase() const;

    QString clientId = QStringLiteral("123456789012-fakeclientidentifier0000000000000.apps.example");
    QString clientSecret = QStringLiteral("FAKE-secret0000000000000");
    QString email = QStringLiteral("teacher@example.org");
    int pageSize = 2;
    // Thumbnails answer only a request that carries a valid Drive token, as those of private files do at Google.
    bool thumbnailsNeedToken = false;
    int accessTokenSeconds = 3600;
    Consent consent = Consent::approve;
    // The Microsoft identity platform's OAuth endpoints ("/<tenant>/oauth2/v2.0/authorize" and ".../token"):
    // a public client (no secret), PKCE, and the account named in client_info and the identity token.
    QString microsoftClientId;
    QString microsoftUsername = QStringLiteral("teacher@school.example");
    QString microsoftUid = QStringLiteral("00000000-0000-0000-66f3-3332eca7ea81");
    QString microsoftTenant = QStringLiteral("9188040d-6c67-4c5b-b112-36a304b66dad");

    QString addFile(File file);
    QString addFolder(const QString& name, const QStringList& parents = {QStringLiteral("root")});
    const File* file(const QString& id) const;
    QList<File> files() const { return m_files.values(); }
    QList<File> filesNamed(const QString& name) const;
    void clearFiles() { m_files.clear(); }

    // The next `times` requests whose method matches and whose path starts with pathPrefix are answered with
    // status instead.
    void failNext(const QByteArray& method, const QString& pathPrefix, int status, int times = 1);
    // Every access token issued so far is refused from now on, as when they have expired at the service.
    void revokeAccessTokens() { m_accessTokens.clear(); }
    // Every refresh token issued so far is refused from now on (the user revoked the application's access).
    void revokeRefreshTokens() { m_refreshTokens.clear(); }
    // The next upload chunk that would take a session past byteOffset is cut there: the bytes before it arrive,
    // then the connection drops without an answer.
    void dropUploadAt(qint64 byteOffset) { m_dropUploadAt = byteOffset; }
    // Every listing page names the same next page again.
    bool repeatPageToken = false;

    const QList<Request>& requests() const { return m_requests; }
    QList<Request> requestsTo(const QByteArray& method, const QString& pathPrefix) const;
    void clearRequests() { m_requests.clear(); }
    const QList<Video>& videos() const { return m_videos; }
    int permissionCalls() const { return m_permissionCalls; }
    // Every secret this server handed out or received: tokens, codes, verifiers.
    QStringList secretsSeen() const { return m_secrets; }

    // Compiles a Drive query; empty function with error set when it does not parse.
    static std::function<bool(const File&)> compileQuery(const QString& query, QString* error);
    static QJsonObject resource(const File& file, const QUrl& contentBase);

signals:
    // A request was logged; it is answered after the connected slots return.
    void requestLogged(const QByteArray& method, const QString& path);

private:
    struct Session {
        bool youtube = false;
        QJsonObject metadata;
        QByteArray contentType;
        qint64 total = -1;
        QByteArray received;
    };
    struct Code {
        QString challenge;
        QString redirect;
        QString scope;
    };
    struct Fault {
        QByteArray method;
        QString prefix;
        int status;
        int times;
    };

    void handle(const QHttpServerRequest& request, QHttpServerResponder&& responder, bool content);
    void answer(QHttpServerResponder& responder, int status, const QByteArray& body,
                const QByteArray& contentType = "application/json",
                const QList<QPair<QByteArray, QByteArray>>& headers = {});
    void answerJson(QHttpServerResponder& responder, int status, const QJsonObject& object);
    void answerError(QHttpServerResponder& responder, int status, const QString& message);
    bool authorized(const QHttpServerRequest& request, const QString& scope) const;
    void handleAuth(const QHttpServerRequest& request, QHttpServerResponder& responder, const QString& expectedClient);
    void handleToken(const QHttpServerRequest& request, QHttpServerResponder& responder, bool microsoft);
    void handleDrive(const QHttpServerRequest& request, QHttpServerResponder& responder, const QStringList& segments);
    void handleUpload(const QHttpServerRequest& request, QHttpServerResponder& responder, bool youtube);
    void handleContent(const QHttpServerRequest& request, QHttpServerResponder& responder, const QStringList& segments);
    QString newId();

    QHttpServer m_api;
    QHttpServer m_content;
    quint16 m_apiPort = 0;
    quint16 m_contentPort = 0;
    QMap<QString, File> m_files;
    QHash<QString, QString> m_accessTokens;  // token -> scope
    QHash<QString, QString> m_refreshTokens; // token -> scope
    QHash<QString, Code> m_codes;
    QHash<QString, Session> m_sessions;
    QList<Fault> m_faults;
    QList<Request> m_requests;
    QList<Video> m_videos;
    QStringList m_secrets;
    int m_permissionCalls = 0;
    int m_nextId = 1;
    qint64 m_dropUploadAt = -1;
};
