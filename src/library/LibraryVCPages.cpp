// The section buttons and their pages: the home grid (View all), Folders, Files and Recent in the view-all page,
// Favorite in the home grid; and the tab's answers to the sync page, move mode and the edits of the library.
#include "LibraryVC.h"

#include "LibraryEntries.h"
#include "LibraryItem.h"
#include "LibraryQueues.h"
#include "LibrarySort.h"
#include "UploadSelection.h"

#include "cloud/CloudItemRecord.h"
#include "cloud/DataProvider.h"
#include "core/MainThread.h"
#include "core/NotificationCenter.h"
#include "core/Singleton.h"
#include "core/Timing.h"
#include "store/FilesManagedObject.h"
#include "store/GlobalObjects.h"
#include "store/LibraryTexts.h"
#include "store/Utilize.h"
#include "widgets/Alert.h"
#include "widgets/LoaderView.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>

namespace {
const QString kFileFolderMenuOptionsDismiss = QStringLiteral("FileFolderMenuOptionsDismissNotification");

// Takes the popover as a plain QObject. A null pointer or an object that is not a widget fails the
// cast and is left alone, so callers need no check of their own.
void closePopover(QObject* popover)
{
    if (auto* view = qobject_cast<QWidget*>(popover))
        view->close();
}
}

// --- Section buttons ---------------------------------------------------------------------------------------

void LibraryVC::viewAllBtnAction() { openHome(1); }
// The tag is stored in tappedBtnAtSectionHeader and read back by getSelectedCollectionView and
// reopenCurrentPage. The numbers 2 to 5 must match their switch cases; 1 and other values lead to
// the home page.
void LibraryVC::folderBtnAction() { openFolders(2); }
void LibraryVC::filesBtnAction() { openFiles(3); }
void LibraryVC::recentBtnAction() { openRecent(4); }
void LibraryVC::favoriteBtnAction() { openFavorites(5); }

void LibraryVC::clearItemSelection()
{
    UploadSelection::clearSelectionFlags(m_objects.selectedCollectionView);
}

// Common path of the five section buttons: close edit menus, store the tag, drop the selection,
// run the page's loader, then put the library grid back in front. The loader is a member pointer,
// which also serves to tell the pages apart.
void LibraryVC::openPage(int tag, void (LibraryVC::*loader)())
{
    onMain(this, [this, tag, loader] {
        LibraryItem::dismissEditMenus(m_objects);
        m_objects.tappedBtnAtSectionHeader = tag;
        // The flags are cleared while selectedCollectionView still names the grid the user was
        // working in; resetSelectedGrid below changes it to the library grid.
        clearItemSelection();
        if (loader == &LibraryVC::loadRecentPage && filesFolderVC && filesFolderVC->isVisible())
            filesFolderVC->deleteLater();
        if (loader == &LibraryVC::showHomePage)
            onMain(this, [this] { showHomePage(); });
        else
            (this->*loader)();
        resetSelectedGrid();
        // The sync view belongs to the home page alone, so each of the other four pages hides it.
        m_syncView->setVisible(loader == &LibraryVC::showHomePage);
    });
}

void LibraryVC::openHome(int tag) { openPage(tag, &LibraryVC::showHomePage); }
void LibraryVC::openFolders(int tag) { openPage(tag, &LibraryVC::loadFoldersPage); }
void LibraryVC::openFiles(int tag) { openPage(tag, &LibraryVC::loadFilesPage); }
void LibraryVC::openRecent(int tag) { openPage(tag, &LibraryVC::loadRecentPage); }
void LibraryVC::openFavorites(int tag) { openPage(tag, &LibraryVC::loadFavoritesPage); }

// Removes an open folder view and points the shared state back at the library grid. The pointer is
// set to null at once because deleteLater frees the view only later, and a second call must not
// find it.
void LibraryVC::resetSelectedGrid()
{
    onMain(this, [this] {
        if (filesFolderVC) {
            filesFolderVC->hide();
            filesFolderVC->deleteLater();
            filesFolderVC = nullptr;
        }
        m_objects.selectedCollectionView = m_libraryCollectionView;
        updateDriveLayout();
    });
}

