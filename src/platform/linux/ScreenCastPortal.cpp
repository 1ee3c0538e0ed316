/*
 * Sets up a monitor screen cast through the desktop portal as a chain of asynchronous D-Bus calls.
 * start() reads the portal's properties, then creates a session, selects sources and starts the
 * cast; each of these three is answered by a Response signal, and handleResponse() uses m_step to
 * choose what follows. The last call fetches the PipeWire descriptor. m_result gathers the pieces
 * along the way, and both success and failure leave through finish(), which resets the state and
 * answers the caller once. Sessions are watched separately, by handle, for being closed.
 */
#include "ScreenCastPortal.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QRandomGenerator>

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenCast = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");

// These are uint because the portal expects unsigned 32-bit option values; a plain int would go
// out as another D-Bus type.
constexpr uint kMonitor = 1;
constexpr uint kCursorHidden = 1;
constexpr uint kCursorEmbedded = 2;
// Remembered until the user revokes it, not only for this run.
constexpr uint kPersistUntilRevoked = 2;
// The first ScreenCast version that knows persist_mode and restore_token.
constexpr uint kPersistVersion = 4;

constexpr uint kSuccess = 0;

// refused marks an answer from the portal other than success, as opposed to a technical error such
// as a missing bus or a failed call.
ScreenCastPortal::Result failure(const QString& error, bool refused = false)
{
    ScreenCastPortal::Result result;
    result.error = error;
    result.refused = refused;
    return result;
}

// Values inside a D-Bus variant map may arrive wrapped in one more variant. This takes off one
// layer and returns anything else unchanged, so a missing key stays an invalid QVariant.
QVariant unwrap(const QVariant& value)
{
    return value.userType() == qMetaTypeId<QDBusVariant>()
        ? value.value<QDBusVariant>().variant()
        : value;
}
}

ScreenCastPortal::ScreenCastPortal(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    // The empty path matches Closed from any session object; the message's path later tells which
    // session it was.
    m_bus.connect(kService, QString(), kSession, QStringLiteral("Closed"), this,
                  SLOT(handleSessionClosed(QVariantMap, QDBusMessage)));
}

// A caller still waiting gets its answer here. The callback is moved out before it runs, and it
// must not use this object any more.
ScreenCastPortal::~ScreenCastPortal()
{
    unwatchRequest();
    if (m_done)
        std::exchange(m_done, {})(failure(QStringLiteral("screen cast portal gone")));
}

QString ScreenCastPortal::nextToken()
{
    // The counter keeps tokens apart within this object and the random number keeps them apart
    // between objects. The first is velmo1_ followed by a number, made only of characters that a
    // D-Bus path element allows.
    return QStringLiteral("velmo%1_%2").arg(++m_tokenCount).arg(QRandomGenerator::global()->generate());
}

void ScreenCastPortal::start(const QString& restoreToken, Done done)
{
    // Only one setup runs at a time. This refusal answers the new caller at once and leaves the
    // running setup and its callback untouched.
    if (m_step != Step::idle) {
        done(failure(QStringLiteral("a screen cast is already being set up")));
        return;
    }
    // A call on a bus that is not there never answers.
    if (!m_bus.isConnected()) {
        done(failure(QStringLiteral("no session bus for the screen cast portal")));
        return;
    }
    m_done = std::move(done);
    m_restoreToken = restoreToken;
    m_result = Result{};
    // Set before the properties are asked for, so that a second start() is refused during that
    // wait as well.
    m_step = Step::createSession;
    // The offered cursor modes and the interface version decide the options of SelectSources.
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("GetAll"));
    call << kScreenCast;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answer) {
        answer->deleteLater();
        const QDBusPendingReply<QVariantMap> reply = *answer;
        if (reply.isError())
            return fail(QStringLiteral("no screen cast portal: ") + reply.error().message());
        const QVariantMap properties = reply.value();
        // A property the portal does not report becomes 0, which makes selectSources() leave out
        // the options that depend on it.
        m_cursorModes = unwrap(properties.value(QStringLiteral("AvailableCursorModes"))).toUInt();
        m_version = unwrap(properties.value(QStringLiteral("version"))).toUInt();
        createSession();
    });
}

