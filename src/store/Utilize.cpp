/*
 * Filters and sorts the items of the media library, which may be cloud entries, file URLs or path
 * texts. Each filter asks for the kind of an item first and then judges it by its extension or its
 * entry fields, keeping the input order. Each sort computes one optional key per item, by date or
 * by name, and hands items and keys to a shared stable sort. A local folder can also be listed
 * together with its file times, so that its date sort needs no further file access. The chosen
 * drive decides which filter or key applies.
 */
#include "Utilize.h"

#include "GlobalObjects.h"
#include "FileDates.h"
#include "LibraryItem.h"
#include "LibraryTexts.h"
#include "core/MainThread.h"
#include "core/Preferences.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <optional>
#include <vector>

using LibraryItem::Kind;

namespace {
// Extensions are compared with their leading dot and exact letter case, so the lists must hold
// entries written like ".pdf".
bool isImageOrVideoOrPdf(const QString& dotted, const QStringList& images, const QStringList& videos)
{
    return images.contains(dotted) || dotted == QLatin1String(".pdf") || videos.contains(dotted);
}

// Sorts on a key computed once per item. Items without a key keep their order after all keyed ones, so the
// comparison is a strict weak ordering whatever the list holds.
template <typename Key, typename Before>
QVariantList sortedByKey(const QVariantList& items, const std::vector<std::optional<Key>>& keys, Before before)
{
    // Positions are sorted instead of the items, so keys[i] keeps belonging to items[i]; keys must
    // be at least as long as items. With the keys 5, none and 9, newest first, the order becomes
    // 2, 0, 1.
    std::vector<qsizetype> order(items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const auto& ka = keys[a];
        const auto& kb = keys[b];
        if (ka && kb)
            return before(*ka, *kb);
        // A keyed item goes before an unkeyed one. Two unkeyed items compare as equal, and the
        // stable sort leaves them in input order.
        return ka.has_value() && !kb.has_value();
    });
    QVariantList out;
    out.reserve(items.size());
    for (qsizetype i : order)
        out.append(items[i]);
    return out;
}

// A URL that is not a local file gets no date, which places it after the dated items.
std::optional<qint64> urlCreationMSecs(const QUrl& url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    return FileDates::createdMSecs(url.toLocalFile());
}

// The name that the file-name rule compares: a text is read as a URL string, never as a path.
std::optional<QString> fileNameKey(const QVariant& item)
{
    switch (LibraryItem::kindOf(item)) {
    case Kind::url:
        return LibraryItem::lastPathComponent(item.toUrl());
    case Kind::path: {
        const QUrl url(item.toString(), QUrl::TolerantMode);
        if (!url.isValid() || item.toString().isEmpty())
            return std::nullopt;
        return LibraryItem::lastPathComponent(url);
    }
    default:
        return std::nullopt;
    }
}
}

Utilize& Utilize::shared()
{
    static Utilize utilize;
    return utilize;
}

