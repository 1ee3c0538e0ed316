// The grids' data source (sections Quick access, Folders and Files of at most five items, their headers and
// view-all buttons, the view-all page) and the item callbacks that change the tab's own state.
#include "LibraryVC.h"

#include "CellConfigure.h"
#include "EditTarget.h"
#include "HeaderView.h"
#include "LibraryEntries.h"
#include "LibraryFavourites.h"
#include "LibraryItem.h"
#include "LibraryQueues.h"
#include "UploadSelection.h"

#include "core/MainThread.h"
#include "core/NotificationCenter.h"
#include "core/Singleton.h"
#include "store/GlobalObjects.h"
#include "store/LibraryTexts.h"
#include "store/Utilize.h"
#include "widgets/BottomBarView.h"

#include <QLabel>
#include <QPushButton>
#include <QThreadPool>

namespace {
// The temporary byte array lives until the end of the full expression, so the pointer from
// constData stays valid during the call. Do not store that pointer in a variable first.
QString localizedSection(SectionHeader kind)
{
    return LibraryTexts::localized(rawValue(kind).toUtf8().constData());
}

// The drive the tab dispatches on: "One Drive" and "G Drive" as they are, anything else the local drive.
enum class Drive { local, google, none };
Drive currentDrive(const GlobalObjects& shared)
{
    const QString drive = shared.userSelectedDrive;
    if (drive == LibraryTexts::kGoogleDrive)
        return Drive::google;
    if (drive == LibraryTexts::kOneDrive)
        return Drive::none;
    return Drive::local;
}
}

// Returns a reference to the tab's own list, so nothing is copied, and the result must not be kept
// across a change of that list. The return after the switch covers values outside the three kinds.
const QVariantList& LibraryVC::listFor(SectionHeader kind) const
{
    switch (kind) {
    case SectionHeader::quickAccess: return quickAccessDataSource;
    case SectionHeader::folders: return folders;
    case SectionHeader::files: return files;
    }
    return files;
}

// Looks up the entry behind a cell. Another grid, a section out of range or an item past the end
// gives an invalid QVariant, so callers can test the result and need not check the indexes.
QVariant LibraryVC::entryAt(LibraryCollectionView* grid, int item, int section) const
{
    if (grid != m_libraryCollectionView)
        return {};
    if (section < 0 || section >= headerSection.size())
        return {};
    const QVariantList& list = listFor(headerSection[section]);
    return item >= 0 && item < list.size() ? list[item] : QVariant();
}

int LibraryVC::numberOfSections(LibraryCollectionView*)
{
    return static_cast<int>(headerSection.size());
}

// At most kItemsPerSection entries are shown: with a limit of five, twelve files give 5 and three
// give 3. The explicit qsizetype is needed because std::min wants both arguments of one type.
int LibraryVC::numberOfItemsInSection(LibraryCollectionView*, int section)
{
    if (section < 0 || section >= headerSection.size())
        return 0;
    return static_cast<int>(std::min<qsizetype>(listFor(headerSection[section]).size(), kItemsPerSection));
}

int LibraryVC::headerHeightInSection(LibraryCollectionView*, int)
{
    return 50;
}

// Makes and fills one cell. The section must be valid, since headerSection is indexed without a
// test; numberOfSections gives the grid the matching count, so the grid must be reloaded when
// headerSection changes.
LibraryItem* LibraryVC::itemForRepresentedObjectAt(LibraryCollectionView* collectionView, const IndexPath& indexPath)
{
    LibraryItem* cell = collectionView->makeItem(indexPath);
    cell->setLibraryItemDelegate(this);
    m_objects.selectedCollectionView = collectionView;
    CellConfigure::shared().cellItems(cell, indexPath);
    const QVariant entry = entryAt(collectionView, indexPath.item, indexPath.section);
    // The cell keeps its entry because later callbacks work from it: enableGestureToDismissPopover
    // reads it back to know what is being edited.
    cell->setEntry(entry);
    configureItem(cell, entry, headerSection[indexPath.section], indexPath);
    return cell;
}

