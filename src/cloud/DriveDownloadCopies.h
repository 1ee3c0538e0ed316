#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The local copies that Drive files were downloaded to (the viewer shows a Drive picture from one), remembered by
// file id in the preferences: opening the same file again reuses its copy instead of leaving another one in the
// library. A copy is reused only while Drive still holds the same content (its md5 checksum, or its modification
// time when Drive gives no checksum) and the copy is as it was written (size and modification time).
class DriveDownloadCopies {
public:
    static const QString kPreferenceKey;
    // The Drive fields remember() and reusable() compare.
    static const QString kFields;

    // The earlier copy of fileID, when it can stand for the file Drive describes in remote.
    static std::optional<QString> reusable(const QString& fileID, const QJsonObject& remote);
    static void remember(const QString& fileID, const QString& path, const QJsonObject& remote);
};
