// The folder view's cells and what their clicks do: open a folder or a file, play a Drive movie, star a local
// file, select local files for upload, tick files for the split screen, remember the item whose edit menu is open.
#include "FilesFolderVC.h"

#include "ItemViewers.h"

#include "cloud/CloudItemRecord.h"
#include "cloud/DataProvider.h"
#include "core/MainThread.h"
#include "core/Singleton.h"
#include "fileviewer/DisplayLibraryItemVC.h"
#include "fileviewer/FileViewerController.h"
#include "library/CellConfigure.h"
#include "library/EditTarget.h"
#include "library/LibraryEntries.h"
#include "library/LibraryFavourites.h"
#include "library/LibraryItem.h"
#include "library/UploadSelection.h"
#include "store/GlobalObjects.h"
#include "store/LibraryTexts.h"
#include "store/Utilize.h"
#include "widgets/BottomBarView.h"
#include "widgets/Coordinator.h"
#include "widgets/LoaderView.h"

#include <QLabel>
#include <QPushButton>

namespace {
// Decides both how a Drive cell is laid out and what a click does. A click on a video or on other
// opens nothing: movies start from the play button.
enum class Kind { folder, video, image, pdf, other };

// Movies first: ".gif" is in both lists and plays as a movie.
Kind kindOf(const GlobalObjects& shared, const QVariant& entry)
{
    QString dotted;
    if (LibraryEntries::isCloudEntry(entry)) {
        dotted = LibraryEntries::cloudText(entry, QStringLiteral("fileExtension"));
        if (dotted == QLatin1String("NOT-PRESENT"))
            return Kind::folder;
    } else if (entry.typeId() == QMetaType::QUrl) {
        dotted = LibraryEntries::dottedExtension(entry.toUrl());
        // A local entry counts as a folder when it has no extension, the same rule
        // filterForSplitScreen applies.
        if (dotted.isEmpty())
            return Kind::folder;
    } else {
        // Neither a Drive record nor a URL, such as the invalid entry an index without an item
        // gives.
        return Kind::other;
    }
    if (shared.videoFormates.contains(dotted))
        return Kind::video;
    if (shared.imageFormates.contains(dotted))
        return Kind::image;
    return dotted == QLatin1String(".pdf") ? Kind::pdf : Kind::other;
}

// Sets a picker cell's tick from the split-screen list rather than from the cell, so a rebuilt
// cell shows the right state after a reload.
void applyPickerSelection(LibraryItem* cell, const QVariant& entry)
{
    // The cell may be deleted before the queued step runs; the guarded pointer then reads null and
    // the step does nothing.
    QPointer<LibraryItem> guard(cell);
    onMain(cell, [guard, entry] {
        if (!guard)
            return;
        // With the click gesture off, the selection button is what reacts, so a file is ticked
        // instead of opened.
        guard->setClickGestureEnabled(false);
        guard->cellSelectionBtn()->setEnabled(true);
        guard->cellSelectionBtn()->show();
        const bool listed = Utilize::shared().isFileInSplitScreen(entry);
        guard->isSplitScreenItemSelected = listed;
        if (listed)
            guard->markSelected();
        else
            guard->markUnselected();
    });
}
}

// --- Cells -------------------------------------------------------------------------------------------------

int FilesFolderVC::numberOfSections(LibraryCollectionView*)
{
    return 1;
}

int FilesFolderVC::numberOfItemsInSection(LibraryCollectionView*, int)
{
    const int count = static_cast<int>(nestedFolderDataSource.size());
    // The empty-folder notice follows the count the grid asks for, so clearing
    // nestedFolderDataSource changes it only once the grid is reloaded.
    m_emptyFolderView->setVisible(count == 0);
    return count;
}

int FilesFolderVC::headerHeightInSection(LibraryCollectionView*, int)
{
    return 0;
}

LibraryItem* FilesFolderVC::itemForRepresentedObjectAt(LibraryCollectionView* collectionView,
                                                       const IndexPath& indexPath)
{
    LibraryItem* cell = collectionView->makeItem(indexPath);
    cell->setLibraryItemDelegate(this);
    m_objects.selectedCollectionView = collectionView;
    // Comes before the entry and the drive's own settings, which build on the reset look; run
    // afterwards, it could undo them.
    CellConfigure::shared().cellItems(cell, indexPath);
    const QString drive = viewDrive();
    const QVariant entry = entryAt(indexPath.item);
    // The cell carries its entry, so a later click acts on what was shown even if the list has
    // been sorted or replaced since.
    cell->setEntry(entry);
    if (drive == LibraryTexts::kOneDrive)
        return cell;
    if (drive == LibraryTexts::kGoogleDrive) {
        // An entry whose type does not fit the drive leaves the cell without content instead of
        // being read as the wrong kind.
        if (LibraryEntries::isCloudEntry(entry))
            configureGoogleDriveCell(cell, entry.toMap());
        return cell;
    }
    if (entry.typeId() == QMetaType::QUrl)
        configureLocalCell(cell, entry.toUrl());
    return cell;
}