void LibraryVC::showHomePage()
{
    hideToolbarWhenChangePage();
    // The drive is loaded only if resetToHomeDisplay returns true. showsGoogleDrive makes the
    // choice, so what is not Google Drive loads as My Drive.
    if (resetToHomeDisplay())
        loadDrive(showsGoogleDrive() ? LibraryTexts::kGoogleDrive : LibraryTexts::kMyDrive);
}

// Returns from a folder view to the page it was opened from. It goes through the same open
// functions as the buttons, so the folder view is removed and the selection cleared on the way;
// with tag 3, for example, openFiles(3) runs.
void LibraryVC::getSelectedCollectionView()
{
    onMain(this, [this] {
        m_syncView->show();
        m_objects.selectedCollectionView = m_libraryCollectionView;
        VLOG_DEBUG(QStringLiteral("All is well"));
        const int tag = m_objects.tappedBtnAtSectionHeader;
        switch (tag) {
        case 2: openFolders(tag); break;
        case 3: openFiles(tag); break;
        case 4: openRecent(tag); break;
        case 5: openFavorites(tag); break;
        default: openHome(1); break;
        }
    });
}

// Loads the current page again after an edit. Unlike getSelectedCollectionView it calls the
// loaders directly, so an open folder view, the tag and the visibility of the sync view are left
// as they are.
void LibraryVC::reopenCurrentPage()
{
    onMain(this, [this] {
        clearItemSelection();
        switch (m_objects.tappedBtnAtSectionHeader) {
        case 2: loadFoldersPage(); break;
        case 3: loadFilesPage(); break;
        case 4: loadRecentPage(); break;
        case 5: loadFavoritesPage(); break;
        default: onMain(this, [this] { showHomePage(); }); break;
        }
    });
}

// --- Page loaders ------------------------------------------------------------------------------------------

void LibraryVC::showPageDisplay(const QString& title)
{
    // Every page change drops the upload selection and its bar.
    hideToolbarWhenChangePage();
    LoaderView::shared().showLoader(this, LibraryTexts::localized("Loading..."));
    // Move mode does not outlive a page change. The flag and the label are separate, so both have
    // to be reset together.
    m_objects.moveFilesFolder = false;
    showMoveMode(false);
    m_libraryLbl->setText(title);
}

// During sync the user is asked whether to leave it, and isFavoriteSelected is left alone. The
// load of the lists is started outside the block, so it does not depend on the answer.
void LibraryVC::loadFoldersPage()
{
    onMain(this, [this] {
        showPageDisplay(LibraryTexts::localized("Folders"));
        if (syncDrive)
            confirmExitSync();
        else
            isFavoriteSelected = false;
    });
    loadFoldersOrFilesPage(true);
}

void LibraryVC::loadFilesPage()
{
    onMain(this, [this] {
        showPageDisplay(LibraryTexts::localized("Files"));
        m_libraryCollectionView->show();
        m_maskView->show();
        placeMask();
        if (syncDrive) {
            confirmExitSync();
            // This return leaves only the block handed to onMain; loadFoldersOrFilesPage below is
            // called in either case.
            return;
        }
        enableSectionButtons();
        isFavoriteSelected = false;
    });
    loadFoldersOrFilesPage(false);
}

// The grid is hidden here, unlike on the Files and Favorites pages, because recents are shown
// through viewAllDataSource and have no section of their own in listFor.
void LibraryVC::loadRecentPage()
{
    onMain(this, [this] {
        showPageDisplay(LibraryTexts::localized("Recent"));
        m_libraryCollectionView->hide();
        m_maskView->show();
        placeMask();
        if (syncDrive)
            confirmExitSync();
        else
            fetchRecents();
    });
}