bool Utilize::isDefaultDriveAccountGoogle() const
{
    const QVariant value = Preferences::shared().objectForKey(LibraryTexts::kLastLoginAccountStatusForDefaultDrive);
    // The stored value must be a map holding nothing but strings; a single entry of another type
    // makes the whole status count as not Google.
    if (value.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariantMap status = value.toMap();
    for (const QVariant& v : status)
        if (v.typeId() != QMetaType::QString)
            return false;
    return status.value(LibraryTexts::kAccountName).toString() == LibraryTexts::kAccountGoogle;
}

QString Utilize::recordEmail() const
{
    return isDefaultDriveAccountGoogle() ? LibraryTexts::localized("Guest") : GlobalObjects::shared().emailString;
}

bool Utilize::isFolderEntry(const QVariant& item) const
{
    switch (LibraryItem::kindOf(item)) {
    case Kind::cloudEntry:
        // A cloud entry is a folder only when both fields hold the not-present marker; one of them
        // alone is not enough.
        return LibraryItem::entryText(item, QStringLiteral("thumbnail")) == LibraryItem::kNotPresent
            && LibraryItem::entryText(item, QStringLiteral("fileExtension")) == LibraryItem::kNotPresent;
    case Kind::url:
    case Kind::path:
        // Local items are judged by name without asking the file system, so a file with no
        // extension counts as a folder too.
        return LibraryItem::dottedExtension(item).isEmpty();
    case Kind::other:
        break;
    }
    return false;
}

bool Utilize::isMediaEntry(const QVariant& item, const QStringList& imageExtensions,
                           const QStringList& videoExtensions) const
{
    switch (LibraryItem::kindOf(item)) {
    case Kind::cloudEntry: {
        const QString extension = LibraryItem::entryText(item, QStringLiteral("fileExtension"));
        // Without a thumbnail the entry passes only as a folder. An image or video that has an
        // extension but no thumbnail is therefore left out.
        if (LibraryItem::entryText(item, QStringLiteral("thumbnail")) == LibraryItem::kNotPresent)
            return extension == LibraryItem::kNotPresent;
        return isImageOrVideoOrPdf(extension, imageExtensions, videoExtensions);
    }
    case Kind::url:
    case Kind::path: {
        const QString dotted = LibraryItem::dottedExtension(item);
        // Items without an extension pass as folders, so callers that want files alone must remove
        // those themselves.
        return dotted.isEmpty() || isImageOrVideoOrPdf(dotted, imageExtensions, videoExtensions);
    }
    case Kind::other:
        break;
    }
    return false;
}

QVariantList Utilize::filterMediaFiles(const QVariantList& items, const QStringList& imageExtensions,
                                       const QStringList& videoExtensions) const
{
    QVariantList out;
    for (const QVariant& item : items)
        if (isMediaEntry(item, imageExtensions, videoExtensions))
            out.append(item);
    return out;
}

QVariantList Utilize::filterFolders(const QVariantList& items) const
{
    QVariantList out;
    for (const QVariant& item : items)
        if (isFolderEntry(item))
            out.append(item);
    return out;
}

QVariantList Utilize::filterImageURLs(const QVariantList& items, const QStringList& imageExtensions) const
{
    QVariantList out;
    for (const QVariant& item : items) {
        const QString dotted = LibraryItem::dottedExtension(item);
        // Requires an extension, which keeps folders out; filterFoldersAndImageURLs lets them in.
        if (LibraryItem::kindOf(item) == Kind::url && !dotted.isEmpty() && imageExtensions.contains(dotted))
            out.append(item);
    }
    return out;
}

QVariantList Utilize::filterImageEntries(const QVariantList& items, const QStringList& imageExtensions) const
{
    QVariantList out;
    for (const QVariant& item : items) {
        if (LibraryItem::kindOf(item) != Kind::cloudEntry)
            continue;
        const QString extension = LibraryItem::entryText(item, QStringLiteral("fileExtension"));
        if (!extension.isEmpty() && extension != LibraryItem::kNotPresent && imageExtensions.contains(extension))
            out.append(item);
    }
    return out;
}

QVariantList Utilize::filterFoldersAndImageURLs(const QVariantList& items, const QStringList& imageExtensions) const
{
    QVariantList out;
    for (const QVariant& item : items) {
        if (LibraryItem::kindOf(item) != Kind::url)
            continue;
        const QString dotted = LibraryItem::dottedExtension(item);
        if (dotted.isEmpty() || imageExtensions.contains(dotted))
            out.append(item);
    }
    return out;
}

QVariantList Utilize::imageItems(const QVariantList& items, const QString& drive) const
{
    // OneDrive has no image list here and gets an empty one. A drive name that matches none of the
    // tests below falls through to folders and image URLs.
    if (items.isEmpty() || drive == LibraryTexts::kOneDrive)
        return {};
    const QStringList& images = GlobalObjects::shared().imageFormates;
    if (drive == LibraryTexts::kMyDrive)
        return filterImageURLs(items, images);
    if (drive == LibraryTexts::kGoogleDrive)
        return filterImageEntries(items, images);
    return filterFoldersAndImageURLs(items, images);
}

void Utilize::googleDriveFolders(const QVariantList& listing, std::function<void(const QVariantList&)> completion) const
{
    QVariantList folders;
    for (const QVariant& item : listing)
        if (LibraryItem::kindOf(item) == Kind::cloudEntry && isFolderEntry(item))
            folders.append(item);
    folders = filterFolders(folders);
    // The lambda owns its copy of the result, so the caller's listing may change or go away before
    // the completion runs. An empty completion is accepted.
    onMain([completion = std::move(completion), folders]() {
        if (completion)
            completion(folders);
    });
}

void Utilize::googleDriveMediaFiles(const QVariantList& listing,
                                    std::function<void(const QVariantList&)> completion) const
{
    QVariantList files;
    for (const QVariant& item : listing)
        if (LibraryItem::kindOf(item) == Kind::cloudEntry && !isFolderEntry(item))
            files.append(item);
    // Folders were already taken out above, so the folder allowance in isMediaEntry adds none
    // back.
    if (!files.isEmpty())
        files = filterMediaFiles(files, GlobalObjects::shared().imageFormates, GlobalObjects::shared().videoFormates);
    onMain([completion = std::move(completion), files]() {
        if (completion)
            completion(files);
    });
}

QVariantList Utilize::sortElementsOnDateAdded(const QVariantList& items) const
{
    return sortElementsOnDateAdded(items, GlobalObjects::shared().userSelectedDrive);
}

QVariantList Utilize::sortElementsOnDateAdded(const QVariantList& items, const QString& drive) const
{
    // The result is empty here, not the input in its old order, so callers must not treat it as a
    // plain reordering.
    if (drive == LibraryTexts::kOneDrive)
        return {};
    // Compared as instants: local date-times convert at every comparison, which dominated large folders.
    std::vector<std::optional<qint64>> keys(items.size());
    if (drive == LibraryTexts::kGoogleDrive) {
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (LibraryItem::kindOf(items[i]) != Kind::cloudEntry)
                continue;
            const QVariant created = items[i].toMap().value(QStringLiteral("createdTime"));
            // Just a valid date-time value gives a key; a createdTime held as text leaves the
            // entry unkeyed, and it sorts last.
            if (created.typeId() == QMetaType::QDateTime && created.toDateTime().isValid())
                keys[i] = created.toDateTime().toMSecsSinceEpoch();
        }
    } else {
        // Two path texts that are compared must both be readable, or the listing is stale and the sort gives up.
        bool unreadablePath = false;
        // Counts path texts because a lone one has no other path to be compared with. One
        // unreadable path among URLs is simply sorted last, while two paths with one unreadable
        // return an empty list.
        qsizetype paths = 0;
        for (qsizetype i = 0; i < items.size(); ++i) {
            switch (LibraryItem::kindOf(items[i])) {
            case Kind::path: {
                ++paths;
                keys[i] = FileDates::createdMSecs(items[i].toString());
                if (!keys[i])
                    unreadablePath = true;
                break;
            }
            case Kind::url:
                keys[i] = urlCreationMSecs(items[i].toUrl());
                break;
            default:
                break;
            }
        }
        if (unreadablePath && paths > 1) {
            std::puts("sortElementsOnDateAdded");
            std::fflush(stdout);
            return {};
        }
    }
    // Newest first; items with equal times keep their input order.
    return sortedByKey(items, keys, [](qint64 a, qint64 b) { return a > b; });
}

