#pragma once

#include <QList>
#include <QMutex>
#include <QPointer>
#include <QRecursiveMutex>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class DriveProvider;
class QObject;
class QWindow;

// The cross-screen state of the running application, and its library session: drive choice, upload and selection
// state. The application makes one at start-up and hands it to the screens that use it; they read and write the
// fields directly on the main thread. Views, popovers and controllers are held as non-owning pointers that the
// screens fill in, so this layer never needs a widget. The captured-files list is the one field touched from
// other threads and is reached only through its locked accessors.
class GlobalObjects {
public:
    // For code that does not yet take the application's state through its constructor: the object the application
    // bound at start-up, or a process-wide one made on first use where nothing was bound.
    static GlobalObjects& shared();
    // Tests: start over with a fresh process-wide instance.
    static void resetShared();
    // The application's own object from now on; null goes back to the process-wide one.
    static void bindShared(GlobalObjects* objects);

    GlobalObjects();
    ~GlobalObjects();

    // Session and drives.
    QString emailString;
    QString password;
    QString userSelectedDrive;
    QString defaultSelectedDrive;
    bool isSkipButtonClicked = false;

    // Media folders (set by createAppFolders()).
    std::optional<QUrl> qorxFolderPath;
    std::optional<QUrl> qorxScreenCapturePath;
    std::optional<QUrl> qorxRecordingPath;

    // Media extension lists; membership is an exact, case-sensitive match.
    QStringList videoFormates;
    const QStringList imageFormates;

    // Library navigation and editing.
    QString header;
    QString viewallBtnTappedForFileOrFolder = QStringLiteral("File");
    QVariantList viewAllDataSource;
    int tappedBtnAtSectionHeader = 1;
    QPointer<QObject> selectedCollectionView;
    QPointer<QObject> sharedView;
    QPointer<QObject> bottombarSharedView;
    bool syncDrive = false;
    bool moveFilesFolder = false;
    QString isFromLibraryViewAllFilesFolder;
    QPointer<QObject> editPopover;
    bool isPopoverEnabled = false;
    QPointer<QObject> collectionViewItem;
    QPointer<QObject> listingFolderPopover;
    QPointer<QObject> eidtName;
    std::optional<QUrl> moveFilesorFolderPath;
    bool moveSelectedForRootFolder = false;
    QString googleDriveMoveFileFolderID;
    QString googleDriveMoveFileFolderName;
    QString gDriveSelectedFileFolderNameForEdit;
    // "." plus the extension of the Google Drive file of the edit popover; "NOT-PRESENT" for a folder.
    QString gDriveSelectedFileExtensionForEdit;
    bool googleDriveEditNameEnable = false;
    QString googleDriveEidtName;
    std::optional<QUrl> localDriveEditedPath;

    // Split screen. splitScreenFilesDataSource is read and changed only while holding splitScreenFilesLock.
    bool isFromSplitScreen = false;
    QPointer<QObject> filesFolderFromSplitScreen;
    QList<QPointer<QObject>> subFilesFolderFromSplitScreen;
    QRecursiveMutex splitScreenFilesLock;
    QVariantList splitScreenFilesDataSource;
    QVariantList splitScreenDataSource;
    QVariantList splitScreenGDriveDataSource;
    QPointer<QObject> splitScreenCollectionView;
    QPointer<QObject> splitscreenCameraCollectionView;

    // Uploads.
    QVariantList uploadDriveDataSource;
    int totalfilestoUpload = 0;
    bool isUploadOperationInProgress = false;
    bool isCancelUploadOperation = false;

    // Live view.
    QPointer<QObject> croperSize;
    bool isAnnotationToolBarActive = false;
    bool cameraViewLevelZoomInProgress = false;

    // Recorded by screens, read back by none.
    QPointer<QObject> window;
    QString selectedDrive;
    bool isLogedInFromLocal = false;
    bool isFromLoginSignIn = true;
    bool isApplicationLogin = false;
    bool isFromCamerORSetting = false;
    QVariantList googleDriveDataSource;
    QVariantList filesFolderDataSource;
    QStringList deleteLocalDataSourceOnceUpload;
    bool uploadStatus = false;
    bool isUploadStarted = false;
    bool uploadBarControllerDismissed = true;
    bool warehouseDownloadedWhenDriveChanged = true;
    bool uploadFilesToGDriveFromCameraScreen = false;
    std::optional<QSizeF> defaultViewSize;
    bool isFolderListPopooverEnabled = false;

    // Captures uploaded from the live view that wait for the user's decision to delete them locally.
    void appendCamearaCapturedFile(const QString& path);
    QStringList camearaCapturedFiles() const;
    void removeAllCamearaCapturedFiles();

    // The cloud-drive facade, created on first use through the factory the cloud side registers.
    DriveProvider& dataProvider();

    void resetSession();
    void startGuestSession();
    void uploadFilesToGoogleDrive(std::function<void(bool)> completionHandler);
    void automaticUploadToGoogleDrive(const QString& fileName, std::function<void(bool)> completionHandler);
    void deleteCameraCapturedFilesFromLocalOnceUploadCompleted();

private:
    mutable QMutex m_camearaCapturedFilesLock;
    QStringList m_camearaCapturedFiles;
    std::unique_ptr<DriveProvider> m_dataProvider;
};

// Gives the window the visible area of the primary screen; nothing happens without a window or a screen.
void fitWindowToScreen(QWindow* window);
