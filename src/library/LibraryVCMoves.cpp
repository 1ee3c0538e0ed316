// The tab's drag of a file or folder onto a folder of its Folders section (the move runs on the local drive's drop
// queue or through the Drive, and the entry leaves its section only once it has moved), the drive switch, and the
// reveal of the library folder in the file manager.
#include "LibraryVC.h"

#include "LibraryEntries.h"
#include "LibraryItem.h"
#include "LibraryQueues.h"
#include "LibraryToasts.h"

#include "cloud/CloudItemRecord.h"
#include "cloud/DataProvider.h"
#include "core/MainThread.h"
#include "core/NotificationCenter.h"
#include "core/Singleton.h"
#include "core/Timing.h"
#include "files/DriveAccess.h"
#include "platform/FileRevealer.h"
#include "store/GlobalObjects.h"
#include "store/LibraryTexts.h"
#include "store/Utilize.h"
#include "widgets/LoaderView.h"

#include <QDir>
#include <QLabel>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>

// --- Drag and drop -----------------------------------------------------------------------------------------

bool LibraryVC::canDragItems(LibraryCollectionView* collectionView, const IndexPath& indexPath)
{
    // There must be a folder to drop into; Quick access items never move.
    if (collectionView != m_libraryCollectionView || folders.isEmpty() || indexPath.section < 0
        || indexPath.section >= headerSection.size())
        return false;
    // The kind is looked up through headerSection because headersItems drops empty sections, so a
    // section number alone does not tell what it holds.
    const SectionHeader kind = headerSection[indexPath.section];
    return kind == SectionHeader::folders || kind == SectionHeader::files;
}

// Starts a drag by storing its source in members, which the drop methods read later instead of the
// returned text. That text is the file ID on Google Drive and the display name on the local drive;
// nullopt refuses the drag, as for every OneDrive item.
std::optional<QString> LibraryVC::pasteboardWriterForItemAt(LibraryCollectionView* collectionView,
                                                            const IndexPath& indexPath)
{
    const QString drive = m_objects.userSelectedDrive;
    if (drive == LibraryTexts::kOneDrive || !canDragItems(collectionView, indexPath))
        return std::nullopt;
    const QVariant entry = entryAt(collectionView, indexPath.item, indexPath.section);
    if (drive == LibraryTexts::kGoogleDrive) {
        Utilize::shared().checkNetworkStatusForGoogleDrive(this);
        // Reset before the entry is checked, so a refused drag cannot leave the ID of an earlier
        // one behind. dropOnGoogleDrive treats an empty ID as nothing to move.
        googleDriveRemoveIndexPath = 0;
        googleDriveFromIdentifier = QString();
        rootFolderMoveFileName = QString();
        if (!LibraryEntries::isCloudEntry(entry))
            return std::nullopt;
        VLOG_INFO(QStringLiteral("dictionary:- ") + CloudItemRecord::logSummary(entry));
        const QString fileID = LibraryEntries::cloudText(entry, QStringLiteral("fileID"));
        googleDriveFromIdentifier = fileID;
        rootFolderMoveFileName = fileID;
        // Despite its name this holds the thumbnail text. dropOnGoogleDrive compares it with
        // "NOT-PRESENT" to tell whether a folder was dragged.
        googleDriveFileFolder = LibraryEntries::cloudText(entry, QStringLiteral("thumbnail"));
        googleDriveRemoveIndexPath = indexPath.item;
        return fileID;
    }
    if (entry.typeId() != QMetaType::QUrl)
        return std::nullopt;
    rootFolderRemoveIndexPath = indexPath.item;
    rootFolderFromPath = entry.toUrl();
    rootFolderMoveFileName = LibraryEntries::displayName(entry);
    return rootFolderMoveFileName;
}

// Forgets the drag's source on both drives. A move may still be running at this point, which is
// why the drop methods copy what they need before they hand it over.
void LibraryVC::draggingSessionEnded(LibraryCollectionView*)
{
    rootFolderFromPath.reset();
    rootFolderMoveFileName.reset();
    rootFolderRemoveIndexPath.reset();
    googleDriveFromIdentifier.reset();
    googleDriveRemoveIndexPath.reset();
    googleDriveFileFolder.clear();
}

