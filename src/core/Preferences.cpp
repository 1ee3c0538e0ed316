#include "Preferences.h"

#include "Paths.h"
#include "WorkerQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QThreadPool>
#include <QtDebug>

#include <algorithm>
#include <utility>
#include <vector>

// The values as the file held them at opening and as written since, and the changes the file has not had yet (an
// empty value: the key was removed). Shared with the writes queued for it, so a write that runs after the instance
// has gone finds nothing left to do.
struct Preferences::Store {
    QString path;
    WriteQueue queue;
    mutable QMutex mutex;
    QMap<QString, QVariant> values;
    QMap<QString, std::optional<QVariant>> unwritten;
    bool writeQueued = false;
    // One write of the file at a time, each with the changes taken under it, so they land in order.
    QMutex writing;

    static void queueWrite(const std::shared_ptr<Store>& store)
    {
        store->queue([store] { store->write(); });
    }

    // Takes the changes not yet written and writes them into the file; on the writer, or the caller of flush().
    void write()
    {
        QMutexLocker oneAtATime(&writing);
        QMap<QString, std::optional<QVariant>> changes;
        {
            QMutexLocker lock(&mutex);
            changes.swap(unwritten);
            writeQueued = false;
        }
        if (changes.isEmpty())
            return;
        // The file as it is now, so keys another copy wrote meanwhile stay.
        QSettings file(path, QSettings::IniFormat);
        for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
            if (it.value())
                file.setValue(it.key(), *it.value());
            else
                file.remove(it.key());
        }
        file.sync();
        if (file.status() != QSettings::NoError)
            qWarning("The preferences could not be written to %s", qPrintable(path));
    }
};

namespace {
std::unique_ptr<Preferences>& instance()
{
    static std::unique_ptr<Preferences> prefs;
    return prefs;
}
QMutex& creationMutex()
{
    static QMutex m;
    return m;
}

QThreadPool& writerQueue()
{
    static QThreadPool* pool = newWorkerQueue(QStringLiteral("PreferencesWriter"), 1);
    return *pool;
}

// Every instance's store, for the write at exit.
QMutex& liveMutex()
{
    static QMutex m;
    return m;
}
std::vector<std::weak_ptr<void>>& liveStores()
{
    static std::vector<std::weak_ptr<void>> stores;
    return stores;
}
bool& flushAtExitRegistered()
{
    static bool registered = false;
    return registered;
}

// The application object runs its post routines once as it goes; a later application needs registering again.
void ensureFlushAtExit()
{
    QMutexLocker lock(&liveMutex());
    if (flushAtExitRegistered() || !QCoreApplication::instance())
        return;
    flushAtExitRegistered() = true;
    qAddPostRoutine([] {
        {
            QMutexLocker lock(&liveMutex());
            flushAtExitRegistered() = false;
        }
        Preferences::flushAll();
    });
}
}

Preferences& Preferences::shared()
{
    QMutexLocker lock(&creationMutex());
    auto& prefs = instance();
    if (!prefs)
        prefs = std::make_unique<Preferences>(QDir(Paths::configDir()).filePath(QStringLiteral("Velmo.conf")));
    return *prefs;
}

void Preferences::resetShared()
{
    QMutexLocker lock(&creationMutex());
    instance().reset();
}

void Preferences::flushAll()
{
    std::vector<std::shared_ptr<Store>> stores;
    {
        QMutexLocker lock(&liveMutex());
        auto& live = liveStores();
        live.erase(std::remove_if(live.begin(), live.end(), [](const auto& store) { return store.expired(); }),
                   live.end());
        for (const auto& store : live)
            if (auto held = store.lock())
                stores.push_back(std::static_pointer_cast<Store>(held));
    }
    for (const auto& store : stores)
        store->write();
}

