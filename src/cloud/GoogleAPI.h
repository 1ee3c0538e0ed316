#pragma once

#include "GoogleAPIDelegate.h"
#include "GoogleRequest.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class GoogleService;
class ResumableUpload;

// The client for Google Drive (version 3) and YouTube uploads. Many clients exist at once; the Drive and YouTube
// authorizations are shared by all of them, so signing in through one signs in all. Operations may be called
// from any thread: each moves to the main thread before it touches the client, and every answer (completion or
// delegate call) runs on the main thread. Getters are for the main thread. Failures arrive as empty lists, false
// or short texts, never as exceptions.
class GoogleAPI : public QObject {
    Q_OBJECT
public:
    using BoolDone = std::function<void(bool)>;
    using RecordsDone = std::function<void(const QVariantList& records)>;
    using FilesDone = std::function<void(const std::optional<QJsonArray>& files)>;
    using MoveDone = std::function<void(bool success, const QString& message)>;
    using FileDone = std::function<void(const QString& localPath, bool success)>;
    using ThumbnailDone = std::function<void(const QImage& image, const QString& message)>;
    // (on the drive, 100 after an upload else 0, the same, "NO" / "ITEM IS DUPLICATED" / "Error")
    using UploadDone = std::function<void(bool success, int, int, const QString& message)>;
    // Empty after success, otherwise the error's description ("HTTP <status>: …" for a service's refusal).
    using TextDone = std::function<void(const QString& message)>;

    // The app folder every upload goes into: the installation setting "google/appFolderName", "Velmo" by default.
    static QString appFolderName();
    // A listing that would need more pages than this ends with the files it has (Drive pages hold 100 files).
    static constexpr int kMaxListingPages = 1000;

    // Installs the authorization stored in the keychain (or none) as the Drive service's authorizer.
    explicit GoogleAPI(QObject* parent = nullptr);
    ~GoogleAPI() override;

    static GoogleService& driveService();
    static GoogleService& youtubeService();

    // --- Sign-in -------------------------------------------------------------------------------------------
    bool isSignedIn() const;
    // Empty when not signed in.
    QString getUserEmail() const;
    // Browser sign-in with the Drive scopes; done(true) once the authorization is installed and kept in the
    // keychain, done(false) when it failed, was abandoned or could not be kept.
    void runSigninDrive(BoolDone done);
    void runSigninYoutube(BoolDone done);
    void signOut();
    void signInClicked();
    void cancelFetchClicked();
    void pauseUploadClicked();
    void stopUploadClicked();
    void loggingCheckClicked(bool on);
    void openConsoleClicked();
    void createFolderClicked() {}
    QString descriptionForFileID(const QString& fileID) const;
    std::optional<QString> descriptionForDetailItem(const QVariant& item) const;

    // --- Listings: completions get cloud item records -------------------------------------------------------
    void getFiles(RecordsDone completion);
    void getFolders(RecordsDone completion);
    void getViewAllWithIdentifier(const QString& identifier, RecordsDone completion);
    void getRecentsWithDateChanged(const QString& timestamp, RecordsDone completion);
    void fetchFavoriteFiles(RecordsDone completion);
    void fetchFavoriteImages(RecordsDone completion);
    // Listings answered to the delegate with raw Drive files.
    void getFilesFromSubFolder(bool isSubFolder, bool isFavorite, bool isImageFiles, const QString& identifier);
    void getFoldersOnly();
    void searchFileFoldersForKeywords(const QString& keyword);
    // Raw files back to records: to the delegate, returned, or to a completion.
    void getFileFoldersNames(const std::optional<QJsonArray>& files);
    static QVariantList filterFileFolderNames(const std::optional<QJsonArray>& files);
    void getFileFolders(const std::optional<QJsonArray>& files, RecordsDone completion);
    void getRecentFiles(const std::optional<QJsonArray>& files);
    void getRecentFiles(const std::optional<QJsonArray>& files, RecordsDone completion);

