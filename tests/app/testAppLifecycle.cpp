// The application's life in one process: its services are made, the live window opens on a simulated camera, the
// application quits with it open, and everything goes in the order written. Built with AddressSanitizer
// (scripts/asan.sh), the sanitizer stops the run at any use after free; in every build the threads the run started
// must have ended once the services are gone.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThreadPool>
#include <QTimer>

#include <memory>

#include "CameraRoad.h"
#include "app/AppServices.h"
#include "support/TestEnvironment.h"

namespace {
// The process's threads by id, with their names.
QMap<QString, QString> threads()
{
    QMap<QString, QString> found;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& id : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(id + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly))
            found.insert(id, QString::fromUtf8(comm.readAll()).trimmed());
    }
    return found;
}

// Threads that belong to the process rather than to the application's services: the system's D-Bus link (the
// keychain and the device watchers share it), Qt's proxy lookup and the threads of the system libraries' own
// pools; the preferences' writer, which serves the one settings file of the process and writes what is left at
// exit. The keyring, Wi-Fi and USB listing queues and the network thread still belong to process-wide objects
// made on first use; they leave this list as AppServices comes to own those objects.
bool processWide(const QString& name)
{
    static const QStringList kStillProcessWide = {
        QStringLiteral("PreferencesWrit"), QStringLiteral("KeychainQueue"), QStringLiteral("WifiStatusQueue"), QStringLiteral("WifiQueue"),
        QStringLiteral("USBListingQueue"), QStringLiteral("QNetworkAccessM"), QStringLiteral("QLibProxyWrappe"),
        QStringLiteral("pool"), QStringLiteral("Thread (pooled)")};
    return name == QLatin1String("QDBusConnection") || name.startsWith(QLatin1String("gmain"))
           || name.startsWith(QLatin1String("gdbus")) || name.startsWith(QLatin1String("pw-"))
           || name.startsWith(QLatin1String("pulse")) || kStillProcessWide.contains(name);
}

QStringList startedAndRunning(const QMap<QString, QString>& before)
{
    QStringList left;
    const QMap<QString, QString> now = threads();
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (!before.contains(it.key()) && !processWide(it.value()))
            left << it.value();
    return left;
}
}

TEST(AppLifecycle, QuittingWithTheLiveWindowOpenFreesEverythingInOrderAndEndsEveryThread)
{
    const QMap<QString, QString> before = threads();
    {
        auto services = std::make_unique<AppServices>();
        CameraRoad::Live road;
        const CameraRoad::Outcome opened = road.open();
        ASSERT_TRUE(opened.ok) << opened.failure.toStdString();
        // Quit as the application does: the event loop ends while the live window is open, then the windows go,
        // then the services, then the camera.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        road.closeWindow();
        services.reset();
    }
    QThreadPool::globalInstance()->waitForDone(5000);
    QStringList left;
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return (left = startedAndRunning(before)).isEmpty(); }, 10000))
        << "still running: " << left.join(QStringLiteral(", ")).toStdString();
}