// Dresses the cell for the current drive. Drive records bring name, star and thumbnail with them;
// local entries need their path compared with the upload selection and the favorites. On One Drive
// the cell is left as it is.
void LibraryVC::configureItem(LibraryItem* cell, const QVariant& entry, SectionHeader kind, const IndexPath&)
{
    CellConfigure& configure = CellConfigure::shared();
    switch (currentDrive(m_objects)) {
    case Drive::none:
        return;
    case Drive::google: {
        const QVariant name = entry.toMap().value(QStringLiteral("name"));
        const bool starred = entry.toMap().value(QStringLiteral("starred")).toBool();
        // A Drive folder gets only its name and star, as the extension and thumbnail below concern
        // files.
        if (kind == SectionHeader::folders) {
            configure.configureGoogleDriveItemTitle(cell, name);
            configure.setFavouriteStar(cell, starred);
            return;
        }
        const QString fileID = LibraryEntries::cloudText(entry, QStringLiteral("fileID"));
        configure.updateFavouriteStars(cell, fileID, favoriteDataSource);
        configure.configureGoogleDriveItem(cell, LibraryEntries::cloudText(entry, QStringLiteral("fileExtension")),
                                           entry.toMap().value(QStringLiteral("thumbnail")), name);
        if (kind == SectionHeader::quickAccess)
            VLOG_INFO(QStringLiteral("starredValue ") + (starred ? QStringLiteral("true") : QStringLiteral("false")));
        // The record's own starred flag is applied last, after the lookup of the file in
        // favoriteDataSource.
        configure.setFavouriteStar(cell, starred);
        return;
    }
    case Drive::local:
        break;
    }
    if (entry.typeId() != QMetaType::QUrl)
        return;
    const QString path = LibraryEntries::localPath(entry);
    // The lambda can run after this method has returned, when the grid may have destroyed the
    // cell, so it holds a guarded pointer and a copy of the path.
    QPointer<LibraryItem> guard(cell);
    const auto selectionAndStars = [this, guard, path] {
        if (!guard)
            return;
        const QVariantList& selection = m_objects.uploadDriveDataSource;
        // With nothing selected the cell keeps the look its reset gave it.
        if (!selection.isEmpty()) {
            // The upload selection is searched for the path as a string; a QUrl in its place would
            // not compare equal.
            const bool selected = selection.contains(QVariant(path));
            guard->isItemSelected = selected;
            if (selected)
                guard->markSelected();
            else
                guard->markUnselected();
        }
        CellConfigure::shared().updateFavouriteStars(guard, path, favoriteDataSource);
    };
    if (kind == SectionHeader::folders) {
        // Folders hand the selection and star step over as a callback, while files below pass it
        // to onMain after displayFiles.
        configure.configureFolderItem(cell, LibraryEntries::displayName(entry), selectionAndStars);
        return;
    }
    configure.displayFiles(cell, entry, path);
    onMain(cell, selectionAndStars);
}

HeaderView* LibraryVC::viewForSupplementaryElementAt(LibraryCollectionView* collectionView, const IndexPath& indexPath)
{
    if (indexPath.section >= headerSection.size())
        return nullptr;
    HeaderView* header = collectionView->makeHeader(indexPath);
    const SectionHeader kind = headerSection[indexPath.section];
    header->sectionTitle()->setText(localizedSection(kind));
    QPushButton* button = header->viewAllBtn();
    // The slot is chosen anew each time the header is set up. Without this disconnect a header
    // used again would keep its old slot, and one click would open two lists.
    QObject::disconnect(button, &QPushButton::clicked, nullptr, nullptr);
    button->hide();
    // The button appears only if entries are left out: with a limit of five, five entries show no
    // button and six do.
    if (listFor(kind).size() > kItemsPerSection) {
        switch (kind) {
        case SectionHeader::quickAccess:
            connect(button, &QPushButton::clicked, this, &LibraryVC::quickAcessViewAllBtnClicked);
            break;
        case SectionHeader::folders:
            connect(button, &QPushButton::clicked, this, &LibraryVC::folderViewAllBtnClicked);
            break;
        case SectionHeader::files:
            connect(button, &QPushButton::clicked, this, &LibraryVC::filesViewAllBtnClicked);
            break;
        }
        button->show();
    }
    return header;
}

// Shared end of the three view-all buttons: set the title and the entries, hide the grid and the
// sync view, mark the section button. An empty list leaves the earlier view-all source in place.
void LibraryVC::showViewAll(const QString& header, const QVariantList& entries, QPushButton* highlight)
{
    auto& shared = m_objects;
    shared.header = header;
    if (!entries.isEmpty())
        shared.viewAllDataSource = entries;
    m_libraryCollectionView->hide();
    highlightSectionButton(highlight);
    m_syncView->hide();
}

