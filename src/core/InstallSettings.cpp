/*
 * Reads an INI file once, at construction, and answers lookups from memory with overrides laid on
 * top. The typed readers all go through value(), which takes the lock and tries the override, then
 * the file, then the caller's default. One shared instance is made on first use and lasts until
 * resetShared(), after which references to it are invalid.
 */
#include "InstallSettings.h"

#include "Paths.h"

#include <QDir>
#include <QSettings>

namespace {
std::unique_ptr<InstallSettings>& instance()
{
    static std::unique_ptr<InstallSettings> settings;
    return settings;
}
QMutex& creationMutex()
{
    static QMutex m;
    return m;
}
}

InstallSettings& InstallSettings::shared()
{
    // Held over both the check and the creation, so two threads asking first get the same object.
    QMutexLocker lock(&creationMutex());
    auto& s = instance();
    if (!s) {
        QString path = qEnvironmentVariable("VELMO_INSTALL_SETTINGS");
        if (path.isEmpty())
            path = QDir(Paths::configDir()).filePath(QStringLiteral("installation.ini"));
        s = std::make_unique<InstallSettings>(path);
    }
    return *s;
}

void InstallSettings::resetShared()
{
    QMutexLocker lock(&creationMutex());
    instance().reset();
}

InstallSettings::InstallSettings(const QString& filePath)
    : m_filePath(filePath)
{
    QSettings file(filePath, QSettings::IniFormat);
    // Keys inside a section arrive as "section/key". Later edits of the file are not seen by this
    // object.
    for (const QString& key : file.allKeys())
        m_fileValues.insert(key, file.value(key));
}

QVariant InstallSettings::value(const QString& key, const QVariant& defaultValue) const
{
    QMutexLocker lock(&m_mutex);
    if (auto it = m_overrides.constFind(key); it != m_overrides.cend())
        return *it;
    if (auto it = m_fileValues.constFind(key); it != m_fileValues.cend())
        return *it;
    return defaultValue;
}

QString InstallSettings::string(const QString& key, const QString& defaultValue) const
{
    // The INI format reads an unquoted value with commas as a list; a text setting (an Argon2 hash, an address
    // list) means the line as it was written.
    const QVariant v = value(key, defaultValue);
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(u',');
    return v.toString();
}

int InstallSettings::integer(const QString& key, int defaultValue) const
{
    bool ok = false;
    const int v = value(key, defaultValue).toInt(&ok);
    // Text that is no whole number counts as missing: "8080" gives 8080, "80a" gives the default.
    return ok ? v : defaultValue;
}

QByteArray InstallSettings::bytes(const QString& key, const QByteArray& defaultValue) const
{
    // Asked without a default, so an invalid value marks a missing key; a key stored with empty
    // text still gives empty bytes.
    const QVariant v = value(key);
    return v.isValid() ? v.toByteArray() : defaultValue;
}

void InstallSettings::set(const QString& key, const QVariant& value)
{
    QMutexLocker lock(&m_mutex);
    m_overrides.insert(key, value);
}

void InstallSettings::clearOverrides()
{
    QMutexLocker lock(&m_mutex);
    m_overrides.clear();
}
