/*
 * Puts the Google Drive and YouTube operations behind one sign-in step and hands them to a
 * labelled queue. Each public operation wraps its completion if it has one, then passes run() a
 * function for the client and usually an answer for a failed sign-in; listings go through
 * runListing(), which first sets the delegate. File uploads use the provider's client for the
 * sign-in only: the app folder lookup and the transfer belong to the process-wide uploader. That
 * lookup keeps its state in one static object without a lock, so it has to be entered on the main
 * thread.
 */
#include "DataProvider.h"

#include "DriveDownloadCopies.h"
#include "GoogleAPIDelegate.h"
#include "GoogleDriveUploader.h"
#include "GoogleSignIn.h"
#include "LabelledQueue.h"
#include "core/MainThread.h"
#include "core/Singleton.h"
#include "store/GlobalObjects.h"

#include <vector>

namespace {
// What an operation answers when the sign-in before it did not succeed: the completion with its failure values.
template <typename Completion, typename... Failure>
std::function<void()> answering(Completion completion, Failure... failure)
{
    // The completion and its failure values are copied into the function. The function itself is
    // not empty even when the completion is, so runListing() takes it as a given failure answer
    // and doesn't add its own answer to the delegate.
    return [completion, failure...] {
        if (completion)
            completion(failure...);
    };
}

// One app-folder lookup at a time for the whole process; callers arriving meanwhile share its answer.
struct AppFolderCheck {
    // True from the start of a lookup until its first answer; while it is set, new callers only
    // join waiters.
    bool running = false;
    std::vector<DataProvider::BoolDone> waiters;
};
AppFolderCheck& appFolderCheck()
{
    static AppFolderCheck check;
    return check;
}
}

DataProvider::DataProvider(QObject* parent)
    : CameraDataProvider(parent)
    // A running operation may still hold the client when the provider goes: the last holder hands it back to the
    // main thread's event loop to be deleted there.
    , m_googleDrive(new GoogleAPI, [](GoogleAPI* client) { client->deleteLater(); })
{
}

DataProvider::~DataProvider() = default;

GoogleDriveUploader& DataProvider::googleDriveUploader() const
{
    return GoogleDriveUploader::shared();
}

void DataProvider::run(const QString& label, std::function<void(GoogleAPI&)> operation,
                       std::function<void()> signInFailed)
{
    // Held weakly, so a sign-in that is still waiting doesn't keep the client alive after the
    // provider has gone.
    std::weak_ptr<GoogleAPI> weakClient = m_googleDrive;
    auto start = [label, weakClient, operation = std::move(operation)] {
        // When the client has gone by now, the operation ends without an answer. Otherwise the
        // strong pointer moves into the queued function and keeps the client alive until that
        // function is done.
        std::shared_ptr<GoogleAPI> client = weakClient.lock();
        if (!client)
            return;
        // The client's operations may be called from any thread; its answers come back on the main thread.
        LabelledQueue::run(label, [client, operation] { operation(*client); });
    };
    // There are three ways to start: at once when signed in, after the stored authorization has
    // been read back, or after a sign-in by the user. Exactly one of them applies to a call, so
    // the operation isn't queued twice.
    if (m_googleDrive->isSignedIn()) {
        start();
        return;
    }
    // The sign-in kept in the keyring may not have been read back yet: it is asked for before the browser opens.
    GoogleSignIn::shared().loadStoredAuthorization([weakClient, start, signInFailed] {
        std::shared_ptr<GoogleAPI> client = weakClient.lock();
        if (!client)
            return;
        // Asked again because reading the stored authorization may have signed the client in; only
        // if it didn't does the user have to sign in.
        if (client->isSignedIn()) {
            start();
            return;
        }
        // A sign-in that is refused, abandoned or fails ends the operation with its failure answer, so no caller
        // waits for ever; the sign-in itself tells the user what happened.
        client->runSigninDrive([start, signInFailed](bool success) {
            if (success)
                start();
            else if (signInFailed)
                signInFailed();
        });
    });
}