void LibraryVC::loadFavoritesPage()
{
    onMain(this, [this] {
        showPageDisplay(LibraryTexts::localized("Favorites"));
        m_libraryCollectionView->show();
        m_maskView->show();
        placeMask();
        isFavoriteSelected = true;
        // Favorites show two sections without Quick access. The list is set before getFavorites,
        // so the grid's section indexes refer to these two kinds: 0 is folders and 1 is files.
        headerSection = {SectionHeader::folders, SectionHeader::files};
        highlightSectionButton(m_favoriteBtn);
        favoriteDataSource.clear();
        getFavorites();
    });
}

// Fills both files and folders, whichever page asked; foldersPage only selects the Drive request
// and, in finishFoldersOrFilesPage, the title and the list to show. The local drive takes the
// short path through loadLocalDrive.
void LibraryVC::loadFoldersOrFilesPage(bool foldersPage)
{
    if (!showsGoogleDrive()) {
        libraries.clear();
        fetchFavorite({});
        loadLocalDrive([this, foldersPage] { finishFoldersOrFilesPage(foldersPage); });
        return;
    }
    Utilize::shared().checkNetworkStatusForGoogleDrive(this);
    DataProvider& provider = dataProvider();
    provider.googleDrive().setDelegate(this);
    // Each load that raises the counter outdates the ones before it. If Folders starts as 7 and
    // Files then starts as 8, the late answer for 7 no longer matches and is dropped instead of
    // overwriting the newer lists.
    const quint64 generation = ++m_loadGeneration;
    QPointer<LibraryVC> self(this);
    // The provider signs in first when no authorization is held.
    const DataProvider::RecordsDone done = [self, generation, foldersPage](const QVariantList& records) {
        // The answer is moved to the main thread before the tab is touched. There the tab must
        // still exist, the load must be the latest, and the user must not have switched to another
        // drive in the meantime.
        onMain([self, generation, foldersPage, records] {
            if (!self || self->m_loadGeneration != generation || !self->showsGoogleDrive())
                return;
            if (records.isEmpty()) {
                // The page's lists stay as they were; only the sections are refreshed.
                self->headersItems();
                return;
            }
            const auto& shared = self->m_objects;
            // Only folders and entries in the known picture and video formats pass the filter; the
            // split then writes them to the tab's two lists.
            splitGoogleEntries(shared, LibraryEntries::filterFoldersAndMedia(records, shared.imageFormates,
                                                                     shared.videoFormates),
                               &self->files, &self->folders);
            self->finishFoldersOrFilesPage(foldersPage);
        });
    };
    if (foldersPage)
        provider.getRootFoldersForGoogleDrive(this, done);
    else
        provider.getRootFilesForGoogleDrive(this, done);
}

// Runs once files and folders are filled. The view-all source is assigned before the buttons are
// enabled and the sections scheduled, so these steps already work with the new page.
void LibraryVC::finishFoldersOrFilesPage(bool foldersPage)
{
    onMain(this, [this, foldersPage] {
        auto& shared = m_objects;
        m_maskView->hide();
        if (!foldersPage)
            isFavoriteSelected = false;
        shared.header = LibraryTexts::localized(foldersPage ? "Folders" : "Files");
        shared.viewAllDataSource = foldersPage ? folders : files;
    });
    onMain(this, [this] { enableSectionButtons(); });
    onMain(this, [this, foldersPage] { highlightSectionButton(foldersPage ? m_foldersBtn : m_filesBtn); });
    scheduleHeadersItems();
}

