// The local library drive: favourites and quick access from the store, the root listing on the listing queues,
// the split into Folders and Files, and the final rebuild of the sections.
#include "LibraryVC.h"

#include "LibrarySort.h"

#include "LibraryEntries.h"
#include "LibraryItem.h"
#include "LibraryQueues.h"

#include "core/MainThread.h"
#include "core/NotificationCenter.h"
#include "core/Singleton.h"
#include "files/DriveAccess.h"
#include "store/FilesManagedObject.h"
#include "store/GlobalObjects.h"
#include "store/LibraryTexts.h"
#include "store/Utilize.h"
#include "widgets/LoaderView.h"

#include <QPointer>
#include <QPushButton>
#include <QThreadPool>

#include <cstdio>

namespace {
// Joins the entries' text for the log line in fetchFavorite: an empty list reads "[]", two
// favourites read "[a, b]".
QString describe(const QVariantList& list)
{
    QStringList parts;
    for (const QVariant& entry : list)
        parts << entry.toString();
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}
}

QVariantList LibraryVC::filterFoldersAndMedia(const QVariantList& entries, const QStringList& imageExtensions,
                                              const QStringList& videoExtensions)
{
    return LibraryEntries::filterFoldersAndMedia(entries, imageExtensions, videoExtensions);
}

// Goes by the URL's path extension alone and never asks the disk: with one the entry is a file,
// without one a folder. Entries that are not URLs are dropped, and input order is kept within both
// lists. loadLocalDrive runs this on a pool thread, so it must not touch the view's members.
void LibraryVC::splitLocalEntries(const QVariantList& entries, QVariantList* filesOut, QVariantList* foldersOut)
{
    filesOut->clear();
    foldersOut->clear();
    for (const QVariant& entry : entries) {
        if (entry.typeId() != QMetaType::QUrl)
            continue;
        if (LibraryEntries::hasPathExtension(entry.toUrl()))
            filesOut->append(entry);
        else
            foldersOut->append(entry);
    }
}

// Refills favourites and quick access from one fetch of the user's rows. The handler runs before
// this method returns and may be empty, as in dropOnLocalDrive. Favourites are kept as identifier
// text, while quick access holds URLs.
void LibraryVC::fetchFavorite(std::function<void()> completionHandler)
{
    favoriteDataSource.clear();
    const QString user = Utilize::shared().recordEmail();
    const QList<Files> rows =
        FilesManagedObject::shared().fetchFiles(user, false, FilesManagedObject::kNotRequired, true, true);
    if (rows.isEmpty()) {
        // Without rows buildLocalQuickAccess is not called, so entries from an earlier load have
        // to be cleared here.
        quickAccessDataSource.clear();
    } else {
        buildLocalQuickAccess(rows);
        for (const Files& row : rows)
            if (row.isFavourite)
                favoriteDataSource.append(row.identifier);
    }
    VLOG_INFO(QStringLiteral("self.favoriteDatasource = ") + describe(favoriteDataSource));
    if (completionHandler)
        completionHandler();
}

// Rows are walked newest first, so the limit keeps the newest that qualify. A row without the
// flag, an identifier or a path extension is skipped and uses up no place.
void LibraryVC::buildLocalQuickAccess(const QList<Files>& rows)
{
    quickAccessDataSource.clear();
    for (const Files& row : LibraryEntries::newestFirst(rows)) {
        if (!row.isQuickAcess || row.identifier.isEmpty())
            continue;
        const QUrl url = QUrl::fromLocalFile(row.identifier);
        if (!LibraryEntries::hasPathExtension(url) || quickAccessDataSource.size() >= kQuickAccessLimit)
            continue;
        quickAccessDataSource.append(url);
    }
}

