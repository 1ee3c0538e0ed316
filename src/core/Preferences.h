#pragma once

#include <QByteArray>
#include <QMutex>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

// The user's preferences. No default is ever registered: an absent key reads as false, 0, 0.0 or an empty value,
// and each reader gives that its own meaning. Keys may carry text from a camera (a model name, a MAC address);
// they are escaped so such text can never reach another key or group.
class Preferences {
public:
    static Preferences& shared();
    // Tests: forget the instance so the next shared() reopens the file below the current home.
    static void resetShared();

    explicit Preferences(const QString& filePath);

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
    void synchronize();

    QString filePath() const;

    static QString escapeKey(const QString& key);

private:
    mutable QMutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
};
