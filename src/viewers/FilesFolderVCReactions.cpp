// The folder view's answers to the selection bar, an upload and the edit popover's rename, move and delete, and
// the drag of an entry onto a folder of the same grid.
#include "FilesFolderVC.h"

#include "cloud/DataProvider.h"
#include "core/MainThread.h"
#include "core/NotificationCenter.h"
#include "core/Singleton.h"
#include "files/DriveAccess.h"
#include "library/LibraryEntries.h"
#include "library/LibraryItem.h"
#include "library/LibraryToasts.h"
#include "library/UploadSelection.h"
#include "store/GlobalObjects.h"
#include "store/LibraryTexts.h"
#include "store/Utilize.h"
#include "widgets/LoaderView.h"

#include <QFileInfo>
#include <QPointer>

namespace {
// Shared by the rename and by the Drive reload after a move or delete, which close the popover
// before listing the folder again.
void closeEditPopover(const GlobalObjects& objects)
{
    // The cast gives null when the popover is already gone or is not a widget, and then there is
    // nothing to close.
    if (auto* popover = qobject_cast<QWidget*>(objects.editPopover.data()))
        popover->close();
}
}

void FilesFolderVC::dismissBottomBar()
{
    // Emptied before the widget work is handed to the main thread, so the shared selection is gone
    // by the time the grid reloads.
    m_objects.uploadDriveDataSource.clear();
    onMain(this, [this] {
        UploadSelection::clearSelectionFlags(m_filesFolderCollectionView);
        reloadGrid();
        removeBottomBar();
    });
}

void FilesFolderVC::dismissBottomBarBeforeManualUploadStarts()
{
    // Unlike dismissBottomBar, this leaves uploadDriveDataSource and the selection flags as they
    // are, so the selection outlives the bar.
    onMain(this, [this] { removeBottomBar(); });
}

void FilesFolderVC::deleteChosenFile(const QVariant& object)
{
    // Other payloads leave the list untouched; toList turns a string list into text variants, so
    // one loop handles both kinds.
    if (object.typeId() != QMetaType::QVariantList && object.typeId() != QMetaType::QStringList)
        return;
    for (const QVariant& path : object.toList()) {
        if (path.typeId() != QMetaType::QString)
            continue;
        // Paths are compared as exact text, and duplicates of a matching entry go together.
        nestedFolderDataSource.removeIf(
            [&path](const QVariant& entry) { return LibraryEntries::localPath(entry) == path.toString(); });
    }
    onMain(this, [this] { reloadGrid(); });
}

void FilesFolderVC::enableOrDisableBtnsActionsForUpload(const QVariant& object)
{
    UploadSelection::enableControlsForUpload(this, m_filesFolderCollectionView, object);
}

void FilesFolderVC::refreshViewForUserCanceledEditOperation()
{
    // A cancelled edit changes no entry; the shared state only has to point at this grid again.
    m_objects.selectedCollectionView = m_filesFolderCollectionView;
}

void FilesFolderVC::reloadCollectionViewForMoveOperationCancelled()
{
    refreshViewForUserCanceledEditOperation();
}

void FilesFolderVC::reloadCollectionViewForMoveOperationBackBtnActionForSplitScreen()
{
    beginLoad();
    reloadGrid();
    endLoad();
}

void FilesFolderVC::reloadCollectionViewForDeleteOperation()
{
    afterEdit(&FilesFolderVC::reloadDriveAfterDelete, &FilesFolderVC::removeDeletedLocalEntry);
}

void FilesFolderVC::reloadCollectionViewFilesFlderVC()
{
    VLOG_INFO(QStringLiteral("FILES FOLDER ALL") + QString::number(moveindxapth));
    afterEdit(&FilesFolderVC::reloadDriveAfterMove, &FilesFolderVC::removeMovedLocalEntry);
}

void FilesFolderVC::editReloadCollectionView()
{
    afterEdit(&FilesFolderVC::reloadDriveAfterRename, &FilesFolderVC::replaceEditedLocalEntry);
}

