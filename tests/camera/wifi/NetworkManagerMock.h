#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <type_traits>

#include <signal.h>

// python3-dbusmock's NetworkManager template on a D-Bus daemon of the test's own, so no test ever reaches the
// machine's NetworkManager or another test's mock. Tests drive it through the template's mock methods.
class NetworkManagerMock {
public:
    // NetworkManager's 802.11 security flags as the template takes them.
    static constexpr uint kOpen = 0x0;
    static constexpr uint kPsk = 0x100; // the only protected mode the template can join
    static constexpr uint kEnterprise = 0x200 | 0x8;
    static constexpr uint kPskAndEnterprise = 0x100 | 0x200 | 0x8;

    NetworkManagerMock()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(5000) || !m_daemon.waitForReadyRead(5000))
            return;
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_address);
        m_mock.setProcessEnvironment(env);
        m_mock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Debian's python3 carries the dbusmock module; a python first on PATH may not.
        const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
            ? QStringLiteral("/usr/bin/python3")
            : QStandardPaths::findExecutable(QStringLiteral("python3"));
        m_mock.start(python, {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"),
                              QStringLiteral("networkmanager"), QStringLiteral("-l"), logPath()});
        if (!m_mock.waitForStarted(5000))
            return;

        m_bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_address, connectionName()));
        // Python and dbusmock take seconds to start on a busy machine.
        const QDeadlineTimer deadline(30000);
        while (!ready() && !deadline.hasExpired())
            QThread::msleep(50);
    }

    ~NetworkManagerMock()
    {
        resume();
        m_bus.reset();
        QDBusConnection::disconnectFromBus(connectionName());
        for (QProcess* process : {&m_mock, &m_daemon}) {
            process->terminate();
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished(3000);
            }
        }
    }

    bool ready() const
    {
        return m_bus && m_bus->isConnected()
            && m_bus->interface()->isServiceRegistered(QStringLiteral("org.freedesktop.NetworkManager")).value();
    }
    QString address() const { return m_address; }
    QDBusConnection bus() const { return *m_bus; }

    QString addWiFiDevice(const QString& name, const QString& interfaceName)
    {
        return mockCall<QString>(QStringLiteral("AddWiFiDevice"), name, interfaceName, 100 /* activated */);
    }
    QString addAccessPoint(const QString& device, const QString& name, const QString& ssid, const QString& bssid,
                           uchar strength, uint security)
    {
        return mockCall<QString>(QStringLiteral("AddAccessPoint"), device, name, ssid, bssid, 2u /* infrastructure */,
                                 2437u, 54000u, strength, security);
    }
    // The access point at path (as addAccessPoint answered it) goes out of range.
    void removeAccessPoint(const QString& device, const QString& path)
    {
        mockCall<void>(QStringLiteral("RemoveAccessPoint"), device, path);
        for (QStringList& paths : m_accessPoints)
            paths.removeAll(path);
    }
    // NetworkManager's overall state (NMState: 20 disconnected, 70 connected with full connectivity).
    void setGlobalState(uint state) { mockCall<void>(QStringLiteral("SetGlobalConnectionState"), state); }
    // Makes device joined to the access point whose network name is ssid.
    void join(const QString& device, const QString& ssid)
    {
        const QString connection =
            mockCall<QString>(QStringLiteral("AddWiFiConnection"), device, QStringLiteral("c") + ssid, ssid, QString());
        QString accessPoint;
        for (const QString& path : m_accessPoints.value(ssid))
            accessPoint = path;
        mockCall<QString>(QStringLiteral("AddActiveConnection"), QStringList{device}, connection, accessPoint,
                          QStringLiteral("a") + ssid, 2u /* activated */);
    }
    // Stops the mock without leaving the bus: calls to it wait, unanswered, until resume().
    void pause() { signalMock(SIGSTOP); }
    void resume() { signalMock(SIGCONT); }
    // The method calls the mock has logged, one a line.
    QString callLog() const
    {
        QFile log(logPath());
        log.open(QIODevice::ReadOnly);
        return QString::fromUtf8(log.readAll());
    }

private:
    void signalMock(int signal)
    {
        // No process id when the mock never started; 0 would signal the test's own process group.
        if (const qint64 pid = m_mock.processId(); pid > 0)
            ::kill(pid_t(pid), signal);
    }
    QString logPath() const { return m_dir.path() + QStringLiteral("/calls.log"); }
    QString connectionName() const { return QStringLiteral("nm-mock-%1").arg(reinterpret_cast<quintptr>(this)); }

    template <typename R, typename... Args>
    R mockCall(const QString& method, Args... args)
    {
        QDBusInterface mock(QStringLiteral("org.freedesktop.NetworkManager"), QStringLiteral("/org/freedesktop"),
                            QStringLiteral("org.freedesktop.DBus.Mock"), *m_bus);
        const QDBusMessage message = mock.call(method, QVariant::fromValue(args)...);
        if constexpr (std::is_void_v<R>) {
            return;
        } else {
            return value<R>(method, message, QList<QVariant>{QVariant::fromValue(args)...});
        }
    }

    template <typename R>
    R value(const QString& method, const QDBusMessage& message, const QList<QVariant>& values)
    {
        QDBusReply<R> reply = message;
        if (method == QLatin1String("AddAccessPoint") && reply.isValid()) {
            m_accessPoints[values.at(2).toString()].append(reply.value());
        }
        return reply.value();
    }

    QTemporaryDir m_dir;
    QProcess m_daemon;
    QProcess m_mock;
    QString m_address;
    std::unique_ptr<QDBusConnection> m_bus;
    QHash<QString, QStringList> m_accessPoints;
};
