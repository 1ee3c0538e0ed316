#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "GoogleDriveFiles.h"
#include "core/DelegateReceiver.h"

class GlobalObjects;

class MoveFileFolderControllerDelegate;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

// The sheet in which the user picks the folder an item of the library moves into. It shows one folder at a time
// of the drive the library shows ("My Drive" from the library root, "G Drive" from the drive's root): a click
// opens a folder, back returns, the grid re-sorts on the library's sort notifications. Move-here moves the
// recorded item into the folder shown; Cancel gives up; either way the browser closes through its delegate.
class MoveFileFolderController : public QWidget, public DelegateReceiver {
    Q_OBJECT
public:
    // objects: the library session that names the item to move and the drive on screen.
    explicit MoveFileFolderController(GlobalObjects& objects, QWidget* parent = nullptr);
    ~MoveFileFolderController() override;

    // Kept only when delegate implements MoveFileFolderControllerDelegate.
    void setDelegate(QObject* delegate) override;

    // The Google Drive location of the drive's root.
    static QVariantMap driveRootEntry();
    // folder rewritten from an application container's Movies folder to the home's Movies folder; folder itself
    // when it lies in no container of bundleIdentifier.
    static std::optional<QUrl> rootFolderPathFor(const QUrl& folder, const QString& bundleIdentifier);

    void viewWillAppear();
    void filesFolderViewSetting();
    void loadSelectedDriveFolders();
    void localDriveFolders(const QUrl& urlPath);
    void fetchLocalDriveFavourites();
    void googleDriveRootFolders();
    void googleDriveSubFolders(const QString& fileID);
    void getGoogleDriveFileNames(const QVariantList& entries);
    void didSelectedItem(int index);
    void localDriveDidselectedItem(int index);
    void googleDriveDidselectedItem(int index);
    void callFilesFolderVC1(const QVariant& folderDataSource);
    void backBtnAction();
    void sortCollectionViewContentsOnAlphabetic();
    void sortCollectionViewContentsOnDateAdded();
    void cancelBtnAction();
    void moveFileFolderBtnAction();
    void moveFileFolder();
    void googleDriveDriveMoveOperartion();

    QLabel* headerTitle = nullptr;
    QListWidget* moveFileFolderCollectionView = nullptr;
    QWidget* backBtnContainer = nullptr;
    QToolButton* backbtn = nullptr;
    QPushButton* cancelBtn = nullptr;
    QPushButton* moveHereBtn = nullptr;
    QFrame* topBarViewForBorder = nullptr;
    QFrame* bottomBarViewForBorder = nullptr;

    // Entries of the folder shown: file URLs on "My Drive", entry dictionaries on "G Drive".
    QVariantList nestedFolderDataSource;
    QStringList filesFoldersFavourites;
    std::optional<QUrl> localDriveFolderPath;
    std::optional<QUrl> localDriveRootFolderPath;
    // Always exactly one entry: the Google Drive folder shown.
    QVariantList googleDriveFolderPath;
    // Earlier locations, the last on top.
    QVariantList nestedFolderPathBackupContainer;

signals:
    // The grid shows a finished listing (or a sort of it).
    void gridReloaded();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    GlobalObjects& m_objects;
    void addObservers();
    void removeObservers();
    void updateLocalDriveRootFolderPath();
    void reloadGrid();
    void configureLocalDriveItem(int row, const QUrl& url);
    void configureGoogleDriveItem(int row, const QVariantMap& entry);
    void setCellImage(int row, int listing, const QImage& image);
    void closeBrowser();
    std::shared_ptr<GoogleDriveFiles> dataProvider();
    void showLoading();
    // Makes a Google Drive listing request (signing in first when needed) whose entries reach
    // getGoogleDriveFileNames() unless a later listing started meanwhile.
    using DriveListingRequest = std::function<void(GoogleDriveFiles&, GoogleDriveFiles::ListingDone)>;
    void requestDriveListing(int listing, DriveListingRequest request);

    QPointer<QObject> m_delegateObject;
    MoveFileFolderControllerDelegate* m_delegate = nullptr;
    std::shared_ptr<GoogleDriveFiles> m_dataProvider;
    // Raised by every listing, so a late answer of an earlier one is dropped.
    int m_listing = 0;
};