// Runs onDrive for Google Drive and onLocal for any other drive. Callers pass one pair per kind of
// edit: the Drive handler loads the folder again, the local one corrects the list in place. With
// the flag at "ViewAll", for example, neither runs.
void FilesFolderVC::afterEdit(void (FilesFolderVC::*onDrive)(), void (FilesFolderVC::*onLocal)())
{
    // Only the edit popover of a folder view concerns the folder views.
    if (m_objects.isFromLibraryViewAllFilesFolder != QLatin1String("FilesFolder"))
        return;
    (this->*(viewDrive() == LibraryTexts::kGoogleDrive ? onDrive : onLocal))();
}

void FilesFolderVC::reloadDriveAfterMove()
{
    // The folder is loaded afresh, so there is nothing left to match against the remembered entry.
    editedEntry.clear();
    onMain(this, [this] {
        closeEditPopover(m_objects);
        loadFolderContents();
    });
}

void FilesFolderVC::reloadDriveAfterDelete()
{
    reloadDriveAfterMove();
}

void FilesFolderVC::removeDeletedLocalEntry()
{
    removeRememberedEntry();
}

void FilesFolderVC::removeMovedLocalEntry()
{
    removeRememberedEntry();
}

// Settles a local move or delete by looking at the disk, not at a reported result. The grid reload
// and the hiding of the loader follow either way, so a failed edit does not leave the loader up.
void FilesFolderVC::removeRememberedEntry()
{
    // Read and reset in one step, so the same edit is not settled twice.
    const QVariant edited = std::exchange(editedEntry, QVariant());
    const QString path = LibraryEntries::localPath(edited);
    // An entry still on disk stays listed: if deleting /a/b.png failed, the path exists and the
    // entry is kept.
    if (!path.isEmpty() && !QFileInfo::exists(path))
        nestedFolderDataSource.removeOne(edited);
    onMain(this, [this] {
        reloadGrid();
        LoaderView::shared().hideLoaderAfterDelay();
    });
}

void FilesFolderVC::reloadDriveAfterRename()
{
    editedEntry.clear();
    m_objects.googleDriveEditNameEnable = true;
    closeEditPopover(m_objects);
    // Already true when the call comes through afterEdit; it matters only for a call made another
    // way.
    if (viewDrive() == LibraryTexts::kGoogleDrive)
        loadFolderContents();
}

void FilesFolderVC::replaceEditedLocalEntry()
{
    const QVariant edited = std::exchange(editedEntry, QVariant());
    // Nothing is appended for an entry the list does not hold, so a repeated notification cannot
    // add the renamed file twice. No load has begun yet, so none has to be ended.
    if (!nestedFolderDataSource.removeOne(edited))
        return;
    // The matching endLoad runs in the refreshFavourites callback below; a path that skips it
    // would leave this load open.
    beginLoad();
    // Renaming b in [a, b, c] to d leaves [a, c] after the removal and gives [a, c, d] here;
    // sorting comes later.
    if (const std::optional<QUrl>& renamed = m_objects.localDriveEditedPath)
        nestedFolderDataSource.append(*renamed);
    if (!nestedFolderDataSource.isEmpty()) {
        const auto& shared = m_objects;
        nestedFolderDataSource =
            LibraryEntries::filterFoldersAndMedia(nestedFolderDataSource, shared.imageFormates, shared.videoFormates);
    }
    // The renamed entry lands at its place in the stored order.
    refreshFavourites([this] {
        sortByStoredOrder();
        onMain(this, [this] { endLoad(); });
    });
}

// --- Drag and drop -----------------------------------------------------------------------------------------

bool FilesFolderVC::canDragItems(LibraryCollectionView*, const IndexPath&)
{
    return !isPicker();
}

// Gives the text the drag carries, or nothing to refuse the drag. As a side effect it records the
// source in members that acceptDrop reads: identifier and row for Google Drive; URL, name and row
// for a local entry.
std::optional<QString> FilesFolderVC::pasteboardWriterForItemAt(LibraryCollectionView*, const IndexPath& indexPath)
{
    const QVariant entry = entryAt(indexPath.item);
    if (!entry.isValid())
        return std::nullopt;
    if (viewDrive() == LibraryTexts::kGoogleDrive) {
        Utilize::shared().checkNetworkStatusForGoogleDrive(this);
        const QVariantMap record = entry.toMap();
        if (!LibraryEntries::isCloudEntry(entry) || !record.contains(QStringLiteral("fileID"))
            || !record.contains(QStringLiteral("thumbnail")))
            return std::nullopt;
        // Written only once the record has passed the checks above, so the identifier and the row
        // describe the same entry.
        googleDriveFromIdentifier = LibraryEntries::cloudText(entry, QStringLiteral("fileID"));
        googleDriveRemoveIndexPath = indexPath.item;
        return googleDriveFromIdentifier;
    }
    if (entry.typeId() != QMetaType::QUrl)
        return std::nullopt;
    fromPath = entry.toUrl();
    moveFileName = LibraryEntries::displayName(entry);
    removeIndexPath = indexPath.item;
    return moveFileName;
}