// Collects recent entries from Drive or from the local tree, and ends both ways in the shared
// lambda `shown`. The old list and the view-all source are cleared first, so an empty result
// leaves the page empty and not on the previous page's entries.
void LibraryVC::fetchRecents()
{
    auto& shared = m_objects;
    recents.clear();
    isFavoriteSelected = false;
    shared.viewAllDataSource.clear();
    shared.header = LibraryTexts::localized("Recent");
    // The counter is read here and not raised. A Folders, Files or Favorites load on Drive that
    // starts afterwards raises it, and `shown` then leaves the page to that load.
    const quint64 generation = m_loadGeneration;
    QPointer<LibraryVC> self(this);
    const auto shown = [self, generation](bool local) {
        if (!self || self->m_loadGeneration != generation)
            return;
        if (!self->recents.isEmpty())
            self->m_objects.viewAllDataSource = self->recents;
        if (local)
            self->m_maskView->hide();
        self->enableSectionButtons();
        self->highlightSectionButton(self->m_recentBtn);
        onMain(self, [self] { self->closingStep(); });
    };
    if (showsGoogleDrive()) {
        Utilize::shared().checkNetworkStatusForGoogleDrive(this);
        dataProvider().getRecentFilesForGoogleDrive(
            this, Utilize::shared().weekAgoTimestamp(), [self, shown](const QVariantList& records) {
                onMain([self, shown, records] {
                    if (!self || !self->showsGoogleDrive())
                        return;
                    // Folders and entries without a preview stay out.
                    for (const QVariant& entry : records) {
                        // A missing thumbnail gives an invalid QVariant, which fails the string
                        // test; a record that says "NOT-PRESENT" fails the last one. Both kinds
                        // are skipped.
                        const QVariant thumbnail = entry.toMap().value(QStringLiteral("thumbnail"));
                        if (LibraryEntries::isCloudEntry(entry) && thumbnail.typeId() == QMetaType::QString
                            && thumbnail.toString() != QLatin1String("NOT-PRESENT"))
                            self->recents.append(entry);
                    }
                    self->filterRecents();
                    shown(false);
                });
            });
        return;
    }
    // The walk of the library tree runs on the listing queue.
    LibraryQueues::pool(QStringLiteral("LocalDriveAccess")).start([self, shown] {
        // `found` is a local filled by reference and read right after the call, so
        // fetchRecentFilesFromLocalDrive has to run its callback before it returns. A callback
        // that came later would write to a dead variable.
        QList<QUrl> found;
        Utilize::shared().fetchRecentFilesFromLocalDrive([&found](const QList<QUrl>& urls) { found = urls; });
        // The worker thread touches only its own list of URLs; the tab's members are changed on
        // the main thread, after the check that the tab still exists.
        onMain([self, shown, found] {
            if (!self)
                return;
            // Cleared a second time because another walk may have delivered since fetchRecents
            // began; its entries are replaced and not doubled.
            self->recents.clear();
            for (const QUrl& url : found)
                self->recents.append(url);
            shown(true);
        });
    });
}

// Sorting is needed only when libraries holds entries. The sections are scheduled in both cases,
// so an empty page is refreshed as well.
void LibraryVC::closingStep()
{
    if (!libraries.isEmpty())
        scheduleSort(currentSortTag());
    scheduleHeadersItems();
}

// Empties every list the sections are built from, except recents, before it looks at the drive. In
// sync mode it stops there and asks whether to leave sync; otherwise favorites come from the local
// store or from Drive.
void LibraryVC::getFavorites()
{
    favoriteDataSource.clear();
    quickAccessDataSource.clear();
    libraries.clear();
    files.clear();
    folders.clear();
    if (syncDrive) {
        confirmExitSync();
        return;
    }
    isFavoriteSelected = true;
    if (!showsGoogleDrive()) {
        loadLocalFavorites(true);
        return;
    }
    Utilize::shared().checkNetworkStatusForGoogleDrive(this);
    dataProvider().googleDrive().setDelegate(this);
    const quint64 generation = ++m_loadGeneration;
    QPointer<LibraryVC> self(this);
    dataProvider().getFavoriteFileForGoogleDrive(this, [self, generation](const QVariantList& records) {
        onMain([self, generation, records] {
            if (!self || self->m_loadGeneration != generation || !self->showsGoogleDrive())
                return;
            // The lists were emptied when the request began, so refreshing the sections is enough
            // to show that there are no favorites.
            if (records.isEmpty()) {
                self->headersItems();
                return;
            }
            self->favoriteDataSource = records;
            VLOG_INFO(QStringLiteral("favoriteDataSource ") + CloudItemRecord::logSummary(records));
            // The filter works on favoriteDataSource in place and must come before the split,
            // which hands what is left to files and folders.
            self->filterFavorites();
            splitGoogleEntries(self->m_objects, self->favoriteDataSource, &self->files, &self->folders);
            self->closingStep();
        });
    });
}

