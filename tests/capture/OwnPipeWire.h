#pragma once

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

// A PipeWire daemon of the test's own, in a runtime folder of its own, so no test meets the desktop's PipeWire or
// another test's. No session manager runs: whoever wants two nodes linked links them.
class OwnPipeWire {
public:
    OwnPipeWire()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        env.insert(QStringLiteral("PIPEWIRE_RUNTIME_DIR"), m_dir.path());
        // Its portal module would look for a desktop portal on the session bus.
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        env.insert(QStringLiteral("DISPLAY"), QString());
        m_daemon.setProcessEnvironment(env);
        m_daemon.setProcessChannelMode(QProcess::MergedChannels);
        m_daemon.start(QStringLiteral("pipewire"), {});
        if (!m_daemon.waitForStarted(5000))
            return;
        for (int i = 0; i < 100 && !ready(); ++i)
            QThread::msleep(50);
    }

    ~OwnPipeWire()
    {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(3000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(3000);
        }
    }

    bool ready() const { return m_daemon.state() == QProcess::Running && QFileInfo::exists(socketPath()); }
    QString socketPath() const { return m_dir.filePath(QStringLiteral("pipewire-0")); }
    QByteArray log() { return m_daemon.readAll(); }

    // A new connection to the daemon, as the screen cast portal hands one out; -1 when it refuses.
    int connect() const
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = socketPath().toLocal8Bit();
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0) {
            if (fd >= 0)
                ::close(fd);
            return -1;
        }
        return fd;
    }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
};
