// What the view-all page shows: the section handed over by the library, the Drive listings that refill it after an
// edit (each section with its own request, filter and cap), the local corrections after a rename, move or delete,
// the two orders and the user's favourites that the stars show.
#include "ViewallVC.h"

#include "cloud/DataProvider.h"
#include "core/MainThread.h"
#include "core/Singleton.h"
#include "library/LibraryEntries.h"
#include "library/LibraryQueues.h"
#include "library/LibrarySort.h"
#include "store/FilesManagedObject.h"
#include "store/GlobalObjects.h"
#include "store/LibraryTexts.h"
#include "store/Utilize.h"

#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

namespace {
// Filters on the calling thread with the format lists as they stand now; the loader paths copy
// both lists first and filter on a pool instead.
QVariantList mediaOnly(const GlobalObjects& shared, const QVariantList& entries)
{
    return LibraryEntries::filterFoldersAndMedia(entries, shared.imageFormates, shared.videoFormates);
}

// A missing popover, or one that is not a widget, casts to null, so callers need no check of their
// own.
void closeEditPopover(const GlobalObjects& objects)
{
    if (auto* popover = qobject_cast<QWidget*>(objects.editPopover.data()))
        popover->close();
}
}

// --- First filling -----------------------------------------------------------------------------------------

void ViewallVC::loadViewAllContents()
{
    filesFolderDataSource.clear();
    // The counter is shared with requestDriveListing, so whichever load or listing began last is
    // the one whose result is accepted. Raising it before the empty check also stops an older
    // answer from refilling a grid that is about to be hidden.
    const quint64 generation = ++m_generation;
    const auto& shared = m_objects;
    const QVariantList section = shared.viewAllDataSource;
    if (section.isEmpty()) {
        onMain(this, [this] { m_viewAllCollection->hide(); });
        // This exit comes before beginLoad, so no endLoad is owed here.
        return;
    }
    // The stars of local items are current before the grid fills.
    if (shared.userSelectedDrive != LibraryTexts::kGoogleDrive)
        viewAllFetchFavorite();
    beginLoad();
    // The worker gets its own copies of the lists and the section, and so never reads the shared
    // objects off the main thread.
    const QStringList images = shared.imageFormates;
    const QStringList videos = shared.videoFormates;
    QPointer<ViewallVC> self(this);
    LibraryQueues::pool(QStringLiteral("GetDatatSource")).start([self, generation, section, images, videos] {
        const QVariantList shown = LibraryEntries::filterFoldersAndMedia(section, images, videos);
        // The page is tested and changed back on the main thread, where widgets live and die; the
        // worker only carries the pointer along.
        onMain([self, generation, shown] {
            if (!self)
                return;
            if (generation == self->m_generation) {
                self->filesFolderDataSource = shown;
                // Nothing left after the filter leaves the grid as it is.
                if (!shown.isEmpty()) {
                    self->m_viewAllCollection->show();
                    self->reloadGrid();
                }
            }
            // Runs for an outdated result too, because the beginLoad of this call still has to be
            // matched.
            self->endLoad();
        });
    });
}

// Rebuilds the identifiers before it returns, so a caller may draw stars straight afterwards; the
// completion, if given, also runs before the return. Local cells are compared with this list,
// while Drive cells take their star from their own record.
void ViewallVC::viewAllFetchFavorite(std::function<void()> completionHandler)
{
    viewAllFavoriteDataSource.clear();
    const QList<Files> rows = FilesManagedObject::shared().fetchFiles(Utilize::shared().recordEmail(), false,
                                                                      FilesManagedObject::kNotRequired, false, true);
    QStringList described;
    for (const Files& row : rows) {
        viewAllFavoriteDataSource.append(row.identifier);
        described << row.identifier;
    }
    VLOG_INFO(QStringLiteral("Favorite ") + described.join(QStringLiteral(", ")));
    if (!viewAllFavoriteDataSource.isEmpty())
        viewAllFavoriteDataSource = mediaOnly(m_objects, viewAllFavoriteDataSource);
    if (completionHandler)
        completionHandler();
}

void ViewallVC::refreshFavouriteIdentifiers()
{
    viewAllFetchFavorite();
}

// --- Replacing and sorting the list ------------------------------------------------------------------------

QVariantList ViewallVC::sortFilesFoldersForSelectedDriveOnAlphabetic(const QVariantList& entries) const
{
    return LibrarySort::sorted(entries, LibrarySort::kAlphabeticTag, m_objects.userSelectedDrive);
}

QVariantList ViewallVC::sortFilesFoldersForSelectedDriveOnDateAdded(const QVariantList& entries) const
{
    return LibrarySort::sorted(entries, LibrarySort::kDateAddedTag, m_objects.userSelectedDrive);
}