// Reads the favorites from the store as path strings. With reload the files and folders of the
// page are rebuilt from them; without it, as after a click on a star, those two lists keep their
// entries and only the sections are scheduled.
void LibraryVC::loadLocalFavorites(bool reload)
{
    favoriteDataSource.clear();
    const QList<Files> rows = FilesManagedObject::shared().fetchFiles(Utilize::shared().recordEmail(), false,
                                                                      FilesManagedObject::kNotRequired, false, true);
    for (const Files& row : rows)
        if (row.isFavourite)
            favoriteDataSource.append(row.identifier);
    m_objects.viewAllDataSource = favoriteDataSource;
    if (reload)
        getFavoriteLocalDriveFilesFolders(favoriteDataSource);
    else
        scheduleHeadersItems();
}

// Turns stored paths into URLs and sorts them into files and folders by extension: a path ending
// in "trip/cat.png" becomes a file candidate, one ending in "trip" a folder candidate. Entries
// that are not strings are skipped.
void LibraryVC::getFavoriteLocalDriveFilesFolders(const QVariantList& favoriteSource)
{
    onMain(this, [this] { m_libraryCollectionView->show(); });
    files.clear();
    folders.clear();
    QVariantList fileCandidates;
    QVariantList folderCandidates;
    for (const QVariant& entry : favoriteSource) {
        if (entry.typeId() != QMetaType::QString)
            continue;
        VLOG_INFO(QStringLiteral("get favoriteDataSource ") + entry.toString());
        const QUrl url = QUrl::fromLocalFile(entry.toString());
        (LibraryEntries::hasPathExtension(url) ? fileCandidates : folderCandidates).append(url);
    }
    const auto& shared = m_objects;
    fileCandidates = LibraryEntries::filterFoldersAndMedia(fileCandidates, shared.imageFormates, shared.videoFormates);
    folderCandidates = Utilize::shared().filterFolders(folderCandidates);
    // Both lists are empty after filtering, so the stored paths lead to nothing that can be shown.
    // favoriteDataSource is emptied too, to agree with the page.
    if (fileCandidates.isEmpty() && folderCandidates.isEmpty()) {
        favoriteDataSource.clear();
        scheduleHeadersItems();
        return;
    }
    const int tag = Utilize::shared().librarySortMethod();
    files = LibrarySort::sorted(fileCandidates, tag);
    folders = LibrarySort::sorted(folderCandidates, tag);
    scheduleHeadersItems();
}

// --- Sync page ---------------------------------------------------------------------------------------------

void LibraryVC::syncDriveBtnAction()
{
    onMain(this, [this] {
        isFavoriteSelected = false;
        syncDrive = true;
        m_maskView->show();
        placeMask();
        loadLocalDrive([this] {
            // The flag is read again when the load answers, because the user can have confirmed
            // leaving sync while it ran; the sync page is then not shown.
            if (syncDrive) {
                showSyncPage();
                LoaderView::shared().hideLoaderAfterDelay();
            }
            auto& shared = m_objects;
            shared.syncDrive = true;
            shared.header = QStringLiteral("Sync to GoogleDrive");
            m_maskView->hide();
        });
    });
}

// The sync page lists files only; folders stay out of its view-all source.
void LibraryVC::showSyncPage()
{
    m_objects.viewAllDataSource = files;
    highlightSectionButton(m_syncDriveBtn);
}