// A local move is finished before this returns, and true means the entry has moved. A Google Drive
// move is only started here: the method returns false, and the row is removed when the answer
// arrives.
bool FilesFolderVC::acceptDrop(LibraryCollectionView*, const IndexPath& indexPath)
{
    const int target = indexPath.item;
    const QVariant entry = entryAt(target);
    if (!entry.isValid())
        return false;
    if (viewDrive() != LibraryTexts::kGoogleDrive) {
        if (entry.typeId() != QMetaType::QUrl)
            return false;
        toPath = entry.toUrl();
        // A path extension marks the target as a file: dropping on photo.png shows the toast,
        // dropping on Trips goes on.
        if (LibraryEntries::hasPathExtension(*toPath)) {
            showRefusalToast();
            return false;
        }
        if (!fromPath || !toPath || !moveFileName)
            return false;
        // A folder never moves into itself or below itself; an entry leaves the grid only once it has moved.
        const QString from = fromPath->toLocalFile();
        const QString into = toPath->toLocalFile();
        // The added slash keeps siblings apart: /a/Trip may move into /a/Trips, but not into
        // /a/Trip/2020.
        if (into == from || into.startsWith(from + u'/'))
            return false;
        const FileOperationResult moved = DriveAccess::shared().moveFiles(*fromPath, *toPath, *moveFileName);
        if (!moved.ok) {
            VLOG_ERROR(QStringLiteral("Oops! Something went wrong: ") + moved.message);
            return false;
        }
        // The row was noted when the drag began, so it is checked against the list as it is now
        // before removal.
        if (removeIndexPath && *removeIndexPath >= 0 && *removeIndexPath < nestedFolderDataSource.size()) {
            nestedFolderDataSource.removeAt(*removeIndexPath);
            reloadGrid();
        }
        // Reports the move on disk, even if no row could be removed.
        return true;
    }
    if (!LibraryEntries::isCloudEntry(entry) || entry.toMap().value(QStringLiteral("fileExtension")).typeId()
                                                    != QMetaType::QString)
        return false;
    // "NOT-PRESENT" is the value a folder's record carries here; any other text is refused as a
    // file.
    if (LibraryEntries::cloudText(entry, QStringLiteral("fileExtension")) != QLatin1String("NOT-PRESENT")) {
        onMain(this, [this] { showRefusalToast(); });
        return false;
    }
    const QString folderID = LibraryEntries::cloudText(entry, QStringLiteral("fileID"));
    if (!LibraryEntries::isCloudFolder(entry) || !googleDriveFromIdentifier)
        return false;
    // Copied by value, because another drag may overwrite the members before the answer comes.
    const std::optional<int> removed = googleDriveRemoveIndexPath;
    const QString moved = *googleDriveFromIdentifier;
    // The view may be destroyed while the request runs; the guarded pointer is then null and the
    // answer is dropped.
    QPointer<FilesFolderVC> self(this);
    dataProvider().moveFileIDForGoogleDrive(moved, folderID, [self, removed, moved](bool success, const QString&) {
        onMain([self, removed, moved, success] {
            if (!self || !success || !removed)
                return;
            // The entry leaves only if it is still where the drag found it.
            if (*removed >= 0 && *removed < self->nestedFolderDataSource.size()
                && LibraryEntries::cloudText(self->nestedFolderDataSource[*removed], QStringLiteral("fileID")) == moved) {
                self->nestedFolderDataSource.removeAt(*removed);
                self->reloadGrid();
            }
        });
    });
    // The outcome is still unknown at this point, so the drop is not reported as done.
    return false;
}

void FilesFolderVC::showRefusalToast()
{
    LibraryToasts::showMoveRefused(this);
}