// Any method other than date added gives the alphabetic order, so this sorts even where
// applyStoredSortMethod would leave the list as delivered.
QVariantList ViewallVC::sortedByLibraryMethod(const QVariantList& entries) const
{
    return Utilize::shared().librarySortMethod() == LibrarySort::kDateAddedTag
               ? sortFilesFoldersForSelectedDriveOnDateAdded(entries)
               : sortFilesFoldersForSelectedDriveOnAlphabetic(entries);
}

void ViewallVC::replaceList(const QVariantList& entries, bool filter, std::optional<int> tag)
{
    // Filtering and the local date order read the disk: both run on the loader's queue, and the result lands only
    // while the list is still the one the work started from.
    beginLoad();
    // This snapshot is compared by value when the work lands. If a Drive listing clears a list of
    // five entries meanwhile, the empty list no longer equals the five and the result is dropped.
    // The generation counter is not involved, so a local correction does not outdate a running
    // listing.
    const QVariantList startedFrom = filesFolderDataSource;
    const QString drive = m_objects.userSelectedDrive;
    const QStringList images = m_objects.imageFormates;
    const QStringList videos = m_objects.videoFormates;
    QPointer<ViewallVC> self(this);
    LibraryQueues::pool(QStringLiteral("GetDatatSource")).start([=] {
        // Filtering precedes sorting, so no disk reads are spent on ordering entries that are
        // dropped anyway. Without a tag the entries keep the order they came in.
        QVariantList result = filter ? LibraryEntries::filterFoldersAndMedia(entries, images, videos) : entries;
        if (tag)
            result = LibrarySort::sorted(result, *tag, drive);
        onMain([self, startedFrom, result] {
            if (!self)
                return;
            if (self->filesFolderDataSource == startedFrom) {
                self->filesFolderDataSource = result;
                self->reloadGrid();
            }
            // Matches the beginLoad above whether the result was taken or dropped.
            self->endLoad();
        });
    });
}

void ViewallVC::sortCollectionViewContentsOnAlphabetic()
{
    // Only the order changes, so the filter is off and the list on screen is both the input and
    // the snapshot.
    replaceList(filesFolderDataSource, false, LibrarySort::kAlphabeticTag);
}

void ViewallVC::sortCollectionViewContentsOnDateAdded()
{
    replaceList(filesFolderDataSource, false, LibrarySort::kDateAddedTag);
}

void ViewallVC::applyStoredSortMethod()
{
    // The caller must have put the new entries into filesFolderDataSource first, since the sort
    // starts from that list. With an order stored, the reload comes from replaceList once the
    // sorted result lands, not from here.
    const std::optional<SortMethod> method = LibrarySort::storedSortMethod();
    if (method == SortMethod::dateAdded)
        sortCollectionViewContentsOnDateAdded();
    else if (method == SortMethod::alphabetic)
        sortCollectionViewContentsOnAlphabetic();
    else
        // No order stored: the list stays as delivered, and the grid shows it.
        reloadGrid();
}

void ViewallVC::showEmptyGrid()
{
    onMain(this, [this] {
        filesFolderDataSource.clear();
        reloadGrid();
    });
}

// --- Google Drive ------------------------------------------------------------------------------------------

void ViewallVC::googleDriveReloadDataSource()
{
    // This pair covers only the set-up. The listing takes a pair of its own that ends with its
    // answer, so the endLoad at the bottom does not end the wait for Drive.
    beginLoad();
    // The probe only warns; the listing goes out either way.
    Utilize::shared().checkNetworkStatusForGoogleDrive(this);
    // Without an account nothing is requested. The early return skips the endLoad at the bottom,
    // so the closure that empties the grid makes that call itself.
    if (dataProvider().googleDrive().getUserEmail().isEmpty()) {
        onMain(this, [this] {
            filesFolderDataSource.clear();
            reloadGrid();
            endLoad();
        });
        return;
    }
    const auto& shared = m_objects;
    // The tag of the tapped header picks the request: 2 root folders, 3 root files, 4 recent
    // files, 5 favourites. Other tags fall through to the kind of "View all" button, "File",
    // "Folder" or neither.
    switch (shared.tappedBtnAtSectionHeader) {
    case 2:
        fetchGoogleDriveRootFolders();
        break;
    case 3:
        fetchGoogleDriveRootFiles();
        break;
    case 4:
        // The same request as the Quick Access list in fetchDriveViewAll, but its handler shows
        // the whole week without the cap.
        requestDriveListing(
            [](DataProvider& provider, Records done) {
                provider.getRecentFilesForGoogleDrive(nullptr, Utilize::shared().weekAgoTimestamp(), std::move(done));
            },
            [this](const QVariantList& records) { googleDriveRecentFilesListed(records); });
        break;
    case 5:
        fetchGoogleDriveFavourites();
        break;
    default:
        fetchDriveViewAll(shared.viewallBtnTappedForFileOrFolder);
        break;
    }
    endLoad();
}