void LibraryVC::loadLocalDrive(std::function<void()> completion)
{
    libraries.clear();
    files.clear();
    folders.clear();
    recents.clear();
    // Makes earlier loads stale. If this load takes 5 and a switch to Google Drive then raises the
    // counter to 6, the answer for 5 no longer matches and is dropped, its completion included.
    const quint64 generation = ++m_loadGeneration;
    m_presortedTag = 0;
    // The jobs below work on these copies, so the pool threads read no member of the view while
    // the main thread may be changing it.
    const std::optional<QUrl> root = m_objects.qorxFolderPath;
    const QStringList images = m_objects.imageFormates;
    const QStringList videos = m_objects.videoFormates;
    const int tag = currentSortTag();
    const QString drive = m_objects.userSelectedDrive;
    QPointer<LibraryVC> self(this);
    LibraryQueues::pool(QStringLiteral("LocalDriveAccess")).start([self, generation, root, images, videos, tag, drive,
                                                                     completion = std::move(completion)]() mutable {
        LibraryQueues::pool(QStringLiteral("FetchLocalDriveRootFilesFolders"))
            .start([self, generation, root, images, videos, tag, drive,
                    completion = std::move(completion)]() mutable {
                QList<QUrl> listing;
                // With no library folder set the listing stays empty, but the job carries on, so a
                // current load still gets its completion.
                if (root)
                    listing = DriveAccess::shared().fetchLocalFolderContents(*root);
                QVariantList entries;
                entries.reserve(listing.size());
                for (const QUrl& url : std::as_const(listing))
                    entries.append(url);
                // In the order the list is shown in: the date order reads every file's date.
                const QVariantList kept =
                    LibrarySort::sorted(LibraryEntries::filterFoldersAndMedia(entries, images, videos), tag, drive);
                // The split comes after the sort, so both lists inherit the sorted order.
                QVariantList splitFiles;
                QVariantList splitFolders;
                splitLocalEntries(kept, &splitFiles, &splitFolders);
                // The lists change on the main thread only, and only for the load that is still current.
                onMain([self, generation, listing, kept, splitFiles, splitFolders, tag,
                        completion = std::move(completion)] {
                    if (!self || self->m_loadGeneration != generation)
                        return;
                    DriveAccess::shared().filesList = listing;
                    self->libraries = kept;
                    self->m_presortedTag = tag;
                    self->files = splitFiles;
                    self->folders = splitFolders;
                    if (completion)
                        completion();
                });
            });
    });
}

void LibraryVC::headersItems()
{
    LoaderView::shared().hideLoaderAfterDelay();
    m_maskView->hide();
    VLOG_INFO(QStringLiteral("quickAccessDataSource.count:- ") + QString::number(quickAccessDataSource.size()));
    // Empty sections are removed from headerSection itself, so section numbers shift: without
    // quick access, folders moves from 1 to 0. A removed kind stays out until the list is assigned
    // again, as switchDrive does. This has to precede the reload.
    headerSection.removeIf([this](SectionHeader kind) { return listFor(kind).isEmpty(); });
    m_libraryCollectionView->reloadData();
}

void LibraryVC::reloadLocalDrive()
{
    LoaderView::shared().showLoader(this, LibraryTexts::localized("Loading..."));
    m_objects.syncDrive = syncDrive;
    selectedDrive.clear();
    highlightSectionButton(m_viewAllBtn);
    syncDrive = false;
    m_syncView->show();
    m_syncDriveView->hide();
    // Favourites are filled before the listing starts. The inner completion may use this directly,
    // because loadLocalDrive calls it on the main thread after checking that the view still
    // exists.
    fetchFavorite([this] {
        loadLocalDrive([this] {
            sortLoadedDrive();
        });
    });
}

void LibraryVC::syncDriveForLatestChanges()
{
    onMain(this, [this] {
        LibraryItem::dismissEditMenus(m_objects);
        resetSelectedGrid();
        // Clears the items' selection, then loads the page on screen again.
        reopenCurrentPage();
        auto& shared = m_objects;
        // A popover that is null or not a widget casts to null and is skipped.
        for (QObject* popover : {shared.listingFolderPopover.data(), shared.editPopover.data(), shared.eidtName.data()})
            if (auto* view = qobject_cast<QWidget*>(popover))
                view->close();
    });
}