void DataProvider::runListing(GoogleAPIDelegate* delegate, const QString& label,
                              std::function<void(GoogleAPI&)> operation, std::function<void()> signInFailed)
{
    // The client holds one delegate, set here before any sign-in. A later listing with another
    // delegate therefore replaces this one, even while the earlier listing is still under way.
    m_googleDrive->setDelegate(delegate);
    if (!signInFailed) {
        // Delegate-path listings fail the way a failed request does.
        std::weak_ptr<GoogleAPI> weakClient = m_googleDrive;
        // The delegate is looked up when the sign-in fails, not when the listing was asked for, so
        // the answer goes to the one set at that moment. The empty optional marks the missing
        // listing, unlike an empty array.
        signInFailed = [weakClient] {
            if (std::shared_ptr<GoogleAPI> client = weakClient.lock())
                if (GoogleAPIDelegate* receiver = client->delegate())
                    receiver->getGoogleDriveFiles(std::nullopt, true);
        };
    }
    run(label, std::move(operation), std::move(signInFailed));
}

void DataProvider::getFoldersForGoogleDrive(GoogleAPIDelegate* delegate, BoolDone completion)
{
    // Replaced before anything captures it, so the operation and the failed sign-in both answer
    // through the same wrapped completion. The other operations with a completion keep this order.
    completion = whileAlive(std::move(completion));
    runListing(delegate, QStringLiteral("GetFoldersForGoogleDrive"), [completion](GoogleAPI& client) {
        // The listing answers later, when the client may have been deleted, and a plain reference
        // captured here would then dangle.
        QPointer<GoogleAPI> guard(&client);
        client.getFoldersFromUploadClicked(false, [guard, completion](bool found) {
            // The completion runs first, so the caller hears that the folder was found before the
            // delegate gets the root files. The guard is tested after it, as the completion may
            // run code that ends the client.
            if (completion)
                completion(found);
            // A found app folder is followed by the root listing, to the delegate.
            if (found && guard)
                guard->getFilesFromSubFolder(false, false, false, QStringLiteral("root"));
        });
    }, answering(completion, false));
}

void DataProvider::getRootFilesForGoogleDrive(GoogleAPIDelegate* delegate, RecordsDone completion)
{
    completion = whileAlive(std::move(completion));
    runListing(delegate, QStringLiteral("GetRootFilesForGoogleDrive"),
               [completion](GoogleAPI& client) { client.getFiles(completion); },
               answering(completion, QVariantList()));
}

void DataProvider::getRootFoldersForGoogleDrive(GoogleAPIDelegate* delegate, RecordsDone completion)
{
    completion = whileAlive(std::move(completion));
    runListing(delegate, QStringLiteral("GetRootFoldersForGoogleDrive"),
               [completion](GoogleAPI& client) { client.getFolders(completion); },
               answering(completion, QVariantList()));
}

void DataProvider::getOnlyFoldersForGoogleDrive(GoogleAPIDelegate* delegate)
{
    // Without a completion there is no failure answer to pass, so a failed sign-in reaches the
    // delegate through the default in runListing().
    runListing(delegate, QStringLiteral("GetOnlyFoldersForGoogleDrive"),
               [](GoogleAPI& client) { client.getFoldersOnly(); });
}

void DataProvider::getSubFoldersForGoogleDrive(GoogleAPIDelegate* delegate, const QString& identifier,
                                               bool isSubFolder, bool isFavorite)
{
    runListing(delegate, QStringLiteral("GetSubFoldersForGoogleDrive"),
               [identifier, isSubFolder, isFavorite](GoogleAPI& client) {
                   client.getFilesFromSubFolder(isSubFolder, isFavorite, isFavorite, identifier);
               });
}