// Runs request with a completion that reaches the page only while the page still waits for that answer.
void ViewallVC::requestDriveListing(const std::function<void(DataProvider&, Records)>& request,
                                    std::function<void(const QVariantList&)> handle)
{
    // Emptying the list now also makes a replaceList still at work on the former entries fail its
    // comparison, so it cannot put them back over the new section.
    filesFolderDataSource.clear();
    beginLoad();
    QPointer<ViewallVC> self(this);
    // Raised before the request goes out, so even an immediate answer finds its own number. If
    // folders go out as 5 and files then as 6, the late folder answer carries 5, its handler is
    // skipped and only its endLoad runs.
    const quint64 generation = ++m_generation;
    request(dataProvider(), [self, generation, handle = std::move(handle)](const QVariantList& records) {
        if (!self)
            return;
        // The handlers capture a bare this, so they may run only after the test of self above;
        // keep that order.
        if (generation == self->m_generation)
            handle(records);
        self->endLoad();
    });
}

void ViewallVC::fetchGoogleDriveRootFolders()
{
    requestDriveListing(
        [this](DataProvider& provider, Records done) {
            provider.getRootFoldersForGoogleDrive(nullptr, std::move(done));
        },
        [this](const QVariantList& records) {
            // An empty answer clears the grid but leaves the shared section as it was.
            if (records.isEmpty()) {
                showEmptyGrid();
                return;
            }
            // The shared section is replaced too, because loadViewAllContents fills the page from
            // it. The list must be set before applyStoredSortMethod, which sorts what it finds
            // there.
            m_objects.viewAllDataSource = records;
            filesFolderDataSource = records;
            applyStoredSortMethod();
        });
}

void ViewallVC::fetchGoogleDriveRootFiles()
{
    requestDriveListing(
        [this](DataProvider& provider, Records done) {
            provider.getRootFilesForGoogleDrive(nullptr, std::move(done));
        },
        [this](const QVariantList& records) {
            // The test looks at the raw answer. When Drive sends records but the filter drops them
            // all, the code goes on and stores an empty section, which loadViewAllContents answers
            // by hiding the collection.
            if (records.isEmpty()) {
                showEmptyGrid();
                return;
            }
            const QVariantList kept = mediaOnly(m_objects, records);
            m_objects.viewAllDataSource = kept;
            filesFolderDataSource = kept;
            applyStoredSortMethod();
        });
}

void ViewallVC::fetchGoogleDriveFavourites()
{
    requestDriveListing(
        [this](DataProvider& provider, Records done) {
            provider.getFavoriteFileForGoogleDrive(nullptr, std::move(done));
        },
        [this](const QVariantList& records) {
            // Anything but "File" is taken as the folder half of the favourites.
            const bool files = m_objects.viewallBtnTappedForFileOrFolder == QLatin1String("File");
            const QVariantList kept =
                mediaOnly(m_objects, files ? googleDriveFilesOnly(records) : googleDriveFoldersOnly(records));
            if (kept.isEmpty()) {
                showEmptyGrid();
                return;
            }
            // Sorting comes before the cut, so the cap keeps the first entries in the library's
            // order rather than the first ones Drive sent. A list shorter than the cap passes
            // whole.
            filesFolderDataSource = sortedByLibraryMethod(kept).mid(0, kDriveListCap);
            reloadGrid();
        });
}

void ViewallVC::googleDriveRecentFilesListed(const QVariantList& records)
{
    const QVariantList kept = mediaOnly(m_objects, googleDriveFilesOnly(records));
    // Tested after both filters, so a week of nothing but unsupported files empties the grid just
    // as an empty answer does.
    if (kept.isEmpty()) {
        showEmptyGrid();
        return;
    }
    filesFolderDataSource = sortedByLibraryMethod(kept);
    reloadGrid();
}

