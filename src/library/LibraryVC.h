#pragma once

#include "LibraryCollectionView.h"
#include "ScreenObservers.h"
#include "LibraryCollectionViewDragDelegate.h"
#include "LibraryItemDelegate.h"

#include "core/SortMethod.h"
#include "core/TextEnumerations.h"
#include "cloud/DriveOptionControllerDelegate.h"
#include "cloud/GoogleAPIDelegate.h"
#include "player/PlayerVCDelegate.h"
#include "store/Files.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class GlobalObjects;

class DataProvider;
class FileRevealer;
class LibraryPages;
class LibraryOptionController;
class QFrame;
class SelectionBarPlacement;
class QLabel;
class QPushButton;

// The Library tab of the home window: the local library folder ("My Drive") or the user's Google Drive
// ("G Drive") in the sections Quick access, Folders and Files (at most five items each, the rest behind each
// section's view-all button), sorted by date added or by name. Every appearance reloads the drive from scratch:
// the listing runs on named worker queues and the lists are replaced on the main thread. The tab is the data
// source and the item delegate of its grid, and places the shared selection bar along the bottom of the window
// while local files are selected for upload. The section buttons open the View all (home), Folders, Files,
// Recent and Favorite pages; Folders, Files and Recent show in the view-all page and folders open in a folder
// view over the grid, both made by the LibraryPages the tab is given.
class LibraryVC : public QWidget,
                  public LibraryItemDelegate,
                  public LibraryCollectionViewDataSource,
                  public LibraryCollectionViewDragDelegate,
                  public DriveOptionControllerDelegate,
                  public GoogleAPIDelegate,
                  public PlayerVCDelegate {
    Q_OBJECT
public:
    static constexpr int kItemsPerSection = 5;
    static constexpr int kQuickAccessLimit = 12;
    static constexpr int kBottomBarHeight = 65;

    // revealer shows the library folder in the file manager; without one, the desktop's. pages makes the
    // view-all page and the folder views; without it those pages stay empty.
    // objects: the shared state of the library screens.
    explicit LibraryVC(GlobalObjects& objects, QWidget* parent = nullptr, FileRevealer* revealer = nullptr,
                       LibraryPages* pages = nullptr);
    ~LibraryVC() override;

    // --- Life cycle ---------------------------------------------------------------------------------------
    void viewDidLoad();
    void viewWillAppear();
    void viewWillDisappear();
    void viewDidDisappear();
    void addObservers();
    void removeObservers();
    void configureForSelectedDrive();
    void loadDrive(const QString& driveName);
    void updateDriveLayout();
    void enableSectionButtons();
    // Marks one section button as the current one and shows the grid its page uses; both steps run later on the
    // main thread, the second after the first.
    void highlightSectionButton(QPushButton* button);

    // --- Section pages ------------------------------------------------------------------------------------
    void viewAllBtnAction();
    void folderBtnAction();
    void filesBtnAction();
    void recentBtnAction();
    void favoriteBtnAction();
    void openHome(int tag);
    void openFolders(int tag);
    void openFiles(int tag);
    void openRecent(int tag);
    void openFavorites(int tag);
    // Closes the folder view and makes the home grid the current one.
    void resetSelectedGrid();
    // Each loader shows its page's title and loader, then fills the page's data.
    void loadFoldersPage();
    void loadFilesPage();
    void loadRecentPage();
    void loadFavoritesPage();
    void fetchRecents();
    void getFavorites();
    void loadLocalFavorites(bool reload);
    void getFavoriteLocalDriveFilesFolders(const QVariantList& favoriteSource);
    // A folder view opened from the tab closed itself: the page on screen opens again.
    void getSelectedCollectionView();
    // The page on screen loaded again without the page-opening steps.
    void reopenCurrentPage();

    // --- Sync page, move mode and the reloads after edits --------------------------------------------------
    void syncDriveBtnAction();
    void showSyncPage();
    void confirmExitSync();
    void moveBtnAction();
    void deleteChosenFile(const QVariant& object);
    void reloadCollectionViewForDeleteOperation();
    void editReloadCollectionView();
    void reloadGoogleDriveAfterEdit();
    void reloadLocalDriveAfterEdit();

    // --- Notification handlers ----------------------------------------------------------------------------
    // Answers a search's question for the library's entries with searchDataSourceProvided().
    void provideDataSourceForSearchBar();
    void enableOrDisableBtnsActionsForUpload(const QVariant& object);
    void refreshViewForUserCanceledEditOperation();
    void reloadCollectionViewForMoveOperationCancelled();
    void dismissBottomBarBeforeManualUploadStarts();
    void dismissBottomBar();
    // A page change: the library's upload selection is dropped and its shared selection bar taken off.
    void hideToolbarWhenChangePage();
    void dismissPopover();

    // --- Local drive --------------------------------------------------------------------------------------
    void fetchFavorite(std::function<void()> completionHandler);
    void buildLocalQuickAccess(const QList<Files>& rows);
    void loadLocalDrive(std::function<void()> completion);
    void reloadLocalDrive();
    void headersItems();
    static QVariantList filterFoldersAndMedia(const QVariantList& entries, const QStringList& imageExtensions,
                                              const QStringList& videoExtensions);
    // Local split: entries with an extension are files, the others folders.
    static void splitLocalEntries(const QVariantList& entries, QVariantList* files, QVariantList* folders);
    // Cloud split: folder records to folders, other records to files (kept when they pass the media test of
    // objects' formats).
    static void splitGoogleEntries(const GlobalObjects& objects, const QVariantList& entries, QVariantList* files,
                                   QVariantList* folders);
    void syncDriveForLatestChanges();

    // --- Google Drive -------------------------------------------------------------------------------------
    // The root listing goes to getGoogleDriveFiles(), the last week's files make Quick access, and the records
    // come back through getGoogleDriveFileNames(); the drive's sign-in runs first when none is held.
    void googleDrive();
    void startGoogleDriveLoad();
    void loadGoogleDrive();
    void getGoogleDriveFiles(const std::optional<QJsonArray>& files, bool isFailure) override;
    void getGoogleDriveFileNames(const QVariantList& records) override;
    void getRecentCreatedFiles(const QVariantList& records) override;
    // At most twelve of the recent files that have a preview, in the order received.
    void buildGoogleQuickAccess(const QVariantList& recentFiles);
    void filterQuickAccess();
    void filterFavorites();
    void filterRecents();
    // The tab's own access to the drive, made on first use.
    DataProvider& dataProvider();

    // --- Sorting ------------------------------------------------------------------------------------------
    void sortOptionsBtnAction();
    void presentSortOptions(QWidget* from);
    int currentSortTag();
    void scheduleSort(int tag);
    void scheduleHeadersItems();
    void sortFilesFolders(int tag);
    void resortFolders(int tag);
    void resortFiles(int tag);
    void resortRecents(int tag);
    void resortFavorites(int tag);
    // rebuild false: the caller rebuilds the sections itself.
    void resortLibrary(int tag, bool rebuild = true);
    void resortQuickAccess(int tag);
    void refilterSections(bool rebuild = true);
    // After a drive load: the stored order, then the sections.
    void sortLoadedDrive();

    // --- Grid data source (at most five items a section) ------------------------------------------------
    int numberOfSections(LibraryCollectionView* collectionView) override;
    int numberOfItemsInSection(LibraryCollectionView* collectionView, int section) override;
    LibraryItem* itemForRepresentedObjectAt(LibraryCollectionView* collectionView, const IndexPath& indexPath) override;
    HeaderView* viewForSupplementaryElementAt(LibraryCollectionView* collectionView, const IndexPath& indexPath) override;
    int headerHeightInSection(LibraryCollectionView* collectionView, int section) override;
    void folderViewAllBtnClicked();
    void filesViewAllBtnClicked();
    void quickAcessViewAllBtnClicked();
    // The home page: its display, then the drive loaded again.
    void showHomePage();

    // --- Item callbacks -----------------------------------------------------------------------------------
    void getDataSourceAndDriveType(int indexPathItem, int indexPathSection, bool isFavourite,
                                   const QVariant& entry) override;
    void syncItemsToDrive(int indexPathItem, int indexPathSection, bool isSelected, const QVariant& entry) override;
    void enableGestureToDismissPopover(bool isPopoverEnabled, LibraryItem* cell, int indexPathItem,
                                       int indexPathSection) override;
    // Opening and playing the tab's entries: folders in a folder view, pictures, PDF documents and movies in their
    // viewers, Drive movies and PDF documents as their web pages.
    void didSelectedItem(LibraryCollectionView* collectionView, const IndexPath& indexPath,
                         const QVariant& entry) override;
    void playVideo(int indexPathItem, int indexPathSection, const QVariant& entry) override;
    void googleDrivePlayer(const QVariant& dictObj);
    void openFolderView(const QVariant& folder);
    void playerViewDidClose() override;
    void webViewDidClose();
    // The drive popover under the drive button; its choice comes back through the two selections below.
    void driveBtnAction();

    // --- Drag and drop onto a folder of the Folders section ----------------------------------------------
    bool canDragItems(LibraryCollectionView* collectionView, const IndexPath& indexPath) override;
    std::optional<QString> pasteboardWriterForItemAt(LibraryCollectionView* collectionView,
                                                     const IndexPath& indexPath) override;
    bool acceptDrop(LibraryCollectionView* collectionView, const IndexPath& indexPath) override;
    void draggingSessionEnded(LibraryCollectionView* collectionView) override;

    // --- Drive switch and the library folder ---------------------------------------------------------------
    void myDriveSelectionTapped() override;
    void gDriveSelectionTapped() override;
    // Lands on the home page of the chosen drive, loaded from scratch.
    void switchDrive(const QString& driveName);
    // The home page's display without a reload; false when it asked to leave the sync page instead.
    bool resetToHomeDisplay();
    void openFileBtnAction();
    // Shows the library folder in the file manager, making its tree again first when it is missing.
    void revealLibraryFolder();

    // --- State --------------------------------------------------------------------------------------------
    QString selectedDrive;
    bool syncDrive = false;
    bool isFavoriteSelected = false;
    bool isFolderClicked = false;
    QList<SectionHeader> headerSection{SectionHeader::quickAccess, SectionHeader::folders, SectionHeader::files};
    QVariantList libraries;
    QVariantList folders;
    QVariantList files;
    QVariantList recents;
    QVariantList favoriteDataSource;
    QVariantList quickAccessDataSource;
    std::optional<SortMethod> sortMethod;
    int moveIndexPath = 0;
    int moveIndexPathSection = 0;
    // The entry the edit popover opened from this tab acts on; invalid once its edit has been handled.
    QVariant editedEntry;
    QPointer<QWidget> bottomBarView;
    // The folder view placed over the grid, while there is one.
    QPointer<QWidget> filesFolderVC;
    // The drag record: written when a drag starts in the grid, cleared when it ends.
    std::optional<QUrl> rootFolderFromPath;
    std::optional<QUrl> rootFolderToPath;
    std::optional<QString> rootFolderMoveFileName;
    std::optional<int> rootFolderRemoveIndexPath;
    std::optional<QString> googleDriveFromIdentifier;
    QString googleDriveFileFolder;
    std::optional<int> googleDriveRemoveIndexPath;

    // The list a section of the home grid shows.
    const QVariantList& listFor(SectionHeader kind) const;
    // The entry behind an item of one of the tab's grids; invalid when there is none.
    QVariant entryAt(LibraryCollectionView* grid, int item, int section) const;

    LibraryCollectionView* libraryCollectionView() const { return m_libraryCollectionView; }
    QWidget* viewAllPage() const { return m_viewAllPage; }
    QWidget* collectionView() const { return m_collectionView; }
    QWidget* maskView() const { return m_maskView; }
    QWidget* viewAllView() const { return m_viewAllView; }
    QLabel* libraryLbl() const { return m_libraryLbl; }
    QLabel* driveLbl() const { return m_driveLbl; }
    QWidget* favoriteBtnView() const { return m_favoriteBtnView; }
    QWidget* syncView() const { return m_syncView; }
    QWidget* syncDriveView() const { return m_syncDriveView; }
    QPushButton* openFileBtn() const { return m_openFileBtn; }
    QPushButton* sortOptionsBtn() const { return m_sortOptionsBtn; }
    QPushButton* viewAllBtn() const { return m_viewAllBtn; }
    QPushButton* foldersBtn() const { return m_foldersBtn; }
    QPushButton* filesBtn() const { return m_filesBtn; }
    QPushButton* recentBtn() const { return m_recentBtn; }
    QPushButton* favoriteBtn() const { return m_favoriteBtn; }
    QPushButton* syncDriveBtn() const { return m_syncDriveBtn; }
    QPushButton* driveBtn() const { return m_driveBtn; }
    QPushButton* moveBtn() const { return m_moveBtn; }
    QWidget* driveOptionPopover() const { return m_driveOptionPopover; }
    QLabel* moveLbl() const { return m_moveLbl; }
    QWidget* sortByPopover() const { return m_sortByPopover; }
    int syncViewTrailing() const { return m_syncViewTrailing; }
    QPushButton* highlightedSectionButton() const { return m_highlighted; }

signals:
    // The library's current listing, for the search bar.
    void searchDataSourceProvided(const QVariantList& dataSource);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeSectionButton(const QString& title, const QString& imageName, QPushButton** button);
    void placeMask();
    void placeBottomBar();
    void removeBottomBar();
    void showViewAll(const QString& header, const QVariantList& entries, QPushButton* highlight);
    // The steps every section button takes; loader fills the page.
    void openPage(int tag, void (LibraryVC::*loader)());
    // A page's first step: the loader, its title and move mode off.
    void showPageDisplay(const QString& title);
    // The Folders or Files page's data, then its finishing steps.
    void loadFoldersOrFilesPage(bool foldersPage);
    void finishFoldersOrFilesPage(bool foldersPage);
    void closingStep();
    // The move button and its label: "Cancel" while move mode is on, "Move" otherwise.
    void showMoveMode(bool on);
    void clearItemSelection();
    // The edited entry leaves every list of the tab that holds it, the renamed one taking its place; a local entry
    // that is still on disk (the edit failed, or moved it where it was) stays.
    void replaceEditedEntry(const std::optional<QUrl>& renamed);
    // Drive answers that arrive after the tab left Google Drive are dropped.
    bool showsGoogleDrive() const;
    // A local move runs on the drop queue and answers yes at once; a Drive move answers later.
    bool dropOnLocalDrive(int target);
    void dropOnGoogleDrive(int target);
    void configureItem(LibraryItem* cell, const QVariant& entry, SectionHeader kind, const IndexPath& indexPath);
    // Answers from the listing queues that belong to an earlier load are dropped.
    GlobalObjects& m_objects;
    quint64 m_loadGeneration = 0;
    // The order the list just loaded already has (sorted on the loading worker, where reading ten thousand files'
    // dates holds nobody up); 0 when none. Good for the sort that follows the load only.
    int m_presortedTag = 0;
    ScreenObservers m_observers{this};
    bool m_appeared = false;
    int m_syncViewTrailing = 155;

    QLabel* m_libraryLbl = nullptr;
    QWidget* m_dropDownBtnView = nullptr;
    QPushButton* m_driveBtn = nullptr;
    QLabel* m_driveLbl = nullptr;
    QLabel* m_dropDownImageView = nullptr;
    QPushButton* m_sortOptionsBtn = nullptr;
    QPushButton* m_openFileBtn = nullptr;
    QWidget* m_syncView = nullptr;
    QPushButton* m_syncDriveBtn = nullptr;
    QPushButton* m_refreshBtn = nullptr;
    QPushButton* m_moveBtn = nullptr;
    QWidget* m_syncDriveView = nullptr;
    QLabel* m_moveLbl = nullptr;
    QWidget* m_viewAllBtnView = nullptr;
    QWidget* m_foldersBtnView = nullptr;
    QWidget* m_filesBtnView = nullptr;
    QWidget* m_recentBtnView = nullptr;
    QWidget* m_favoriteBtnView = nullptr;
    QPushButton* m_viewAllBtn = nullptr;
    QPushButton* m_foldersBtn = nullptr;
    QPushButton* m_filesBtn = nullptr;
    QPushButton* m_recentBtn = nullptr;
    QPushButton* m_favoriteBtn = nullptr;
    QPushButton* m_highlighted = nullptr;
    QFrame* m_verticalLine = nullptr;
    QWidget* m_collectionView = nullptr;
    LibraryCollectionView* m_libraryCollectionView = nullptr;
    QWidget* m_viewAllView = nullptr;
    QWidget* m_viewAllPage = nullptr;
    QWidget* m_maskView = nullptr;
    QPointer<QWidget> m_sortByPopover;
    QPointer<QWidget> m_driveOptionPopover;
    SelectionBarPlacement* m_bottomBarPlacement;
    std::unique_ptr<DataProvider> m_dataProvider;
    std::unique_ptr<FileRevealer> m_desktopRevealer;
    FileRevealer* m_revealer = nullptr;
    LibraryPages* m_pages = nullptr;
};
