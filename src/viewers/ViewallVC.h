#pragma once

#include "FilesFolderVCDelegate.h"
#include "WebKitVCDelegate.h"

#include "library/LibraryCollectionView.h"
#include "library/ScreenObservers.h"
#include "library/LibraryCollectionViewDragDelegate.h"
#include "library/LibraryItemDelegate.h"
#include "player/PlayerVCDelegate.h"

#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class GlobalObjects;
class InterfaceFlags;

class DataProvider;
class FilesFolderVC;
class QLabel;
class SelectionBarPlacement;

// Every entry of one library section of the drive chosen in the library (Folders, Files, Recent, Favorite, or a
// section header's "View all") as one grid of library items. The library fills the shared state first (title,
// entries, which button was pressed); each appearance rebuilds the grid from it, filtering off the main thread.
// While on screen the page follows the sort notifications and the edit popover's outcomes: a rename, move or
// delete corrects the local list in place, and on Google Drive lists the section again with its request, filter
// and cap. Items open in their viewers, folders in a folder view laid over the grid; on the Folders page a folder
// dragged onto another moves into it, and leaves the grid only once the move has succeeded.
class ViewallVC : public QWidget,
                  public LibraryItemDelegate,
                  public LibraryCollectionViewDataSource,
                  public LibraryCollectionViewDragDelegate,
                  public FilesFolderVCDelegate,
                  public WebKitVCDelegate,
                  public PlayerVCDelegate {
    Q_OBJECT
public:
    // The Drive's favourites and recent files of a header's "View all" show at most this many.
    static constexpr int kDriveListCap = 12;

    // objects: the shared state of the library screens; flags: the window state the screens share.
    ViewallVC(GlobalObjects& objects, InterfaceFlags& flags, QWidget* parent = nullptr);
    ~ViewallVC() override;

    // --- Life cycle ---------------------------------------------------------------------------------------
    void viewDidLoad();
    void viewWillAppear();
    void viewWillDisappear();
    void viewDidDisappear();
    void registerObservers();
    void removeObservers();

    // --- Notification handlers ----------------------------------------------------------------------------
    void dismissBottomBar();
    void deleteChosenFile(const QVariant& object);
    // A page change: the library's upload selection is dropped and its shared selection bar taken off.
    void hideToolbarWhenChangePage();
    void sortCollectionViewContentsOnDateAdded();
    void sortCollectionViewContentsOnAlphabetic();
    void reloadCollectionViewAll();
    void reloadCollectionViewForDeleteOperation();
    void editReloadCollectionView();
    void enableOrDisableBtnsActionsForUpload(const QVariant& object);
    void reloadCollectionViewForMoveOperationCancelled();
    void refreshViewForUserCanceledEditOperation();
    void dismissBottomBarBeforeManualUploadStarts();
    void getSelectedCollectionView() override;
    void webViewDidClose() override;
    void playerViewDidClose() override;

    // --- Contents -----------------------------------------------------------------------------------------
    // Fills the grid from GlobalObjects::viewAllDataSource: favourites read, entries filtered off the main thread.
    void loadViewAllContents();
    void viewAllFetchFavorite(std::function<void()> completionHandler = {});
    // Lists the section on screen again from Google Drive, by GlobalObjects::tappedBtnAtSectionHeader.
    void googleDriveReloadDataSource();
    void fetchGoogleDriveRootFolders();
    void fetchGoogleDriveRootFiles();
    void fetchGoogleDriveFavourites();
    void googleDriveRecentFilesListed(const QVariantList& records);
    void showEmptyGrid();
    // The order stored under "kLibrarySortKey": absent or 1 by date, 2 by name, any other integer left as it is.
    void applyStoredSortMethod();
    void localDriveEditReloadDataSource();
    void localDriveMoveReloadDataSource();
    void localDriveDeleteReloadDataSource();
    QVariantList sortFilesFoldersForSelectedDriveOnAlphabetic(const QVariantList& entries) const;
    QVariantList sortFilesFoldersForSelectedDriveOnDateAdded(const QVariantList& entries) const;
    static QVariantList googleDriveFilesOnly(const QVariantList& entries);
    static QVariantList googleDriveFoldersOnly(const QVariantList& entries);
    static QVariantList removeEntries(const QVariantList& entries, const QString& matchingPath);

    // --- Grid ---------------------------------------------------------------------------------------------
    int numberOfSections(LibraryCollectionView* collectionView) override;
    int numberOfItemsInSection(LibraryCollectionView* collectionView, int section) override;
    LibraryItem* itemForRepresentedObjectAt(LibraryCollectionView* collectionView, const IndexPath& indexPath) override;
    int headerHeightInSection(LibraryCollectionView* collectionView, int section) override;
    // The title says which page is shown: "Folders" allows dragging; "Files", "Recent" and "Quick Access" are
    // file sections, where a click opens the file.
    bool isFoldersPage() const;
    bool isFileSection() const;

    // --- Drag and drop ------------------------------------------------------------------------------------
    bool canDragItems(LibraryCollectionView* collectionView, const IndexPath& indexPath) override;
    std::optional<QString> pasteboardWriterForItemAt(LibraryCollectionView* collectionView,
                                                     const IndexPath& indexPath) override;
    bool acceptDrop(LibraryCollectionView* collectionView, const IndexPath& indexPath) override;
    void draggingSessionEnded(LibraryCollectionView* collectionView) override;

    // --- Item actions -------------------------------------------------------------------------------------
    void getDataSourceAndDriveType(int indexPathItem, int indexPathSection, bool isFavourite,
                                   const QVariant& entry) override;
    void syncItemsToDrive(int indexPathItem, int indexPathSection, bool isSelected, const QVariant& entry) override;
    void playVideo(int indexPathItem, int indexPathSection, const QVariant& entry) override;
    void didSelectedItem(LibraryCollectionView* collectionView, const IndexPath& indexPath,
                         const QVariant& entry) override;
    void enableGestureToDismissPopover(bool isPopoverEnabled, LibraryItem* cell, int indexPathItem,
                                       int indexPathSection) override;
    // Each acts on the entry the item showed when it was clicked.
    void updateLocalFavourite(const QVariant& entry, bool isFavourite);
    void googleDriveFavourite(const QVariant& entry, bool isFavourite);
    void refreshFavouriteIdentifiers();
    void updateUploadSelection(const QVariant& entry, bool isSelected);
    void playLocalDriveMovie(const QVariant& entry);
    void googleDrivePlayer(const QVariant& entry);
    void viewAllSelectedItemDisplay(const QVariant& entry);
    void loadFilesFolderVC(const QVariant& dataSource, bool isFromLocalDrive, const std::optional<QUrl>& localURL);

    // --- State --------------------------------------------------------------------------------------------
    QVariantList filesFolderDataSource;
    bool syncToDrive = false;
    QVariantList viewAllFavoriteDataSource;
    QPointer<QWidget> bottomBarView;
    QPointer<FilesFolderVC> filesFolderVC;
    // The drag record: the source half is written when a drag starts here and cleared when it ends.
    std::optional<QUrl> folderFromPath;
    std::optional<QUrl> folderToPath;
    std::optional<QString> folderMoveFileName;
    std::optional<int> folderRemoveIndexPath;
    std::optional<QString> googleDriveFromIdentifier;
    std::optional<int> gDriveRemovIndexPath;
    QString gDriveFilesORFolder;
    int moveIndexPath = 0;
    int moveIndexPathSection = 0;
    // The entry the edit popover opened from this grid acts on; invalid once its edit has been handled.
    QVariant editedEntry;

    LibraryCollectionView* viewAllCollection() const { return m_viewAllCollection; }
    QLabel* headerlabel() const { return m_headerlabel; }
    QWidget* headerlineView() const { return m_headerlineView; }
    DataProvider& dataProvider();
    // Whether a load is on its way (the first filling, a Drive listing, a move); for tests and the loader.
    bool isLoading() const { return m_pendingLoads > 0; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    using Records = std::function<void(const QVariantList&)>;
    QVariant entryAt(int item) const;
    void reloadGrid();
    // A move's or delete's outcome: listed again on Google Drive, corrected in place on the local drive.
    void afterMoveOrDelete(void (ViewallVC::*onLocal)());
    void beginLoad();
    void endLoad();
    void placeBottomBar();
    void removeBottomBar();
    void setUpBottomBar();
    // The list sorted in the order Utilize::librarySortMethod() names (a stored 0 sorts by date).
    QVariantList sortedByLibraryMethod(const QVariantList& entries) const;
    // Makes entries the list, filtered to folders and media when asked and put in the order tag names (none:
    // as they are); the work runs on the loader's queue, then the grid reloads and the loader goes.
    void replaceList(const QVariantList& entries, bool filter, std::optional<int> tag);
    // Empties the list and sends request; handle gets the answer on the main thread while the page still waits
    // for it.
    void requestDriveListing(const std::function<void(DataProvider&, Records)>& request,
                             std::function<void(const QVariantList&)> handle);
    // The Drive listing of a header's "View all" for folders ("Folder"), files ("File") or the recent files.
    void fetchDriveViewAll(const QString& kind);
    void configureLocalCell(LibraryItem* cell, const QVariant& entry);
    void configureGoogleDriveCell(LibraryItem* cell, const QVariantMap& item);
    bool dropLocally(int target);
    void dropOnDrive(int target);
    // The opening of a file in its viewer.
    void displayLocalDriveFile(const QUrl& url);
    void displayGoogleDriveFile(const QVariantMap& entry);
    // The list without the edited entry, the renamed one appended in its place, unless it is a local entry still on
    // disk (the edit failed, or moved it where it was).
    QVariantList withoutEditedEntry(const std::optional<QUrl>& renamed);
    void openImage(const QVariant& entry);
    void openPdf(const QUrl& url);

    GlobalObjects& m_objects;
    InterfaceFlags& m_flags;
    LibraryCollectionView* m_viewAllCollection = nullptr;
    QLabel* m_headerlabel = nullptr;
    QWidget* m_headerlineView = nullptr;
    ScreenObservers m_observers{this};
    bool m_appeared = false;
    int m_pendingLoads = 0;
    // Fillings and listings answered for an earlier appearance or request are dropped.
    quint64 m_generation = 0;
    SelectionBarPlacement* m_bottomBarPlacement = nullptr;
    std::unique_ptr<DataProvider> m_dataProvider;
};
