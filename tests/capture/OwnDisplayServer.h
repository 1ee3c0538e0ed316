#pragma once

#include "support/TestEnvironment.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

// An Xvfb display server of the test's own, named by DISPLAY while it runs (the earlier DISPLAY comes back when it
// goes). start() is false when Xvfb is not installed or does not come up.
class OwnDisplayServer {
public:
    ~OwnDisplayServer()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        qputenv("DISPLAY", m_previousDisplay);
        m_server.terminate();
        m_server.waitForFinished(5000);
    }

    bool start(const QString& screen = QStringLiteral("1280x720x24"))
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return false;
        // A free display number, spread by process so parallel runs seldom race for one.
        const int first = 180 + int(QCoreApplication::applicationPid() % 60);
        for (int number = first; number < first + 60 && m_display.isEmpty(); ++number)
            if (!QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
                m_display = QStringLiteral(":%1").arg(number);
        m_server.start(xvfb, {m_display, QStringLiteral("-screen"), QStringLiteral("0"), screen,
                              QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!m_server.waitForStarted())
            return false;
        const QString socket = QStringLiteral("/tmp/.X11-unix/X") + m_display.mid(1);
        if (!TestEnvironment::waitFor([&] { return QFileInfo::exists(socket); }, 10000))
            return false;
        m_previousDisplay = qgetenv("DISPLAY");
        qputenv("DISPLAY", m_display.toLocal8Bit());
        return true;
    }

private:
    QProcess m_server;
    QString m_display;
    QByteArray m_previousDisplay;
};