void DataProvider::getFileNamesForGoogleDrive(GoogleAPIDelegate* delegate, const std::optional<QJsonArray>& files)
{
    // This listing brings its own failure answer because its results arrive through
    // getGoogleDriveFileNames(): a failed sign-in gives the delegate an empty list there instead
    // of the default call to getGoogleDriveFiles().
    runListing(delegate, QStringLiteral("GetFileNamesForGoogleDrive"),
               [files](GoogleAPI& client) { client.getFileFoldersNames(files); },
               [weakClient = std::weak_ptr<GoogleAPI>(m_googleDrive)] {
                   if (std::shared_ptr<GoogleAPI> client = weakClient.lock())
                       if (GoogleAPIDelegate* receiver = client->delegate())
                           receiver->getGoogleDriveFileNames({});
               });
}

void DataProvider::getViewAllForGoogleDrive(GoogleAPIDelegate* delegate, const QString& identifier,
                                            RecordsDone completion)
{
    completion = whileAlive(std::move(completion));
    runListing(delegate, QStringLiteral("GetViewAllForGoogleDrive"), [identifier, completion](GoogleAPI& client) {
        client.getViewAllWithIdentifier(identifier, completion);
    }, answering(completion, QVariantList()));
}

void DataProvider::getRecentFilesForGoogleDrive(GoogleAPIDelegate* delegate, const QString& dateChanged,
                                                RecordsDone completion)
{
    completion = whileAlive(std::move(completion));
    runListing(delegate, QStringLiteral("GetRecentFilesForGoogleDrive"), [dateChanged, completion](GoogleAPI& client) {
        client.getRecentsWithDateChanged(dateChanged, completion);
    }, answering(completion, QVariantList()));
}

void DataProvider::getFavoriteFileForGoogleDrive(GoogleAPIDelegate* delegate, RecordsDone completion)
{
    completion = whileAlive(std::move(completion));
    runListing(delegate, QStringLiteral("GetFavoriteFileForGoogleDrive"),
               [completion](GoogleAPI& client) { client.fetchFavoriteFiles(completion); },
               answering(completion, QVariantList()));
}

void DataProvider::getFavoriteImagesForGoogleDrive(GoogleAPIDelegate* delegate, RecordsDone completion)
{
    completion = whileAlive(std::move(completion));
    runListing(delegate, QStringLiteral("GetFavoriteImagesForGoogleDrive"),
               [completion](GoogleAPI& client) { client.fetchFavoriteImages(completion); },
               answering(completion, QVariantList()));
}

void DataProvider::searchFoldersForGoogleDrive(GoogleAPIDelegate* delegate, const QString& keyword)
{
    runListing(delegate, QStringLiteral("SearchFoldersForGoogleDrive"),
               [keyword](GoogleAPI& client) { client.searchFileFoldersForKeywords(keyword); });
}

void DataProvider::moveFileIDForGoogleDrive(const QString& fileID, const QString& folderID, MoveDone completion)
{
    completion = whileAlive(std::move(completion));
    // A refused sign-in gives the completion false and a message, so the caller can show a reason
    // as it would for a failed move.
    run(QStringLiteral("MoveFileIDForGoogleDrive"),
        [fileID, folderID, completion](GoogleAPI& client) { client.moveFileID(fileID, folderID, completion); },
        answering(completion, false, QStringLiteral("Not signed in to Google Drive")));
}

void DataProvider::editFileForGoogleDrive(const QString& fileID, const QString& fileName, BoolDone completion)
{
    completion = whileAlive(std::move(completion));
    run(QStringLiteral("EditFileForGoogleDrive"),
        [fileID, fileName, completion](GoogleAPI& client) { client.editFileID(fileID, fileName, completion); },
        answering(completion, false));
}

void DataProvider::deleteFileForGoogleDrive(const QString& fileID, BoolDone completion)
{
    completion = whileAlive(std::move(completion));
    run(QStringLiteral("DeleteFileForGoogleDrive"),
        [fileID, completion](GoogleAPI& client) { client.deleteFileID(fileID, completion); },
        answering(completion, false));
}