// Accepts drops on the Folders section alone; a drop on another section shows the refusal toast.
// True means that a local move was queued, not that it succeeded.
bool LibraryVC::acceptDrop(LibraryCollectionView*, const IndexPath& indexPath)
{
    if (indexPath.section < 0 || indexPath.section >= headerSection.size())
        return false;
    if (headerSection[indexPath.section] != SectionHeader::folders) {
        LibraryToasts::showMoveRefused(this);
        return false;
    }
    if (indexPath.item < 0 || indexPath.item >= folders.size())
        return false;
    if (m_objects.userSelectedDrive == LibraryTexts::kGoogleDrive) {
        dropOnGoogleDrive(indexPath.item);
        // The move finishes later; the platform sees no drop.
        return false;
    }
    return dropOnLocalDrive(indexPath.item);
}

bool LibraryVC::dropOnLocalDrive(int target)
{
    const QVariant folder = folders[target];
    if (folder.typeId() != QMetaType::QUrl)
        return false;
    rootFolderToPath = folder.toUrl();
    if (!rootFolderFromPath || !rootFolderMoveFileName)
        return false;
    // A folder never moves into itself or below itself (the move checks links as well).
    const QString from = rootFolderFromPath->toLocalFile();
    const QString into = rootFolderToPath->toLocalFile();
    // The added slash limits the test to real descendants: from /Velmo/Art, a drop into
    // /Velmo/Art/Old is refused, while /Velmo/Artwork passes because it does not start with
    // "/Velmo/Art/".
    if (into == from || into.startsWith(from + u'/'))
        return false;
    LoaderView::shared().showLoader(this, LibraryTexts::localized("Loading..."));
    // Copied by value because draggingSessionEnded can reset the members before the queued job
    // runs.
    const QUrl source = *rootFolderFromPath;
    const QUrl destination = *rootFolderToPath;
    const QString name = *rootFolderMoveFileName;
    QPointer<LibraryVC> self(this);
    LibraryQueues::pool(QStringLiteral("LocalDriveDrop")).start([self, source, destination, name] {
        const FileOperationResult moved = DriveAccess::shared().moveFiles(source, destination, name);
        onMain([self, source, moved] {
            if (!self)
                return;
            // The entry leaves its section only once it has moved.
            if (moved.ok) {
                // The same extension test as in splitLocalEntries, so this picks the list the
                // entry was put into.
                QVariantList& list = LibraryEntries::hasPathExtension(source) ? self->files : self->folders;
                // Removed by value, not by the index stored at the start of the drag, since the
                // list may have changed meanwhile. If the entry is gone already, nothing is
                // removed.
                list.removeOne(QVariant(source));
                // Rebuilds favourites and quick access from the store before the reload below,
                // which then shows all the lists in step.
                self->fetchFavorite({});
                self->m_libraryCollectionView->reloadData();
            }
            // Reached after a failed move too, so the loader does not stay up.
            LoaderView::shared().hideLoaderAfterDelay();
        });
    });
    return true;
}

// The target must carry the "NOT-PRESENT" thumbnail, and the dragged ID must be neither empty nor
// the target's own; otherwise the drop ends without a request.
void LibraryVC::dropOnGoogleDrive(int target)
{
    const QVariant folder = folders[target];
    if (LibraryEntries::cloudText(folder, QStringLiteral("thumbnail")) != QLatin1String("NOT-PRESENT")
        || !googleDriveFromIdentifier || googleDriveFromIdentifier->isEmpty())
        return;
    const QString folderID = LibraryEntries::cloudText(folder, QStringLiteral("fileID"));
    const QString moved = *googleDriveFromIdentifier;
    if (folderID == moved)
        return;
    // Decided now, because googleDriveFileFolder is cleared when the drag session ends and the
    // answer may come later.
    const bool wasFolder = googleDriveFileFolder == QLatin1String("NOT-PRESENT");
    QPointer<LibraryVC> self(this);
    // Signs in first when needed; a sign-in that does not succeed ends the move without an answer.
    dataProvider().moveFileIDForGoogleDrive(moved, folderID, [self, moved, wasFolder](bool success, const QString&) {
        onMain([self, moved, wasFolder, success] {
            if (!self || !success)
                return;
            QVariantList& list = wasFolder ? self->folders : self->files;
            VLOG_INFO((wasFolder ? QStringLiteral("self.folders = ") : QStringLiteral("self.files = "))
                      + QString::number(list.size()));
            // Looks the entry up by file ID, as its position may have changed since the drag
            // began. The loop stops right after the removal, so the shifted indexes are not used.
            for (qsizetype i = 0; i < list.size(); ++i)
                if (LibraryEntries::cloudText(list[i], QStringLiteral("fileID")) == moved) {
                    list.removeAt(i);
                    break;
                }
            self->m_libraryCollectionView->reloadData();
        });
    });
}

