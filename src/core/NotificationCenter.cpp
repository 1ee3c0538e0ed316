/*
 * Keeps a list of observers under a mutex and delivers each posted notification to those
 * registered for its name. post() copies the matching entries under the lock and calls them after
 * releasing it, directly or through the event loop of the context's thread. Entries whose context
 * has died are swept out along the way.
 */
#include "NotificationCenter.h"

#include <QMetaObject>
#include <QThread>

#include <memory>

namespace {
// Never destroyed at exit: objects that unregister in their destructors may go during static destruction.
NotificationCenter*& instance()
{
    static NotificationCenter* center = nullptr;
    return center;
}
}

NotificationCenter& NotificationCenter::shared()
{
    static QMutex creation;
    QMutexLocker lock(&creation);
    auto& center = instance();
    if (!center)
        center = new NotificationCenter;
    return *center;
}

void NotificationCenter::resetShared()
{
    // References from shared() are invalid after this; the next call builds an empty hub whose
    // tokens start at 1 again.
    delete instance();
    instance() = nullptr;
}

int NotificationCenter::addObserver(const QString& name, const QObject* context, Handler handler)
{
    QMutexLocker lock(&m_mutex);
    const int token = m_nextToken++;
    m_entries.push_back({token, name, QPointer<const QObject>(context), std::move(handler)});
    return token;
}

void NotificationCenter::removeObserver(int token)
{
    QMutexLocker lock(&m_mutex);
    std::erase_if(m_entries, [token](const Entry& e) { return e.token == token; });
}

void NotificationCenter::removeObserver(const QObject* context, const QString& name)
{
    QMutexLocker lock(&m_mutex);
    std::erase_if(m_entries, [&](const Entry& e) {
        // Entries whose context is gone match whatever context is given, but a non-empty name
        // still limits which of them are removed.
        return (e.context == context || e.context.isNull()) && (name.isEmpty() || e.name == name);
    });
}

void NotificationCenter::post(const QString& name, const QVariant& object, const QVariantMap& userInfo)
{
    // Handlers run from this copy without the lock, so they may add, remove or post themselves;
    // the mutex is not recursive and would deadlock otherwise. An observer removed meanwhile can
    // still receive this notification.
    std::vector<Entry> targets;
    {
        QMutexLocker lock(&m_mutex);
        std::erase_if(m_entries, [](const Entry& e) { return e.context.isNull(); });
        for (const auto& e : m_entries) {
            if (e.name == name)
                targets.push_back(e);
        }
    }
    const Notification note{name, object, userInfo};
    for (const auto& e : targets) {
        const QObject* ctx = e.context.data();
        // A handler called earlier in this loop may have destroyed this context.
        if (!ctx)
            continue;
        if (ctx->thread() == QThread::currentThread()) {
            e.handler(note);
        } else {
            // The queued call owns copies of the handler and the note, because it runs after
            // post() has returned.
            QPointer<const QObject> guard = e.context;
            auto handler = e.handler;
            QMetaObject::invokeMethod(
                const_cast<QObject*>(ctx),
                [guard, handler, note] {
                    if (guard)
                        handler(note);
                },
                Qt::QueuedConnection);
        }
    }
}

int NotificationCenter::observerCount(const QString& name) const
{
    QMutexLocker lock(&m_mutex);
    int n = 0;
    for (const auto& e : m_entries)
        n += (e.name == name && !e.context.isNull()) ? 1 : 0;
    return n;
}