// Asks before sync mode ends. Cancel changes nothing, so syncDrive stays set and the next page
// button asks again. Yes clears the flag and starts a fresh load of the drive on screen.
void LibraryVC::confirmExitSync()
{
    QPointer<LibraryVC> self(this);
    Alert::shared().showYesCancelSheet(
        AlertPresenter::system, this, LibraryTexts::localized(" Exit from Sync?"),
        LibraryTexts::localized("It will take you to G-Drive 'View all' section. Are you sure you would like to exit "
                                "from Syn GDrive?"),
        [self](bool yes) {
            // The sheet can be answered after the tab is destroyed, hence the test of the pointer
            // along with the answer.
            if (!self || !yes)
                return;
            onMain(self, [self] {
                LoaderView::shared().showLoader(self, LibraryTexts::localized("Loading..."));
                self->syncDrive = false;
                self->m_maskView->show();
                self->placeMask();
                // The home page of the drive on screen: a Drive load on "My Drive" would be dropped unanswered.
                self->m_objects.tappedBtnAtSectionHeader = 1;
                if (self->showsGoogleDrive())
                    self->startGoogleDriveLoad();
                else
                    self->reloadLocalDrive();
            });
        });
}

// --- Move mode and the reloads after edits -----------------------------------------------------------------

void LibraryVC::moveBtnAction()
{
    auto& shared = m_objects;
    if (shared.moveFilesFolder) {
        shared.moveFilesFolder = false;
        showMoveMode(false);
        VLOG_DEBUG(QStringLiteral("Move disabled"));
    } else {
        VLOG_DEBUG(QStringLiteral("Move Enabled"));
        shared.moveFilesFolder = true;
        showMoveMode(true);
    }
}

// Changes the texts only; the mode itself is shared.moveFilesFolder, which callers set next to
// this call. The button copies its text from the label, so the two cannot differ.
void LibraryVC::showMoveMode(bool on)
{
    m_moveLbl->setText(LibraryTexts::localized(on ? "Cancel" : "Move"));
    m_moveBtn->setText(m_moveLbl->text());
}

// Drops deleted files from the files list without reading the disk. It expects a list of path
// strings; another type of object is ignored as a whole, and an element that is not a string is
// skipped.
void LibraryVC::deleteChosenFile(const QVariant& object)
{
    if (object.typeId() != QMetaType::QStringList && object.typeId() != QMetaType::QVariantList)
        return;
    for (const QVariant& path : object.toList()) {
        if (path.typeId() != QMetaType::QString)
            continue;
        // Entries are compared by local path, and every match goes, duplicates included. Cloud
        // records are not URLs and so are never removed here.
        files.removeIf([&path](const QVariant& entry) {
            return entry.typeId() == QMetaType::QUrl && entry.toUrl().toLocalFile() == path.toString();
        });
    }
    onMain(this, [this] { m_libraryCollectionView->reloadData(); });
}

// Brings the lists in line with an edit on disk. The edited entry is removed from each list that
// holds it, and after a rename the new URL is added to those same lists. Without a new URL, as
// after a deletion, it is only removed.
void LibraryVC::replaceEditedEntry(const std::optional<QUrl>& renamed)
{
    // Taking the entry out of editedEntry makes the call a one-time step: a second call finds an
    // invalid value, gets an empty path and returns.
    const QVariant edited = std::exchange(editedEntry, QVariant());
    const QString path = LibraryEntries::localPath(edited);
    // An old path that still exists means the entry was neither renamed nor deleted, so the lists
    // are already right.
    if (path.isEmpty() || QFileInfo::exists(path))
        return;
    for (QVariantList* list : {&quickAccessDataSource, &folders, &files, &recents}) {
        if (!list->removeOne(edited))
            continue;
        // The new URL goes to the end of the list, not to the old position. If a.jpg at index 0 of
        // three files becomes b.jpg, b.jpg sits at index 2 until the list is sorted again.
        if (renamed)
            list->append(*renamed);
    }
}

