/*
 * Sorts library entries by the kind that LibraryItem::kindOf() reports and reads names, paths and
 * extensions from them accordingly. Both filters run each entry through passesFolderOrMediaTest(),
 * so plain and dated listings keep the same entries. The functions hold no state between calls;
 * the test for local URLs may look at the disk. A separate helper sorts finished rows by date.
 */
#include "LibraryEntries.h"

#include "store/LibraryItem.h"

#include <QFileInfo>

#include <algorithm>

namespace LibraryEntries {
namespace {
const QString kNotPresent = QStringLiteral("NOT-PRESENT");

bool isListedMedia(const QString& dotted, const QStringList& images, const QStringList& videos)
{
    // The whole text is compared, dot and letter case included: ".pdf" passes without being in a
    // list, while "pdf" or ".PDF" would have to be listed.
    return images.contains(dotted) || dotted == QLatin1String(".pdf") || videos.contains(dotted);
}
}

QString dottedExtension(const QUrl& url)
{
    return LibraryItem::dottedExtension(QVariant(url));
}

bool hasPathExtension(const QUrl& url)
{
    return !dottedExtension(url).isEmpty();
}

bool isCloudEntry(const QVariant& entry)
{
    return LibraryItem::kindOf(entry) == LibraryItem::Kind::cloudEntry;
}

QString cloudText(const QVariant& entry, const QString& key)
{
    return isCloudEntry(entry) ? LibraryItem::entryText(entry, key) : QString();
}

bool isCloudFolder(const QVariant& entry)
{
    // Both marks are needed. A missing key reads as empty text, which is not the mark, so an
    // incomplete record is not a folder.
    return isCloudEntry(entry) && cloudText(entry, QStringLiteral("thumbnail")) == kNotPresent
        && cloudText(entry, QStringLiteral("fileExtension")) == kNotPresent;
}

QString localPath(const QVariant& entry)
{
    // A path text gives an empty result too, although displayName() can name it; only file URLs
    // count here.
    if (LibraryItem::kindOf(entry) != LibraryItem::Kind::url || !entry.toUrl().isLocalFile())
        return {};
    return entry.toUrl().toLocalFile();
}

QString displayName(const QVariant& entry)
{
    switch (LibraryItem::kindOf(entry)) {
    case LibraryItem::Kind::url:
        return LibraryItem::lastPathComponent(entry.toUrl());
    case LibraryItem::Kind::path:
        // Made into a file URL so that both local forms get their name by the same rule.
        return LibraryItem::lastPathComponent(QUrl::fromLocalFile(entry.toString()));
    case LibraryItem::Kind::cloudEntry:
        return cloudText(entry, QStringLiteral("name"));
    case LibraryItem::Kind::other:
        break;
    }
    return {};
}

bool passesFolderOrMediaTest(const QVariant& entry, const QStringList& imageExtensions,
                             const QStringList& videoExtensions)
{
    switch (LibraryItem::kindOf(entry)) {
    case LibraryItem::Kind::cloudEntry: {
        const QString extension = cloudText(entry, QStringLiteral("fileExtension"));
        // Without a thumbnail a record can pass only as a folder: one with the extension ".jpg" is
        // dropped even if ".jpg" is listed.
        if (cloudText(entry, QStringLiteral("thumbnail")) == kNotPresent)
            return extension == kNotPresent;
        return isListedMedia(extension, imageExtensions, videoExtensions);
    }
    case LibraryItem::Kind::url: {
        const QString dotted = LibraryItem::dottedExtension(entry);
        if (!dotted.isEmpty())
            return isListedMedia(dotted, imageExtensions, videoExtensions);
        // Without an extension only a regular file is left out; what cannot be read counts as a folder.
        const QUrl url = entry.toUrl();
        // A remote URL cannot be looked up on disk, so it is kept unread.
        if (!url.isLocalFile())
            return true;
        const QFileInfo info(url.toLocalFile());
        // An existing file named "README" is dropped, while a directory or a path that does not
        // exist is kept.
        return !(info.exists() && info.isFile());
    }
    case LibraryItem::Kind::path: {
        const QString dotted = LibraryItem::dottedExtension(entry);
        return dotted.isEmpty() || isListedMedia(dotted, imageExtensions, videoExtensions);
    }
    case LibraryItem::Kind::other:
        break;
    }
    return false;
}

QVariantList filterFoldersAndMedia(const QVariantList& entries, const QStringList& imageExtensions,
                                   const QStringList& videoExtensions)
{
    QVariantList kept;
    for (const QVariant& entry : entries)
        if (passesFolderOrMediaTest(entry, imageExtensions, videoExtensions))
            kept.append(entry);
    return kept;
}

Utilize::DatedListing filterFoldersAndMedia(const Utilize::DatedListing& listing, const QStringList& imageExtensions,
                                            const QStringList& videoExtensions)
{
    Utilize::DatedListing kept;
    for (qsizetype i = 0; i < listing.items.size(); ++i) {
        if (!passesFolderOrMediaTest(listing.items[i], imageExtensions, videoExtensions))
            continue;
        kept.items.append(listing.items[i]);
        // The times may be fewer than the items: with three items and two times, the third gets no
        // time. One time is added for each kept item, so the two result lists stay equally long
        // and in step.
        kept.createdMs.push_back(size_t(i) < listing.createdMs.size() ? listing.createdMs[size_t(i)] : std::nullopt);
    }
    return kept;
}

QList<Files> newestFirst(QList<Files> rows)
{
    // Two undated rows, or two with the same time, compare false both ways and so count as equal;
    // the stable sort then keeps their order. Undated, Monday, Friday becomes Friday, Monday,
    // undated.
    std::stable_sort(rows.begin(), rows.end(), [](const Files& a, const Files& b) {
        const bool aDated = a.modifiedDateTime.isValid();
        const bool bDated = b.modifiedDateTime.isValid();
        if (aDated && bDated)
            return a.modifiedDateTime > b.modifiedDateTime;
        return aDated && !bDated;
    });
    return rows;
}
}
