/*
 * Passes each line to the application logger and then to the one observer, if set; a mutex guards
 * the observer.
 */
#include "USBLog.h"

#include "core/Singleton.h"

#include <QMutex>

namespace {
QMutex g_observerMutex;
USBLog::Observer g_observer;
}

void USBLog::record(LogLevel level, const QString& message, const char* function, int line, const char* file)
{
    Singleton::shared().addLogger(message, static_cast<qint64>(level), QStringLiteral("%1()").arg(QLatin1String(function)),
                                  static_cast<quint64>(line), QString::fromUtf8(file));
    // Held while the observer runs. This mutex is not recursive, so an observer that records a
    // line or replaces itself would deadlock.
    QMutexLocker locker(&g_observerMutex);
    if (g_observer)
        g_observer(level, message);
}

void USBLog::setObserver(Observer observer)
{
    QMutexLocker locker(&g_observerMutex);
    g_observer = std::move(observer);
}

USBLog::Observer USBLog::observer()
{
    QMutexLocker locker(&g_observerMutex);
    return g_observer;
}