// Walks the folder once, without entering subfolders, and keeps regular files that pass
// isMediaEntry. A folder that cannot be opened gives the same empty listing as one without media.
// The items come in directory order, so sorting is left to the caller.
Utilize::DatedListing Utilize::listLocalMediaFiles(const QString& folder, const QStringList& imageExtensions,
                                                  const QStringList& videoExtensions) const
{
    DatedListing listing;
    DIR* directory = opendir(QFile::encodeName(folder).constData());
    if (!directory)
        return listing;
    // The descriptor belongs to the directory stream and is closed by closedir, so it must not be
    // closed on its own.
    const int descriptor = dirfd(directory);
    const QString base = QDir(folder).absolutePath() + QLatin1Char('/');
    while (const dirent* entry = readdir(directory)) {
        // A cheap first test that skips subfolders without a system call. Unknown types stay
        // because some file systems do not report one, and links stay because their target may be
        // a regular file.
        if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK)
            continue;
        struct statx status {};
        // The name is resolved against the open folder, and links are followed, so a link to a
        // folder fails the regular-file test. An entry that vanished since it was listed makes the
        // call fail and is skipped.
        if (statx(descriptor, entry->d_name, AT_STATX_SYNC_AS_STAT, STATX_TYPE | STATX_MTIME | STATX_BTIME, &status)
            != 0
            || !S_ISREG(status.stx_mode))
            continue;
        const QVariant item = QUrl::fromLocalFile(base + QFile::decodeName(entry->d_name));
        if (!isMediaEntry(item, imageExtensions, videoExtensions))
            continue;
        // The mask tells whether the file system supplied a creation time; without that bit the
        // field must not be used.
        const statx_timestamp& time = (status.stx_mask & STATX_BTIME) ? status.stx_btime : status.stx_mtime;
        listing.items.append(item);
        // Appended in step with items, so equal indexes mean the same file. For example, 12
        // seconds and 345678901 nanoseconds become 12000 + 345 = 12345.
        listing.createdMs.push_back(time.tv_sec * 1000 + time.tv_nsec / 1000000);
    }
    closedir(directory);
    return listing;
}

