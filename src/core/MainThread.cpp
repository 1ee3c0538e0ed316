/*
 * Queues work for the main thread through one shared receiver and keeps the list of objects to
 * free before the application object goes.
 */
#include "MainThread.h"

#include "platform/HandOffPoint.h"
#include "platform/HandOffReceiver.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QThread>

void onMain(std::function<void()> fn)
{
    HandOffReceiver::mainThread().post(std::move(fn));
}

void onMain(const QObject* context, std::function<void()> fn)
{
    if (!context)
        return;
    // Tested only when the work runs, so context should live on the main thread, where nothing can
    // destroy it between test and call.
    QPointer<const QObject> guard(context);
    onMain([guard, fn = std::move(fn)] {
        if (guard)
            fn();
    });
}

namespace {
QList<QPointer<QObject>>& endedBeforeApplication()
{
    static QList<QPointer<QObject>> objects;
    return objects;
}
}

void dropPendingHandOffs()
{
    HandOffReceiver::mainThread().dropPending();
    QList<QPointer<QObject>>& objects = endedBeforeApplication();
    // An object already destroyed elsewhere left a null pointer here, and deleting null does
    // nothing.
    while (!objects.isEmpty())
        delete objects.takeLast().data();
}

void endBeforeApplication(QObject* object)
{
    endedBeforeApplication().append(object);
}

bool isMainThread()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}
