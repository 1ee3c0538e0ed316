#include "MainThread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

void onMain(std::function<void()> fn)
{
    auto* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

void onMain(const QObject* context, std::function<void()> fn)
{
    auto* app = QCoreApplication::instance();
    if (!app || !context)
        return;
    QPointer<const QObject> guard(context);
    QMetaObject::invokeMethod(
        app,
        [guard, fn = std::move(fn)] {
            if (guard)
                fn();
        },
        Qt::QueuedConnection);
}

void dropPendingHandOffs()
{
    if (auto* app = QCoreApplication::instance())
        QCoreApplication::removePostedEvents(app, QEvent::MetaCall);
}

bool isMainThread()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}