QVariantList Utilize::sortElementsOnDateAdded(const DatedListing& listing) const
{
    return sortElementsOnDateAdded(listing, GlobalObjects::shared().userSelectedDrive);
}

QVariantList Utilize::sortElementsOnDateAdded(const DatedListing& listing, const QString& drive) const
{
    // The cloud drives order by their own records' fields, which a local listing has none of.
    if (drive == LibraryTexts::kOneDrive || drive == LibraryTexts::kGoogleDrive)
        return sortElementsOnDateAdded(listing.items, drive);
    std::vector<std::optional<qint64>> keys(listing.createdMs.begin(), listing.createdMs.end());
    // Matches the key count to the item count, as sortedByKey indexes keys by item position. Added
    // slots are empty, so items without a time sort last.
    keys.resize(static_cast<size_t>(listing.items.size()));
    return sortedByKey(listing.items, keys, [](qint64 a, qint64 b) { return a > b; });
}

QVariantList Utilize::sortElementsOnAlphabetic(const QVariantList& items) const
{
    return sortElementsOnAlphabetic(items, GlobalObjects::shared().userSelectedDrive);
}

QVariantList Utilize::sortElementsOnAlphabetic(const QVariantList& items, const QString& drive) const
{
    if (drive == LibraryTexts::kOneDrive)
        return {};
    // Cloud entries are named by their own "name" field, and only for Google Drive; under another
    // drive they get no key and follow the named items.
    const bool cloudNames = drive == LibraryTexts::kGoogleDrive;
    std::vector<std::optional<QString>> keys(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (LibraryItem::kindOf(items[i]) == Kind::cloudEntry) {
            if (!cloudNames)
                continue;
            const QVariant name = items[i].toMap().value(QStringLiteral("name"));
            if (name.typeId() == QMetaType::QString)
                keys[i] = name.toString();
        } else {
            keys[i] = fileNameKey(items[i]);
        }
    }
    // The order file browsers use: letter case ignored, digit runs by value.
    // The C locale has no collation rules; English ones give the same letters-and-numbers order.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Numeric mode puts "page 2" before "Page 10", where a plain text comparison would put the 1
    // first.
    collator.setNumericMode(true);
    // One sort key per name, compared as bytes: far cheaper than collating each pair of names again.
    std::vector<std::optional<QCollatorSortKey>> sortKeys(keys.size());
    // Items without a name keep an empty slot, so sort keys stay aligned with items. The slots are
    // optional also because QCollatorSortKey has no default constructor.
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i])
            sortKeys[i].emplace(collator.sortKey(*keys[i]));
    return sortedByKey(items, sortKeys,
                       [](const QCollatorSortKey& a, const QCollatorSortKey& b) { return a.compare(b) < 0; });
}

int Utilize::librarySortMethod() const
{
    const QVariant value = Preferences::shared().objectForKey(LibraryTexts::kLibrarySortKey);
    bool ok = false;
    const int method = value.toInt(&ok);
    // A stored 2 gives kSortAlphabetic (102). Everything else, including a missing value or one
    // that is not a number, gives kSortDateAdded (101).
    return ok && method == 2 ? kSortAlphabetic : kSortDateAdded;
}
