#pragma once

#include <QByteArray>
#include <QMutex>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

// The user's preferences. No default is ever registered: an absent key reads as false, 0, 0.0 or an empty value,
// and each reader gives that its own meaning. Keys may carry text from a camera (a model name, a MAC address);
// they are escaped so such text can never reach another key or group.
// Reads and writes answer from memory; the file is written on a writer thread of its own, a burst of changes in one
// write, so no caller waits for the disk. What is still unwritten is written when the instance goes and as the
// application object goes.
class Preferences {
public:
    // Runs one write of the file; by default on the "PreferencesWriter" queue.
    using WriteQueue = std::function<void(std::function<void()>)>;

    static Preferences& shared();
    // Tests: forget the instance so the next shared() reopens the file below the current home.
    static void resetShared();
    // Writes what every instance still holds unwritten, on the calling thread: at exit.
    static void flushAll();

    explicit Preferences(const QString& filePath, WriteQueue writeQueue = {});
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    bool contains(const QString& key) const;
    QVariant objectForKey(const QString& key) const;
    bool boolForKey(const QString& key) const;
    // The stored Boolean; none when the key holds no Boolean (absent, or a value of another kind).
    std::optional<bool> storedBoolean(const QString& key) const;
    int integerForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;
    QString stringForKey(const QString& key) const;
    QVariantList arrayForKey(const QString& key) const;
    QVariantMap dictionaryForKey(const QString& key) const;
    QByteArray dataForKey(const QString& key) const;

    void setValue(const QString& key, const QVariant& value);
    void removeObjectForKey(const QString& key);
    // Sends what is unwritten to the writer; returns at once.
    void synchronize();
    // Writes what is unwritten now, on the calling thread, after any write under way.
    void flush();

    QString filePath() const;

    static QString escapeKey(const QString& key);

private:
    struct Store;
    std::shared_ptr<Store> m_store;
};
