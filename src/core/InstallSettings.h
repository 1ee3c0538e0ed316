#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QVariant>

#include <memory>

// Values that belong to an installation rather than to a user: service endpoints, hosts, ports, client
// identifiers and credentials. Read from "installation.ini" in the configuration folder (or the file named by
// VELMO_INSTALL_SETTINGS); a key missing there takes the default its caller gives. Tests override keys in memory.
// Every key is listed in the README.
class InstallSettings {
public:
    static InstallSettings& shared();
    static void resetShared();

    explicit InstallSettings(const QString& filePath);

    QVariant value(const QString& key, const QVariant& defaultValue = {}) const;
    QString string(const QString& key, const QString& defaultValue = {}) const;
    int integer(const QString& key, int defaultValue = 0) const;
    QByteArray bytes(const QString& key, const QByteArray& defaultValue = {}) const;

    // In-memory override, not written to disk.
    void set(const QString& key, const QVariant& value);
    void clearOverrides();

    QString filePath() const { return m_filePath; }

private:
    QString m_filePath;
    mutable QMutex m_mutex;
    QHash<QString, QVariant> m_fileValues;
    QHash<QString, QVariant> m_overrides;
};