// Acts only when the edit began in this tab, which enableGestureToDismissPopover notes by storing
// "Library". Drive pages are fetched again; for the local drive the entry is taken out of the
// lists already held.
void LibraryVC::reloadCollectionViewForDeleteOperation()
{
    auto& shared = m_objects;
    if (shared.isFromLibraryViewAllFilesFolder != QLatin1String("Library"))
        return;
    if (showsGoogleDrive()) {
        editedEntry.clear();
        reopenCurrentPage();
    } else {
        LoaderView::shared().showLoader(this, LibraryTexts::localized("Loading..."));
        replaceEditedEntry(std::nullopt);
    }
    onMain(this, [this] {
        closePopover(m_objects.listingFolderPopover);
        closePopover(m_objects.editPopover);
        m_libraryCollectionView->reloadData();
        LoaderView::shared().hideLoaderAfterDelay();
    });
}

void LibraryVC::editReloadCollectionView()
{
    // Posted before the test below, so open option menus are told to close even if the edit
    // belongs to another page.
    onMain(this, [] { NotificationCenter::shared().post(kFileFolderMenuOptionsDismiss); });
    const auto& shared = m_objects;
    if (shared.isFromLibraryViewAllFilesFolder != QLatin1String("Library"))
        return;
    if (shared.userSelectedDrive == LibraryTexts::kGoogleDrive) {
        reloadGoogleDriveAfterEdit();
        VLOG_DEBUG(QStringLiteral("G-Drive"));
    } else if (shared.userSelectedDrive != LibraryTexts::kOneDrive) {
        reloadLocalDriveAfterEdit();
        VLOG_DEBUG(QStringLiteral("My-Drive"));
    }
}

// The renamed entry comes back from Drive with the reopened page, so editedEntry is simply cleared
// and no list is patched by hand.
void LibraryVC::reloadGoogleDriveAfterEdit()
{
    m_objects.googleDriveEditNameEnable = true;
    editedEntry.clear();
    closePopover(m_objects.editPopover);
    reopenCurrentPage();
}

// Updates the lists in memory after a local edit, without a new walk of the drive. The order
// matters: first the entry is replaced, then the lists are filtered, then sorted, because the new
// name can change both whether it is shown and where.
void LibraryVC::reloadLocalDriveAfterEdit()
{
    LoaderView::shared().showLoader(this, LibraryTexts::localized("Loading..."));
    replaceEditedEntry(m_objects.localDriveEditedPath);
    const auto& shared = m_objects;
    if (!files.isEmpty())
        files = LibraryEntries::filterFoldersAndMedia(files, shared.imageFormates, shared.videoFormates);
    folders = Utilize::shared().filterFolders(folders);
    const int tag = currentSortTag();
    resortFiles(tag);
    resortFolders(tag);
    closePopover(m_objects.editPopover);
    const QList<Files> rows = FilesManagedObject::shared().fetchFiles(Utilize::shared().recordEmail(), false,
                                                                      FilesManagedObject::kNotRequired, true, true);
    // Quick access and favorites are rebuilt from the stored rows and not patched. With no rows
    // both stay empty.
    favoriteDataSource.clear();
    quickAccessDataSource.clear();
    if (!rows.isEmpty()) {
        buildLocalQuickAccess(rows);
        for (const Files& row : rows)
            if (row.isFavourite)
                favoriteDataSource.append(row.identifier);
    }
    resortQuickAccess(tag);
    QPointer<LibraryVC> self(this);
    // The timer is tied to the tab as its context object, so it is dropped if the tab is destroyed
    // first.
    QTimer::singleShot(Timing::ms(1.0), this, [self] {
        if (!self)
            return;
        self->m_libraryCollectionView->reloadData();
        LoaderView::shared().hideLoaderAfterDelay();
    });
}
