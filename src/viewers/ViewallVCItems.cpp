// The view-all page's cells and what their clicks do: star, select for upload, play, open a file in its viewer or
// a folder in a folder view over the grid, remember the entry whose edit menu is open; and the drag of a folder
// onto another on the Folders page.
#include "ViewallVC.h"

#include "FilesFolderVC.h"
#include "ItemViewers.h"

#include "fileviewer/DisplayLibraryItemVC.h"
#include "fileviewer/FileViewerController.h"

#include "cloud/CloudItemRecord.h"
#include "cloud/DataProvider.h"
#include "core/InterfaceFlags.h"
#include "core/MainThread.h"
#include "core/Singleton.h"
#include "files/DriveAccess.h"
#include "library/CellConfigure.h"
#include "library/EditTarget.h"
#include "library/LibraryEntries.h"
#include "library/LibraryFavourites.h"
#include "library/LibraryItem.h"
#include "library/LibraryQueues.h"
#include "library/UploadSelection.h"
#include "store/GlobalObjects.h"
#include "store/LibraryTexts.h"
#include "store/Utilize.h"
#include "widgets/BottomBarView.h"
#include "widgets/Coordinator.h"

#include <QLabel>
#include <QResizeEvent>
#include <QThreadPool>

namespace {
QString describe(const QVariant& entry)
{
    return CloudItemRecord::logSummary(entry);
}

QString drive(const GlobalObjects& objects)
{
    return objects.userSelectedDrive;
}

// Local folders are told by the missing extension in their URL, without asking the disk. Cells,
// clicks and drops share this test and so agree on what a folder is.
bool isLocalFolder(const QVariant& entry)
{
    return entry.typeId() == QMetaType::QUrl && !LibraryEntries::hasPathExtension(entry.toUrl());
}

// Movies first: ".gif" is in both lists and plays as a movie.
bool isMovie(const GlobalObjects& objects, const QString& dotted)
{
    return objects.videoFormates.contains(dotted);
}
// The comparison is exact and case-sensitive, so callers must pass the extension in the form the
// lists use, with its dot.
bool isImage(const GlobalObjects& objects, const QString& dotted)
{
    return objects.imageFormates.contains(dotted);
}
}

// The page is known by the title it shows. Changing that label therefore also switches dragging,
// dropping and the look of the cells, and it must be set from the same localized text.
bool ViewallVC::isFoldersPage() const
{
    return m_headerlabel->text() == LibraryTexts::localized("Folders");
}

// The two titles are compared in the user's language, but the shared header is compared with a
// fixed English key. The answer decides whether clicks open viewers and whether local clicks are
// recorded for quick access.
bool ViewallVC::isFileSection() const
{
    const QString title = m_headerlabel->text();
    return title == LibraryTexts::localized("Files") || title == LibraryTexts::localized("Recent")
        || m_objects.header == QLatin1String("Quick Access");
}

// loadFilesFolderVC places the folder view by hand, so it has to follow the page's size here. The
// parent test leaves alone a view that has since moved elsewhere.
void ViewallVC::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A folder opened from the grid lies over the whole page.
    if (filesFolderVC && filesFolderVC->parentWidget() == this)
        filesFolderVC->setGeometry(rect());
}

// --- Cells -------------------------------------------------------------------------------------------------

int ViewallVC::numberOfSections(LibraryCollectionView*)
{
    return 1;
}

int ViewallVC::numberOfItemsInSection(LibraryCollectionView*, int)
{
    return static_cast<int>(filesFolderDataSource.size());
}

int ViewallVC::headerHeightInSection(LibraryCollectionView*, int)
{
    return 0;
}

