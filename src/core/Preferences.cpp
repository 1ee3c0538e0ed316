#include "Preferences.h"

#include "Paths.h"

#include <QDir>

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

Preferences::Preferences(const QString& filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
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
    QMutexLocker lock(&m_mutex);
    return m_settings->contains(escapeKey(key));
}

QVariant Preferences::objectForKey(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->value(escapeKey(key));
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
    QMutexLocker lock(&m_mutex);
    const QString stored = escapeKey(key);
    // Every write rewrites and syncs the whole file; the same value again (as each launch stores some) needs none.
    if (value.isValid() && m_settings->contains(stored) && m_settings->value(stored) == value)
        return;
    if (!value.isValid())
        m_settings->remove(stored);
    else
        m_settings->setValue(stored, value);
    m_settings->sync();
}

void Preferences::removeObjectForKey(const QString& key)
{
    QMutexLocker lock(&m_mutex);
    m_settings->remove(escapeKey(key));
    m_settings->sync();
}

void Preferences::synchronize()
{
    QMutexLocker lock(&m_mutex);
    m_settings->sync();
}

QString Preferences::filePath() const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->fileName();
}
