#pragma once

#include <QImage>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

// What the file forms need of the Google Drive client: sign-in, listings as entry dictionaries ("name", "fileID",
// "thumbnail" — the link or "NOT-PRESENT" —, "weblink", "fileExtension" — "." plus the extension or
// "NOT-PRESENT" for a folder —, "createdTime", "modifiedTime", "starred"), thumbnails, move, delete and rename.
// The cloud side registers a factory at start-up; until then every request fails and nobody is signed in.
// Completions may arrive on any thread; callers cross to the main thread before touching a widget.
class GoogleDriveFiles {
public:
    // ok is false when the query failed or found nothing.
    using ListingDone = std::function<void(bool ok, const QVariantList& entries)>;
    using Done = std::function<void(bool ok)>;
    using Factory = std::function<std::unique_ptr<GoogleDriveFiles>()>;

    virtual ~GoogleDriveFiles() = default;

    virtual bool isSignedIn() const = 0;
    // Runs the browser sign-in; done tells whether the user is signed in afterwards.
    virtual void runSigninDrive(Done done) = 0;
    // Children of the drive's root (folders, images, videos, PDF documents, starred items; not trashed), after
    // finding or creating the application's folder.
    virtual void getFoldersForGoogleDrive(ListingDone done) = 0;
    // The same kinds of children of one folder; "root" names the drive's root.
    virtual void getSubFoldersForGoogleDrive(const QString& identifier, ListingDone done) = 0;
    // Every folder of the drive that is not trashed.
    virtual void getOnlyFoldersForGoogleDrive(ListingDone done) = 0;
    virtual void downloadThumbnailFromGoogleDrive(const QString& thumbnailLink, const QString& fileName,
                                                  std::function<void(bool ok, const QImage& image)> done) = 0;
    // Makes folderID the item's only parent.
    virtual void moveFileIDForGoogleDrive(const QString& fileID, const QString& folderID,
                                          std::function<void(bool ok, const QString& message)> done) = 0;
    virtual void deleteFileForGoogleDrive(const QString& fileID, Done done) = 0;
    virtual void editFileForGoogleDrive(const QString& fileID, const QString& fileName, Done done) = 0;

    // Runs request now when signed in, else after a sign-in that succeeded; failed runs when it did not.
    void whenSignedIn(std::function<void()> request, std::function<void()> failed = {});

    static void setFactory(Factory factory);
    static std::unique_ptr<GoogleDriveFiles> create();
};