void FilesFolderVC::configureLocalCell(LibraryItem* cell, const QUrl& url)
{
    CellConfigure& configure = CellConfigure::shared();
    const QString path = url.toLocalFile();
    // Local stars come from comparing the path with the list refreshFavourites read; Drive cells
    // take theirs from the record's own "starred" field.
    configure.updateFavouriteStars(cell, path, filesFoldersFavourites);
    const bool picker = isPicker();
    if (!LibraryEntries::hasPathExtension(url)) {
        configure.setFolderIcon(cell);
        configure.configureGoogleDriveItemTitle(cell, LibraryEntries::displayName(url));
        if (picker)
            configure.hideActionControls(cell);
        // Folders return here, so they get no sync controls and skip the upload selection below,
        // which is for files.
        configure.hideSyncControls(cell);
        return;
    }
    // Thumbnail, play button, title, and in the picker the split-screen tick.
    configure.displayFiles(cell, url, path);
    if (picker) {
        configure.hideActionControls(cell);
        return;
    }
    configure.showActionControls(cell);
    QPointer<LibraryItem> guard(cell);
    // The shared session is captured by reference, not the view, so the step depends on the cell's
    // guard and on the session outliving it.
    onMain(cell, [guard, path, &objects = m_objects] {
        const QVariantList& selection = objects.uploadDriveDataSource;
        // With nothing selected the cell keeps the look its reset gave it.
        if (!guard || selection.isEmpty())
            return;
        // The upload selection is matched by local path: with "/lib/a.png" in it, the cell for
        // that file is marked and its neighbours are unmarked.
        guard->isItemSelected = selection.contains(QVariant(path));
        if (guard->isItemSelected)
            guard->markSelected();
        else
            guard->markUnselected();
    });
}

void FilesFolderVC::configureGoogleDriveCell(LibraryItem* cell, const QVariantMap& item)
{
    CellConfigure& configure = CellConfigure::shared();
    const QVariant name = item.value(QStringLiteral("name"));
    const bool starred = item.value(QStringLiteral("starred")).toBool();
    const bool picker = isPicker();
    // Drive folders leave before the tick is set up, so in the picker they keep their click
    // gesture and can still be opened.
    if (kindOf(m_objects, item) == Kind::folder) {
        configure.setFavouriteStar(cell, starred);
        configure.configureGoogleDriveItemTitle(cell, name);
        if (picker)
            configure.hideActionControls(cell);
        return;
    }
    configure.configureGoogleDriveItem(cell, LibraryEntries::cloudText(item, QStringLiteral("fileExtension")),
                                       item.value(QStringLiteral("thumbnail")), name);
    configure.setFavouriteStar(cell, starred);
    if (!picker)
        return;
    // Movies do not play from the picker; files are ticked, not opened.
    QPointer<LibraryItem> guard(cell);
    onMain(cell, [guard] {
        if (!guard)
            return;
        guard->playBtn()->setEnabled(false);
        guard->playBtn()->hide();
    });
    // Reached for files in the picker alone; the embedded view has returned above.
    applyPickerSelection(cell, item);
    configure.hideActionControls(cell);
}

// --- Item actions ------------------------------------------------------------------------------------------

void FilesFolderVC::playVideo(int, int, const QVariant& entry)
{
    // Called for the play button. A click on the movie's cell goes to didSelectedItem, which
    // leaves movies alone.
    if (viewDrive() == LibraryTexts::kGoogleDrive)
        googleDrivePlayer(entry);
    else
        playLocalDriveMovie(entry);
}

// Opens the entry's web link, so it serves Drive PDFs as well as movies.
void FilesFolderVC::googleDrivePlayer(const QVariant& entry)
{
    VLOG_INFO(QStringLiteral("googleDrivePlayer ") + CloudItemRecord::logSummary(entry));
    ItemViewers::presentWebLink(this, entry);
}

void FilesFolderVC::playLocalDriveMovie(const QVariant& entry)
{
    ItemViewers::playLocalMovie(this, entry);
}

// Goes by the entry passed in and ignores the index path, which may point elsewhere after a
// reload.
void FilesFolderVC::didSelectedItem(LibraryCollectionView*, const IndexPath&, const QVariant& entry)
{
    const QString drive = viewDrive();
    if (drive == LibraryTexts::kGoogleDrive)
        googleDriveDidselectedItem(entry);
    else if (drive != LibraryTexts::kOneDrive)
        localDriveSelectedItemDisplay(entry);
}

