#pragma once

#include "support/TestEnvironment.h"

#include <QByteArray>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

// A PulseAudio server of the test's own with one microphone, "classroom_mic", reached through PULSE_SERVER while it
// runs: silent, or fed through a named pipe (runtimePath()/classroom_mic.fifo, 48 kHz stereo 16-bit) by a
// PipeMicrophone. start() is false when PulseAudio is not installed or does not come up.
class OwnSoundServer {
public:
    ~OwnSoundServer()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        qputenv("PULSE_SERVER", m_previousServer);
        m_server.kill();
        m_server.waitForFinished(5000);
    }

    enum class Microphone { silent, pipe };

    bool start(Microphone microphone = Microphone::silent)
    {
        const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (pulseaudio.isEmpty() || !m_runtime.isValid())
            return false;
        const QString socket = m_runtime.filePath(QStringLiteral("native"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_runtime.path());
        environment.insert(QStringLiteral("HOME"), m_runtime.path());
        // Off the session bus: a second daemon there finds the bus name taken and exits.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + m_runtime.filePath(QStringLiteral("no-bus")));
        m_server.setProcessEnvironment(environment);
        const QString source = microphone == Microphone::silent
                                   ? QStringLiteral("module-null-source source_name=classroom_mic")
                                   : QStringLiteral("module-pipe-source source_name=classroom_mic format=s16le "
                                                    "rate=48000 channels=2 file=") + fifoPath();
        // No pid file either: it would name one daemon for all the tests running at once.
        m_server.start(pulseaudio, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                                    QStringLiteral("--use-pid-file=no"), QStringLiteral("--exit-idle-time=-1"),
                                    QStringLiteral("--disable-shm=yes"),
                                    QStringLiteral("-L"), source, QStringLiteral("-L"),
                                    QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket});
        if (!m_server.waitForStarted())
            return false;
        // The socket file appears before the server listens on it.
        const bool listening = TestEnvironment::waitFor(
            [&] {
                QLocalSocket probe;
                probe.connectToServer(socket);
                return probe.waitForConnected(200);
            },
            10000);
        if (!listening)
            return false;
        m_previousServer = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", (QStringLiteral("unix:") + socket).toLocal8Bit());
        return true;
    }

    QString fifoPath() const { return m_runtime.filePath(QStringLiteral("classroom_mic.fifo")); }

private:
    QTemporaryDir m_runtime;
    QProcess m_server;
    QByteArray m_previousServer;
};