LibraryItem* ViewallVC::itemForRepresentedObjectAt(LibraryCollectionView* collectionView, const IndexPath& indexPath)
{
    LibraryItem* cell = collectionView->makeItem(indexPath);
    cell->setLibraryItemDelegate(this);
    m_objects.selectedCollectionView = collectionView;
    CellConfigure& configure = CellConfigure::shared();
    configure.cellItems(cell, indexPath);
    const QVariant entry = entryAt(indexPath.item);
    // The cell keeps its own entry, which enableGestureToDismissPopover reads back later instead
    // of looking the index up again.
    cell->setEntry(entry);
    const QString current = drive(m_objects);
    // While syncing to a drive the page shows local entries whichever drive is selected. Otherwise
    // OneDrive matches neither branch and its cells get no content here.
    if (syncToDrive || (current != LibraryTexts::kGoogleDrive && current != LibraryTexts::kOneDrive)) {
        if (!syncToDrive && current == LibraryTexts::kMyDrive) {
            configure.showSyncControls(cell);
            // Starts the cell from unselected. It must come before configureLocalCell, which marks
            // it again if its path is in the upload selection.
            cell->markUnselected();
        }
        configureLocalCell(cell, entry);
    } else if (current == LibraryTexts::kGoogleDrive && LibraryEntries::isCloudEntry(entry)) {
        configureGoogleDriveCell(cell, entry.toMap());
        configure.hideSyncControls(cell);
    }
    return cell;
}

void ViewallVC::configureLocalCell(LibraryItem* cell, const QVariant& entry)
{
    if (entry.typeId() != QMetaType::QUrl)
        return;
    CellConfigure& configure = CellConfigure::shared();
    const QString path = LibraryEntries::localPath(entry);
    // The stars come from the identifiers fetched last by viewAllFetchFavorite, so that fetch has
    // to precede the drawing of the cells.
    configure.updateFavouriteStars(cell, path, viewAllFavoriteDataSource);
    QPointer<LibraryItem> guard(cell);
    // The selection is read when this runs, not when it was queued, and the guard covers a cell
    // destroyed in between.
    onMain(cell, [guard, path, &objects = m_objects] {
        const QVariantList& selection = objects.uploadDriveDataSource;
        // With nothing selected the cell keeps the look it had.
        if (!guard || selection.isEmpty())
            return;
        // The selection holds path strings, so it is searched for the path and not for the entry's
        // URL.
        guard->isItemSelected = selection.contains(QVariant(path));
        if (guard->isItemSelected)
            guard->markSelected();
        else
            guard->markUnselected();
    });
    // On the Folders page an entry gets the plain title even if its name has an extension;
    // elsewhere the entry's own kind decides.
    if (isFoldersPage() || isLocalFolder(entry)) {
        configure.configureGoogleDriveItemTitle(cell, LibraryEntries::displayName(entry));
        return;
    }
    configure.displayFiles(cell, entry, path);
}

void ViewallVC::configureGoogleDriveCell(LibraryItem* cell, const QVariantMap& item)
{
    CellConfigure& configure = CellConfigure::shared();
    const QVariant name = item.value(QStringLiteral("name"));
    // Drive records carry their own star, so the local favourites are not consulted; a record
    // without the field shows none.
    configure.setFavouriteStar(cell, item.value(QStringLiteral("starred")).toBool());
    if (isFoldersPage() || LibraryEntries::isCloudFolder(item)) {
        configure.configureGoogleDriveItemTitle(cell, name);
        return;
    }
    // The Drive item's picture, title and play button (movies only).
    configure.configureGoogleDriveItem(cell, LibraryEntries::cloudText(item, QStringLiteral("fileExtension")),
                                       item.value(QStringLiteral("thumbnail")), name);
}

// --- Drag and drop -----------------------------------------------------------------------------------------

bool ViewallVC::canDragItems(LibraryCollectionView*, const IndexPath&)
{
    return isFoldersPage();
}