void DataProvider::downloadImageFromGoogleDrive(const QString& fileID, const QString& fileName,
                                                const std::optional<QUrl>& folder, DownloadDone completion)
{
    completion = whileAlive(std::move(completion));
    // Checked before run(), so a missing or non-local folder doesn't lead to a sign-in. The answer
    // is posted through onMain(), as this method may have been called from elsewhere.
    if (!folder || !folder->isLocalFile()) {
        VLOG_ERROR(QStringLiteral("No media folder to download into"));
        onMain([completion] {
            if (completion)
                completion(QUrl(), false);
        });
        return;
    }
    const QString destination = folder->toLocalFile();
    run(QStringLiteral("DownloadImageFromGoogleDrive"), [fileID, fileName, destination, completion](GoogleAPI& client) {
        // A file opened before keeps the copy it was downloaded to, while Drive holds the same content.
        QPointer<GoogleAPI> guard(&client);
        // The file's current fields are fetched first and serve twice: to judge whether an earlier
        // copy still fits, and to be remembered with a new one. If they can't be had, remote is
        // empty and the download goes ahead without reuse.
        client.getFileFields(fileID, DriveDownloadCopies::kFields, [guard, fileID, fileName, destination, completion](
                                                                       const std::optional<QJsonObject>& remote) {
            if (remote) {
                if (const std::optional<QString> copy = DriveDownloadCopies::reusable(fileID, *remote)) {
                    // A reused copy is reported as written, so the caller handles it like a fresh
                    // download, though its path may lie outside the folder asked for now.
                    if (completion)
                        completion(QUrl::fromLocalFile(*copy), true);
                    return;
                }
            }
            if (!guard)
                return;
            guard->downloadImageWithFileID(fileID, fileName, destination,
                                           [fileID, remote, completion](const QString& path, bool written) {
                                               // Remembered only when the file was written and the
                                               // fields are known; without them a later call would
                                               // have nothing to compare the copy with.
                                               if (written && remote)
                                                   DriveDownloadCopies::remember(fileID, path, *remote);
                                               if (completion)
                                                   completion(path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path),
                                                              written);
                                           });
        });
    }, answering(completion, QUrl(), false));
}

void DataProvider::downloadThumbnailFromGoogleDrive(const QString& thumbnailLink, const QString& fileName,
                                                    ThumbnailDone completion)
{
    completion = whileAlive(std::move(completion));
    run(QStringLiteral("DownloadThumbnailFromGoogleDrive"), [thumbnailLink, fileName, completion](GoogleAPI& client) {
        client.updateThumbnailImage(thumbnailLink, fileName, [completion](const QImage& image, const QString& message) {
            // The client reports the outcome as text, and only the exact word "Success" counts as
            // true. The image is passed on in either case.
            if (completion)
                completion(message == QLatin1String("Success"), image);
        });
    }, answering(completion, false, QImage()));
}

void DataProvider::checkAppFolder(BoolDone next)
{
    // The uploader's client lives as long as the process, so a lookup in flight is always answered even when the
    // provider that asked is gone.
    GoogleAPI& client = GoogleDriveUploader::shared().googleDrive();
    AppFolderCheck& check = appFolderCheck();
    // Added before the running test, so the caller that starts the lookup is answered from the
    // same list as those that join it.
    check.waiters.push_back(std::move(next));
    if (check.running)
        return;
    check.running = true;
    // The lookup must not take the shortcut of a remembered identifier: it finds or makes the folder afresh.
    client.setFolderIdentifier(QString());
    // Each lookup has its own flag, shared by its repeated answers. With a single static flag, a
    // late answer from one lookup could settle the next one and release its waiters too early.
    auto answered = std::make_shared<bool>(false);
    client.getFoldersFromUploadClicked(true, [answered](bool found) {
        // Several folders of the app folder's name each report; the first answer settles the upload, so a file
        // is never uploaded twice.
        if (*answered)
            return;
        *answered = true;
        AppFolderCheck& ended = appFolderCheck();
        // The list is emptied and running cleared before any waiter is called. A waiter may ask
        // for the folder again; that then starts a new lookup instead of adding to the list being
        // walked or waiting for an answer already given.
        std::vector<BoolDone> waiters;
        waiters.swap(ended.waiters);
        ended.running = false;
        for (const BoolDone& waiter : waiters)
            if (waiter)
                waiter(found);
    });
}

