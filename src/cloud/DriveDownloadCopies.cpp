/*
 * Remembers, per Drive file id, where a copy was written and two marks: one for the content on
 * Drive, one for the file on disk. A lookup rebuilds both marks and gives the path only when each
 * equals the stored one.
 */
#include "DriveDownloadCopies.h"

#include "core/Preferences.h"

#include <QDateTime>
#include <QFileInfo>
#include <QVariantMap>

const QString DriveDownloadCopies::kPreferenceKey = QStringLiteral("driveDownloadCopies");
const QString DriveDownloadCopies::kFields = QStringLiteral("id,md5Checksum,modifiedTime");

namespace {
// What identifies the content Drive holds.
QString contentMark(const QJsonObject& remote)
{
    const QString md5 = remote.value(QStringLiteral("md5Checksum")).toString();
    // The prefix keeps a checksum from ever matching a time.
    return md5.isEmpty() ? QStringLiteral("modified:") + remote.value(QStringLiteral("modifiedTime")).toString()
                         : QStringLiteral("md5:") + md5;
}

QString localMark(const QFileInfo& file)
{
    // A file of 2048 bytes modified 5000 ms after the epoch gives "2048@5000".
    return QStringLiteral("%1@%2").arg(file.size()).arg(file.lastModified().toMSecsSinceEpoch());
}
}

std::optional<QString> DriveDownloadCopies::reusable(const QString& fileID, const QJsonObject& remote)
{
    const QVariantMap copy = Preferences::shared().dictionaryForKey(kPreferenceKey).value(fileID).toMap();
    const QString path = copy.value(QStringLiteral("path")).toString();
    if (path.isEmpty() || copy.value(QStringLiteral("content")).toString() != contentMark(remote))
        return std::nullopt;
    const QFileInfo file(path);
    if (!file.isFile() || copy.value(QStringLiteral("local")).toString() != localMark(file))
        return std::nullopt;
    return path;
}

// Call this once the file is completely written: the local mark is read from disk here, and a
// later write would make the copy unusable. An earlier entry for the same id is replaced.
void DriveDownloadCopies::remember(const QString& fileID, const QString& path, const QJsonObject& remote)
{
    QVariantMap copies = Preferences::shared().dictionaryForKey(kPreferenceKey);
    copies.insert(fileID, QVariantMap{{QStringLiteral("path"), path},
                                      {QStringLiteral("content"), contentMark(remote)},
                                      {QStringLiteral("local"), localMark(QFileInfo(path))}});
    Preferences::shared().setValue(kPreferenceKey, copies);
    Preferences::shared().synchronize();
}