// The returned text only starts the drag, and no value refuses it. What the drop works from is
// kept in members: acceptDrop reads them and draggingSessionEnded clears them. OneDrive entries,
// pages other than Folders and entries of the wrong kind for the drive are refused before any
// member is set.
std::optional<QString> ViewallVC::pasteboardWriterForItemAt(LibraryCollectionView*, const IndexPath& indexPath)
{
    const QString current = drive(m_objects);
    if (current == LibraryTexts::kOneDrive)
        return std::nullopt;
    const bool google = current == LibraryTexts::kGoogleDrive;
    if (google)
        Utilize::shared().checkNetworkStatusForGoogleDrive(this);
    const QVariant entry = entryAt(indexPath.item);
    if (!entry.isValid() || !isFoldersPage())
        return std::nullopt;
    if (google) {
        if (!LibraryEntries::isCloudEntry(entry))
            return std::nullopt;
        // Kept so that dropOnDrive can tell later whether a folder was dragged; folders hold
        // "NOT-PRESENT" here.
        gDriveFilesORFolder = LibraryEntries::cloudText(entry, QStringLiteral("thumbnail"));
        googleDriveFromIdentifier = LibraryEntries::cloudText(entry, QStringLiteral("fileID"));
        gDriveRemovIndexPath = indexPath.item;
        return googleDriveFromIdentifier;
    }
    if (entry.typeId() != QMetaType::QUrl)
        return std::nullopt;
    // These three are set together because dropLocally refuses the drop if one is missing.
    folderRemoveIndexPath = indexPath.item;
    folderFromPath = entry.toUrl();
    folderMoveFileName = LibraryEntries::displayName(entry);
    return folderMoveFileName;
}

// Clears the members of both drives, so a drag begun after a switch of drive cannot meet leftovers
// of the last one. Moves already under way are not disturbed, since they hold copies.
void ViewallVC::draggingSessionEnded(LibraryCollectionView*)
{
    folderFromPath.reset();
    folderMoveFileName.reset();
    folderRemoveIndexPath.reset();
    googleDriveFromIdentifier.reset();
    gDriveRemovIndexPath.reset();
    gDriveFilesORFolder.clear();
}

bool ViewallVC::acceptDrop(LibraryCollectionView*, const IndexPath& indexPath)
{
    const int target = indexPath.item;
    // With five entries, targets 0 to 4 pass and -1 or 5 is refused. Both drop methods index the
    // list without checking again.
    if (filesFolderDataSource.isEmpty() || target < 0 || target >= filesFolderDataSource.size() || !isFoldersPage())
        return false;
    if (drive(m_objects) == LibraryTexts::kGoogleDrive) {
        dropOnDrive(target);
        // The move finishes later; the platform sees no drop.
        return false;
    }
    // True means that a move was started, not that it has succeeded.
    return dropLocally(target);
}

bool ViewallVC::dropLocally(int target)
{
    if (!folderFromPath || !folderMoveFileName || !folderRemoveIndexPath)
        return false;
    const QVariant entry = filesFolderDataSource[target];
    if (!isLocalFolder(entry))
        return false;
    folderToPath = entry.toUrl();
    // A folder never moves into itself or below itself (the move checks links as well).
    const QString from = folderFromPath->toLocalFile();
    const QString into = folderToPath->toLocalFile();
    // The slash keeps siblings apart: /a/pics may not go into /a/pics/2020, which begins with
    // "/a/pics/", but may go into /a/pics2, which does not.
    if (into == from || into.startsWith(from + u'/'))
        return false;
    // Copied because draggingSessionEnded resets the members, possibly while the worker is still
    // moving the folder.
    const QUrl source = *folderFromPath;
    const QUrl destination = *folderToPath;
    const QString name = *folderMoveFileName;
    const QVariant moved = source;
    beginLoad();
    QPointer<ViewallVC> self(this);
    // The move touches the disk, so it runs on a queue of its own, apart from the one that filters
    // and sorts the lists.
    LibraryQueues::pool(QStringLiteral("LocalDriveDrop")).start([self, source, destination, name, moved] {
        const FileOperationResult result = DriveAccess::shared().moveFiles(source, destination, name);
        onMain([self, result, moved] {
            if (!self)
                return;
            // The entry leaves the grid only once it has moved.
            if (result.ok) {
                // The place is looked up again, since the list may have been sorted or refilled
                // during the move and the index noted at the start of the drag may be out of date.
                // An entry no longer listed needs no reload.
                const qsizetype at = self->filesFolderDataSource.indexOf(moved);
                if (at >= 0) {
                    self->filesFolderDataSource.removeAt(at);
                    self->reloadGrid();
                }
            }
            self->endLoad();
        });
    });
    return true;
}

