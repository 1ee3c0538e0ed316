#pragma once

#include "store/Files.h"
#include "store/Utilize.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantList>

// The two forms a library entry takes, a local file URL ("My Drive") or a cloud item record ("G Drive"), and the
// tests every library list applies to them. A local entry is a folder when its name has no extension; a cloud
// entry when its "thumbnail" and "fileExtension" are both "NOT-PRESENT".
namespace LibraryEntries {
// Whether the library shows the entry: folders, and files whose dotted extension is in the image list, is ".pdf"
// or is in the video list (exact, case-sensitive). A local entry without an extension is kept unless it is a
// regular file; a path text without one is kept unread. Anything else is dropped. May read the disk.
bool passesFolderOrMediaTest(const QVariant& entry, const QStringList& imageExtensions,
                             const QStringList& videoExtensions);
// The passing entries, in their order.
QVariantList filterFoldersAndMedia(const QVariantList& entries, const QStringList& imageExtensions,
                                   const QStringList& videoExtensions);
// The same for a listing with times; each kept entry keeps its time.
Utilize::DatedListing filterFoldersAndMedia(const Utilize::DatedListing& listing, const QStringList& imageExtensions,
                                            const QStringList& videoExtensions);

// "." plus the extension of a local entry's name, letter case kept; empty without one.
QString dottedExtension(const QUrl& url);
bool hasPathExtension(const QUrl& url);
bool isCloudEntry(const QVariant& entry);
bool isCloudFolder(const QVariant& entry);
// A cloud record's text under key; empty when missing or not text.
QString cloudText(const QVariant& entry, const QString& key);
// The local path of a file-URL entry; empty for any other entry.
QString localPath(const QVariant& entry);
// The shown name: a URL's last path component, a record's "name".
QString displayName(const QVariant& entry);

// Rows newest modifiedDateTime first; rows without a date go last; equal rows keep their order.
QList<Files> newestFirst(QList<Files> rows);
}
