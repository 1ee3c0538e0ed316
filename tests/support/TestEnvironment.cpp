#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "core/Paths.h"

namespace {
QTemporaryDir*& tempHome()
{
    static QTemporaryDir* dir = nullptr;
    return dir;
}
}

void TestEnvironment::setUpProcess()
{
    if (tempHome())
        return;
    tempHome() = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/velmo-test-XXXXXX"));
    const QString root = tempHome()->path();
    for (const char* sub : {"Documents", ".config", ".local/share", ".cache"})
        QDir(root).mkpath(QString::fromLatin1(sub));
    qputenv("HOME", root.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (root + QStringLiteral("/.cache")).toLocal8Bit());
    qputenv("XDG_DOCUMENTS_DIR", (root + QStringLiteral("/Documents")).toLocal8Bit());
    // Camera and drive traffic stays on this machine in every test.
    qputenv("VELMO_LOOPBACK_ONLY", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::atexit([] {
        delete tempHome();
        tempHome() = nullptr;
    });
}

QString TestEnvironment::home()
{
    return tempHome() ? tempHome()->path() : QDir::homePath();
}

bool TestEnvironment::waitFor(const std::function<bool()>& pred, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        if (deadline.hasExpired())
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qSleep(1);
    }
    return true;
}

QString TestEnvironment::sourceDir()
{
    const QString env = qEnvironmentVariable("VELMO_SOURCE_DIR");
    return env.isEmpty() ? QStringLiteral(VELMO_SOURCE_DIR_DEFAULT) : env;
}