void ViewallVC::dropOnDrive(int target)
{
    // Without an identifier noted at the start of the drag there is nothing to move.
    if (!googleDriveFromIdentifier || googleDriveFromIdentifier->isEmpty())
        return;
    const QVariant entry = filesFolderDataSource[target];
    // The target must be a folder, which its thumbnail text shows; a drop on a file does nothing.
    if (LibraryEntries::cloudText(entry, QStringLiteral("thumbnail")) != QLatin1String("NOT-PRESENT"))
        return;
    const QString folderID = LibraryEntries::cloudText(entry, QStringLiteral("fileID"));
    const QString moved = *googleDriveFromIdentifier;
    // A folder dropped on itself is left alone.
    if (folderID == moved)
        return;
    // Worked out now, because the end of the drag clears the text while the move may still be
    // running. Only a moved folder is taken out of the list below; after moving anything else the
    // list stays as it is.
    const bool wasFolder = gDriveFilesORFolder == QLatin1String("NOT-PRESENT");
    beginLoad();
    QPointer<ViewallVC> self(this);
    // Signs in first when needed; a sign-in that does not succeed ends the move without an answer.
    dataProvider().moveFileIDForGoogleDrive(moved, folderID, [self, moved, wasFolder](bool success, const QString&) {
        onMain([self, moved, wasFolder, success] {
            if (!self)
                return;
            // After a failed move the folder stays where it was and the grid is not redrawn.
            if (success && wasFolder) {
                for (qsizetype i = 0; i < self->filesFolderDataSource.size(); ++i)
                    if (LibraryEntries::cloudText(self->filesFolderDataSource[i], QStringLiteral("fileID")) == moved) {
                        // Removing shifts the later entries down, so the loop must stop here; the
                        // identifier is expected once.
                        self->filesFolderDataSource.removeAt(i);
                        break;
                    }
                self->reloadGrid();
            }
            self->endLoad();
        });
    });
}

// --- Item actions ------------------------------------------------------------------------------------------

void ViewallVC::getDataSourceAndDriveType(int, int, bool isFavourite, const QVariant& entry)
{
    // Whatever the name says, this stores a changed star. It works from the entry and ignores the
    // two numbers, so a list reordered meanwhile does no harm. Only My Drive and Google Drive have
    // a branch.
    const QString current = drive(m_objects);
    if (current == LibraryTexts::kMyDrive) {
        updateLocalFavourite(entry, isFavourite);
    } else if (current == LibraryTexts::kGoogleDrive) {
        Utilize::shared().checkNetworkStatusForGoogleDrive(this);
        googleDriveFavourite(entry, isFavourite);
    }
}

void ViewallVC::updateLocalFavourite(const QVariant& entry, bool isFavourite)
{
    if (!entry.isValid())
        return;
    // The store is written first and the identifiers are read again afterwards; the other way
    // round, cells built later would show the old star.
    LibraryFavourites::setLocal(entry, isFavourite);
    refreshFavouriteIdentifiers();
}

void ViewallVC::googleDriveFavourite(const QVariant& entry, bool isFavourite)
{
    if (entry.isValid())
        LibraryFavourites::setGoogleDrive(m_objects.emailString, entry, isFavourite);
}

void ViewallVC::syncItemsToDrive(int, int, bool isSelected, const QVariant& entry)
{
    if (!entry.isValid())
        return;
    // The entry travels by value, so the change still concerns the clicked item if the list is
    // replaced before this runs.
    onMain(this, [this, entry, isSelected] { updateUploadSelection(entry, isSelected); });
}

void ViewallVC::updateUploadSelection(const QVariant& entry, bool isSelected)
{
    auto* bar = qobject_cast<BottomBarView*>(bottomBarView.data());
    // Without a window or a bar the selection stays as it was, since both the placing and the
    // update need them.
    if (!window() || !bar)
        return;
    // The bar is placed before the update, which works on it, and is taken away again if the
    // update returns false.
    placeBottomBar();
    if (!UploadSelection::updateForEntry(m_objects.uploadDriveDataSource, bar, entry, isSelected, m_viewAllCollection))
        removeBottomBar();
}

