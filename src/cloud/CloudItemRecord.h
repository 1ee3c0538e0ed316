#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// The cloud item record every screen reads: "name", "thumbnail", "fileID", "weblink", "fileExtension",
// "createdTime", "modifiedTime" (date values) and "starred" (a boolean). A folder carries "NOT-PRESENT" as its
// thumbnail, web link and extension; a file without a preview yet, the empty text as its thumbnail.
class CloudItemRecord {
public:
    static const QString kNotPresent;
    static const QString kFolderMimeType;

    static bool isMediaType(const QString& mimeType);
    static bool isFolder(const QVariantMap& record);

    // Records of the media files and folders among raw Drive files, in their order; trashed files and files of
    // other types are left out. A media file Drive has no preview of yet has the empty text as its thumbnail.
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
