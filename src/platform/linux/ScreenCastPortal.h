#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QHash>
#include <QObject>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include <functional>

class QDBusMessage;
class QDBusPendingCallWatcher;

// The desktop portal's ScreenCast on a Wayland session: one session that shares one monitor (the pointer drawn
// in when the portal offers it), answered with a PipeWire connection and the stream's node. The portal asks the
// user once; the restore token of an answer lets the next session skip the question where the portal allows.
// Every call is asynchronous; answers arrive on the object's thread. Main thread only.
class ScreenCastPortal : public QObject {
    Q_OBJECT
public:
    struct Result {
        bool ok = false;
        // The user (or the portal on the user's behalf) declined to share the screen.
        bool refused = false;
        QString error;
        QString sessionHandle;
        QDBusUnixFileDescriptor pipeWireFd;
        uint nodeId = 0;
        QSize size;
        // Hand this to the next start(); empty when the portal gave none.
        QString restoreToken;
    };
    using Done = std::function<void(const Result&)>;

    explicit ScreenCastPortal(QDBusConnection bus, QObject* parent = nullptr);
    // A start still waiting is answered as failed.
    ~ScreenCastPortal() override;

    // One start at a time; a second while one waits fails at once.
    void start(const QString& restoreToken, Done done);
    // Closes a session and forgets its watch.
    void closeSession(const QString& sessionHandle);
    // Calls closed once if the portal ends the session before closeSession().
    void watchSession(const QString& sessionHandle, std::function<void()> closed);

signals:
    // The portal ended a session (the user stopped sharing, or the compositor did).
    void sessionClosed(const QString& sessionHandle);

private slots:
    void handleResponse(uint response, const QVariantMap& results, const QDBusMessage& message);
    void handleSessionClosed(const QVariantMap& details, const QDBusMessage& message);

private:
    enum class Step { idle, createSession, selectSources, start };

    void createSession();
    void selectSources();
    void startCast();
    void openPipeWireRemote();
    // Calls a ScreenCast method that answers through a Request, listening on the request's path before the call.
    void request(Step step, const QString& method, QVariantList arguments, QVariantMap options);
    void watchRequest(const QString& path);
    void unwatchRequest();
    void fail(const QString& error, bool refused = false);
    void finish(Result result);
    QString nextToken();

    QDBusConnection m_bus;
    Step m_step = Step::idle;
    Done m_done;
    QString m_restoreToken;
    uint m_cursorModes = 0;
    uint m_version = 0;
    QString m_requestPath;
    Result m_result;
    uint m_tokenCount = 0;
    QHash<QString, std::function<void()>> m_sessionWatches;
};