void ViewallVC::playVideo(int, int, const QVariant& entry)
{
    const QString current = drive(m_objects);
    // Drive movies open through their web link and OneDrive has no player; any other drive value
    // counts as local.
    if (current == LibraryTexts::kGoogleDrive)
        googleDrivePlayer(entry);
    else if (current != LibraryTexts::kOneDrive)
        playLocalDriveMovie(entry);
}

void ViewallVC::googleDrivePlayer(const QVariant& entry)
{
    VLOG_INFO(QStringLiteral("viewAll googleDrivePlayer ") + describe(entry));
    ItemViewers::presentWebLink(this, entry);
}

void ViewallVC::playLocalDriveMovie(const QVariant& entry)
{
    ItemViewers::playLocalMovie(this, entry);
}

void ViewallVC::didSelectedItem(LibraryCollectionView*, const IndexPath&, const QVariant& entry)
{
    if (!entry.isValid())
        return;
    if (drive(m_objects) == LibraryTexts::kGoogleDrive) {
        if (!LibraryEntries::isCloudEntry(entry))
            return;
        // Movies open from their play button.
        if (isMovie(m_objects, LibraryEntries::cloudText(entry, QStringLiteral("fileExtension"))))
            return;
        viewAllSelectedItemDisplay(entry);
        return;
    }
    if (entry.typeId() != QMetaType::QUrl)
        return;
    // Recorded before the movie test, so a clicked movie enters quick access although the click
    // itself does not open it.
    if (isFileSection())
        Utilize::shared().quickAccessDataBase(entry.toUrl().toLocalFile());
    if (isMovie(m_objects, LibraryEntries::dottedExtension(entry.toUrl()))) {
        VLOG_INFO(QStringLiteral("VIDEO URL ") + describe(entry));
        return;
    }
    viewAllSelectedItemDisplay(entry);
}

void ViewallVC::viewAllSelectedItemDisplay(const QVariant& entry)
{
    const QString current = drive(m_objects);
    // OneDrive entries have no viewer here, so they stop before the local and Drive tests, neither
    // of which is meant for them.
    if (current == LibraryTexts::kOneDrive)
        return;
    const bool google = current == LibraryTexts::kGoogleDrive;
    // Folders open in a folder view over the grid; files in a file section open in their viewer.
    const bool folder = google ? LibraryEntries::isCloudFolder(entry) : isLocalFolder(entry);
    // A folder opens on any page, while a file opens only in a file section: a .jpg clicked under
    // "Files" goes on to its viewer, but under another title nothing happens.
    if (folder || !isFileSection()) {
        if (!folder)
            return;
        if (google)
            loadFilesFolderVC(entry, false, m_objects.qorxFolderPath);
        else
            loadFilesFolderVC(entry, true, entry.toUrl());
        VLOG_DEBUG(QStringLiteral("Display folders"));
        return;
    }
    QPointer<ViewallVC> self(this);
    if (google) {
        if (!LibraryEntries::isCloudEntry(entry))
            return;
        // The viewer opens from the main thread, perhaps after this click has returned, so the
        // page is tested again and the entry is held by value.
        onMain(this, [self, entry] {
            if (self)
                self->displayGoogleDriveFile(entry.toMap());
        });
        return;
    }
    if (entry.typeId() != QMetaType::QUrl)
        return;
    onMain(this, [self, url = entry.toUrl()] {
        if (self)
            self->displayLocalDriveFile(url);
    });
}

void ViewallVC::displayLocalDriveFile(const QUrl& url)
{
    const QString dotted = LibraryEntries::dottedExtension(url);
    if (isImage(m_objects, dotted)) {
        // The shared list is set before the viewer is presented and holds just the clicked
        // picture, not its neighbours. Extensions other than pictures and .pdf open nothing.
        m_flags.sharedDisplayItems = {url};
        openImage(url);
    } else if (dotted == QLatin1String(".pdf")) {
        openPdf(url);
    }
}

