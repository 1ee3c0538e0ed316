#pragma once

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QProcess>
#include <QSize>
#include <QTimer>
#include <QVariantMap>

#include <unistd.h>

#include <functional>
#include <memory>

// One entry of Start's "streams": a PipeWire node and its properties.
struct PortalStreamEntry {
    uint node = 0;
    QVariantMap properties;
};
Q_DECLARE_METATYPE(PortalStreamEntry)

inline QDBusArgument& operator<<(QDBusArgument& out, const PortalStreamEntry& entry)
{
    out.beginStructure();
    out << entry.node << entry.properties;
    out.endStructure();
    return out;
}
inline const QDBusArgument& operator>>(const QDBusArgument& in, PortalStreamEntry& entry)
{
    in.beginStructure();
    in >> entry.node >> entry.properties;
    in.endStructure();
    return in;
}

// A portal session: the caller may close it.
class FakePortalSession : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")
public:
    FakePortalSession(std::function<void()> closed, QObject* parent)
        : QObject(parent)
        , m_closed(std::move(closed))
    {
    }
public slots:
    void Close() { m_closed(); }

private:
    std::function<void()> m_closed;
};

// The desktop portal's ScreenCast as a compositor's portal answers it, on a D-Bus daemon of the test's own: each
// call answers through the Request path the caller's token names, Start shares one monitor and hands a restore
// token, OpenPipeWireRemote hands the descriptor fdSource makes. Records what it was asked.
class FakeScreenCastPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.ScreenCast")
    Q_PROPERTY(uint version READ version)
    Q_PROPERTY(uint AvailableCursorModes READ availableCursorModes)
    Q_PROPERTY(uint AvailableSourceTypes READ availableSourceTypes)

public:
    // What Start answers: 0 shares, 1 the user cancelled, 2 the portal ended the request.
    uint startResponse = 0;
    uint portalVersion = 4;
    uint cursorModes = 1 | 2 | 4;
    uint nodeId = 42;
    QSize size{1280, 720};
    // A connected socket to the PipeWire daemon the stream lives on; the portal closes its own copy.
    std::function<int()> fdSource;

    // What the caller asked.
    QList<QVariantMap> selectOptions;
    QStringList sessions;
    QStringList closedSessions;
    int tokensGiven = 0;

    FakeScreenCastPortal()
    {
        qDBusRegisterMetaType<PortalStreamEntry>();
        qDBusRegisterMetaType<QList<PortalStreamEntry>>();
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(5000) || !m_daemon.waitForReadyRead(5000))
            return;
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        m_service = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_address, serviceName()));
        m_service->registerObject(kPath, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties);
        m_service->registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }

    ~FakeScreenCastPortal() override
    {
        // A call that arrived but was never delivered waits as an event holding the connection, and freed after
        // the connection is gone it crashes: no calls come once the object is off the bus, the waiting ones go.
        if (m_service)
            m_service->unregisterObject(kPath);
        QCoreApplication::removePostedEvents(this);
        m_service.reset();
        QDBusConnection::disconnectFromBus(serviceName());
        QDBusConnection::disconnectFromBus(clientName());
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(3000))
            m_daemon.kill();
        m_daemon.waitForFinished(3000);
    }

    bool ready() const { return m_service && m_service->isConnected(); }
    // A connection of the application's side to the same bus.
    QDBusConnection clientBus() const { return QDBusConnection::connectToBus(m_address, clientName()); }

    uint version() const { return portalVersion; }
    uint availableCursorModes() const { return cursorModes; }
    uint availableSourceTypes() const { return 1 | 2; }

    // The portal leaves the bus, as on a desktop without one.
    void withdraw() { m_service->unregisterService(QStringLiteral("org.freedesktop.portal.Desktop")); }

    // The compositor ends a session: the user stopped sharing.
    void endSession(const QString& session)
    {
        QDBusMessage closed = QDBusMessage::createSignal(session, QStringLiteral("org.freedesktop.portal.Session"),
                                                         QStringLiteral("Closed"));
        closed << QVariantMap();
        m_service->send(closed);
    }

public slots:
    QDBusObjectPath CreateSession(const QVariantMap& options)
    {
        const QString session = kPath + QStringLiteral("/session/") + senderPart() + QLatin1Char('/') +
                                options.value(QStringLiteral("session_handle_token")).toString();
        sessions << session;
        auto* object = new FakePortalSession([this, session] { closedSessions << session; }, this);
        m_service->registerObject(session, object, QDBusConnection::ExportAllSlots);
        return respond(options, 0, {{QStringLiteral("session_handle"), session}});
    }

    QDBusObjectPath SelectSources(const QDBusObjectPath&, const QVariantMap& options)
    {
        selectOptions << options;
        return respond(options, 0, {});
    }

    QDBusObjectPath Start(const QDBusObjectPath&, const QString&, const QVariantMap& options)
    {
        if (startResponse != 0)
            return respond(options, startResponse, {});
        QVariantMap properties{{QStringLiteral("size"), size}, {QStringLiteral("source_type"), 1u}};
        QVariantMap results{{QStringLiteral("streams"),
                             QVariant::fromValue(QList<PortalStreamEntry>{{nodeId, properties}})}};
        if (portalVersion >= 4)
            results.insert(QStringLiteral("restore_token"), QStringLiteral("restore-%1").arg(++tokensGiven));
        return respond(options, 0, results);
    }

    QDBusUnixFileDescriptor OpenPipeWireRemote(const QDBusObjectPath&, const QVariantMap&)
    {
        const int fd = fdSource ? fdSource() : -1;
        QDBusUnixFileDescriptor shared(fd);
        if (fd >= 0)
            ::close(fd);
        return shared;
    }

private:
    inline static const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

    QString senderPart() const
    {
        QString sender = message().service();
        sender.remove(0, 1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        return sender;
    }

    // The request's handle comes back at once; its Response follows as a signal on that path.
    QDBusObjectPath respond(const QVariantMap& options, uint response, const QVariantMap& results)
    {
        const QString request = kPath + QStringLiteral("/request/") + senderPart() + QLatin1Char('/') +
                                options.value(QStringLiteral("handle_token")).toString();
        QTimer::singleShot(0, this, [this, request, response, results] {
            QDBusMessage signal = QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"),
                                                             QStringLiteral("Response"));
            signal << response << results;
            m_service->send(signal);
        });
        return QDBusObjectPath(request);
    }

    QString serviceName() const { return QStringLiteral("portal-%1").arg(reinterpret_cast<quintptr>(this)); }
    QString clientName() const { return QStringLiteral("portal-client-%1").arg(reinterpret_cast<quintptr>(this)); }

    QProcess m_daemon;
    QString m_address;
    std::unique_ptr<QDBusConnection> m_service;
};