    // --- The app folder (appFolderName()) and single-file operations -------------------------------------
    void getFoldersFromUploadClicked(bool isUploadClicked, BoolDone completion);
    void findFileFolderNames(const std::optional<QJsonArray>& files, bool isUploadClicked, BoolDone completion);
    void getFilesFromUploadClicked(bool isUploadClicked, BoolDone completion);
    void createFolder(const QString& name, BoolDone completion);
    void editFileID(const QString& fileID, const QString& fileName, BoolDone completion);
    void moveFileID(const QString& fileID, const QString& folderID, MoveDone completion);
    void deleteFileID(const QString& fileID, BoolDone completion);
    // Downloads into destinationFolder under the file's name reduced to one safe component; an existing file is
    // never replaced (a free name is chosen), and the completion gets the path actually written.
    void downloadFile(const QJsonObject& file, bool isExportingToPDF, const QString& destinationFolder,
                      FileDone completion);
    void downloadImageWithFileID(const QString& fileID, const QString& fileName, const QString& destinationFolder,
                                 FileDone completion);
    // Some fields of one file's record; none when it cannot be read.
    void getFileFields(const QString& fileID, const QString& fields,
                       std::function<void(std::optional<QJsonObject>)> completion);
    // The bytes of a file, for callers that keep them in memory (a tile's picture).
    void downloadContent(const QString& fileID, std::function<void(std::optional<QByteArray>)> completion);
    void updateThumbnailImage(const QString& thumbnailLink, const QString& fileName, ThumbnailDone completion);

    // --- Uploads --------------------------------------------------------------------------------------------
    void uploadFileAtPath(const QString& path, const QString& folderID, UploadDone completion);
    void sortDuplicateFiles(const QString& fileName, const QString& folderID, FilesDone completion);
    static bool findFileNames(const QStringList& names, const QString& name);
    static QString MIMETypeForFilename(const QString& fileName, const QString& defaultMIMEType);
    static std::optional<QString> extensionForMIMEType(const QString& mimeType);
    void uploadVideoFile(const QString& path, TextDone completion);
    void uploadVideo(const QJsonObject& video, const QString& path, TextDone completion);

    // --- Fields ---------------------------------------------------------------------------------------------
    const std::optional<QJsonObject>& fileList() const { return m_fileList; }
    QString fileListFetchError() const { return m_fileListFetchError; }
    QString channelListFetchError() const { return m_channelListFetchError; }
    QImage image() const { return m_image; }
    void setImage(const QImage& image) { m_image = image; }
    QString folderIdentifier() const { return m_folderIdentifier; }
    void setFolderIdentifier(const QString& identifier);
    GoogleAPIDelegate* delegate() const;
    void setDelegate(GoogleAPIDelegate* delegate);

signals:
    // Bytes of an upload the service holds, of the file's total; name is the file's name.
    void uploadProgress(const QString& name, qint64 sent, qint64 total);

private:
    enum class ListPath { completion, delegate };
    void onMainThread(std::function<void()> fn);
    // Runs work on the listing queue and what it returns on the main thread, while this client lives.
    void offMain(std::function<std::function<void()>()> work);
    void listFiles(const QString& query, const QString& fields, FilesDone done);
    void recordsOffMain(const std::optional<QJsonArray>& files, RecordsDone completion);
    void listForRecords(const QString& query, RecordsDone completion, bool clearFirst);
    void listForDelegate(const QString& query, const QString& fields);
    void deliverToDelegate(const std::optional<QJsonArray>& files);
    static QString appFolderIn(const std::optional<QJsonArray>& files);
    void keepAppFolder(const QString& identifier, BoolDone completion);
    void fetchBytes(const QUrl& url, std::function<void(std::optional<QByteArray>, const QString& error)> done);
    void downloadInto(const QUrl& url, const QString& folder, const QString& name, FileDone completion);
    void startUpload(GoogleService& service, const QUrl& initiation, const QJsonObject& metadata, const QString& path,
                     const QString& contentType, std::function<void(const GoogleReply&)> done);

    std::optional<QJsonObject> m_fileList;
    QString m_fileListFetchError;
    QString m_channelListFetchError;
    QPointer<GoogleRequest> m_fileListTicket;
    QPointer<GoogleRequest> m_editFileListTicket;
    QPointer<ResumableUpload> m_uploadFileTicket;
    QImage m_image;
    QString m_folderIdentifier;
    GoogleAPIDelegate* m_delegate = nullptr;
    std::weak_ptr<void> m_delegateLifetime;
};