void ViewallVC::displayGoogleDriveFile(const QVariantMap& entry)
{
    const QString dotted = LibraryEntries::cloudText(entry, QStringLiteral("fileExtension"));
    if (isImage(m_objects, dotted)) {
        // The Drive record itself goes into the list here, where the local path puts a URL.
        m_flags.sharedDisplayItems = {entry};
        openImage(entry);
    } else if (dotted == QLatin1String(".pdf")) {
        // A Drive PDF opens through its web link.
        googleDrivePlayer(entry);
    }
}

void ViewallVC::enableGestureToDismissPopover(bool, LibraryItem* cell, int indexPathItem, int indexPathSection)
{
    auto& shared = m_objects;
    // Set even when the cell turns out to be missing, unlike the members below, which then keep
    // the entry remembered before.
    shared.isFromLibraryViewAllFilesFolder = QStringLiteral("ViewAll");
    VLOG_INFO(QStringLiteral("section %1 item %2").arg(indexPathSection).arg(indexPathItem));
    // The entry is remembered whatever the popover's state; the rename, move and delete read it.
    if (!cell || !cell->entry().isValid())
        return;
    moveIndexPath = indexPathItem;
    moveIndexPathSection = indexPathSection;
    const QVariant entry = cell->entry();
    // Held until withoutEditedEntry takes it after a rename, move or delete. It is the entry
    // itself and not its index, so a sort in between does not redirect the edit.
    editedEntry = entry;
    EditTarget::record(m_objects, entry, drive(m_objects) == LibraryTexts::kGoogleDrive);
    VLOG_INFO(QStringLiteral("item ") + describe(entry));
}

void ViewallVC::loadFilesFolderVC(const QVariant& dataSource, bool isFromLocalDrive, const std::optional<QUrl>& localURL)
{
    VLOG_INFO(QStringLiteral("folderDataSource ") + describe(dataSource));
    QPointer<ViewallVC> self(this);
    Coordinator::shared().instantiateFilesFolderVC<FilesFolderVC>(
        [self, dataSource, isFromLocalDrive, localURL](FilesFolderVC* folderView) {
            // The page may be gone by the time the view arrives. Nobody has adopted the view yet,
            // so it is deleted here or it would leak.
            if (!self) {
                delete folderView;
                return;
            }
            // The delegate and the folder are set before the view is shown, so it never appears
            // without its content source.
            folderView->setDelegate(self);
            if (isFromLocalDrive) {
                folderView->localDriveFolderPath = localURL;
            } else {
                folderView->folderDataSource = dataSource.toMap();
                // The opened folder becomes the first step of the path inside Drive.
                folderView->googleDriveFolderPath.append(dataSource);
            }
            self->m_objects.isFromSplitScreen = false;
            // Remembered so that resizeEvent can keep the view as large as the page.
            self->filesFolderVC = folderView;
            // The page becomes the owner and deletes the view with itself. Qt hides a widget when
            // its parent changes, so show has to follow, and raise puts it above the grid.
            folderView->setParent(self);
            folderView->setGeometry(self->rect());
            folderView->show();
            folderView->raise();
        });
}

// --- Viewers -----------------------------------------------------------------------------------------------

void ViewallVC::openImage(const QVariant& entry)
{
    VLOG_INFO(QStringLiteral("display ") + describe(entry));
    // The entry is a URL for a local picture and a record for a Drive one; the drive passed along
    // tells the viewer which to expect.
    Coordinator::shared().presentDisplayLibraryItemVC<DisplayLibraryItemVC>(this, drive(m_objects), {entry});
}

void ViewallVC::openPdf(const QUrl& url)
{
    VLOG_INFO(QStringLiteral("pdf ") + url.toLocalFile());
    // Takes local files only; PDFs from Drive go through googleDrivePlayer instead.
    Coordinator::shared().presentFileViewerController<FileViewerController>(this, url);
}