void DataProvider::uploadFilesToGoogleDrive(GlobalObjects& objects, BoolDone completion)
{
    completion = whileAlive(std::move(completion));
    // The session is reached only while this provider, which its caller keeps with it, is there.
    std::weak_ptr<void> alive = m_lifetime;
    // Only a weak pointer is captured, so asking whether the provider has gone doesn't prolong its
    // life.
    auto abandoned = [alive] { return alive.expired(); };
    // The client passed in is unused: run() is here for the sign-in and the queue, while the
    // upload goes through the uploader's own client.
    run(QStringLiteral("UploadFileToGoogleDrive"), [&objects, abandoned, completion](GoogleAPI&) {
        // The queued operation may run off the main thread, and checkAppFolder() changes shared
        // state without a lock, so the work returns to the main thread first.
        onMain([&objects, abandoned, completion] {
            checkAppFolder([&objects, abandoned, completion](bool found) {
                if (!found) {
                    if (completion)
                        completion(false);
                    return;
                }
                // The lookup takes time, and objects is held by reference, so it is touched only
                // if the provider is still there. The same test goes to the uploader, which can
                // ask again during the transfer.
                if (!abandoned())
                    GoogleDriveUploader::shared().uploadToDrive(objects, completion, abandoned);
            });
        });
    }, answering(completion, false));
}

void DataProvider::uploadFilesToGoogleDriveFolder(const QString& filePath, UploadDone completion)
{
    // Captures arrive from capture threads; the sign-in and the client belong to the main thread.
    if (!isMainThread()) {
        QPointer<DataProvider> self(this);
        // Calls the same method again, now on the main thread, where this branch is skipped. The
        // completion is wrapped only on that second pass; if the provider has gone by then,
        // nothing is uploaded and the completion isn't called.
        onMain(this, [self, filePath, completion] {
            if (self)
                self->uploadFilesToGoogleDriveFolder(filePath, completion);
        });
        return;
    }
    completion = whileAlive(std::move(completion));
    // Only the path and the completion are captured, not the provider, so an upload that has begun
    // can go on after the provider is gone.
    run(QStringLiteral("UploadFileToGoogleDrive"), [filePath, completion](GoogleAPI&) {
        onMain([filePath, completion] {
            checkAppFolder([filePath, completion](bool found) {
                if (!found) {
                    // A missing app folder gives the same values as a failed sign-in: false, two
                    // zeros and "Error". The caller can't tell the two apart.
                    if (completion)
                        completion(false, 0, 0, QStringLiteral("Error"));
                    return;
                }
                GoogleDriveUploader::shared().automaticUploadFile(filePath, completion);
            });
        });
    }, answering(completion, false, 0, 0, QStringLiteral("Error")));
}

void DataProvider::uploadVideoToYouTube(const QString& path, TextDone completion)
{
    completion = whileAlive(std::move(completion));
    // Unlike the Drive uploads, this one uses the provider's own client and needs no app folder,
    // so there is no lookup in between. It shares their queue label. The completion takes only
    // text, so a failed sign-in is reported as a message.
    run(QStringLiteral("UploadFileToGoogleDrive"),
        [path, completion](GoogleAPI& client) { client.uploadVideoFile(path, completion); },
        answering(completion, QStringLiteral("The Google Drive sign-in did not complete")));
}
