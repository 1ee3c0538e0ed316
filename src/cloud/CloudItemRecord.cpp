/*
 * Turns the raw JSON of Drive files into the flat maps the screens read, and describes such
 * entries for the log. Trashed files are dropped first; then the fields present and the MIME type
 * decide between a media record, a folder record and nothing, and the recent listing keeps the
 * media records alone. Missing or wrongly typed values become empty text, an invalid date or false
 * instead of an error. Nothing read from a file is kept between calls.
 */
#include "CloudItemRecord.h"

#include <QDateTime>
#include <QStringList>
#include <QUrl>
#include <QVariant>

const QString CloudItemRecord::kNotPresent = QStringLiteral("NOT-PRESENT");
const QString CloudItemRecord::kFolderMimeType = QStringLiteral("application/vnd.google-apps.folder");

namespace {
QString text(const QJsonObject& file, const char* key)
{
    return file.value(QLatin1String(key)).toString();
}

bool hasText(const QJsonObject& file, const char* key)
{
    return file.value(QLatin1String(key)).isString();
}

QDateTime date(const QJsonObject& file, const char* key)
{
    // Missing or malformed text gives an invalid QDateTime, which the record still carries under
    // its key.
    return QDateTime::fromString(text(file, key), Qt::ISODateWithMs);
}

// Drive gives no thumbnail link for a file it has made no preview of yet (a movie still being processed, an
// unusual encoding); such a file is still listed, with an empty "thumbnail".
bool hasMediaFields(const QJsonObject& file)
{
    return hasText(file, "webViewLink") && hasText(file, "fileExtension");
}
}

bool CloudItemRecord::isMediaType(const QString& mimeType)
{
    static const QStringList types{QStringLiteral("image/jpeg"), QStringLiteral("image/png"),
                                   QStringLiteral("video/mp4"), QStringLiteral("video/quicktime"),
                                   QStringLiteral("video/x-m4v"), QStringLiteral("application/pdf")};
    return types.contains(mimeType);
}

bool CloudItemRecord::isFolder(const QVariantMap& record)
{
    // Media records store their extension with a leading dot, so it can't equal the marker; a map
    // without the key doesn't count as a folder either.
    return record.value(QStringLiteral("fileExtension")).toString() == kNotPresent;
}

QVariantMap CloudItemRecord::mediaRecord(const QJsonObject& file)
{
    return {{QStringLiteral("name"), text(file, "name")},
            {QStringLiteral("thumbnail"), text(file, "thumbnailLink")},
            {QStringLiteral("fileID"), text(file, "id")},
            {QStringLiteral("weblink"), text(file, "webViewLink")},
            {QStringLiteral("fileExtension"), QLatin1Char('.') + text(file, "fileExtension")},
            {QStringLiteral("createdTime"), date(file, "createdTime")},
            {QStringLiteral("modifiedTime"), date(file, "modifiedTime")},
            {QStringLiteral("starred"), file.value(QStringLiteral("starred")).toBool()}};
}

QVariantMap CloudItemRecord::folderRecord(const QJsonObject& file)
{
    return {{QStringLiteral("name"), text(file, "name")},
            {QStringLiteral("thumbnail"), kNotPresent},
            {QStringLiteral("fileID"), text(file, "id")},
            {QStringLiteral("weblink"), kNotPresent},
            {QStringLiteral("fileExtension"), kNotPresent},
            {QStringLiteral("createdTime"), date(file, "createdTime")},
            {QStringLiteral("modifiedTime"), date(file, "modifiedTime")},
            {QStringLiteral("starred"), file.value(QStringLiteral("starred")).toBool()}};
}

QVariantList CloudItemRecord::fromFiles(const std::optional<QJsonArray>& files)
{
    QVariantList records;
    // No array and an empty array both give an empty list, so the result alone doesn't tell them
    // apart.
    if (!files)
        return records;
    for (const QJsonValue& value : *files) {
        const QJsonObject file = value.toObject();
        if (file.value(QStringLiteral("trashed")).toBool())
            continue;
        // The fields are tested before the type, so a file that has both but is of another type,
        // such as text/plain with the extension "txt", is dropped here and doesn't reach the
        // folder test.
        if (hasMediaFields(file)) {
            if (isMediaType(text(file, "mimeType")))
                records.append(mediaRecord(file));
        } else if (text(file, "mimeType") == kFolderMimeType) {
            records.append(folderRecord(file));
        }
    }
    return records;
}

QVariantList CloudItemRecord::recentFromFiles(const std::optional<QJsonArray>& files)
{
    QVariantList records;
    if (!files)
        return records;
    for (const QJsonValue& value : *files) {
        const QJsonObject file = value.toObject();
        if (!file.value(QStringLiteral("trashed")).toBool() && hasMediaFields(file)
            && isMediaType(text(file, "mimeType")))
            records.append(mediaRecord(file));
    }
    return records;
}

namespace {
constexpr int kMaxLoggedIdentifiers = 20;

QString identifierOf(const QVariantMap& entry)
{
    // Records hold the identifier under "fileID", raw Drive files under "id". A map with neither
    // gives empty text.
    const QString record = entry.value(QStringLiteral("fileID")).toString();
    return record.isEmpty() ? entry.value(QStringLiteral("id")).toString() : record;
}
}

QString CloudItemRecord::logSummary(const QVariant& entries)
{
    if (entries.typeId() == QMetaType::QVariantMap)
        return QStringLiteral("Drive entry ") + identifierOf(entries.toMap());
    if (entries.typeId() == QMetaType::QUrl)
        return entries.toUrl().toLocalFile();
    if (entries.typeId() != QMetaType::QVariantList)
        return entries.toString();
    const QVariantList list = entries.toList();
    QStringList identifiers;
    for (const QVariant& entry : list) {
        // The test comes before the append, so 25 entries log 20 identifiers and "…", while
        // exactly 20 log without it. The count in front is still the full 25.
        if (identifiers.size() == kMaxLoggedIdentifiers) {
            identifiers << QStringLiteral("…");
            break;
        }
        // Inside a list, an entry that isn't a map is logged as a fixed word, so its path or text
        // stays out of the log.
        identifiers << (entry.typeId() == QMetaType::QVariantMap ? identifierOf(entry.toMap())
                                                                 : QStringLiteral("(local)"));
    }
    return QStringLiteral("%1 entries [%2]").arg(list.size()).arg(identifiers.join(QStringLiteral(", ")));
}