// --- Drive switch and library folder -----------------------------------------------------------------------

void LibraryVC::myDriveSelectionTapped()
{
    onMain(this, [this] { switchDrive(LibraryTexts::kMyDrive); });
}

void LibraryVC::gDriveSelectionTapped()
{
    onMain(this, [this] { switchDrive(LibraryTexts::kGoogleDrive); });
}

// The chosen drive is stored before anything is loaded, because the Google Drive answers check it
// and are ignored when another drive is selected.
void LibraryVC::switchDrive(const QString& driveName)
{
    const bool google = driveName == LibraryTexts::kGoogleDrive;
    m_favoriteBtnView->setVisible(!google);
    hideToolbarWhenChangePage();
    LibraryItem::dismissEditMenus(m_objects);
    auto& shared = m_objects;
    shared.userSelectedDrive = driveName;
    shared.tappedBtnAtSectionHeader = 1;
    // Puts back the sections that headersItems removed for being empty under the previous drive.
    headerSection = {SectionHeader::quickAccess, SectionHeader::folders, SectionHeader::files};
    resetToHomeDisplay();
    resetSelectedGrid();
    m_libraryCollectionView->show();
    // Reloads the chosen drive from scratch and names it in the drive pill.
    configureForSelectedDrive();
}

// Returns to the library home page and empties the lists for the next load. False means a sync was
// active: the page has been switched already, but the lists and section buttons are left as they
// were and confirmExitSync takes over.
bool LibraryVC::resetToHomeDisplay()
{
    auto& shared = m_objects;
    m_viewAllView->hide();
    m_libraryCollectionView->show();
    shared.selectedCollectionView = m_libraryCollectionView;
    shared.googleDriveEditNameEnable = false;
    shared.moveFilesFolder = false;
    showMoveMode(false);
    m_libraryLbl->setText(LibraryTexts::localized("Library"));
    // The mask covers the grid until headersItems hides it again.
    m_maskView->show();
    placeMask();
    if (syncDrive) {
        confirmExitSync();
        return false;
    }
    enableSectionButtons();
    isFavoriteSelected = false;
    libraries.clear();
    files.clear();
    folders.clear();
    recents.clear();
    return true;
}

void LibraryVC::openFileBtnAction()
{
    onMain(this, [this] { revealLibraryFolder(); });
}

// An existing folder is revealed at once, and its subfolders are not checked. Otherwise the tree
// is created first and the reveal follows 0.3 seconds later.
void LibraryVC::revealLibraryFolder()
{
    const QString home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    // With an empty home path QDir would fall back to the working directory, and the tree would be
    // created there.
    if (home.isEmpty())
        return;
    const QString root = QDir(home).filePath(QStringLiteral("Velmo"));
    if (QFileInfo::exists(root)) {
        m_revealer->reveal(root);
        return;
    }
    // The tree is made again as at launch; a failure still tries the reveal.
    auto& shared = m_objects;
    const QString recording = QDir(root).filePath(QStringLiteral("Recording"));
    const QString screens = QDir(root).filePath(QStringLiteral("Screens Capture"));
    // mkpath also creates missing parents and succeeds on folders that already exist, so repeating
    // this does no harm.
    for (const QString& folder : {root, recording, screens})
        QDir().mkpath(folder);
    // loadLocalDrive takes its root from qorxFolderPath, so the next load lists the folder just
    // made.
    shared.qorxFolderPath = QUrl::fromLocalFile(root);
    shared.qorxRecordingPath = QUrl::fromLocalFile(recording);
    shared.qorxScreenCapturePath = QUrl::fromLocalFile(screens);
    QPointer<LibraryVC> self(this);
    QTimer::singleShot(Timing::ms(0.3), this, [self, root] {
        if (self)
            self->m_revealer->reveal(root);
    });
}
