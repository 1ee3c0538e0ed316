#pragma once

#include "GoogleAPI.h"
#include "camera/wifi/CameraDataProvider.h"

#include <QImage>
#include <QJsonArray>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class GlobalObjects;
class GoogleAPIDelegate;
class GoogleDriveUploader;

// The way every screen and service reaches Google Drive and YouTube (and, through its base, the cameras'
// description requests). Each cloud operation signs in first when no Drive authorization is held, then sends
// its request from a worker thread named after the operation ("GetFoldersForGoogleDrive" …); every answer comes
// back on the main thread. A sign-in that is refused, fails or is abandoned ends the operation with its failure
// answer (false, an empty list, a failed listing to the delegate), so no screen waits for ever.
//
// Listing operations take the calling screen as their first argument and install it as the delegate of this
// provider's own Drive client (nullptr clears it), so one screen's delegate answers never reach another's.
// Every screen owns its own provider; the authorization is shared by all.
class DataProvider : public CameraDataProvider {
    Q_OBJECT
public:
    using BoolDone = std::function<void(bool)>;
    using RecordsDone = std::function<void(const QVariantList& records)>;
    using MoveDone = GoogleAPI::MoveDone;
    using UploadDone = GoogleAPI::UploadDone;
    using TextDone = GoogleAPI::TextDone;
    using DownloadDone = std::function<void(const QUrl& file, bool written)>;
    using ThumbnailDone = std::function<void(bool success, const QImage& image)>;

    explicit DataProvider(QObject* parent = nullptr);
    ~DataProvider() override;

    // --- Listings ("D": the delegate argument becomes the client's delegate) -------------------------------
    // completion(true) for each app folder found, then the root listing to the delegate; completion(false) when
    // the lookup fails; when the app folder is already known, only the root listing.
    void getFoldersForGoogleDrive(GoogleAPIDelegate* delegate, BoolDone completion);
    void getRootFilesForGoogleDrive(GoogleAPIDelegate* delegate, RecordsDone completion);
    void getRootFoldersForGoogleDrive(GoogleAPIDelegate* delegate, RecordsDone completion);
    void getOnlyFoldersForGoogleDrive(GoogleAPIDelegate* delegate);
    void getSubFoldersForGoogleDrive(GoogleAPIDelegate* delegate, const QString& identifier, bool isSubFolder,
                                     bool isFavorite);
    void getFileNamesForGoogleDrive(GoogleAPIDelegate* delegate, const std::optional<QJsonArray>& files);
    void getViewAllForGoogleDrive(GoogleAPIDelegate* delegate, const QString& identifier, RecordsDone completion);
    void getRecentFilesForGoogleDrive(GoogleAPIDelegate* delegate, const QString& dateChanged, RecordsDone completion);
    void getFavoriteFileForGoogleDrive(GoogleAPIDelegate* delegate, RecordsDone completion);
    void getFavoriteImagesForGoogleDrive(GoogleAPIDelegate* delegate, RecordsDone completion);
    void searchFoldersForGoogleDrive(GoogleAPIDelegate* delegate, const QString& keyword);

    // --- Single-file operations ----------------------------------------------------------------------------
    void moveFileIDForGoogleDrive(const QString& fileID, const QString& folderID, MoveDone completion);
    void editFileForGoogleDrive(const QString& fileID, const QString& fileName, BoolDone completion);
    void deleteFileForGoogleDrive(const QString& fileID, BoolDone completion);
    // Into folder (the library session's media folder); (empty, false) when that folder is not set.
    void downloadImageFromGoogleDrive(const QString& fileID, const QString& fileName,
                                      const std::optional<QUrl>& folder, DownloadDone completion);
    void downloadThumbnailFromGoogleDrive(const QString& thumbnailLink, const QString& fileName,
                                          ThumbnailDone completion);

    // --- Uploads -------------------------------------------------------------------------------------------
    // The manual upload of the upload list of objects (the library session) into the app folder; false when the
    // app folder can be neither found nor made, otherwise the uploader's answer. The run stops when this provider
    // goes.
    void uploadFilesToGoogleDrive(GlobalObjects& objects, BoolDone completion);
    // One file into the app folder, on the uploader's automatic queue; (false, 0, 0, "Error") when the app folder
    // can be neither found nor made, otherwise the Drive client's upload answer. Callable from any thread.
    void uploadFilesToGoogleDriveFolder(const QString& filePath, UploadDone completion);
    // The empty text on success, else the error text.
    void uploadVideoToYouTube(const QString& path, TextDone completion);

    GoogleAPI& googleDrive() const { return *m_googleDrive; }
    GoogleDriveUploader& googleDriveUploader() const;

private:
    // Signs in when needed, then runs operation on a worker thread labelled label; signInFailed runs instead when
    // the sign-in does not succeed.
    void run(const QString& label, std::function<void(GoogleAPI&)> operation, std::function<void()> signInFailed);
    // The same with this provider's client's delegate set first; without signInFailed a failed sign-in reaches the
    // delegate as a failed listing.
    void runListing(GoogleAPIDelegate* delegate, const QString& label, std::function<void(GoogleAPI&)> operation,
                    std::function<void()> signInFailed = {});
    // The app folder found or made afresh; concurrent checks of the process share one lookup, so two uploads
    // starting together never make two app folders. next is called once, on the main thread.
    static void checkAppFolder(BoolDone next);

    // An answer that arrives after this provider is gone reaches nobody: its owner (a screen) is gone too.
    template <typename... Args>
    std::function<void(Args...)> whileAlive(std::function<void(Args...)> fn) const
    {
        if (!fn)
            return {};
        std::weak_ptr<void> alive = m_lifetime;
        return [alive, fn = std::move(fn)](Args... args) {
            if (!alive.expired())
                fn(args...);
        };
    }

    std::shared_ptr<void> m_lifetime{std::make_shared<int>(0)};
    // Shared with the worker threads of running operations; deleted on the main thread after the last of them.
    std::shared_ptr<GoogleAPI> m_googleDrive;
};
