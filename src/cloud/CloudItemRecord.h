#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// The cloud item record every screen reads: "name", "thumbnail", "fileID", "weblink", "fileExtension",
// "createdTime", "modifiedTime" (date values) and "starred" (a boolean). A folder carries "NOT-PRESENT" as its
// thumbnail, web link and extension.
class CloudItemRecord {
public:
    static const QString kNotPresent;
    static const QString kFolderMimeType;

    static bool isMediaType(const QString& mimeType);
    static bool isFolder(const QVariantMap& record);

    // Records of the media files and folders among raw Drive files, in their order; trashed files, files of other
    // types and media files without a thumbnail yet are left out.
    static QVariantList fromFiles(const std::optional<QJsonArray>& files);
    // The same walk without folders.
    static QVariantList recentFromFiles(const std::optional<QJsonArray>& files);

    // What the log says of Drive entries (records or raw files, one or a list): their count and identifiers,
    // never their names or their owners' addresses. Anything else (a local file) is described as it is.
    static QString logSummary(const QVariant& entries);

private:
    static QVariantMap mediaRecord(const QJsonObject& file);
    static QVariantMap folderRecord(const QJsonObject& file);
};
