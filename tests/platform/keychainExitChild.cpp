// Reads a keychain item through the desktop's Secret Service, lets the application object go while the store lives
// on (as the process-wide store does) and then reports whether the keychain thread outlived the application object:
// exit code 0 when it ended with it, 1 when it still runs.
#include "platform/linux/SecretServiceStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

namespace {
int threadsNamed(const QByteArray& name)
{
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task) + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
            ++count;
    }
    return count;
}
}

int main(int argc, char** argv)
{
    auto* store = new SecretServiceStore(QStringLiteral("VelmoExitTest"));
    {
        QCoreApplication app(argc, argv);
        store->readAsync(QStringLiteral("absent"), [&app](std::optional<QByteArray>) { app.quit(); });
        app.exec();
        if (threadsNamed("KeychainQueue") != 1)
            return 2;
    }
    // A thread that was waited for may still be leaving the kernel's list for a moment.
    QDeadlineTimer leaving(2000);
    while (threadsNamed("KeychainQueue") > 0 && !leaving.hasExpired())
        QThread::msleep(5);
    const int left = threadsNamed("KeychainQueue");
    delete store;
    return left == 0 ? 0 : 1;
}