// Opens the full folder list from memory, without a new load. Move mode is switched off first,
// flag and label together, as on a page change.
void LibraryVC::folderViewAllBtnClicked()
{
    LibraryItem::dismissEditMenus(m_objects);
    auto& shared = m_objects;
    shared.viewallBtnTappedForFileOrFolder = QStringLiteral("Folder");
    shared.moveFilesFolder = false;
    showMoveMode(false);
    showViewAll(LibraryTexts::localized("Folders"), folders, m_foldersBtn);
}

void LibraryVC::filesViewAllBtnClicked()
{
    LibraryItem::dismissEditMenus(m_objects);
    auto& shared = m_objects;
    shared.viewallBtnTappedForFileOrFolder = QStringLiteral("File");
    shared.moveFilesFolder = false;
    showMoveMode(false);
    showViewAll(LibraryTexts::localized("Files"), files, m_filesBtn);
}

// Unlike the other two buttons, this one leaves move mode as it is.
void LibraryVC::quickAcessViewAllBtnClicked()
{
    LibraryItem::dismissEditMenus(m_objects);
    m_objects.viewallBtnTappedForFileOrFolder = QStringLiteral("Quick Access");
    showViewAll(QStringLiteral("Quick Access"), quickAccessDataSource, m_filesBtn);
}

// Stores a click on a star. The local store is updated at once and read back, whereas Drive gets a
// request with the account's address. An invalid entry, or a local one without a path, is ignored.
void LibraryVC::getDataSourceAndDriveType(int, int, bool isFavourite, const QVariant& entry)
{
    if (!entry.isValid())
        return;
    switch (currentDrive(m_objects)) {
    case Drive::none:
        return;
    case Drive::local:
        if (LibraryEntries::localPath(entry).isEmpty())
            return;
        LibraryFavourites::setLocal(entry, isFavourite);
        // The stars follow the store; the Favorite page's sections are not rebuilt.
        loadLocalFavorites(false);
        return;
    case Drive::google:
        Utilize::shared().checkNetworkStatusForGoogleDrive(this);
        LibraryFavourites::setGoogleDrive(m_objects.emailString, entry, isFavourite);
        return;
    }
}

// Adds an entry to the upload selection or takes it out, and keeps the bottom bar in step. The
// path is worked out before the block, so the block does not depend on the cell.
void LibraryVC::syncItemsToDrive(int, int, bool isSelected, const QVariant& entry)
{
    const QString path = LibraryEntries::localPath(entry);
    onMain(this, [this, path, isSelected] {
        auto* bar = qobject_cast<BottomBarView*>(bottomBarView.data());
        // Without a window or a bar of the expected type nothing is changed, not even the
        // selection.
        if (!window() || !bar)
            return;
        placeBottomBar();
        // A false result from the update means the bar is no longer needed, so it is removed.
        if (!UploadSelection::update(m_objects.uploadDriveDataSource, bar, path, isSelected, m_libraryCollectionView))
            removeBottomBar();
    });
}

// Called when the edit menu of a cell opens or closes. On opening it notes the position and the
// entry, which the reload methods use once the edit is done; on closing it only shuts the popover
// and clears the flag.
void LibraryVC::enableGestureToDismissPopover(bool isPopoverEnabled, LibraryItem* cell, int indexPathItem,
                                              int indexPathSection)
{
    VLOG_INFO(QStringLiteral("ispopover:_ ") + (isPopoverEnabled ? QStringLiteral("true") : QStringLiteral("false")));
    VLOG_DEBUG(QStringLiteral("LIBRARY ALL EDIT"));
    auto& shared = m_objects;
    // The reload methods compare this text before they act, so it must be set before an edit can
    // finish.
    shared.isFromLibraryViewAllFilesFolder = QStringLiteral("Library");
    if (!isPopoverEnabled) {
        if (auto* popover = qobject_cast<QWidget*>(shared.editPopover.data()))
            popover->close();
        shared.isPopoverEnabled = false;
        return;
    }
    const Drive drive = currentDrive(m_objects);
    if (drive == Drive::none)
        return;
    moveIndexPath = indexPathItem;
    moveIndexPathSection = indexPathSection;
    const QVariant entry = cell ? cell->entry() : QVariant();
    // This copy holds the entry as it was before the edit; replaceEditedEntry needs the old value
    // to find it in the lists after a rename.
    editedEntry = entry;
    // The edit menu reads its target from the shared state, which changes on the main thread only.
    VLOG_DEBUG(drive == Drive::local ? QStringLiteral("My-Drive") : QStringLiteral("G-Drive"));
    EditTarget::record(m_objects, entry, drive == Drive::google);
}