Preferences::Preferences(const QString& filePath, WriteQueue writeQueue)
    : m_store(std::make_shared<Store>())
{
    m_store->path = filePath;
    m_store->queue = writeQueue ? std::move(writeQueue)
                                : WriteQueue([](std::function<void()> write) { writerQueue().start(std::move(write)); });
    // A small file, read once.
    const QSettings file(filePath, QSettings::IniFormat);
    for (const QString& key : file.allKeys())
        m_store->values.insert(key, file.value(key));
    {
        QMutexLocker lock(&liveMutex());
        liveStores().push_back(m_store);
    }
    ensureFlushAtExit();
}

Preferences::~Preferences()
{
    flush();
}

QString Preferences::escapeKey(const QString& key)
{
    // QSettings gives '/' and '\' meaning; percent-encode them (and '%' itself) so a key stays one flat key.
    QString out;
    out.reserve(key.size());
    for (QChar c : key) {
        if (c == u'%' || c == u'/' || c == u'\\')
            out += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

bool Preferences::contains(const QString& key) const
{
    QMutexLocker lock(&m_store->mutex);
    return m_store->values.contains(escapeKey(key));
}

QVariant Preferences::objectForKey(const QString& key) const
{
    QMutexLocker lock(&m_store->mutex);
    return m_store->values.value(escapeKey(key));
}

std::optional<bool> Preferences::storedBoolean(const QString& key) const
{
    // The settings file keeps Booleans as the texts "true" and "false".
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        if (value.toString() == QLatin1String("true"))
            return true;
        if (value.toString() == QLatin1String("false"))
            return false;
    }
    return std::nullopt;
}

bool Preferences::boolForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        if (s == QLatin1String("true"))
            return true;
        if (s == QLatin1String("false"))
            return false;
        return s.toLongLong() != 0;
    }
    return v.toBool();
}

int Preferences::integerForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    if (v.typeId() == QMetaType::QString && (v.toString() == QLatin1String("true")))
        return 1;
    return static_cast<int>(v.toDouble());
}

double Preferences::doubleForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    if (v.typeId() == QMetaType::QString && (v.toString() == QLatin1String("true")))
        return 1.0;
    return v.toDouble();
}

QString Preferences::stringForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    return v.isValid() ? v.toString() : QString();
}

QVariantList Preferences::arrayForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    if (v.typeId() == QMetaType::QStringList) {
        QVariantList out;
        for (const auto& s : v.toStringList())
            out.append(s);
        return out;
    }
    return v.toList();
}

QVariantMap Preferences::dictionaryForKey(const QString& key) const
{
    return objectForKey(key).toMap();
}

QByteArray Preferences::dataForKey(const QString& key) const
{
    return objectForKey(key).toByteArray();
}

void Preferences::setValue(const QString& key, const QVariant& value)
{
    const QString stored = escapeKey(key);
    bool queue = false;
    {
        QMutexLocker lock(&m_store->mutex);
        // Every write rewrites the whole file; the same value again (as each launch stores some) needs none.
        if (value.isValid() && m_store->values.contains(stored) && m_store->values.value(stored) == value)
            return;
        if (value.isValid()) {
            m_store->values.insert(stored, value);
            m_store->unwritten.insert(stored, value);
        } else {
            m_store->values.remove(stored);
            m_store->unwritten.insert(stored, std::nullopt);
        }
        queue = !std::exchange(m_store->writeQueued, true);
    }
    if (queue)
        Store::queueWrite(m_store);
}

void Preferences::removeObjectForKey(const QString& key)
{
    setValue(key, QVariant());
}

void Preferences::synchronize()
{
    bool queue = false;
    {
        QMutexLocker lock(&m_store->mutex);
        queue = !m_store->unwritten.isEmpty() && !std::exchange(m_store->writeQueued, true);
    }
    if (queue)
        Store::queueWrite(m_store);
}

void Preferences::flush()
{
    m_store->write();
}

QString Preferences::filePath() const
{
    return m_store->path;
}