void ScreenCastPortal::createSession()
{
    request(Step::createSession, QStringLiteral("CreateSession"), {},
            {{QStringLiteral("session_handle_token"), nextToken()}});
}

// Prefers a cursor drawn into the picture: offered modes 3 (1 + 2) select 2, and 1 alone selects
// 1. When neither bit is set, the option is left out and the portal decides. The restore token is
// sent only to portals that know it, and only when the caller gave one.
void ScreenCastPortal::selectSources()
{
    QVariantMap options{{QStringLiteral("types"), kMonitor}, {QStringLiteral("multiple"), false}};
    if (m_cursorModes & kCursorEmbedded)
        options.insert(QStringLiteral("cursor_mode"), kCursorEmbedded);
    else if (m_cursorModes & kCursorHidden)
        options.insert(QStringLiteral("cursor_mode"), kCursorHidden);
    if (m_version >= kPersistVersion) {
        options.insert(QStringLiteral("persist_mode"), kPersistUntilRevoked);
        if (!m_restoreToken.isEmpty())
            options.insert(QStringLiteral("restore_token"), m_restoreToken);
    }
    request(Step::selectSources, QStringLiteral("SelectSources"),
            {QVariant::fromValue(QDBusObjectPath(m_result.sessionHandle))}, options);
}

void ScreenCastPortal::startCast()
{
    request(Step::start, QStringLiteral("Start"),
            {QVariant::fromValue(QDBusObjectPath(m_result.sessionHandle)), QString()}, {});
}

// Sends one portal method whose real outcome comes as a Response signal; the direct reply only
// names the request's path or reports that the call failed. The step is set first, because
// handleResponse() relies on it.
void ScreenCastPortal::request(Step step, const QString& method, QVariantList arguments, QVariantMap options)
{
    m_step = step;
    const QString token = nextToken();
    options.insert(QStringLiteral("handle_token"), token);
    // The portal answers on a path made of our unique name and the token; a reply may follow the call at once, so
    // the path is watched before the call goes out.
    QString sender = m_bus.baseService();
    // Turns a unique name such as :1.42 into 1_42, giving a path that ends in /request/1_42/ and
    // the token.
    sender.remove(0, sender.startsWith(QLatin1Char(':')) ? 1 : 0);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    watchRequest(kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token);

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kScreenCast, method);
    // The options map goes last, after the arguments particular to the method.
    call.setArguments(arguments << options);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, method](QDBusPendingCallWatcher* answer) {
        answer->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *answer;
        if (reply.isError())
            return fail(method + QStringLiteral(": ") + reply.error().message());
        // Portals older than the path rule answer on a path of their own choosing.
        if (reply.value().path() != m_requestPath)
            watchRequest(reply.value().path());
    });
}

// At most one request path is watched; a new one replaces the old, so a Response on the former
// path is no longer heard.
void ScreenCastPortal::watchRequest(const QString& path)
{
    unwatchRequest();
    m_requestPath = path;
    m_bus.connect(kService, m_requestPath, kRequest, QStringLiteral("Response"), this,
                  SLOT(handleResponse(uint, QVariantMap, QDBusMessage)));
}

void ScreenCastPortal::unwatchRequest()
{
    if (m_requestPath.isEmpty())
        return;
    m_bus.disconnect(kService, m_requestPath, kRequest, QStringLiteral("Response"), this,
                     SLOT(handleResponse(uint, QVariantMap, QDBusMessage)));
    m_requestPath.clear();
}