void FilesFolderVC::localDriveSelectedItemDisplay(const QVariant& entry)
{
    if (entry.typeId() != QMetaType::QUrl)
        return;
    switch (kindOf(m_objects, entry)) {
    case Kind::folder:
        VLOG_INFO(QStringLiteral("fileExtension"));
        // The folder being left is stored before localDriveFolders changes the path. Going from
        // /lib to /lib/Trips stores /lib; done afterwards, it could store /lib/Trips and the way
        // back would be lost.
        if (localDriveFolderPath)
            nestedFolderPathBackupContainer.append(*localDriveFolderPath);
        // A picker that has gone into a sub-folder now has somewhere to go back to, so its back
        // button appears.
        if (isPicker())
            onMain(this, [this] { m_backBtnContainer->show(); });
        localDriveFolders(entry.toUrl());
        return;
    case Kind::video:
        VLOG_DEBUG(QStringLiteral("VIDOE YOU HAVE TO CKICK PLAY BUTTON"));
        return;
    case Kind::image:
        Utilize::shared().quickAccessDataBase(entry.toUrl().toLocalFile());
        if (isPicker())
            return;
        m_objects.filesFolderDataSource = googleDriveDataSource;
        Coordinator::shared().presentDisplayLibraryItemVC<DisplayLibraryItemVC>(this, viewDrive(), {entry});
        return;
    case Kind::pdf:
        Utilize::shared().quickAccessDataBase(entry.toUrl().toLocalFile());
        Coordinator::shared().presentFileViewerController<FileViewerController>(this, entry.toUrl());
        return;
    case Kind::other:
        return;
    }
}

void FilesFolderVC::googleDriveDidselectedItem(const QVariant& entry)
{
    if (!LibraryEntries::isCloudEntry(entry))
        return;
    VLOG_INFO(QStringLiteral("INDEX PATH ") + CloudItemRecord::logSummary(entry));
    switch (kindOf(m_objects, entry)) {
    case Kind::folder:
        // Stored before openGoogleDriveFolder replaces googleDriveFolderPath. The picker stores
        // nothing, because its sub-folder opens as a separate view and this one keeps its folder.
        if (!isPicker() && !googleDriveFolderPath.isEmpty())
            nestedFolderPathBackupContainer.append(googleDriveFolderPath.last());
        loadFilesFolderVC(entry.toMap());
        return;
    case Kind::video:
        VLOG_DEBUG(QStringLiteral("VIDOE YOU HAVE TO CKICK PLAY BUTTON"));
        return;
    case Kind::image:
        if (isPicker())
            return;
        // The viewer finds the folder's files in the shared session, so the list filled by
        // getGoogleDriveFiles is put there before the viewer is presented.
        m_objects.filesFolderDataSource = googleDriveDataSource;
        Coordinator::shared().presentDisplayLibraryItemVC<DisplayLibraryItemVC>(this, viewDrive(), {entry});
        return;
    case Kind::pdf:
        googleDrivePlayer(entry);
        return;
    case Kind::other:
        return;
    }
}

void FilesFolderVC::loadFilesFolderVC(const QVariantMap& dataSource)
{
    VLOG_INFO(QStringLiteral("GlobalObjects.shared.isFromSplitScreen ")
              + (isPicker() ? QStringLiteral("true") : QStringLiteral("false")));
    // The folder is opened on the main thread because that step creates or changes widgets.
    onMain(this, [this, dataSource] { openGoogleDriveFolder(dataSource); });
}

void FilesFolderVC::openGoogleDriveFolder(const QVariantMap& entry)
{
    if (isPicker()) {
        // The sub-folder opens as a view of its own over this one.
        QPointer<FilesFolderVC> self(this);
        Coordinator::shared().instantiateFilesFolderVC<FilesFolderVC>([self, entry](FilesFolderVC* next) {
            // If this view is gone by the time the new one is handed over, nobody owns the new one
            // yet, so it is deleted here.
            if (!self) {
                delete next;
                return;
            }
            // Gives this view ownership of the new one. Changing the parent also hides a widget,
            // which is why show() is called below.
            next->setParent(self);
            next->setGeometry(self->rect());
            // Must be set before the new view loads: with an empty map loadDriveFolderForPicker
            // would list the root instead of the clicked folder.
            next->folderDataSource = entry;
            self->m_objects.subFilesFolderFromSplitScreen.append(next);
            next->show();
            next->raise();
        });
        return;
    }
    const QVariant name = entry.value(QStringLiteral("name"));
    const QVariant fileID = entry.value(QStringLiteral("fileID"));
    // Checked before anything changes, so a record without a text name and ID leaves the current
    // folder, title and grid as they are.
    if (name.typeId() != QMetaType::QString || fileID.typeId() != QMetaType::QString)
        return;
    // Replaces the path rather than extending it: it holds just the folder on show, while the
    // folders left behind are in nestedFolderPathBackupContainer.
    googleDriveFolderPath = {entry};
    m_headerTitle->setText(name.toString());
    onMain(this, [this] {
        nestedFolderDataSource.clear();
        reloadGrid();
    });
    fetchDriveFolder(fileID.toString());
}

