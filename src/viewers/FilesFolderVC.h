#pragma once

#include "FilesFolderVCDelegate.h"
#include "WebKitVCDelegate.h"

#include "cloud/GoogleAPIDelegate.h"
#include "library/CurrentDriveRequest.h"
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
class QLabel;
class QPushButton;
class SelectionBarPlacement;

// The contents of one folder of a drive as a grid of library items: the local library tree ("My Drive") or
// Google Drive ("G Drive"). Embedded, it lies over its opener's grid and its back button walks back through the
// folders opened inside it, closing the view at the first. As the live window's split-screen file picker it is a
// sheet on the default drive in which files are ticked for the split screen, closed with Done or Cancel; Drive
// sub-folders then open as further views stacked over it. Entries come in the stored order, with favourite stars;
// the view follows the selection bar, uploads and edits through their notifications, and moves an entry into a
// folder it is dropped on. Local listings run on the library's listing queue; every change lands on the main
// thread.
class FilesFolderVC : public QWidget,
                      public LibraryItemDelegate,
                      public LibraryCollectionViewDataSource,
                      public LibraryCollectionViewDragDelegate,
                      public GoogleAPIDelegate,
                      public WebKitVCDelegate,
                      public PlayerVCDelegate {
    Q_OBJECT
public:
    static constexpr int kPickerButtonHeight = 40;
    static constexpr int kBottomBarHeight = 65;

    // objects: the shared state of the library screens; flags: the window state the screens share.
    FilesFolderVC(GlobalObjects& objects, InterfaceFlags& flags, QWidget* parent = nullptr);
    ~FilesFolderVC() override;

    FilesFolderVCDelegate* delegate() const;
    // The library session this view works on.
    GlobalObjects& objects() const { return m_objects; }
    void setDelegate(FilesFolderVCDelegate* delegate);

    // --- Life cycle ---------------------------------------------------------------------------------------
    void viewDidLoad();
    void viewWillAppear();
    void viewDidAppear();
    void viewWillDisappear();
    void registerObservers();
    void removeObservers();

    // --- Folder stack, picker buttons, selection bar ------------------------------------------------------
    void filesFolderViewSetting();
    void backBtnAction();
    void cancelBtnAction();
    void doneBtnAction();
    void setUpBottomBar();
    void clearUploadSelection();
    // The drive every decision of the view follows: the default drive in the picker, else the user's drive.
    QString viewDrive() const;
    bool isPicker() const;

    // --- Contents -----------------------------------------------------------------------------------------
    void loadFolderContents();
    void loadLocalRootForPicker();
    void loadDriveFolderForPicker();
    void localDriveFolders(const QUrl& urlPath);
    void googleDriveFilesFolders(const QVariantMap& fileAndfolderDataSource);
    void fetchDriveFolder(const QString& identifier);
    void getGoogleDriveFiles(const std::optional<QJsonArray>& files, bool isFailure) override;
    void getGoogleDriveFileNames(const QVariantList& records) override;
    void refreshFavourites(std::function<void()> completion = {});
    void sortCollectionViewContentsOnAlphabetic();
    void sortCollectionViewContentsOnDateAdded();
    // The entries the split screen can show: Drive folders and pictures or movies, local folders and pictures or
    // movies; none on "One Drive".
    QVariantList filterForSplitScreen(const QVariantList& entries) const;

    // --- Reactions to the selection bar, uploads and edits ------------------------------------------------
    void dismissBottomBar();
    void dismissBottomBarBeforeManualUploadStarts();
    void deleteChosenFile(const QVariant& object);
    void enableOrDisableBtnsActionsForUpload(const QVariant& object);
    void refreshViewForUserCanceledEditOperation();
    void reloadCollectionViewForMoveOperationCancelled();
    void reloadCollectionViewForDeleteOperation();
    void reloadCollectionViewFilesFlderVC();
    void editReloadCollectionView();
    void reloadCollectionViewForMoveOperationBackBtnActionForSplitScreen();
    void reloadDriveAfterMove();
    void removeMovedLocalEntry();
    void reloadDriveAfterDelete();
    void removeDeletedLocalEntry();
    void reloadDriveAfterRename();
    void replaceEditedLocalEntry();

    // --- Drag and drop ------------------------------------------------------------------------------------
    bool canDragItems(LibraryCollectionView* collectionView, const IndexPath& indexPath) override;
    std::optional<QString> pasteboardWriterForItemAt(LibraryCollectionView* collectionView,
                                                     const IndexPath& indexPath) override;
    bool acceptDrop(LibraryCollectionView* collectionView, const IndexPath& indexPath) override;

    // --- Item actions -------------------------------------------------------------------------------------
    void getDataSourceAndDriveType(int indexPathItem, int indexPathSection, bool isFavourite,
                                   const QVariant& entry) override;
    void syncItemsToDrive(int indexPathItem, int indexPathSection, bool isSelected, const QVariant& entry) override;
    void didSelectedItem(LibraryCollectionView* collectionView, const IndexPath& indexPath,
                         const QVariant& entry) override;
    void playVideo(int indexPathItem, int indexPathSection, const QVariant& entry) override;
    void selectedDataSourceForSplitScreen(int indexPathItem, int indexPathSection, bool isSplitScreenItemSelected,
                                          const QVariant& entry) override;
    void enableGestureToDismissPopover(bool isPopoverEnabled, LibraryItem* cell, int indexPathItem,
                                       int indexPathSection) override;
    // Each acts on the entry the item showed when it was clicked.
    void googleDrivePlayer(const QVariant& entry);
    void playLocalDriveMovie(const QVariant& entry);
    void updateLocalFavourite(const QVariant& entry, bool isFavourite);
    void updateUploadSelection(const QVariant& entry, bool isSelected);
    void localDriveSelectedItemDisplay(const QVariant& entry);
    void googleDriveDidselectedItem(const QVariant& entry);
    void loadFilesFolderVC(const QVariantMap& dataSource);
    void openGoogleDriveFolder(const QVariantMap& entry);
    void webViewDidClose() override;
    void playerViewDidClose() override;

    // --- Cells --------------------------------------------------------------------------------------------
    int numberOfSections(LibraryCollectionView* collectionView) override;
    int numberOfItemsInSection(LibraryCollectionView* collectionView, int section) override;
    LibraryItem* itemForRepresentedObjectAt(LibraryCollectionView* collectionView, const IndexPath& indexPath) override;
    int headerHeightInSection(LibraryCollectionView* collectionView, int section) override;

    // --- State --------------------------------------------------------------------------------------------
    QVariantMap folderDataSource;
    QVariantList nestedFolderDataSource;
    QVariantList googleDriveDataSource;
    bool isFromSplitScreen = false;
    QVariantList filesFoldersFavourites;
    std::optional<QUrl> localDriveFolderPath;
    QPointer<QWidget> bottomBarView;
    std::optional<QUrl> fromPath;
    std::optional<QUrl> toPath;
    std::optional<QString> moveFileName;
    std::optional<int> removeIndexPath;
    std::optional<QString> googleDriveFromIdentifier;
    std::optional<int> googleDriveRemoveIndexPath;
    bool isFileFolderViewVisible = false;
    int moveindxapth = 0;
    int moveindxapthSection = 0;
    // The entry the edit popover opened from this view acts on; invalid once its edit has been handled.
    QVariant editedEntry;
    QVariantList nestedFolderPathBackupContainer;
    QVariantList googleDriveFolderPath;

    QLabel* headerTitle() const { return m_headerTitle; }
    LibraryCollectionView* filesFolderCollectionView() const { return m_filesFolderCollectionView; }
    QWidget* emptyFolderView() const { return m_emptyFolderView; }
    QWidget* backBtnContainer() const { return m_backBtnContainer; }
    QPushButton* backbtn() const { return m_backbtn; }
    QPushButton* cancelBtn() const { return m_cancelBtn; }
    QPushButton* doneBtn() const { return m_doneBtn; }
    int cancelBtnHightConstraint() const { return m_cancelBtnHeight; }
    int doneBtnConstraintHeight() const { return m_doneBtnHeight; }
    DataProvider& dataProvider();
    // Whether a load is on its way (a listing, a sort, a sign-in); for tests and the loader.
    bool isLoading() const { return m_pendingLoads > 0; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The entry at an item index of the shown folder; invalid when there is none.
    QVariant entryAt(int item) const;
    void closeEmbedded();
    void placeBottomBar();
    void removeBottomBar();
    void showRefusalToast();
    void reloadGrid();
    // An edit's outcome, when the edit popover in use is a folder view's, by the view's drive.
    void afterEdit(void (FilesFolderVC::*onDrive)(), void (FilesFolderVC::*onLocal)());
    // Takes the entry the edit popover acted on out of the list unless it is still on disk (the edit failed, or
    // moved it where it was); then reloads.
    void removeRememberedEntry();
    // The shown list sorted by the stored order, then the grid reloaded and the loader hidden.
    void sortByStoredOrder();
    void beginLoad();
    void endLoad();
    void configureLocalCell(LibraryItem* cell, const QUrl& url);
    void configureGoogleDriveCell(LibraryItem* cell, const QVariantMap& item);

    GlobalObjects& m_objects;
    InterfaceFlags& m_flags;
    FilesFolderVCDelegate* m_delegate = nullptr;
    std::weak_ptr<void> m_delegateLifetime;
    QLabel* m_headerTitle = nullptr;
    LibraryCollectionView* m_filesFolderCollectionView = nullptr;
    QWidget* m_emptyFolderView = nullptr;
    QWidget* m_backBtnContainer = nullptr;
    QPushButton* m_backbtn = nullptr;
    QPushButton* m_cancelBtn = nullptr;
    QPushButton* m_doneBtn = nullptr;
    int m_cancelBtnHeight = 0;
    int m_doneBtnHeight = 0;
    ScreenObservers m_observers{this};
    bool m_appeared = false;
    int m_pendingLoads = 0;
    // Listings answered for a folder the view has left are dropped.
    quint64 m_listingGeneration = 0;
    // The Drive folder listing under way; its end takes its part of the loader away.
    CurrentDriveRequest m_driveListing{this, [this] { endLoad(); }};
    SelectionBarPlacement* m_bottomBarPlacement = nullptr;
    std::unique_ptr<DataProvider> m_dataProvider;
};