void ScreenCastPortal::handleResponse(uint response, const QVariantMap& results, const QDBusMessage& message)
{
    // Drops a Response that belongs to an earlier request or comes after the setup has ended.
    if (message.path() != m_requestPath || m_step == Step::idle)
        return;
    // Done before the next step, which starts watching a path of its own.
    unwatchRequest();
    if (response != kSuccess) {
        // 1: the user cancelled; 2: the portal ended the interaction, as when sharing is not permitted.
        return fail(QStringLiteral("screen cast request answered %1").arg(response), true);
    }
    switch (m_step) {
    case Step::createSession:
        // The handle comes as a string and is turned into an object path when it is passed back.
        // Once stored, it also lets fail() close the session.
        m_result.sessionHandle = unwrap(results.value(QStringLiteral("session_handle"))).toString();
        if (m_result.sessionHandle.isEmpty())
            return fail(QStringLiteral("screen cast portal gave no session"));
        return selectSources();
    case Step::selectSources: return startCast();
    case Step::start: {
        m_result.restoreToken = unwrap(results.value(QStringLiteral("restore_token"))).toString();
        const QVariant streams = unwrap(results.value(QStringLiteral("streams")));
        // A nested D-Bus type without a registered conversion stays a QDBusArgument; any other
        // type here means that the list is absent.
        if (streams.userType() != qMetaTypeId<QDBusArgument>())
            return fail(QStringLiteral("screen cast portal shared no stream"));
        // a(ua{sv}): the node of each shared stream and its properties; one monitor was asked for.
        const QDBusArgument list = streams.value<QDBusArgument>();
        bool found = false;
        list.beginArray();
        while (!list.atEnd()) {
            uint node = 0;
            QVariantMap properties;
            list.beginStructure();
            // Each entry is read in full, even after the first was taken, because reading is what
            // moves the cursor towards atEnd(). With nodes 51 and 60, nodeId becomes 51.
            list >> node >> properties;
            list.endStructure();
            if (found)
                continue;
            found = true;
            m_result.nodeId = node;
            const QVariant size = unwrap(properties.value(QStringLiteral("size")));
            // The size may be missing; the result then keeps its default.
            if (size.userType() == qMetaTypeId<QDBusArgument>())
                m_result.size = qdbus_cast<QSize>(size.value<QDBusArgument>());
        }
        list.endArray();
        if (!found)
            return fail(QStringLiteral("screen cast portal shared no stream"));
        return openPipeWireRemote();
    }
    case Step::idle: break;
    }
}

// Unlike the earlier steps, this method returns its result in the direct reply, so no request path
// is watched. m_step stays at start until finish(), which keeps start() refusing meanwhile.
void ScreenCastPortal::openPipeWireRemote()
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kScreenCast,
                                                       QStringLiteral("OpenPipeWireRemote"));
    call << QVariant::fromValue(QDBusObjectPath(m_result.sessionHandle)) << QVariantMap();
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answer) {
        answer->deleteLater();
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *answer;
        // A reply without an error but with an invalid descriptor fails as well.
        if (reply.isError() || !reply.value().isValid())
            return fail(QStringLiteral("no PipeWire connection from the screen cast portal: ") +
                        reply.error().message());
        m_result.pipeWireFd = reply.value();
        m_result.ok = true;
        finish(m_result);
    });
}

// The session must be closed before finish(), which clears m_result and the handle with it.
void ScreenCastPortal::fail(const QString& error, bool refused)
{
    // A session made before the failure is no use to anyone.
    if (!m_result.sessionHandle.isEmpty())
        closeSession(m_result.sessionHandle);
    finish(failure(error, refused));
}

// The state is reset before the callback runs, so the callback may call start() again. Taking
// result by value matters, since callers pass m_result, which is cleared here. Moving m_done out
// first ensures it is called once.
void ScreenCastPortal::finish(Result result)
{
    unwatchRequest();
    m_step = Step::idle;
    m_result = Result{};
    if (m_done)
        std::exchange(m_done, {})(result);
}

void ScreenCastPortal::closeSession(const QString& sessionHandle)
{
    if (sessionHandle.isEmpty())
        return;
    // Removed first, so that closing a session from here does not run its closed callback. The
    // reply to Close is not awaited.
    m_sessionWatches.remove(sessionHandle);
    m_bus.asyncCall(QDBusMessage::createMethodCall(kService, sessionHandle, kSession, QStringLiteral("Close")));
}

void ScreenCastPortal::watchSession(const QString& sessionHandle, std::function<void()> closed)
{
    m_sessionWatches.insert(sessionHandle, std::move(closed));
}

void ScreenCastPortal::handleSessionClosed(const QVariantMap&, const QDBusMessage& message)
{
    // take() removes the entry before the call, so a callback runs at most once. The signal below
    // goes out for unwatched sessions too.
    if (const auto closed = m_sessionWatches.take(message.path()))
        closed();
    emit sessionClosed(message.path());
}
