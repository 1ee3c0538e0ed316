#include "LabelledQueue.h"

#include <QCoreApplication>
#include <QThread>

void LabelledQueue::run(const QString& label, std::function<void()> workItem)
{
    auto* app = QCoreApplication::instance();
    if (!app)
        return;
    QThread* thread = QThread::create(std::move(workItem));
    thread->setObjectName(label);
    // The caller may be a worker without an event loop: the thread object is cleaned up by the main loop.
    thread->moveToThread(app->thread());
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::HighestPriority);
}
