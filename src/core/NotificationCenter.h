#pragma once

#include "Notification.h"

#include <QMutex>
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

// The application's one hub for named notifications. Posting is synchronous for observers living on the posting
// thread and queued to the observer's thread otherwise. An observer is tied to a context object and disappears
// with it.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& shared();
    static void resetShared();

    // Returns a token that removeObserver(int) accepts.
    int addObserver(const QString& name, const QObject* context, Handler handler);
    void removeObserver(int token);
    // Removes every observer of context, or only those for name when name is not empty.
    void removeObserver(const QObject* context, const QString& name = {});

    void post(const QString& name, const QVariant& object = {}, const QVariantMap& userInfo = {});

    int observerCount(const QString& name) const;

private:
    struct Entry {
        int token;
        QString name;
        QPointer<const QObject> context;
        Handler handler;
    };

    mutable QMutex m_mutex;
    std::vector<Entry> m_entries;
    int m_nextToken = 1;
};