void ViewallVC::fetchDriveViewAll(const QString& kind)
{
    const bool folders = kind == QLatin1String("Folder");
    const bool files = kind == QLatin1String("File");
    if (!folders && !files) {
        // The Quick Access "View all": the last week's files, at most twelve of them.
        requestDriveListing(
            [](DataProvider& provider, Records done) {
                provider.getRecentFilesForGoogleDrive(nullptr, Utilize::shared().weekAgoTimestamp(), std::move(done));
            },
            [this](const QVariantList& records) {
                const QVariantList kept = mediaOnly(m_objects, googleDriveFilesOnly(records));
                if (kept.isEmpty()) {
                    showEmptyGrid();
                    return;
                }
                filesFolderDataSource = sortedByLibraryMethod(kept).mid(0, kDriveListCap);
                reloadGrid();
            });
        return;
    }
    // One request serves both kinds; the handler splits the answer afterwards. Neither kind is
    // capped here, and both follow the stored order.
    requestDriveListing(
        [](DataProvider& provider, Records done) {
            provider.getViewAllForGoogleDrive(nullptr, QStringLiteral("root"), std::move(done));
        },
        [this, folders](const QVariantList& records) {
            if (records.isEmpty()) {
                showEmptyGrid();
                return;
            }
            if (folders) {
                filesFolderDataSource = googleDriveFoldersOnly(records);
            } else {
                // Files are told apart by isCloudFolder here, not by the thumbnail text that
                // googleDriveFilesOnly tests.
                QVariantList kept;
                for (const QVariant& entry : records)
                    if (LibraryEntries::isCloudEntry(entry) && !LibraryEntries::isCloudFolder(entry))
                        kept.append(entry);
                filesFolderDataSource = mediaOnly(m_objects, kept);
            }
            applyStoredSortMethod();
        });
}

// --- Local corrections after an edit -----------------------------------------------------------------------

void ViewallVC::localDriveEditReloadDataSource()
{
    VLOG_DEBUG(QStringLiteral("ALL IS WELL"));
    // The renamed entry leaves its place and lands where the stored order puts its new name.
    const QVariantList entries = withoutEditedEntry(m_objects.localDriveEditedPath);
    closeEditPopover(m_objects);
    // Refreshed before the list is replaced, so the cells built by the later reload compare their
    // paths with current favourites.
    viewAllFetchFavorite();
    // The renamed entry was appended at the end, so the sort is what moves it to its place. The
    // filter runs again as well, so a new name with an unsupported extension can drop out.
    replaceList(entries, true, Utilize::shared().librarySortMethod());
}

void ViewallVC::localDriveMoveReloadDataSource()
{
    // Whichever page shows the grid, a moved entry leaves it.
    localDriveDeleteReloadDataSource();
}

void ViewallVC::localDriveDeleteReloadDataSource()
{
    closeEditPopover(m_objects);
    if (filesFolderDataSource.isEmpty()) {
        // With no list to correct, the remembered entry is still forgotten, so that a later edit
        // does not pick it up.
        editedEntry.clear();
        reloadGrid();
        return;
    }
    // No replacement is passed, so the entry is taken out and nothing is appended.
    replaceList(withoutEditedEntry(std::nullopt), true, Utilize::shared().librarySortMethod());
}

QVariantList ViewallVC::withoutEditedEntry(const std::optional<QUrl>& renamed)
{
    // Taking the entry also clears it, so one edit is applied once.
    const QVariant edited = std::exchange(editedEntry, QVariant());
    QVariantList entries = filesFolderDataSource;
    const QString path = LibraryEntries::localPath(edited);
    // The order of the tests matters. An old path still on disk means the edit did not happen, and
    // the entry stays. Only an entry really found and removed is replaced, so A, B, C with B
    // renamed to D becomes A, C, D, while a B no longer listed adds no D. The member list is
    // untouched until replaceList lands.
    if (!path.isEmpty() && !QFileInfo::exists(path) && entries.removeOne(edited) && renamed)
        entries.append(*renamed);
    return entries;
}

// --- Filters -----------------------------------------------------------------------------------------------

QVariantList ViewallVC::googleDriveFilesOnly(const QVariantList& entries)
{
    // The text "NOT-PRESENT" in place of a thumbnail shuts an entry out; the drag code reads the
    // same text as the mark of a folder.
    QVariantList kept;
    for (const QVariant& entry : entries)
        if (LibraryEntries::isCloudEntry(entry)
            && LibraryEntries::cloudText(entry, QStringLiteral("thumbnail")) != QLatin1String("NOT-PRESENT"))
            kept.append(entry);
    return kept;
}

QVariantList ViewallVC::googleDriveFoldersOnly(const QVariantList& entries)
{
    QVariantList kept;
    for (const QVariant& entry : entries)
        if (LibraryEntries::isCloudFolder(entry))
            kept.append(entry);
    return kept;
}

// Drops each local entry with this path, duplicates included, and keeps entries that are not URLs,
// such as Drive records.
QVariantList ViewallVC::removeEntries(const QVariantList& entries, const QString& matchingPath)
{
    QVariantList kept;
    for (const QVariant& entry : entries)
        if (entry.typeId() != QMetaType::QUrl || entry.toUrl().toLocalFile() != matchingPath)
            kept.append(entry);
    return kept;
}