void FilesFolderVC::getDataSourceAndDriveType(int, int, bool isFavourite, const QVariant& entry)
{
    // Stars on Google Drive entries are not written to the local favourites.
    if (viewDrive() == LibraryTexts::kGoogleDrive || !entry.isValid())
        return;
    updateLocalFavourite(entry, isFavourite);
}

void FilesFolderVC::updateLocalFavourite(const QVariant& entry, bool isFavourite)
{
    LibraryFavourites::setLocal(entry, isFavourite);
    // Reads the list back from the store after the change, so cells built later show the stored
    // state. The grid is not reloaded here.
    refreshFavourites();
}

void FilesFolderVC::syncItemsToDrive(int, int, bool isSelected, const QVariant& entry)
{
    if (!entry.isValid())
        return;
    onMain(this, [this, entry, isSelected] { updateUploadSelection(entry, isSelected); });
}

void FilesFolderVC::updateUploadSelection(const QVariant& entry, bool isSelected)
{
    auto* bar = qobject_cast<BottomBarView*>(bottomBarView.data());
    // Without a window or a bar the upload selection stays untouched.
    if (!window() || !bar)
        return;
    placeBottomBar();
    // The bar is placed first and handed to the update; a false result takes it away again.
    if (!UploadSelection::updateForEntry(m_objects.uploadDriveDataSource, bar, entry, isSelected,
                                         m_filesFolderCollectionView))
        removeBottomBar();
}

void FilesFolderVC::selectedDataSourceForSplitScreen(int, int, bool isSplitScreenItemSelected, const QVariant& entry)
{
    const QString drive = viewDrive();
    if (drive == LibraryTexts::kOneDrive)
        return;
    const bool google = drive == LibraryTexts::kGoogleDrive;
    // The entry must fit the drive, a record on Google Drive and a URL otherwise, so the
    // split-screen list gets no entry of the wrong type.
    if (google ? !LibraryEntries::isCloudEntry(entry) : entry.typeId() != QMetaType::QUrl)
        return;
    auto& shared = m_objects;
    // Held until the method returns, so that the change and the reading of the names for the log
    // see the same list.
    QMutexLocker lock(&shared.splitScreenFilesLock);
    QVariantList& picked = shared.splitScreenFilesDataSource;
    if (isSplitScreenItemSelected) {
        picked.append(entry);
        return;
    }
    if (picked.isEmpty())
        return;
    // Removes the first equal entry. The names logged are those still ticked: with a and b ticked,
    // unticking a logs b.
    if (picked.removeOne(entry)) {
        QStringList names;
        for (const QVariant& each : std::as_const(picked))
            names << LibraryEntries::displayName(each);
        VLOG_INFO(QStringLiteral("Removed ") + names.join(QStringLiteral(", ")));
    } else if (google) {
        VLOG_DEBUG(QStringLiteral("Not requried"));
    } else {
        VLOG_ERROR(QStringLiteral("Not requried"));
    }
}

void FilesFolderVC::enableGestureToDismissPopover(bool isPopoverEnabled, LibraryItem* cell, int indexPathItem,
                                                  int indexPathSection)
{
    auto& shared = m_objects;
    // Set before the branch, so the shared session names this screen both when the popover opens
    // and when it closes.
    shared.isFromLibraryViewAllFilesFolder = QStringLiteral("FilesFolder");
    if (!isPopoverEnabled) {
        if (auto* popover = qobject_cast<QWidget*>(shared.editPopover.data()))
            popover->close();
        shared.isPopoverEnabled = false;
        return;
    }
    moveindxapth = indexPathItem;
    moveindxapthSection = indexPathSection;
    // Remembered as an entry beside the two indexes, because a reload while the popover is open
    // can put another item at that index. Without a cell it becomes invalid.
    editedEntry = cell ? cell->entry() : QVariant();
    EditTarget::record(m_objects, editedEntry, viewDrive() == LibraryTexts::kGoogleDrive);
}

void FilesFolderVC::webViewDidClose()
{
    // Another grid may have become the current one while the web view was open, so this view's
    // grid is put back.
    m_objects.selectedCollectionView = m_filesFolderCollectionView;
}

void FilesFolderVC::playerViewDidClose()
{
    // The same hand-back as after the web view: the library screens work on this grid again once
    // the player closes.
    m_objects.selectedCollectionView = m_filesFolderCollectionView;
}
